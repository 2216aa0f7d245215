// The registry. Every event from the toolkit comes in through Instance and ends in
// mouse_down(), mouse_up(), button_pressed() or closed(); the end test runs after a
// handler or a close, never inside show() or hide(), so cmdNext_Click's Hide-then-Show
// is one step.
#include "app/registry.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/scene.h"

namespace pel {
namespace {
Registry* g_live = nullptr;

std::size_t index(Win w) { return static_cast<std::size_t>(w); }
}  // namespace

void Show(Win w) {
    if (g_live) g_live->show(w);
}

void Hide(Win w) {
    if (g_live) g_live->hide(w);
}

// One live window: the scene it was built from, then the native window, so the
// window goes first and never outlives the pictures it draws.
struct Registry::Instance final : platform::WindowEvents {
    Instance(Registry& r, Win w) : registry(r), cls(w), scene(layout(w), r.toolkit_.dpi()) {
        window = registry.toolkit_.create_window(scene.spec(), *this);
    }
    void on_mouse_down(int x, int y) override { registry.mouse_down(*this, x, y); }
    void on_mouse_up(int x, int y) override { registry.mouse_up(*this, x, y); }
    void on_button(int id) override { registry.button_pressed(*this, id); }
    void on_close() override { registry.closed(*this); }

    Registry& registry;
    Win cls;
    Scene scene;
    std::unique_ptr<platform::Window> window;
    std::optional<std::size_t> pressed;  // the clickable picture the left button went down on
};

Registry::Registry(platform::Toolkit& toolkit) : toolkit_(toolkit) { g_live = this; }

Registry::~Registry() {
    if (g_live == this) g_live = nullptr;
    doomed_.clear();
    for (auto& slot : slots_) slot.reset();
}

Registry::Instance& Registry::ensure(Win w) {
    auto& slot = slots_[index(w)];
    if (!slot) {
        slot = std::make_unique<Instance>(*this, w);
        states_[index(w)] = State::Hidden;
        ++created_[index(w)];
    }
    return *slot;
}

void Registry::show(Win w) {
    Instance& in = ensure(w);
    in.window->show_and_activate();
    states_[index(w)] = State::Visible;
}

void Registry::hide(Win w) {
    Instance& in = ensure(w);
    if (states_[index(w)] == State::Visible) in.window->hide();
    states_[index(w)] = State::Hidden;
}

State Registry::state(Win w) const { return states_[index(w)]; }

platform::Window* Registry::window(Win w) const {
    return slots_[index(w)] ? slots_[index(w)]->window.get() : nullptr;
}

const Scene* Registry::scene(Win w) const { return slots_[index(w)] ? &slots_[index(w)]->scene : nullptr; }

int Registry::created(Win w) const { return created_[index(w)]; }

// A click is a left press and a left release on the same clickable picture, as on
// every push button: the mouse may wander in between, out of the window too, but a
// press on one control (or on none) and a release on another clicks neither.
void Registry::mouse_down(Instance& in, int x, int y) {
    if (ended_) return;
    collect_except(&in);
    const auto hit = in.scene.control_at(x, y);
    const Control* c = hit ? &in.scene.layout().controls[*hit] : nullptr;
    // A button's presses come through button_pressed(); only pictures click by the mouse here.
    in.pressed = c && c->kind == Kind::Picture && c->click ? hit : std::nullopt;
}

void Registry::mouse_up(Instance& in, int x, int y) {
    if (ended_) return;
    collect_except(&in);
    const auto pressed = std::exchange(in.pressed, std::nullopt);
    if (!pressed || in.scene.control_at(x, y) != pressed) return;
    in.scene.layout().controls[*pressed].click();
    end_test();
}

void Registry::button_pressed(Instance& in, int id) {
    if (ended_) return;
    collect_except(&in);
    const auto& controls = in.scene.layout().controls;
    if (id < 0 || static_cast<std::size_t>(id) >= controls.size()) return;
    const Control& c = controls[static_cast<std::size_t>(id)];
    if (c.kind != Kind::Button || !c.click) return;
    c.click();
    end_test();
}

void Registry::closed(Instance& in) {
    if (ended_) return;
    collect_except(&in);
    auto& slot = slots_[index(in.cls)];
    if (slot.get() != &in) return;  // not (or no longer) the class's instance
    doomed_.push_back(std::move(slot));
    states_[index(in.cls)] = State::Absent;
    end_test();
}

void Registry::end_test() {
    if (std::find(states_.begin(), states_.end(), State::Visible) != states_.end()) return;
    ended_ = true;
    for (std::size_t i = 0; i < kWindowCount; ++i) {
        if (slots_[i]) doomed_.push_back(std::move(slots_[i]));
        states_[i] = State::Absent;
    }
    toolkit_.quit();
}

void Registry::collect() { doomed_.clear(); }

void Registry::collect_except(const Instance* running) {
    std::erase_if(doomed_, [running](const std::unique_ptr<Instance>& p) { return p.get() != running; });
}

}  // namespace pel
