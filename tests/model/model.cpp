// The model's transitions and its own table of which control leads where.
#include "tests/model/model.h"

#include <algorithm>

namespace pel::model {
namespace {

// Both effect windows are set to w, but Model::apply reads b only for HideThenShow, so for a Show
// the second slot is only filler.
constexpr Effect show(Win w) { return {Effect::Show, w, w}; }

// One row of the routing table. route() returns the effect of the first row whose window matches
// and whose control name has the same characters.
struct Route {
    Win window;
    const char* control;
    Effect effect;
};

// Every control that does something; all other controls and the empty client area do nothing.
constexpr Route kRoutes[] = {
    /* window         control     effect */
    {Win::frmMain,  "imgNW",   show(Win::frmNW)},
    {Win::frmMain,  "imgNE",   show(Win::frmNE)},
    {Win::frmMain,  "imgSW",   show(Win::frmSW)},
    {Win::frmMain,  "imgSE",   show(Win::frmSE)},
    {Win::frmNW,    "imgNWNW", show(Win::frmNWNW)},
    {Win::frmNW,    "imgNWNE", show(Win::frmNWNE)},
    {Win::frmNW,    "imgNWSW", show(Win::frmNWSW)},
    {Win::frmNW,    "imgNWSE", show(Win::frmNWSE)},
    {Win::frmNE,    "imgNENW", show(Win::frmNENW)},
    {Win::frmNE,    "imgNENE", show(Win::frmNoMap)},
    {Win::frmNE,    "imgNESW", show(Win::frmNoMap)},
    {Win::frmNE,    "imgNESE", show(Win::frmNoMap)},
    {Win::frmSW,    "imgSWNW", show(Win::frmSWNW)},
    {Win::frmSW,    "imgSWNE", show(Win::frmSWNE1)},
    {Win::frmSW,    "imgSWSW", show(Win::frmSWSW)},
    {Win::frmSW,    "imgSWSE", show(Win::frmSWSE)},
    {Win::frmSE,    "imgSENW", show(Win::frmSENW)},
    {Win::frmSE,    "imgSENE", show(Win::frmNoMap)},
    {Win::frmSE,    "imgSESW", show(Win::frmSESW)},
    {Win::frmSE,    "imgSESE", show(Win::frmSESE)},
    {Win::frmNoMap, "cmdOK",   {Effect::Hide, Win::frmNoMap, Win::frmNoMap}},
    {Win::frmSWNE1, "cmdNext", {Effect::HideThenShow, Win::frmSWNE1, Win::frmSWNE2}},
};

}  // namespace

// These names appear in the model test's failure messages. "?" is reached only for a value outside
// the three enumerators.
const char* st_name(St s) {
    switch (s) {
        case St::Absent: return "absent";
        case St::Hidden: return "hidden";
        case St::Visible: return "visible";
    }
    return "?";
}

// This is a linear search over the rows. A miss gives a default Effect with op None, so labels,
// the ground and a control named in another window's row all do nothing. The string_view
// comparison checks characters, not pointers.
Effect route(Win window, std::string_view control) {
    for (const Route& r : kRoutes)
        if (r.window == window && control == r.control) return r.effect;
    return {};
}

// The array is indexed by the enum's value, so its names must stay in Key's declaration order.
// Escape prints as "Esc".
const char* key_name(Key k) {
    constexpr const char* names[] = {"Alt+M", "Return", "Enter", "Space", "Esc", "Tab"};
    return names[static_cast<int>(k)];
}

Effect key_effect(Win window, Key key) {
    // The one button of a window always holds the focus; only "&More..." has an access key.
    const bool presses_focused = key == Key::Return || key == Key::Enter || key == Key::Space;
    // frmNoMap's Return, Enter and Space give cmdOK's Hide. Alt+M does not press OK, and Escape
    // and Tab give None in every window.
    if (window == Win::frmNoMap && presses_focused) return route(window, "cmdOK");
    if (window == Win::frmSWNE1 && (presses_focused || key == Key::AltM)) return route(window, "cmdNext");
    return {};
}

// Layouts are in twips, at 15 twips per pixel at 96 dpi, and integer division drops any remainder.
// For example, left 1200 and width 615 give x 80 and w 41.
PixelRect pixel_rect(const Control& c) { return {c.left / 15, c.top / 15, c.width / 15, c.height / 15}; }

// The test is half-open: a rect with x 80 and w 40 holds columns 80 to 119 but not 120. Where
// controls overlap, the earlier one in layout order wins.
std::optional<std::size_t> control_at(Win window, int x, int y) {
    const auto controls = layout(window).controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const PixelRect r = pixel_rect(controls[i]);
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return i;
    }
    return std::nullopt;
}

// The value-initialised array starts with every slot Absent, because St{} is Absent.
Model Model::started() {
    Model m;
    m.at(Win::frmMain) = St::Visible;
    return m;
}

// For HideThenShow, a is hidden before b is shown. The end test runs after every effect except
// None. For example, OK on the only visible window, frmNoMap, leaves no Visible slot, so the model
// ends.
void Model::apply(Effect e) {
    if (e.op == Effect::None) return;
    if (e.op == Effect::Hide || e.op == Effect::HideThenShow) at(e.a) = St::Hidden;
    if (e.op == Effect::Show) at(e.a) = St::Visible;
    if (e.op == Effect::HideThenShow) at(e.b) = St::Visible;
    end_test();
}

// A close makes the slot Absent, not Hidden, so a later Show counts as a new window.
void Model::close(Win w) {
    at(w) = St::Absent;
    end_test();
}

// ended is never reset once set. Any Visible slot keeps the program running, whatever is hidden.
void Model::end_test() {
    if (std::find(st.begin(), st.end(), St::Visible) != st.end()) return;
    ended = true;
    st.fill(St::Absent);  // hidden windows are discarded with the program
}

}  // namespace pel::model
