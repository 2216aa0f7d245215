// From a window layout to what a toolkit shows: pixel rectangles at the toolkit's
// dpi, the paint list bottom first, decoded (and for stretched pictures, scaled)
// bitmaps, the icon, and the hit test that routes a click to its control.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "codec/ico.h"
#include "codec/image.h"
#include "platform/toolkit.h"
#include "windows/layout.h"

namespace pel {

int twips_to_pixels(int twips, int dpi);   // rounded to the nearest pixel
int font_pixels(double points, int dpi);   // the font's pixel height, rounded

platform::Rect intersect(const platform::Rect& a, const platform::Rect& b);

// Where a control stands in the client area, in pixels, before clipping. A natural
// picture keeps its bitmap's pixel size at any dpi; only its corner follows the twips.
platform::Rect control_rect(const Control& c, int dpi);
platform::Rect client_rect(const Layout& l, int dpi);

// One window's worth of everything above. It owns the decoded pictures that its
// WindowSpec points to, so it lives exactly as long as the window built from it; the
// icon it points to is the program's one, decoded once.
class Scene {
public:
    Scene(const Layout& layout, int dpi);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const Layout& layout() const { return layout_; }
    const platform::WindowSpec& spec() const { return spec_; }

    // The control, by its place in layout order, that a click at (x, y) lands on:
    // the first whose rectangle, cut to the client area, holds the point.
    std::optional<std::size_t> control_at(int x, int y) const;
    // The rectangle that control_at gives a control: its own, cut to the client area.
    const platform::Rect& visible_rect(std::size_t control) const { return visible_[control]; }

private:
    const Layout& layout_;
    std::vector<codec::Image> pictures_;   // sized up front: the paint list points into it
    std::vector<platform::Rect> visible_;  // layout order
    platform::WindowSpec spec_;
};

}  // namespace pel
