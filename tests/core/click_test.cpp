// What makes a click: a left press and a left release on the same clickable picture.
// Each row is a few mouse events in one window, at spots worked out from its layout,
// played against the null toolkit; the row names the window that opens, if any.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "app/registry.h"
#include "helpers.h"
#include "platform/null/null_toolkit.h"

namespace {

using pel::Win;
using namespace core_test;

// A point of a window, named by the control it is found from. A spot also says what
// the hit test should find there, so a row cannot quietly land somewhere else.
struct Spot {
    enum Where {
        Centre,
        FirstPixel,    // the control's top-left pixel
        LastPixel,     // its bottom-right pixel
        PastRight,     // the first column right of it, level with its centre: a gap or margin
        LeftOfWindow,  // level with its centre, outside the client area
        BelowWindow,   // under its centre, outside the client area
        Overlap,       // the middle of where it lies over `beneath`
    } where;
    const char* control;
    const char* beneath = nullptr;
};
Spot on(const char* c) { return {Spot::Centre, c}; }
Spot first_pixel(const char* c) { return {Spot::FirstPixel, c}; }
Spot last_pixel(const char* c) { return {Spot::LastPixel, c}; }
Spot right_of(const char* c) { return {Spot::PastRight, c}; }
Spot left_of_window(const char* c) { return {Spot::LeftOfWindow, c}; }
Spot below_window(const char* c) { return {Spot::BelowWindow, c}; }
Spot over(const char* top, const char* beneath) { return {Spot::Overlap, top, beneath}; }

struct Mouse {
    bool down;  // false: the button comes up
    Spot at;
};
Mouse down(Spot s) { return {true, s}; }
Mouse up(Spot s) { return {false, s}; }

struct Drag {
    const char* name;
    Win win;
    std::vector<Mouse> mouse;
    std::optional<Win> opens;
};

constexpr std::optional<Win> none;

// The registry sees no movement, only where the button went down and came up, so a
// trip out of the window and back onto the picture is the row "first to last pixel".
const Drag kDrags[] = {
/*   name                              window        mouse                                                             opens */
    {"one point",                      Win::frmMain, {down(on("imgNW")), up(on("imgNW"))},                              Win::frmNW},
    {"first to last pixel",            Win::frmMain, {down(first_pixel("imgSE")), up(last_pixel("imgSE"))},             Win::frmSE},
    {"picture to picture",             Win::frmMain, {down(on("imgNW")), up(on("imgSE"))},                              none},
    {"column gap to a picture",        Win::frmMain, {down(right_of("imgNW")), up(on("imgNE"))},                        none},
    {"title to a picture",             Win::frmMain, {down(on("Label3")), up(on("imgSW"))},                             none},
    {"credits to a picture",           Win::frmMain, {down(on("Label1")), up(on("imgSW"))},                             none},
    {"picture to the column gap",      Win::frmMain, {down(on("imgNW")), up(right_of("imgNW"))},                        none},
    {"released left of the window",    Win::frmMain, {down(on("imgNW")), up(left_of_window("imgNW"))},                  none},
    {"released below the window",      Win::frmMain, {down(on("imgSE")), up(below_window("imgSE"))},                    none},
    {"up with no down",                Win::frmMain, {up(on("imgNW"))},                                                 none},
    {"a release spends its press",     Win::frmMain, {down(on("imgNW")), up(right_of("imgNW")), up(on("imgNW"))},       none},
    // A press the platform took away ends with no up; the next press starts afresh.
    {"press taken away, then the gap", Win::frmMain, {down(on("imgNW")), down(right_of("imgNW")), up(on("imgNW"))},     none},
    {"press taken away, then a click", Win::frmMain, {down(on("imgNW")), down(on("imgNE")), up(on("imgNE"))},           Win::frmNE},
    {"quarter: picture to the gap",    Win::frmSW,   {down(on("imgSWNW")), up(right_of("imgSWNW"))},                    none},
    {"quarter: picture to picture",    Win::frmSW,   {down(on("imgSWNW")), up(on("imgSWNE"))},                          none},
    // Map pages have no handlers; these rows hold the hit test to the topmost control.
    {"map page: within the band",      Win::frmSWSE, {down(over("Image5", "Image2")), up(over("Image5", "Image2"))},    none},
    {"map page: Image2 to the band",   Win::frmSWSE, {down(on("Image2")), up(over("Image5", "Image2"))},                none},
};

void PrintTo(const Drag& d, std::ostream* os) { *os << d.name; }

struct Resolved {
    Point point;
    std::optional<std::size_t> topmost;  // what the hit test must find there
};

Resolved resolve(Win w, const Spot& s) {
    const auto r = pel::control_rect(control(w, s.control), 96);
    const auto client = pel::client_rect(pel::layout(w), 96);
    const Point c = centre(control(w, s.control));
    const std::optional<std::size_t> self = index_of(w, s.control);
    switch (s.where) {
    case Spot::Centre: return {c, self};
    case Spot::FirstPixel: return {{r.x, r.y}, self};
    case Spot::LastPixel: return {{r.x + r.w - 1, r.y + r.h - 1}, self};
    case Spot::PastRight: return {{r.x + r.w, c.y}, std::nullopt};
    case Spot::LeftOfWindow: return {{-r.w, c.y}, std::nullopt};
    case Spot::BelowWindow: return {{c.x, client.h + r.h / 2}, std::nullopt};
    case Spot::Overlap: {
        const auto band = pel::intersect(r, pel::control_rect(control(w, s.beneath), 96));
        return {{band.x + band.w / 2, band.y + band.h / 2}, self};
    }
    }
    return {c, self};
}

class Click : public ::testing::TestWithParam<Drag> {};

TEST_P(Click, OpensOnlyWhenPressAndReleaseShareAPicture) {
    const Drag& d = GetParam();
    const char* name = pel::window_name(d.win);
    const pel::Scene scene(pel::layout(d.win), 96);
    pel::platform::null::NullToolkit tk;
    pel::Registry reg(tk);
    pel::Show(d.win);
    const auto calls = tk.calls();

    for (const Mouse& m : d.mouse) {
        const auto [p, topmost] = resolve(d.win, m.at);
        ASSERT_EQ(scene.control_at(p.x, p.y), topmost) << "the spot found from " << m.at.control << ", " << p.x << "," << p.y;
        ASSERT_TRUE(m.down ? tk.mouse_down(name, p.x, p.y) : tk.mouse_up(name, p.x, p.y));
    }

    EXPECT_FALSE(reg.ended());
    EXPECT_EQ(reg.state(d.win), pel::State::Visible);
    ASSERT_NE(tk.front(), nullptr);
    if (d.opens) {
        EXPECT_EQ(reg.state(*d.opens), pel::State::Visible);
        EXPECT_EQ(reg.created(*d.opens), 1);
        EXPECT_EQ(tk.front()->name, pel::window_name(*d.opens));
        EXPECT_EQ(tk.records().size(), 2u) << "one new window, no more";
    } else {
        EXPECT_EQ(tk.records().size(), 1u) << "no new window";
        EXPECT_EQ(tk.front()->name, name) << "the front window stays";
        EXPECT_EQ(tk.calls(), calls) << "nothing shown, raised or hidden";
    }
}

INSTANTIATE_TEST_SUITE_P(Registry, Click, ::testing::ValuesIn(kDrags), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

}  // namespace
