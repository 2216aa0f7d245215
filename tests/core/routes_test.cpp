// Every click route of the atlas, driven as the user would: open the window, click
// the centre of the control (or press the button) through the null toolkit.
#include <gtest/gtest.h>

#include <string>

#include "app/registry.h"
#include "helpers.h"
#include "platform/null/null_toolkit.h"

namespace {

using pel::State;
using pel::Win;
using namespace core_test;

struct Route {
    Win from;
    const char* control;
    Win shows;                      // becomes visible and front
    std::optional<Win> hides = {};  // hidden by the same action
};

const Route kRoutes[] = {
/*   from          control    shows          hides */
    {Win::frmMain, "imgNW",   Win::frmNW},
    {Win::frmMain, "imgNE",   Win::frmNE},
    {Win::frmMain, "imgSW",   Win::frmSW},
    {Win::frmMain, "imgSE",   Win::frmSE},
    {Win::frmNW,   "imgNWNW", Win::frmNWNW},
    {Win::frmNW,   "imgNWNE", Win::frmNWNE},
    {Win::frmNW,   "imgNWSW", Win::frmNWSW},
    {Win::frmNW,   "imgNWSE", Win::frmNWSE},
    {Win::frmNE,   "imgNENW", Win::frmNENW},
    {Win::frmNE,   "imgNENE", Win::frmNoMap},
    {Win::frmNE,   "imgNESW", Win::frmNoMap},
    {Win::frmNE,   "imgNESE", Win::frmNoMap},
    {Win::frmSW,   "imgSWNW", Win::frmSWNW},
    {Win::frmSW,   "imgSWNE", Win::frmSWNE1},
    {Win::frmSW,   "imgSWSW", Win::frmSWSW},
    {Win::frmSW,   "imgSWSE", Win::frmSWSE},
    {Win::frmSE,   "imgSENW", Win::frmSENW},
    {Win::frmSE,   "imgSENE", Win::frmNoMap},
    {Win::frmSE,   "imgSESW", Win::frmSESW},
    {Win::frmSE,   "imgSESE", Win::frmSESE},
    {Win::frmSWNE1, "cmdNext", Win::frmSWNE2, Win::frmSWNE1},
};

// Test names come from route_name(); keep gtest from dumping the bytes.
void PrintTo(const Route& r, std::ostream* os) { *os << pel::window_name(r.from) << "." << r.control; }

class RouteTest : public ::testing::TestWithParam<Route> {};

TEST_P(RouteTest, LeadsWhereItShould) {
    const Route& r = GetParam();
    pel::platform::null::NullToolkit tk;
    pel::Registry reg(tk);
    pel::Show(Win::frmMain);
    pel::Show(r.from);
    const auto& c = control(r.from, r.control);
    if (c.kind == pel::Kind::Button) {
        tk.press(pel::window_name(r.from), static_cast<int>(index_of(r.from, r.control)));
    } else {
        const Point p = centre(c);
        tk.click(pel::window_name(r.from), p.x, p.y);
    }
    EXPECT_EQ(reg.state(r.shows), State::Visible);
    ASSERT_NE(tk.front(), nullptr);
    EXPECT_EQ(tk.front()->name, pel::window_name(r.shows));
    if (r.hides) {
        EXPECT_EQ(reg.state(*r.hides), State::Hidden);
    }
    EXPECT_EQ(reg.state(r.from), r.hides == r.from ? State::Hidden : State::Visible);
    // Nothing else appeared: the main window, the source and the target at most.
    EXPECT_LE(tk.records().size(), 3u);
}

TEST(RouteTest, OkHidesTheNotice) {
    pel::platform::null::NullToolkit tk;
    pel::Registry reg(tk);
    pel::Show(Win::frmMain);
    pel::Show(Win::frmNoMap);
    tk.press("frmNoMap", static_cast<int>(index_of(Win::frmNoMap, "cmdOK")));
    EXPECT_EQ(reg.state(Win::frmNoMap), State::Hidden);
    EXPECT_EQ(reg.state(Win::frmMain), State::Visible);
}

std::string route_name(const ::testing::TestParamInfo<Route>& info) {
    return std::string(pel::window_name(info.param.from)) + "_" + info.param.control;
}
INSTANTIATE_TEST_SUITE_P(Every, RouteTest, ::testing::ValuesIn(kRoutes), route_name);

// The table above covers every control that has a handler, bar cmdOK (tested alone).
TEST(RouteTest, TableCoversEveryHandler) {
    int handlers = 0;
    for (const auto& l : pel::layouts())
        for (const auto& c : l.controls) handlers += c.click != nullptr;
    EXPECT_EQ(handlers, static_cast<int>(std::size(kRoutes)) + 1);
}

// Clicks that land on a label, a map-page picture, a margin or a gap change nothing.
TEST(RouteTest, ClicksWithoutAHandlerDoNothing) {
    for (std::size_t i = 0; i < pel::kWindowCount; ++i) {
        const Win w = win(i);
        const auto& l = pel::layout(w);
        std::vector<Point> points{{1, 1}, {pel::twips_to_pixels(l.client_width, 96) - 2, pel::twips_to_pixels(l.client_height, 96) - 2}};
        for (const auto& c : l.controls)
            if (!c.click) points.push_back(centre(c));
        if (w == Win::frmMain) points.push_back({229, 100});  // the 75-twip gap between the columns
        if (l.controls.size() == 4 && l.controls[0].click) {  // quarter windows: the gaps across and down
            points.push_back({245, 100});
            points.push_back({100, 212});
        }
        for (const Point& p : points) {
            pel::platform::null::NullToolkit tk;
            pel::Registry reg(tk);
            pel::Show(w);
            tk.click(pel::window_name(w), p.x, p.y);
            EXPECT_EQ(tk.records().size(), 1u) << pel::window_name(w) << " at " << p.x << "," << p.y;
            EXPECT_EQ(reg.state(w), State::Visible);
            EXPECT_FALSE(reg.ended());
        }
    }
}

}  // namespace
