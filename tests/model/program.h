// The real program as the model test drives it: the window registry over the Qt
// toolkit in this process (QT_QPA_PLATFORM=offscreen), fed the user's actions
// through the real widgets, and read back through the widgets that exist.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/registry.h"
#include "tests/model/model.h"

namespace pel::model {

// One step of a user. Clicks and keys go to a window that is on screen and not minimised.
struct Action {
    enum Kind : std::uint8_t { Click, Close, Minimise, Restore, Press, Move } kind;
    Win window;
    int x = 0, y = 0;  // Click: client pixels; Move: the window's new place on the screen
    Key key{};         // Press

    std::string describe() const;
};

// What the widgets say about one window class: how many top-level widgets carry its
// name, and whether the one there is on screen.
struct Seen {
    int count = 0;
    bool visible = false;
    int serial = 0;  // which widget: numbered in the order this test first saw them
    int x = 0, y = 0;  // where it stands on the screen
    St state() const { return count == 0 ? St::Absent : visible ? St::Visible : St::Hidden; }
};

class Program {
public:
    Program();   // the toolkit, the registry, and frmMain shown as at start-up
    ~Program();  // the registry's end, then the toolkit's
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void perform(const Action& a);
    std::array<Seen, kWindowCount> seen();
    bool ended() const;  // the registry told the toolkit to quit
    bool registry_ended() const { return registry_->ended(); }

private:
    class RecordingToolkit;
    void settle();

    std::unique_ptr<RecordingToolkit> toolkit_;
    std::unique_ptr<Registry> registry_;
    int serials_ = 0;
};

// Top-level program widgets that still exist, after pending deletions have run.
int live_program_widgets();

}  // namespace pel::model
