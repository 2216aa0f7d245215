// The window layout model: one constant Layout per window, one Control row per
// control, all in twips (1/1440 inch). The records are in main_window.h, region_*.h,
// notice.h and two_page.h; layouts.cpp gathers and checks them at compile time.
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

// What pictures.def says of each picture: whose control it is and its size in pixels.
// The file is assets/<window>-<control>.bmp.
struct PictureInfo {
    const char* window;
    const char* control;
    int width, height;
};
inline constexpr PictureInfo kPictureInfo[] = {
#define PICTURE(window, control, width, height) {#window, #control, width, height},
#include "windows/pictures.def"
#undef PICTURE
};
static_assert(std::size(kPictureInfo) == kPictureCount);
constexpr const PictureInfo& picture_info(Pic p) { return kPictureInfo[static_cast<std::size_t>(p)]; }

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
enum Mode : bool { Natural = false, Stretched = true };  // a picture's Stretch field, as the tables spell it

using Handler = void (*)();

struct Control {
    Kind kind;
    const char* name;
    int left, top, width, height;  // twips, from the client area's top-left corner

    // Picture
    Pic picture{};
    bool stretch = false;

    // Label and Button
    const char* caption = nullptr;  // UTF-8; "&" marks a button's access key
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

// Row builders, so that a layout reads as a table with one row per control.
constexpr Control picture(const char* name, int left, int top, int width, int height,
                          Mode mode, Pic pic, Handler click = nullptr) {
    Control c{Kind::Picture, name, left, top, width, height};
    c.picture = pic;
    c.stretch = mode == Stretched;
    c.click = click;
    return c;
}

constexpr Control label(const char* name, int left, int top, int width, int height,
                        const char* caption, int tab_index, Font font = kDefaultFont,
                        Align alignment = Align::Left, Colour fore = Colour::sys(18),
                        BackStyle back_style = BackStyle::Opaque) {
    Control c{Kind::Label, name, left, top, width, height};
    c.caption = caption;
    c.tab_index = tab_index;
    c.font = font;
    c.alignment = alignment;
    c.fore = fore;
    c.back_style = back_style;
    return c;
}

constexpr Control button(const char* name, int left, int top, int width, int height,
                         const char* caption, int tab_index, Handler click) {
    Control c{Kind::Button, name, left, top, width, height};
    c.caption = caption;
    c.tab_index = tab_index;
    c.click = click;
    return c;
}

// The table of all nineteen, indexed by Win.
std::span<const Layout> layouts();
inline const Layout& layout(Win w) { return layouts()[static_cast<std::size_t>(w)]; }
const char* window_name(Win w);  // "frmMain", ...

}  // namespace pel
