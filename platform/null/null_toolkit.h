// A toolkit with no screen: it records every window it makes and every call on
// them, and lets a test play the user (click, press, close, minimise).
// Used by tests/core; start with NullToolkit and its test-side half below.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit.h"

namespace pel::platform::null {

// What became of one window that create_window made.
struct WindowRecord {
    int serial = 0;              // creation order across the whole toolkit, from 1
    std::string name;            // WindowSpec::name, e.g. "frmMain"
    WindowSpec spec;             // a copy; its pointers hold while the window lives
    WindowEvents* events = nullptr;
    bool on_screen = false;
    bool minimised = false;
    bool destroyed = false;
    int shows = 0, hides = 0;
};

class NullToolkit final : public Toolkit {
public:
    explicit NullToolkit(int dpi = 96) : dpi_(dpi) {}

    // Toolkit
    int dpi() const override { return dpi_; }
    std::unique_ptr<Window> create_window(const WindowSpec& spec, WindowEvents& events) override;
    int run() override;  // nothing to wait for: returns at once
    void quit() override { ++quits_; }

    // Test side. Each acts on the newest live window of that name; a name with no
    // live window does nothing and returns false.
    bool click(std::string_view name, int x, int y);       // the left button down and up at one point
    bool mouse_down(std::string_view name, int x, int y);  // the halves of a click, for drags
    bool mouse_up(std::string_view name, int x, int y);    // may lie outside the client area
    bool press(std::string_view name, int button_id);
    bool close(std::string_view name);     // off screen first, then on_close, as a real backend
    bool minimise(std::string_view name);  // the window manager's doing; nothing is reported

    WindowRecord* live(std::string_view name);      // newest not yet destroyed
    WindowRecord* front();                          // the window most recently shown
    const std::vector<std::unique_ptr<WindowRecord>>& records() const { return records_; }
    const std::vector<std::string>& calls() const { return calls_; }  // "create frmMain", "show ...", "hide ...", "destroy ...", "quit"
    int quits() const { return quits_; }
    int live_count() const;

private:
    friend class NullWindow;
    void log(std::string_view what, const WindowRecord& r);

    int dpi_;
    int quits_ = 0;
    int serial_ = 0;
    WindowRecord* front_ = nullptr;
    std::vector<std::unique_ptr<WindowRecord>> records_;
    std::vector<std::string> calls_;
};

}  // namespace pel::platform::null
