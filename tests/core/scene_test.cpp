// The scene: twips and points to pixels, paint order, clipping at the client
// area, scaled and unscaled pictures, the hit test, and the 120-dpi case.
#include <gtest/gtest.h>

#include <memory>

#include "app/assets.h"
#include "app/scene.h"
#include "codec/bmp.h"
#include "helpers.h"

namespace {

using pel::Kind;
using pel::Scene;
using pel::Win;
using pel::platform::DrawItem;
using pel::platform::Rect;
using namespace core_test;

TEST(Scene, FontHeightsInPixels) {
    struct Row {
        const char* name;
        double points;
        int dpi, pixels;
    } const rows[] = {
        {"default font", 8.25, 96, 11},
        {"home page", 13.5, 96, 18},
        {"title", 24, 96, 32},
        {"notice", 20.25, 96, 27},
        {"default font at 120 dpi", 8.25, 120, 14},
    };
    for (const Row& r : rows) EXPECT_EQ(pel::font_pixels(r.points, r.dpi), r.pixels) << r.name;
}

// Bottom first: the paint list is the layout order reversed, buttons apart.
TEST(Scene, PaintsFromTheLastControlToTheFirst) {
    for (const Win w : {Win::frmMain, Win::frmSWSE, Win::frmNoMap, Win::frmSWNE1}) {
        SCOPED_TRACE(pel::window_name(w));
        const Scene s(pel::layout(w), 96);
        std::vector<Rect> want;
        const auto& cs = pel::layout(w).controls;
        for (std::size_t i = cs.size(); i-- > 0;)
            if (cs[i].kind != Kind::Button) want.push_back(pel::control_rect(cs[i], 96));
        std::vector<Rect> got;
        for (const DrawItem& item : s.spec().items) got.push_back(item.rect);
        EXPECT_EQ(got, want);
    }
}

TEST(Scene, MainWindowFacts) {
    const Scene s(pel::layout(Win::frmMain), 96);
    const auto& spec = s.spec();
    EXPECT_EQ(spec.client_width, 455);
    EXPECT_EQ(spec.client_height, 492);
    EXPECT_EQ(spec.caption, "Quenvary Pelidrome (v 1.1.1)");
    ASSERT_NE(spec.icon, nullptr);
    EXPECT_EQ(spec.icon->size(), 6u);
    // Items run Label6..imgNW reversed: imgNW, imgNE, imgSW, imgSE, Label1 .. Label6.
    ASSERT_EQ(spec.items.size(), 10u);
    for (int i = 0; i < 4; ++i) {
        const DrawItem& pic = spec.items[std::size_t(i)];
        EXPECT_EQ(pic.kind, DrawItem::Kind::Picture);
        EXPECT_EQ(pic.image->width, 219);
        EXPECT_EQ(pic.image->height, 184);
    }
    // Label2 and Label5 are 57 px tall and lose their lowest 5 px to the window's edge.
    for (const char* name : {"Label2", "Label5"}) {
        const DrawItem& item = spec.items[spec.items.size() - 1 - index_of(Win::frmMain, name)];
        EXPECT_EQ(item.rect.h, 57) << name;
        EXPECT_EQ(item.clip.h, 52) << name;
        EXPECT_EQ(item.clip.y + item.clip.h, 492) << name;
    }
    const DrawItem& home = spec.items.back();  // Label6, on top of everything
    EXPECT_EQ(home.rect, (Rect{120, 416, 209, 25}));
    EXPECT_EQ(home.font_pixels, 18);
    EXPECT_EQ(home.alignment, pel::Align::Centre);
    EXPECT_TRUE(home.opaque);
}

TEST(Scene, NoticeHasItsButtonAndTransparentLabel) {
    const Scene s(pel::layout(Win::frmNoMap), 96);
    const auto& spec = s.spec();
    ASSERT_EQ(spec.buttons.size(), 1u);
    EXPECT_EQ(spec.buttons[0].rect, (Rect{112, 80, 81, 41}));
    EXPECT_EQ(spec.buttons[0].caption, "OK");
    EXPECT_EQ(spec.buttons[0].font_pixels, 11);
    EXPECT_EQ(spec.buttons[0].id, static_cast<int>(index_of(Win::frmNoMap, "cmdOK")));
    ASSERT_EQ(spec.items.size(), 1u);
    EXPECT_FALSE(spec.items[0].opaque);
    EXPECT_EQ(spec.items[0].fore, pel::Colour::sys(14));
    EXPECT_EQ(spec.items[0].rect, (Rect{16, 8, 273, 65}));
    EXPECT_EQ(spec.background, pel::Colour::rgb(64, 64, 64));
}

TEST(Scene, OnlyFrmNWGoesWithoutTheIcon) {
    for (std::size_t i = 0; i < pel::kWindowCount; ++i) {
        const Scene s(pel::layout(win(i)), 96);
        EXPECT_EQ(s.spec().icon == nullptr, win(i) == Win::frmNW) << pel::window_name(win(i));
    }
}

// Natural pictures are their bitmaps pixel for pixel; stretched ones are scaled to
// exactly their rectangle, once, when the window is built.
TEST(Scene, PicturesMatchTheirRectangles) {
    for (const int dpi : {96, 120}) {
        for (std::size_t i = 0; i < pel::kWindowCount; ++i) {
            const auto& l = pel::layout(win(i));
            const Scene s(l, dpi);
            std::size_t item = s.spec().items.size();
            for (const auto& c : l.controls) {
                if (c.kind == Kind::Button) continue;
                const DrawItem& d = s.spec().items[--item];
                if (c.kind != Kind::Picture) continue;
                SCOPED_TRACE(std::string(pel::window_name(l.name)) + "." + c.name + " at " + std::to_string(dpi));
                ASSERT_NE(d.image, nullptr);
                EXPECT_EQ(d.image->width, d.rect.w);
                EXPECT_EQ(d.image->height, d.rect.h);
                EXPECT_EQ(d.rect.x, pel::twips_to_pixels(c.left, dpi));
                EXPECT_EQ(d.rect.y, pel::twips_to_pixels(c.top, dpi));
                if (!c.stretch) {
                    EXPECT_EQ(*d.image, *codec::decode_bmp(pel::asset_bytes(c.picture)).value);
                } else {
                    EXPECT_EQ(d.rect.w, pel::twips_to_pixels(c.left + c.width, dpi) - d.rect.x);
                    EXPECT_EQ(d.rect.h, pel::twips_to_pixels(c.top + c.height, dpi) - d.rect.y);
                }
                EXPECT_EQ(d.clip, d.rect) << "no picture reaches past its window's edge";
            }
        }
    }
}

// Building a window lets the system take back the memory behind its pictures' files;
// the same window built again, as after the user closed it, shows the same pixels.
TEST(Scene, RebuiltWindowShowsTheSamePictures) {
    auto pictures = [](const Scene& s) {
        std::vector<codec::Image> images;
        for (const DrawItem& d : s.spec().items)
            if (d.kind == DrawItem::Kind::Picture) images.push_back(*d.image);
        return images;
    };
    for (std::size_t i = 0; i < pel::kWindowCount; ++i) {
        const auto& l = pel::layout(win(i));
        SCOPED_TRACE(pel::window_name(l.name));
        const std::vector<codec::Image> first = pictures(*std::make_unique<Scene>(l, 96));
        const Scene again(l, 96);
        EXPECT_EQ(pictures(again), first);
        for (const auto& c : l.controls)
            if (c.kind == Kind::Picture) {
                EXPECT_TRUE(codec::decode_bmp(pel::asset_bytes(c.picture))) << c.name;
            }
    }
}

// At 120 dpi a quarter window grows by a quarter, its pictures keep 235 x 200 px,
// and the gaps between them grow instead.
TEST(Scene, QuarterWindowAt120Dpi) {
    const Scene s(pel::layout(Win::frmNW), 120);
    EXPECT_EQ(s.spec().client_width, 614);   // 7365 twips: 613.75 px
    EXPECT_EQ(s.spec().client_height, 538);  // 6450 twips: 537.5 px
    const std::vector<Rect> want{{310, 270, 235, 200}, {10, 270, 235, 200}, {310, 10, 235, 200}, {10, 10, 235, 200}};
    std::vector<Rect> got;
    for (auto it = s.spec().items.rbegin(); it != s.spec().items.rend(); ++it) got.push_back(it->rect);
    EXPECT_EQ(got, want);
}

TEST(Scene, HitTestFindsTheTopmostControl) {
    const Scene s(pel::layout(Win::frmMain), 96);
    struct Row {
        const char* name;
        int x, y;
        const char* control;  // null: nothing there
    } const rows[] = {
        {"top-left margin", 3, 3, nullptr},
        {"first pixel of imgNW", 8, 8, "imgNW"},
        {"last pixel of imgNW", 226, 191, "imgNW"},
        {"gap between the columns", 228, 50, nullptr},
        {"last pixel of the gap", 231, 50, nullptr},
        {"first pixel of imgNE", 232, 50, "imgNE"},
        {"lower row starts where the upper ends", 50, 192, "imgSW"},
        {"right margin", 452, 50, nullptr},
        {"title", 50, 400, "Label3"},
        {"home page over the title", 200, 420, "Label6"},
        {"home page over Label2", 200, 440, "Label6"},
        {"Label2 below that strip", 200, 441, "Label2"},
        {"Label2's cut-off part is outside", 200, 495, nullptr},
        {"between Label1 and Label2", 140, 470, nullptr},
    };
    for (const Row& r : rows) {
        const auto hit = s.control_at(r.x, r.y);
        if (!r.control) {
            EXPECT_FALSE(hit.has_value()) << r.name;
        } else {
            EXPECT_EQ(hit, index_of(Win::frmMain, r.control)) << r.name;
        }
    }
}

TEST(Scene, HitTestPutsImage5AboveImage2) {
    const Scene s(pel::layout(Win::frmSWSE), 96);
    // The shared band: Image5 from y 328, Image2 down to y 336, x 344 to 497.
    EXPECT_EQ(s.control_at(400, 330), index_of(Win::frmSWSE, "Image5"));
    EXPECT_EQ(s.control_at(400, 320), index_of(Win::frmSWSE, "Image2"));
}

}  // namespace
