// Builds a window's Scene. Start at the constructor: pictures, then the paint
// list from the last control to the first, then the buttons.
#include "app/scene.h"

#include <algorithm>
#include <cmath>

#include "app/assets.h"
#include "codec/bmp.h"
#include "codec/resample.h"

namespace pel {

int twips_to_pixels(int twips, int dpi) {
    return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / 1440.0));
}

int font_pixels(double points, int dpi) { return static_cast<int>(std::lround(points * dpi / 72.0)); }

platform::Rect intersect(const platform::Rect& a, const platform::Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

platform::Rect control_rect(const Control& c, int dpi) {
    const int x = twips_to_pixels(c.left, dpi), y = twips_to_pixels(c.top, dpi);
    if (c.kind == Kind::Picture && !c.stretch) {
        const PictureInfo& bmp = picture_info(c.picture);
        return {x, y, bmp.width, bmp.height};
    }
    // From both edges, so that controls that touch in twips touch in pixels too.
    return {x, y, twips_to_pixels(c.left + c.width, dpi) - x, twips_to_pixels(c.top + c.height, dpi) - y};
}

platform::Rect client_rect(const Layout& l, int dpi) {
    return {0, 0, twips_to_pixels(l.client_width, dpi), twips_to_pixels(l.client_height, dpi)};
}

namespace {

// Every window with an icon shows the same one: decoded when the first of them opens,
// then shared for the rest of the program's life.
const std::vector<codec::IcoImage>* program_icon() {
    static const std::vector<codec::IcoImage> icon = [] {
        auto decoded = codec::decode_ico(asset_icon_bytes());
        return decoded ? std::move(*decoded.value) : std::vector<codec::IcoImage>{};
    }();
    return icon.empty() ? nullptr : &icon;
}

// The build checks every asset against pictures.def, so a picture that will not
// decode cannot ship; should one anyway, the window still opens, with a grey block.
codec::Image decode_picture(const Control& c, const platform::Rect& rect) {
    auto decoded = codec::decode_bmp(asset_bytes(c.picture));
    release_asset_pages(c.picture);
    if (!decoded) return codec::Image{rect.w, rect.h, std::vector<std::uint32_t>(std::size_t(rect.w) * std::size_t(rect.h), 0xFF808080u)};
    if (!c.stretch) return std::move(*decoded.value);
    // Scaled once, here; every repaint draws the result pixel for pixel.
    return codec::resample_area(*decoded.value, rect.w, rect.h);
}

}  // namespace

Scene::Scene(const Layout& layout, int dpi) : layout_(layout) {
    const platform::Rect client = client_rect(layout, dpi);
    const std::size_t n = layout.controls.size();

    visible_.reserve(n);
    for (const Control& c : layout.controls) visible_.push_back(intersect(control_rect(c, dpi), client));

    spec_.name = window_name(layout.name);
    spec_.caption = layout.caption;
    spec_.client_width = client.w;
    spec_.client_height = client.h;
    spec_.min_button = layout.min_button;
    spec_.icon = layout.icon ? program_icon() : nullptr;
    spec_.background = layout.back;

    pictures_.reserve(n);  // never grows past this, so the pointers below stay valid
    for (std::size_t i = n; i-- > 0;) {
        const Control& c = layout.controls[i];
        const platform::Rect rect = control_rect(c, dpi);
        platform::DrawItem item{};
        item.rect = rect;
        item.clip = visible_[i];
        switch (c.kind) {
        case Kind::Picture:
            item.kind = platform::DrawItem::Kind::Picture;
            pictures_.push_back(decode_picture(c, rect));
            item.image = &pictures_.back();
            break;
        case Kind::Label:
            item.kind = platform::DrawItem::Kind::Label;
            item.text = c.caption;
            item.font = c.font;
            item.font_pixels = font_pixels(c.font.points, dpi);
            item.alignment = c.alignment;
            item.fore = c.fore;
            item.opaque = c.back_style == BackStyle::Opaque;
            item.back = c.back;
            break;
        case Kind::Button:
            // A native control: the backend places it above everything painted.
            spec_.buttons.push_back(platform::ButtonSpec{rect, c.caption, c.font, font_pixels(c.font.points, dpi), static_cast<int>(i)});
            continue;
        }
        spec_.items.push_back(item);
    }
}

std::optional<std::size_t> Scene::control_at(int x, int y) const {
    for (std::size_t i = 0; i < visible_.size(); ++i) {
        const platform::Rect& r = visible_[i];
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return i;
    }
    return std::nullopt;
}

}  // namespace pel
