// Shared by the atlas tests: a control by name, the face colour, and a window's capture
// judged against its layout, pixel by pixel.
#pragma once

#include <string_view>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPalette>

#include "app/assets.h"
#include "app/scene.h"
#include "codec/bmp.h"
#include "codec/resample.h"

namespace pel::qt_test {

inline const Control* find_control(Win w, std::string_view name)
{
    for (const Control& c : layout(w).controls)
        if (name == c.name)
            return &c;
    return nullptr;
}

// System colour 15, the ground of every window but the notice.
inline QRgb face() { return QApplication::palette().color(QPalette::Active, QPalette::Button).rgb(); }

// Each pixel of the capture must be the topmost picture's own (decoded, and for a
// stretched picture scaled by the codec to its rectangle at `dpi`) or the window's ground
// where no control is; labels and buttons have tests of their own. Returns the wrong
// pixels per control in layout order, then the ground's. Ground within `button_slack`
// pixels of a button is not judged: a native control in Qt's pixels may fall a pixel
// either way when Qt's ratio to the screen is fractional.
inline std::vector<int> wrong_pixels(const QImage& shot, Win win, int dpi, QRgb ground, int button_slack = 0)
{
    const auto& controls = layout(win).controls;
    std::vector<QRect> rects;
    std::vector<codec::Image> expected(controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        const platform::Rect r = control_rect(c, dpi);
        rects.emplace_back(r.x, r.y, r.w, r.h);
        if (c.kind != Kind::Picture)
            continue;
        auto decoded = codec::decode_bmp(asset_bytes(c.picture));
        if (!decoded)
            continue;  // every pixel of it counts as wrong
        expected[i] = c.stretch ? codec::resample_area(*decoded.value, r.w, r.h) : std::move(*decoded.value);
    }
    const auto near_a_button = [&](int x, int y) {
        for (std::size_t i = 0; i < controls.size(); ++i)
            if (controls[i].kind == Kind::Button &&
                rects[i].adjusted(-button_slack, -button_slack, button_slack, button_slack).contains(x, y))
                return true;
        return false;
    };

    std::vector<int> wrong(controls.size() + 1, 0);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            std::size_t top = controls.size();
            for (std::size_t i = 0; i < controls.size() && top == controls.size(); ++i)
                if (rects[i].contains(x, y))
                    top = i;
            const QRgb got = shot.pixel(x, y);
            if (top == controls.size()) {
                wrong.back() += !near_a_button(x, y) && got != ground;
            } else if (controls[top].kind == Kind::Picture) {
                const codec::Image& want = expected[top];
                const int px = x - rects[top].x(), py = y - rects[top].y();
                const bool have = px < want.width && py < want.height;
                wrong[top] += !have || got != (want.at(px, py) | 0xFF000000u);
            }
        }
    return wrong;
}

}  // namespace pel::qt_test
