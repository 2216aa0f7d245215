// The window registry: one slot per window class, Show and Hide, the user's
// close, and the rule that ends the program when no window is visible.
// Click handlers reach it through pel::Show / pel::Hide (windows/actions.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/toolkit.h"
#include "windows/actions.h"
#include "windows/layout.h"

namespace pel {

class Scene;

// Absent: no instance. Hidden: an instance off screen. Visible: on screen,
// minimised or not; the registry never asks the platform which.
enum class State : std::uint8_t { Absent, Hidden, Visible };

class Registry {
public:
    // Builds the nineteen empty slots over any toolkit and becomes the registry that
    // pel::Show and pel::Hide reach, until it is destroyed. One at a time.
    explicit Registry(platform::Toolkit& toolkit);
    ~Registry();  // destroys every instance still held; run it after toolkit.run() has returned
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    void show(Win w);
    void hide(Win w);

    State state(Win w) const;
    platform::Window* window(Win w) const;  // null while absent
    const Scene* scene(Win w) const;        // null while absent
    int created(Win w) const;               // instances of this class created so far
    bool ended() const { return ended_; }   // no window was left visible; the loop was told to quit

    // Destroys instances that were closed or discarded at the end. Closing keeps
    // them for a moment because a window may not be destroyed inside its own
    // callback; any later callback, and the destructor, collect them.
    void collect();

private:
    struct Instance;
    friend struct Instance;

    void mouse_down(Instance& in, int x, int y);
    void mouse_up(Instance& in, int x, int y);
    void button_pressed(Instance& in, int id);
    void closed(Instance& in);
    void end_test();
    void collect_except(const Instance* running);
    Instance& ensure(Win w);

    platform::Toolkit& toolkit_;
    std::array<std::unique_ptr<Instance>, kWindowCount> slots_;
    std::array<State, kWindowCount> states_{};
    std::array<int, kWindowCount> created_{};
    std::vector<std::unique_ptr<Instance>> doomed_;
    bool ended_ = false;
};

}  // namespace pel
