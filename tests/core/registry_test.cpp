// The registry's rules as scripts of user actions, one named row each, played
// against the null toolkit from the state right after start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "app/registry.h"
#include "helpers.h"
#include "platform/null/null_toolkit.h"

namespace {

using pel::State;
using pel::Win;
using namespace core_test;

// One scripted user action; op picks which toolkit or app call play() makes, and control is read
// only for Click, so the other factories leave it null.
struct Step {
    enum Op { Click, Press, Close, Minimise, HideCall } op;
    Win win;
    const char* control = nullptr;  // Click only
};
// Steps are aggregate-initialised, so the factories that do not pass a control get the nullptr
// default.
Step click(Win w, const char* control) { return {Step::Click, w, control}; }
// No button name is needed because play() asserts the live window has exactly one button and
// presses that button by its id.
Step press(Win w) { return {Step::Press, w}; }  // the window's one button
Step close(Win w) { return {Step::Close, w}; }
Step minimise(Win w) { return {Step::Minimise, w}; }
// HideCall is the only step that goes to the app directly, through pel::Hide, and not through the
// toolkit.
Step hide_call(Win w) { return {Step::HideCall, w}; }

// The expected value of reg.created(win) after the script, meaning how many instances of that
// class the registry has built.
struct Count {
    Win win;
    int created;
};

// Each row's name also becomes its gtest name; any class in neither visible nor hidden is expected
// to be Absent, and created is checked only for the classes it lists.
struct Scenario {
    const char* name;
    std::vector<Step> steps;
    std::vector<Win> visible;  // every other class is hidden (below) or absent
    std::vector<Win> hidden;
    std::vector<Count> created;
    // Checked against both reg.ended() and the toolkit's quit count, which must be 1 when true and
    // 0 when false.
    bool ended = false;
    // Left unset, the front window is not checked at all.
    std::optional<Win> front = std::nullopt;  // the window shown last, if it matters
};

// Every script starts after Show(frmMain), and rows differ in single steps: the hidden-notice and
// closed-notice rows differ only by press or close on frmNoMap, and that alone turns frmNoMap's
// expected created count from 1 into 2.
const Scenario kScenarios[] = {
    {"start shows only frmMain", {}, {Win::frmMain}, {}, {{Win::frmMain, 1}}, false, Win::frmMain},
    {"second click raises the one window",
     {click(Win::frmMain, "imgNW"), click(Win::frmMain, "imgNW")},
     {Win::frmMain, Win::frmNW}, {}, {{Win::frmNW, 1}}, false, Win::frmNW},
    {"window behind others comes to the front",
     {click(Win::frmMain, "imgNW"), click(Win::frmMain, "imgNE"), click(Win::frmMain, "imgSE"), click(Win::frmMain, "imgNW")},
     {Win::frmMain, Win::frmNW, Win::frmNE, Win::frmSE}, {}, {{Win::frmNW, 1}}, false, Win::frmNW},
    {"notice from NE then SE is one window",
     {click(Win::frmMain, "imgNE"), click(Win::frmNE, "imgNENE"), click(Win::frmMain, "imgSE"), click(Win::frmSE, "imgSENE")},
     {Win::frmMain, Win::frmNE, Win::frmSE, Win::frmNoMap}, {}, {{Win::frmNoMap, 1}}, false, Win::frmNoMap},
    {"hidden notice comes back as the same instance",
     {click(Win::frmMain, "imgNE"), click(Win::frmNE, "imgNESW"), press(Win::frmNoMap), click(Win::frmNE, "imgNESE")},
     {Win::frmMain, Win::frmNE, Win::frmNoMap}, {}, {{Win::frmNoMap, 1}}, false, Win::frmNoMap},
    {"closed notice comes back as a new instance",
     {click(Win::frmMain, "imgNE"), click(Win::frmNE, "imgNESW"), close(Win::frmNoMap), click(Win::frmNE, "imgNESE")},
     {Win::frmMain, Win::frmNE, Win::frmNoMap}, {}, {{Win::frmNoMap, 2}}, false, Win::frmNoMap},
    {"closing frmMain leaves the others open",
     {click(Win::frmMain, "imgNW"), click(Win::frmNW, "imgNWSE"), close(Win::frmMain)},
     {Win::frmNW, Win::frmNWSE}, {}, {{Win::frmMain, 1}}, false},
    {"closing the last window ends", {close(Win::frmMain)}, {}, {}, {{Win::frmMain, 1}}, true},
    {"OK on the last visible window ends",
     {click(Win::frmMain, "imgNE"), click(Win::frmNE, "imgNENE"), close(Win::frmMain), close(Win::frmNE), press(Win::frmNoMap)},
     {}, {}, {{Win::frmNoMap, 1}}, true},
    {"OK with other windows open only hides",
     {click(Win::frmMain, "imgSE"), click(Win::frmSE, "imgSENE"), press(Win::frmNoMap)},
     {Win::frmMain, Win::frmSE}, {Win::frmNoMap}, {}, false},
    {"More on the last visible window runs on with page 2",
     {click(Win::frmMain, "imgSW"), click(Win::frmSW, "imgSWNE"), close(Win::frmMain), close(Win::frmSW), press(Win::frmSWNE1)},
     {Win::frmSWNE2}, {Win::frmSWNE1}, {{Win::frmSWNE2, 1}}, false, Win::frmSWNE2},
    {"closing page 2 with page 1 hidden ends",
     {click(Win::frmMain, "imgSW"), click(Win::frmSW, "imgSWNE"), close(Win::frmMain), close(Win::frmSW), press(Win::frmSWNE1),
      close(Win::frmSWNE2)},
     {}, {}, {}, true},
    {"closing page 1 leaves page 2",
     {click(Win::frmMain, "imgSW"), click(Win::frmSW, "imgSWNE"), press(Win::frmSWNE1), click(Win::frmSW, "imgSWNE"),
      close(Win::frmSWNE1)},
     {Win::frmMain, Win::frmSW, Win::frmSWNE2}, {}, {{Win::frmSWNE1, 1}, {Win::frmSWNE2, 1}}, false},
    {"page 1 comes back beside page 2",
     {click(Win::frmMain, "imgSW"), click(Win::frmSW, "imgSWNE"), press(Win::frmSWNE1), click(Win::frmSW, "imgSWNE")},
     {Win::frmMain, Win::frmSW, Win::frmSWNE1, Win::frmSWNE2}, {}, {{Win::frmSWNE1, 1}}, false, Win::frmSWNE1},
    {"More again raises the same page 2",
     {click(Win::frmMain, "imgSW"), click(Win::frmSW, "imgSWNE"), press(Win::frmSWNE1), click(Win::frmSW, "imgSWNE"),
      click(Win::frmSW, "imgSWSE"), press(Win::frmSWNE1)},
     {Win::frmMain, Win::frmSW, Win::frmSWSE, Win::frmSWNE2}, {Win::frmSWNE1}, {{Win::frmSWNE1, 1}, {Win::frmSWNE2, 1}}, false,
     Win::frmSWNE2},
    {"More after page 2 was closed makes a new page 2",
     {click(Win::frmMain, "imgSW"), click(Win::frmSW, "imgSWNE"), press(Win::frmSWNE1), close(Win::frmSWNE2),
      click(Win::frmSW, "imgSWNE"), press(Win::frmSWNE1)},
     {Win::frmMain, Win::frmSW, Win::frmSWNE2}, {Win::frmSWNE1}, {{Win::frmSWNE2, 2}}, false, Win::frmSWNE2},
    {"closing page 2 leaves a hidden page 1 hidden",
     {click(Win::frmMain, "imgSW"), click(Win::frmSW, "imgSWNE"), press(Win::frmSWNE1), close(Win::frmSWNE2)},
     {Win::frmMain, Win::frmSW}, {Win::frmSWNE1}, {}, false},
    {"reopened quarter window finds its open map page",
     {click(Win::frmMain, "imgSW"), click(Win::frmSW, "imgSWNW"), close(Win::frmSW), click(Win::frmMain, "imgSW"),
      click(Win::frmSW, "imgSWNW")},
     {Win::frmMain, Win::frmSW, Win::frmSWNW}, {}, {{Win::frmSW, 2}, {Win::frmSWNW, 1}}, false, Win::frmSWNW},
    {"a minimised window keeps the program running",
     {click(Win::frmMain, "imgNW"), minimise(Win::frmNW), close(Win::frmMain)},
     {Win::frmNW}, {}, {}, false},
    {"a press that arrives after the end does nothing",
     {click(Win::frmMain, "imgNE"), click(Win::frmNE, "imgNENE"), close(Win::frmMain), close(Win::frmNE), press(Win::frmNoMap),
      press(Win::frmNoMap), close(Win::frmNoMap)},
     {}, {}, {{Win::frmNoMap, 1}}, true},
    {"Hide on an absent class makes it hidden", {hide_call(Win::frmSESE)}, {Win::frmMain}, {Win::frmSESE}, {{Win::frmSESE, 1}}, false},
};

// Without this, gtest would print the raw bytes of a Scenario in its failure messages; with it,
// only the name is printed.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class RegistryScenario : public ::testing::TestWithParam<Scenario> {};

// An ASSERT here returns only from play(), so the caller has to check HasFatalFailure() itself.
void play(const Step& s, pel::platform::null::NullToolkit& tk) {
    const char* name = pel::window_name(s.win);
    switch (s.op) {
    case Step::Click: {
        // Clicks land at the centre of the control's rectangle, and a false result from tk.click
        // is reported as the window not being open.
        const Point p = centre(control(s.win, s.control));
        ASSERT_TRUE(tk.click(name, p.x, p.y)) << name << " is not open";
        break;
    }
    case Step::Press: {
        const auto* w = tk.live(name);
        // If w is null, the check short-circuits before spec is read.
        ASSERT_TRUE(w && w->spec.buttons.size() == 1) << name << " has no open button";
        tk.press(name, w->spec.buttons.front().id);
        break;
    }
    case Step::Close: ASSERT_TRUE(tk.close(name)) << name << " is not open"; break;
    case Step::Minimise: ASSERT_TRUE(tk.minimise(name)); break;
    case Step::HideCall: pel::Hide(s.win); break;
    }
}

// A fresh null toolkit and registry per row, followed by Show(frmMain), give the start-up state
// that every script assumes.
TEST_P(RegistryScenario, EndsInTheExpectedStates) {
    const Scenario& sc = GetParam();
    pel::platform::null::NullToolkit tk;
    pel::Registry reg(tk);
    pel::Show(Win::frmMain);
    for (const Step& s : sc.steps) {
        play(s, tk);
        // This stops the script once play() has failed fatally, so the checks below never run on a
        // half-played script.
        if (HasFatalFailure()) return;
    }

    auto listed = [](const std::vector<Win>& v, Win w) { return std::find(v.begin(), v.end(), w) != v.end(); };
    // Each class is checked three ways: its registry state, that a window object exists unless it
    // is Absent, and that the toolkit shows it on screen only when Visible, so a Hidden class is
    // one that exists but is off screen.
    for (std::size_t i = 0; i < pel::kWindowCount; ++i) {
        const Win w = win(i);
        const State want = listed(sc.visible, w) ? State::Visible : listed(sc.hidden, w) ? State::Hidden : State::Absent;
        EXPECT_EQ(reg.state(w), want) << pel::window_name(w);
        EXPECT_EQ(reg.window(w) != nullptr, want != State::Absent) << pel::window_name(w);
        // What the toolkit has on screen agrees with the registry.
        const auto* rec = tk.live(pel::window_name(w));
        EXPECT_EQ(rec != nullptr && rec->on_screen, want == State::Visible) << pel::window_name(w);
    }
    for (const Count& c : sc.created) EXPECT_EQ(reg.created(c.win), c.created) << pel::window_name(c.win);
    EXPECT_EQ(reg.ended(), sc.ended);
    EXPECT_EQ(tk.quits(), sc.ended ? 1 : 0) << "the loop is told to quit once, at the end, and never before";
    if (sc.front) {
        ASSERT_NE(tk.front(), nullptr);
        EXPECT_EQ(tk.front()->name, pel::window_name(*sc.front));
    }

    // Nothing that was closed or discarded at the end outlives the next collection.
    reg.collect();
    // Counts the classes the registry still holds; each of them should match exactly one live
    // toolkit record once collect() has run.
    int held = 0;
    for (std::size_t i = 0; i < pel::kWindowCount; ++i) held += reg.state(win(i)) != State::Absent;
    EXPECT_EQ(tk.live_count(), held);
}

// The generator turns each row name into a valid gtest name, so "OK on the last visible window
// ends" becomes "OK_on_the_last_visible_window_ends".
INSTANTIATE_TEST_SUITE_P(Registry, RegistryScenario, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// The closed window's own callback is still on the stack when the registry hears
// of the close, so the window may only go once that callback has returned.
TEST(Registry, ClosedWindowOutlivesItsOwnCallback) {
    pel::platform::null::NullToolkit tk;
    pel::Registry reg(tk);
    pel::Show(Win::frmMain);
    pel::Show(Win::frmNW);
    tk.close("frmNW");
    // The registry forgets the class as soon as the close reaches it, even though the toolkit
    // record is still there.
    EXPECT_EQ(reg.state(Win::frmNW), State::Absent);
    // The record is still live here, so tk.live returns it and it has not yet been marked
    // destroyed.
    EXPECT_FALSE(tk.live("frmNW")->destroyed);
    const Point p = centre(control(Win::frmMain, "imgNE"));
    tk.click("frmMain", p.x, p.y);  // the next event is a safe place
    // Once the later event has been handled, the toolkit no longer has a live frmNW record.
    EXPECT_EQ(tk.live("frmNW"), nullptr);
}

// Destroying the registry releases every window it holds, hidden ones included, and detaches
// pel::Show from any registry.
TEST(Registry, DestroyingItReleasesEveryWindowAndDetachesShow) {
    pel::platform::null::NullToolkit tk;
    {
        pel::Registry reg(tk);
        pel::Show(Win::frmMain);
        pel::Show(Win::frmNoMap);
        // frmNoMap is hidden before the scope ends, so the destructor has to release a window that
        // is off screen as well as a visible one.
        pel::Hide(Win::frmNoMap);
    }
    // Zero live records means both frmMain and the hidden frmNoMap went with the registry.
    EXPECT_EQ(tk.live_count(), 0);
    pel::Show(Win::frmMain);  // no registry: nothing happens
    // The count stays at the two records made inside the scope, so the later Show built no new
    // window.
    EXPECT_EQ(tk.records().size(), 2u);
}

}  // namespace
