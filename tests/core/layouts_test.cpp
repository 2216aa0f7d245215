// Invariants of the nineteen layouts, computed from the tables themselves:
// what lies inside what, what overlaps, the two templates, the odd ones out,
// and the embedded bitmaps against the rows that show them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "app/assets.h"
#include "codec/bmp.h"
#include "codec/ico.h"
#include "helpers.h"

namespace {

using pel::Control;
using pel::Kind;
using pel::Layout;
using pel::Win;
using namespace core_test;

// Rectangles are half-open in layout units, so controls that only touch do not overlap: with
// a.left 0 and a.width 100, a b starting at left 100 fails 100 < 100.
bool overlap(const Control& a, const Control& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}

// Every control must start at or after the client area's top-left corner and end within its width;
// its bottom edge must also stay within the height, except for the two labels below.
TEST(Layouts, ControlsStayInsideTheirClientArea) {
    for (const Layout& l : pel::layouts())
        for (const Control& c : l.controls) {
            SCOPED_TRACE(std::string(pel::window_name(l.name)) + "." + c.name);
            EXPECT_GE(c.left, 0);
            EXPECT_GE(c.top, 0);
            EXPECT_LE(c.left + c.width, l.client_width);
            // Label2 and Label5 on frmMain are held to an exact 75-unit overhang past the client
            // height rather than to a bound, so any change to either row fails here.
            const bool cut_label = l.name == Win::frmMain && (c.name == std::string("Label2") || c.name == std::string("Label5"));
            if (cut_label) {
                EXPECT_EQ(c.top + c.height, l.client_height + 75);
            } else {
                EXPECT_LE(c.top + c.height, l.client_height);
            }
        }
}

// Which pairs overlap, front one first; there must be exactly these.
TEST(Layouts, OnlyTheKnownControlsOverlap) {
    // Each pair is compared once with i < j, so the control earlier in the table is named first,
    // and that is the one the expected strings treat as the front one.
    std::set<std::string> found;
    for (const Layout& l : pel::layouts())
        for (std::size_t i = 0; i < l.controls.size(); ++i)
            for (std::size_t j = i + 1; j < l.controls.size(); ++j)
                if (overlap(l.controls[i], l.controls[j]))
                    found.insert(std::string(pel::window_name(l.name)) + ": " + l.controls[i].name + " over " + l.controls[j].name);
    const std::set<std::string> want{
        "frmMain: Label6 over Label3", "frmMain: Label6 over Label2", "frmMain: Label6 over Label1",
        "frmMain: Label6 over Label5", "frmSWSE: Image5 over Image2",
    };
    // Set equality fails on a missing overlap as well as on an unexpected one.
    EXPECT_EQ(found, want);
}

TEST(Layouts, QuarterWindowsFollowTheirTemplate) {
    struct Place {
        const char* code;
        int left, top;
    };
    // Rows are listed in table order SE, SW, NE, NW. At 3525 wide, a left picture spans 120 to
    // 3645, which leaves a 75-unit gap before 3720. At 3000 high, a top picture ends at 3120,
    // which leaves 120 before 3240.
    const Place order[] = {{"SE", 3720, 3240}, {"SW", 120, 3240}, {"NE", 3720, 120}, {"NW", 120, 120}};
    const std::pair<Win, const char*> quarters[] = {
        {Win::frmNW, "Northwest"}, {Win::frmNE, "Northeast"}, {Win::frmSW, "Southwest"}, {Win::frmSE, "Southeast"}};
    for (const auto& [w, caption] : quarters) {
        const Layout& l = pel::layout(w);
        // Dropping the three-letter prefix turns frmNW into NW, so the first control must be named
        // imgNW followed by SE, that is, imgNWSE.
        const std::string code = std::string(pel::window_name(w)).substr(3);
        SCOPED_TRACE(pel::window_name(w));
        EXPECT_STREQ(l.caption, caption);
        EXPECT_TRUE(l.min_button);
        ASSERT_EQ(l.controls.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            const Control& c = l.controls[i];
            EXPECT_EQ(c.kind, Kind::Picture);
            EXPECT_FALSE(c.stretch);
            EXPECT_EQ(std::string(c.name), "img" + code + order[i].code);
            EXPECT_EQ(c.left, order[i].left);
            EXPECT_EQ(c.top, order[i].top);
            EXPECT_EQ(c.width, 3525);
            EXPECT_EQ(c.height, 3000);
            EXPECT_NE(c.click, nullptr);
        }
    }
}

// frm, then a sub-quarter's four-letter region code (NWSE), then perhaps a page digit.
bool is_map_page(const std::string& name) {
    // The length test runs first and short-circuits, so code(5) reads name[6] only when the name
    // has at least seven characters.
    auto code = [&](std::size_t at) {
        return (name[at] == 'N' || name[at] == 'S') && (name[at + 1] == 'W' || name[at + 1] == 'E');
    };
    return (name.size() == 7 || name.size() == 8) && code(3) && code(5);
}

TEST(Layouts, MapPagesFollowTheirTemplate) {
    int pages = 0;
    for (const Layout& l : pel::layouts()) {
        const std::string name = pel::window_name(l.name);
        if (!is_map_page(name)) continue;
        ++pages;
        SCOPED_TRACE(name);
        // For example, frmSWNE1 wants "SW, NE (page 1)" and frmSWSE wants "SW, SE".
        std::string caption = name.substr(3, 2) + ", " + name.substr(5, 2);
        if (name.size() == 8) caption += " (page " + name.substr(7) + ")";
        EXPECT_STREQ(l.caption, caption.c_str());
        EXPECT_TRUE(l.icon);
        EXPECT_EQ(l.min_button, name != "frmSESE");

        // Only frmSWNE1 starts with a button, so its pictures are counted and numbered from index
        // 1.
        std::size_t first_picture = 0;
        if (name == "frmSWNE1") {
            ASSERT_EQ(l.controls[0].kind, Kind::Button);
            first_picture = 1;
        }
        const std::size_t n = l.controls.size() - first_picture;
        ASSERT_TRUE(n >= 1 && n <= 5);
        for (std::size_t i = first_picture; i < l.controls.size(); ++i) {
            const Control& c = l.controls[i];
            EXPECT_EQ(c.kind, Kind::Picture);
            // Pictures are numbered downward in table order: with n = 3, they are Image3, Image2
            // and then Image1.
            EXPECT_EQ(std::string(c.name), "Image" + std::to_string(n - (i - first_picture)));
            EXPECT_EQ(c.click, nullptr);
        }
    }
    // 13 of the 19 layouts must match the map-page name pattern.
    EXPECT_EQ(pages, 13);
}

TEST(Layouts, OneWindowDiffersInEachOddField) {
    std::vector<std::string> no_icon, no_min, own_back;
    for (const Layout& l : pel::layouts()) {
        if (!l.icon) no_icon.push_back(pel::window_name(l.name));
        if (!l.min_button) no_min.push_back(pel::window_name(l.name));
        // Each list collects the windows that differ from the shared value, so each list must name
        // exactly one window.
        if (l.back != pel::Colour::sys(15)) own_back.push_back(pel::window_name(l.name));
        // These three fields have no exception in any layout.
        EXPECT_FALSE(l.max_button);
        EXPECT_EQ(l.border_style, 1);
        EXPECT_EQ(l.start_up_position, 3);
    }
    EXPECT_EQ(no_icon, std::vector<std::string>{"frmNW"});
    EXPECT_EQ(no_min, std::vector<std::string>{"frmSESE"});
    EXPECT_EQ(own_back, std::vector<std::string>{"frmNoMap"});
    EXPECT_EQ(pel::layout(Win::frmNoMap).back, pel::Colour::rgb(64, 64, 64));
}

TEST(Layouts, ButtonsHaveHandlersAndLabelsNone) {
    for (const Layout& l : pel::layouts())
        for (const Control& c : l.controls) {
            if (c.kind == Kind::Button) {
                EXPECT_NE(c.click, nullptr) << c.name;
            }
            if (c.kind == Kind::Label) {
                EXPECT_EQ(c.click, nullptr) << c.name;
            }
        }
}

TEST(Layouts, WindowNamesMatchTheirSlots) {
    // layouts() is indexed by the numeric value of Win, so slot i must hold the layout named
    // win(i).
    for (std::size_t i = 0; i < pel::kWindowCount; ++i) EXPECT_EQ(pel::layouts()[i].name, win(i));
    EXPECT_STREQ(pel::window_name(Win::frmSWNE2), "frmSWNE2");
}

// Each embedded bitmap decodes, belongs to one control, and a natural picture's
// rectangle is that bitmap at 15 twips to the pixel.
TEST(Assets, EveryPictureDecodesAndFitsItsControl) {
    // There is one counter per embedded picture, indexed by the picture's enum value. The final
    // check requires each counter to be exactly 1, which catches both an unused bitmap and a
    // bitmap shared by two controls.
    std::vector<int> uses(pel::kPictureCount);
    for (const Layout& l : pel::layouts())
        for (const Control& c : l.controls) {
            if (c.kind != Kind::Picture) continue;
            SCOPED_TRACE(std::string(pel::window_name(l.name)) + "." + c.name);
            ++uses[static_cast<std::size_t>(c.picture)];
            const auto bmp = codec::decode_bmp(pel::asset_bytes(c.picture));
            ASSERT_TRUE(bmp) << bmp.error;
            EXPECT_EQ(bmp.value->width, pel::picture_info(c.picture).width);
            EXPECT_EQ(bmp.value->height, pel::picture_info(c.picture).height);
            // Stretched pictures skip the size check. A natural picture 235 pixels wide must be
            // 3525 units wide, the same width as the quarter pictures.
            if (!c.stretch) {
                EXPECT_EQ(c.width, bmp.value->width * 15);
                EXPECT_EQ(c.height, bmp.value->height * 15);
            }
        }
    EXPECT_EQ(uses, std::vector<int>(pel::kPictureCount, 1));
}

TEST(Assets, IconHasSixImages) {
    // The icon's byte length is pinned along with its image count.
    EXPECT_EQ(pel::asset_icon_bytes().size(), 10134u);
    const auto ico = codec::decode_ico(pel::asset_icon_bytes());
    ASSERT_TRUE(ico) << ico.error;
    EXPECT_EQ(ico.value->size(), 6u);
}

}  // namespace
