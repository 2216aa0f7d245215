// The codec's shared types: a decoded picture and a value-or-error result.
// Start with bmp.h (map pictures), ico.h (program icon) and resample.h (stretched pictures).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace codec {

// Top row first, row-major. Each pixel is 0xAARRGGBB; opaque pixels have AA = 0xFF.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> px;

    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    friend bool operator==(const Image&, const Image&) = default;
};

// Either a value or an error message that names the field and its value,
// e.g. "BMP: bits per pixel 32, want 24".
template <class T>
struct Result {
    std::optional<T> value;
    std::string error;
    explicit operator bool() const { return value.has_value(); }

    static Result ok(T v) { Result r; r.value = std::move(v); return r; }
    static Result fail(std::string message) { Result r; r.error = std::move(message); return r; }
};

} // namespace codec
