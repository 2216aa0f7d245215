// Small builders shared by the codec tests: deterministic pictures and field pokes.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "codec/image.h"

namespace codec_test {

// A picture whose every pixel differs from its neighbours, opaque.
inline codec::Image pattern(int width, int height, std::uint32_t seed = 1) {
    codec::Image img{width, height, {}};
    std::uint32_t s = seed * 2654435761u + 12345u;
    for (int i = 0; i < width * height; ++i) {
        s = s * 1664525u + 1013904223u;
        img.px.push_back(0xFF000000u | (s >> 8));
    }
    return img;
}

inline void poke16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void poke32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    poke16(b, at, v);
    poke16(b, at + 2, v >> 16);
}

inline std::uint32_t peek16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

inline std::uint32_t peek32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return peek16(b, at) | (peek16(b, at + 2) << 16);
}

using Bytes = std::vector<std::uint8_t>;

// One row of a table of damaged files: a change to a valid file and the error it must give
// (empty for changes the decoder is meant to accept).
struct Mutation {
    const char* name;
    std::function<void(Bytes&)> mutate;
    std::string error = {};
};
inline void PrintTo(const Mutation& row, std::ostream* os) { *os << row.name; }

inline auto cut(std::size_t n) { return [n](Bytes& b) { b.resize(n); }; }
inline auto set16(std::size_t at, std::uint32_t v) { return [=](Bytes& b) { poke16(b, at, v); }; }
inline auto set32(std::size_t at, std::uint32_t v) { return [=](Bytes& b) { poke32(b, at, v); }; }
template <class... F> auto all(F... f) { return [=](Bytes& b) { (f(b), ...); }; }

// Names parameterized cases after their row.
struct RowName {
    template <class Info> std::string operator()(const Info& info) const { return info.param.name; }
};

} // namespace codec_test
