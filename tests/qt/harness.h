// Shared by the Qt offscreen tests: the one toolkit of the test process, an event
// recorder for hand-made windows, and small helpers on window captures.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include "platform/qt/qt_backend.h"
#include "platform/toolkit.h"

namespace pel::qt_test {

// Made by main() before any test runs; it owns the QApplication.
platform::Toolkit& toolkit();

// Records what a window reports, as "down 10,20", "up 10,20", "button 7", "close".
struct Recorder final : platform::WindowEvents {
    std::vector<std::string> log;
    std::function<void()> then;  // runs after each report, e.g. to drop the window

    void on_mouse_down(int x, int y) override { note("down " + std::to_string(x) + "," + std::to_string(y)); }
    void on_mouse_up(int x, int y) override { note("up " + std::to_string(x) + "," + std::to_string(y)); }
    void on_button(int id) override { note("button " + std::to_string(id)); }
    void on_close() override { note("close"); }

private:
    void note(std::string s) {
        log.push_back(std::move(s));
        if (then)
            then();
    }
};

// Shows the widget, waits until it is exposed and active.
void show_and_wait(QWidget* w);

// The client area as drawn, one 0xFFRRGGBB pixel per window pixel.
QImage capture(QWidget* w);

// Pixels of `img` inside `r` that differ from `colour`.
int count_not(const QImage& img, const QRect& r, QRgb colour);

}  // namespace pel::qt_test
