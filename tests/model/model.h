// The reference model that the randomized test runs beside the real program: for
// each window class absent, hidden or visible, and whether the program has ended.
// Its routing table is written out here on its own, not taken from windows/.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "windows/layout.h"

namespace pel::model {

enum class St : std::uint8_t { Absent, Hidden, Visible };
const char* st_name(St s);

// What a control does when clicked or pressed.
struct Effect {
    enum Op : std::uint8_t { None, Show, Hide, HideThenShow } op = None;
    Win a{}, b{};
};

// The effect bound to a control of a window; None for every control without a handler.
Effect route(Win window, std::string_view control);

// The keys a user may press in the active window.
enum class Key : std::uint8_t { AltM, Return, Enter, Space, Escape, Tab };
inline constexpr int kKeyCount = 6;
const char* key_name(Key k);
// The button press (or nothing) that a key gives in the given window.
Effect key_effect(Win window, Key key);

// A control's rectangle in client pixels at 96 dpi, and which control a click lands on:
// the first in layout order that holds the point.
struct PixelRect { int x, y, w, h; };
PixelRect pixel_rect(const Control& c);
std::optional<std::size_t> control_at(Win window, int x, int y);

struct Model {
    std::array<St, kWindowCount> st{};
    bool ended = false;

    static Model started();  // frmMain visible, every other slot empty

    St operator[](Win w) const { return st[static_cast<std::size_t>(w)]; }
    void apply(Effect e);    // a click handler's Show / Hide / Hide-then-Show, then the end test
    void close(Win w);       // the user closes a visible window, then the end test

private:
    St& at(Win w) { return st[static_cast<std::size_t>(w)]; }
    void end_test();
};

}  // namespace pel::model
