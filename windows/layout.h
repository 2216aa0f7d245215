// The window layout model: every window is one constant Layout record, and
// every control in it one Control row, all in twips (1/1440 inch).
// The nineteen records live in main_window.cpp, regions_*.cpp, notice.cpp, two_page.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pel {

// The nineteen window classes. The registry has one slot per class, indexed by this.
enum class Win : std::uint8_t {
    frmMain, frmNW, frmNE, frmSW, frmSE, frmNoMap,
    frmNWNW, frmNWNE, frmNWSW, frmNWSE,
    frmNENW,
    frmSWNW, frmSWNE1, frmSWNE2, frmSWSW, frmSWSE,
    frmSENW, frmSESW, frmSESE,
};
inline constexpr std::size_t kWindowCount = 19;

// One enumerator per picture, named <window>_<control>, in the order of pictures.def.
enum class Pic : std::uint8_t {
#define PICTURE(window, control, width, height) window##_##control,
#include "windows/pictures.def"
#undef PICTURE
};
inline constexpr std::size_t kPictureCount = 46;

struct Colour {
    enum class Kind : std::uint8_t { Rgb, System };
    Kind kind;
    std::uint8_t r, g, b;
    std::uint8_t system;  // window-system colour number: 14 highlighted text, 15 face, 18 button text

    static constexpr Colour rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {Kind::Rgb, r, g, b, 0}; }
    static constexpr Colour sys(std::uint8_t n) { return {Kind::System, 0, 0, 0, n}; }
    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

struct Font {
    const char* face;
    double points;
    int weight = 400;
    bool italic = false, underline = false, strikeout = false;
    int charset = 0;  // ANSI
};
inline constexpr Font kDefaultFont{"MS Sans Serif", 8.25};

enum class Kind : std::uint8_t { Picture, Label, Button };
enum class Align : std::uint8_t { Left = 0, Centre = 2 };
enum class BackStyle : std::uint8_t { Transparent = 0, Opaque = 1 };

using Handler = void (*)();

struct Control {
    Kind kind;
    const char* name;
    int left, top, width, height;  // twips, from the client area's top-left corner

    // Picture
    Pic picture{};
    bool stretch = false;

    // Label and Button
    const char* caption = nullptr;  // "&" marks a button's access key
    Font font = kDefaultFont;
    Align alignment = Align::Left;
    Colour fore = Colour::sys(18);
    Colour back = Colour::sys(15);
    BackStyle back_style = BackStyle::Opaque;
    int tab_index = -1;

    Handler click = nullptr;  // picture or button with a click handler
};

struct Layout {
    Win name;
    const char* caption;
    int client_width, client_height;  // twips
    int border_style = 1;             // fixed single
    bool max_button = false;
    bool min_button = true;
    bool icon = true;  // the program icon; false: none of its own
    Colour back = Colour::sys(15);
    int start_up_position = 3;  // where the window system puts new windows
    std::span<const Control> controls;  // layout order: the first lies on top
};

// The table of all nineteen, indexed by Win.
std::span<const Layout> layouts();
inline const Layout& layout(Win w) { return layouts()[static_cast<std::size_t>(w)]; }
const char* window_name(Win w);  // "frmMain", ...

}  // namespace pel
