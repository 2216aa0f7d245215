// Small helpers shared by the world tests: files, the colour classes of the
// terrain views, and the region codes' world rectangles.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/image.h"

namespace worldtest {

inline std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::string asset(const std::string& name) { return std::string(PELIDROME_ASSETS) + "/" + name; }

struct Picture { std::string window, control; int width, height; };

inline std::vector<Picture> pictures() {
    return {
#define PICTURE(window, control, width, height) {#window, #control, width, height},
#include "windows/pictures.def"
#undef PICTURE
    };
}

inline int red(std::uint32_t p) { return (p >> 16) & 0xFF; }
inline int green(std::uint32_t p) { return (p >> 8) & 0xFF; }
inline int blue(std::uint32_t p) { return p & 0xFF; }

// The two colour classes the terrain views keep apart; a pixel may be neither.
inline bool is_sea(std::uint32_t p) { return blue(p) >= std::max(red(p), green(p)) + 30; }
inline bool is_land(std::uint32_t p) { return blue(p) <= green(p); }

// World rectangle of a region code: "NW" is a quarter, "NWSE" a sub-quarter.
struct Rect { int x, y, w, h; };
inline Rect region(const std::string& code) {
    auto offset = [](const std::string& q) { return std::pair{q[1] == 'E' ? 1 : 0, q[0] == 'S' ? 1 : 0}; };
    auto [qx, qy] = offset(code.substr(0, 2));
    if (code.size() == 2) return {qx * 470, qy * 400, 470, 400};
    auto [sx, sy] = offset(code.substr(2, 2));
    return {qx * 470 + sx * 235, qy * 400 + sy * 200, 235, 200};
}

}  // namespace worldtest
