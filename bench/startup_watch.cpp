// Start-up time as the X server sees it: from the moment a program is spawned to its
// first window's first painted frame, i.e. the first time that window's pixels differ
// from the black that an unpainted window shows on an Xvfb started with -br.
// Runs the program and the floor in turn and prints the medians and their ratio.
//   startup_watch <rounds> <program> -- <floor> [floor args...]     (DISPLAY must be set)
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/timing.h"

extern char** environ;

namespace {

int ignore_errors(Display*, XErrorEvent*) { return 0; }  // the window may vanish or not be viewable yet

bool next_event(Display* d, XEvent* e, int timeout_ms) {
    if (XPending(d) == 0) {
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return false;
    }
    XNextEvent(d, e);
    return true;
}

bool painted(Display* d, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
    XImage* img = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!img) return false;
    bool any = false;
    for (int y = 0; y < img->height && !any; ++y)
        for (int x = 0; x < img->width && !any; ++x) any = (XGetPixel(img, x, y) & 0xFFFFFF) != 0;
    XDestroyImage(img);
    return any;
}

// Microseconds from spawn to first paint, or a negative number if nothing showed.
double one_start(Display* d, char** argv) {
    const Window root = DefaultRootWindow(d);
    XSync(d, True);  // drop what is left from the last run
    pid_t pid;
    const double t0 = pel::bench::now_us();
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return -1;
    Window shown = 0;
    double t1 = -1;
    for (const double deadline = t0 + 20e6; pel::bench::now_us() < deadline;) {
        XEvent e;
        if (!shown) {
            if (next_event(d, &e, 100) && e.type == MapNotify && e.xmap.event == root) shown = e.xmap.window;
            continue;
        }
        if (painted(d, shown)) {
            t1 = pel::bench::now_us() - t0;
            break;
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return t1;
}

}  // namespace

int main(int argc, char** argv) {
    int sep = 0;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--") == 0) sep = i;
    if (argc < 5 || sep != 3) {
        std::fprintf(stderr, "usage: startup_watch <rounds> <program> -- <floor> [args...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "startup_watch: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    const int rounds = std::atoi(argv[1]);
    char* program[] = {argv[2], nullptr};
    char** floor = argv + sep + 1;

    one_start(d, program);  // the first start of each pays for cold caches
    one_start(d, floor);
    std::vector<double> p_us, f_us;
    for (int r = 0; r < rounds; ++r) {
        p_us.push_back(one_start(d, program));
        f_us.push_back(one_start(d, floor));
    }
    const double p = pel::bench::median(p_us), f = pel::bench::median(f_us);
    std::printf("start-up to first painted frame, median of %d: program %.1f ms, floor %.1f ms, ratio %.2fx\n", rounds,
                p / 1000, f / 1000, p / f);
    XCloseDisplay(d);
    return 0;
}
