// Shared by the core tests: find a control by name and the pixel point at its centre.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "app/scene.h"
#include "windows/layout.h"

namespace core_test {

inline std::size_t index_of(pel::Win w, std::string_view name) {
    const auto& cs = pel::layout(w).controls;
    for (std::size_t i = 0; i < cs.size(); ++i)
        if (name == cs[i].name) return i;
    return cs.size();
}

inline const pel::Control& control(pel::Win w, std::string_view name) {
    const std::size_t i = index_of(w, name);
    if (i == pel::layout(w).controls.size())
        throw std::invalid_argument(std::string(pel::window_name(w)) + " has no control " + std::string(name));
    return pel::layout(w).controls[i];
}

struct Point {
    int x, y;
};

inline Point centre(const pel::Control& c, int dpi = 96) {
    const auto r = pel::control_rect(c, dpi);
    return {r.x + r.w / 2, r.y + r.h / 2};
}

inline pel::Win win(std::size_t i) { return static_cast<pel::Win>(i); }

}  // namespace core_test
