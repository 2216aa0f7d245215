// The toolkit layer: the little the program needs from a windowing system.
// The core (app/) turns a layout into pixels, paint order and decoded pictures;
// a backend (qt/, win32/, null/) only makes native windows, draws what it is
// handed in the order given, and reports clicks, button presses and closes.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "codec/image.h"
#include "codec/ico.h"
#include "windows/layout.h"

namespace pel::platform {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;  // pixels in the client area
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// One thing to paint. Items come bottom first: paint them in order, each cut
// to `clip` (its own rectangle within the client area).
struct DrawItem {
    enum class Kind : std::uint8_t { Picture, Label } kind;
    Rect rect;
    Rect clip;
    const codec::Image* image = nullptr;  // Picture: already at rect's size
    // Label: wrap at word boundaries within rect.w, draw from the top, cut at clip.
    std::string_view text;
    Font font{};
    int font_pixels = 0;  // font height in pixels at the toolkit's dpi
    Align alignment = Align::Left;
    Colour fore = Colour::sys(18);
    bool opaque = true;
    Colour back = Colour::sys(15);
};

struct ButtonSpec {
    Rect rect;
    std::string_view caption;  // "&" marks the access key
    Font font{};
    int font_pixels = 0;
    int id = 0;  // passed back in WindowEvents::on_button
};

struct WindowSpec {
    std::string_view name;     // "frmMain": for the backend's own bookkeeping (object names, tests)
    std::string_view caption;  // title bar
    int client_width = 0, client_height = 0;  // pixels
    bool min_button = true;                   // never a maximise button; never resizable
    const std::vector<codec::IcoImage>* icon = nullptr;  // null: no icon of the program's own
    Colour background = Colour::sys(15);
    std::vector<DrawItem> items;       // paint order, bottom first
    std::vector<ButtonSpec> buttons;   // at most one in this program; it takes the focus
};

// Implemented by the core, one per window instance. The mouse is reported as it
// happened, the left button only; which press and release make a click is the core's rule.
class WindowEvents {
public:
    virtual void on_mouse_down(int x, int y) = 0;  // the left button went down on the client area, pixels
    // The left button came up after going down on this window: client pixels where it came
    // up, outside the client area when the mouse left the window. A press that the platform
    // takes away (capture lost) ends with no up.
    virtual void on_mouse_up(int x, int y) = 0;
    virtual void on_button(int id) = 0;  // by mouse, access key, or the keys for a focused button
    virtual void on_close() = 0;         // the user closed the window; it is already off screen
protected:
    ~WindowEvents() = default;
};

class Window {
public:
    virtual ~Window() = default;  // must be safe to run from inside this window's own event callbacks
    virtual void show_and_activate() = 0;  // put on screen if hidden (where it was), raise, make active
    virtual void hide() = 0;               // off screen; keeps position and everything else
};

class Toolkit {
public:
    virtual ~Toolkit() = default;
    virtual int dpi() const = 0;  // dots per inch that twips convert at
    // Create a native window from spec, not yet on screen, placed where the
    // window system puts new windows. The spec's images outlive the window.
    virtual std::unique_ptr<Window> create_window(const WindowSpec& spec, WindowEvents& events) = 0;
    virtual int run() = 0;     // the event loop, until quit()
    virtual void quit() = 0;   // stop the loop; may be called from inside a callback
};

// Each backend defines this; the program links exactly one backend.
std::unique_ptr<Toolkit> make_toolkit();

}  // namespace pel::platform
