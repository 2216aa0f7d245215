// The table of all nineteen layouts, indexed by Win, and the checks that the
// compiler makes on it: anything that a typo in a row could break fails the build.
#include <array>

#include "windows/layout.h"
#include "windows/main_window.h"
#include "windows/notice.h"
#include "windows/region_ne.h"
#include "windows/region_nw.h"
#include "windows/region_se.h"
#include "windows/region_sw.h"
#include "windows/two_page.h"

namespace pel {
namespace {

constexpr std::array kLayouts{
    frmMain_layout, frmNW_layout, frmNE_layout, frmSW_layout, frmSE_layout, frmNoMap_layout,
    frmNWNW_layout, frmNWNE_layout, frmNWSW_layout, frmNWSE_layout,
    frmNENW_layout,
    frmSWNW_layout, frmSWNE1_layout, frmSWNE2_layout, frmSWSW_layout, frmSWSE_layout,
    frmSENW_layout, frmSESW_layout, frmSESE_layout,
};

constexpr const char* kNames[] = {
    "frmMain", "frmNW", "frmNE", "frmSW", "frmSE", "frmNoMap",
    "frmNWNW", "frmNWNE", "frmNWSW", "frmNWSE",
    "frmNENW",
    "frmSWNW", "frmSWNE1", "frmSWNE2", "frmSWSW", "frmSWSE",
    "frmSENW", "frmSESW", "frmSESE",
};

constexpr bool same(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

constexpr bool in_win_order() {
    for (std::size_t i = 0; i < kLayouts.size(); ++i)
        if (kLayouts[i].name != static_cast<Win>(i)) return false;
    return true;
}

// A picture's Pic must be the one that pictures.def lists for this window and
// control, so a row cannot show another window's bitmap.
constexpr bool pictures_match_their_rows() {
    for (std::size_t i = 0; i < kLayouts.size(); ++i)
        for (const Control& c : kLayouts[i].controls)
            if (c.kind == Kind::Picture &&
                (!same(picture_info(c.picture).window, kNames[i]) || !same(picture_info(c.picture).control, c.name)))
                return false;
    return true;
}

// 15 twips to the pixel: a natural picture's rectangle is its bitmap.
constexpr bool natural_pictures_fit_their_bitmaps() {
    for (const Layout& l : kLayouts)
        for (const Control& c : l.controls)
            if (c.kind == Kind::Picture && !c.stretch &&
                (c.width != picture_info(c.picture).width * 15 || c.height != picture_info(c.picture).height * 15))
                return false;
    return true;
}

constexpr bool every_picture_used_once() {
    std::array<int, kPictureCount> uses{};
    for (const Layout& l : kLayouts)
        for (const Control& c : l.controls)
            if (c.kind == Kind::Picture) ++uses[static_cast<std::size_t>(c.picture)];
    for (int n : uses)
        if (n != 1) return false;
    return true;
}

// Whole pixels at 96 dpi everywhere.
constexpr bool whole_pixels() {
    for (const Layout& l : kLayouts) {
        if (l.client_width % 15 || l.client_height % 15) return false;
        for (const Control& c : l.controls)
            if (c.left % 15 || c.top % 15 || c.width % 15 || c.height % 15) return false;
    }
    return true;
}

constexpr bool pictures_inside_client_area() {
    for (const Layout& l : kLayouts)
        for (const Control& c : l.controls)
            if (c.kind == Kind::Picture &&
                (c.left < 0 || c.top < 0 || c.left + c.width > l.client_width || c.top + c.height > l.client_height))
                return false;
    return true;
}

// Names and tab indices unique within a window; at most one button; labels and
// buttons have a caption and a tab index, pictures none. (Which controls have a
// handler is a test's job: with -fsanitize=undefined, GCC will not compare a
// function's address with null in a constant expression.)
constexpr bool controls_well_formed() {
    for (const Layout& l : kLayouts) {
        int buttons = 0;
        for (std::size_t i = 0; i < l.controls.size(); ++i) {
            const Control& c = l.controls[i];
            const bool text = c.kind != Kind::Picture;
            if (text != (c.caption != nullptr) || text != (c.tab_index >= 0)) return false;
            if (c.kind == Kind::Button && ++buttons > 1) return false;
            for (std::size_t j = i + 1; j < l.controls.size(); ++j) {
                if (same(c.name, l.controls[j].name)) return false;
                if (text && c.tab_index == l.controls[j].tab_index) return false;
            }
        }
        if (l.controls.empty() || l.controls.size() > 10) return false;
    }
    return true;
}

static_assert(kLayouts.size() == kWindowCount && std::size(kNames) == kWindowCount);
static_assert(in_win_order(), "the table is indexed by Win");
static_assert(pictures_match_their_rows(), "a picture row names another control's bitmap");
static_assert(natural_pictures_fit_their_bitmaps(), "a natural picture's rectangle differs from its bitmap");
static_assert(every_picture_used_once(), "each bitmap belongs to exactly one control");
static_assert(whole_pixels(), "a position or size is not a multiple of 15 twips");
static_assert(pictures_inside_client_area(), "a picture reaches out of its window");
static_assert(controls_well_formed());

}  // namespace

std::span<const Layout> layouts() { return kLayouts; }

const char* window_name(Win w) { return kNames[static_cast<std::size_t>(w)]; }

}  // namespace pel
