// Pelidrome: a picture atlas of treasure-map spots. Start here: bring up the
// toolkit, build the window registry, show the world map, run until no window is
// visible. Everything else happens in the click handlers (windows/) and the registry.
#include "app/registry.h"
#include "platform/toolkit.h"

int main() {
    auto toolkit = pel::platform::make_toolkit();
    int status = 0;
    {
        pel::Registry registry(*toolkit);
        pel::Show(pel::Win::frmMain);
        status = toolkit->run();
    }  // hidden windows are destroyed here, after the loop has stopped
    return status;
}
