// Little-endian field access for the codec's file formats; internal to codec/.
// Readers take an offset the caller has already checked against the buffer's length.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace codec::detail {

inline std::uint16_t get_u16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline std::uint32_t get_u32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

inline std::int32_t get_i32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int32_t>(get_u32(b, at));
}

inline void put_u8(std::vector<std::uint8_t>& out, std::uint32_t v) { out.push_back(static_cast<std::uint8_t>(v)); }

inline void put_u16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put_u8(out, v);
    put_u8(out, v >> 8);
}

inline void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put_u16(out, v);
    put_u16(out, v >> 16);
}

// The 40-byte bitmap info header that opens a BMP's pixel data description and each
// image of an icon. The caller checks that 40 bytes are there.
struct InfoHeader {
    std::uint32_t size;
    std::int32_t width, height;
    std::uint16_t planes, bits_per_pixel;
    std::uint32_t compression, image_size;
    std::uint32_t colours_used;
};

inline InfoHeader get_info_header(std::span<const std::uint8_t> b, std::size_t at) {
    // Resolutions (at 24 and 28) and colours important (at 36) never change how rows are read.
    return {get_u32(b, at),      get_i32(b, at + 4),  get_i32(b, at + 8),  get_u16(b, at + 12),
            get_u16(b, at + 14), get_u32(b, at + 16), get_u32(b, at + 20), get_u32(b, at + 32)};
}

// Rows of both formats are padded to whole 32-bit words.
constexpr std::uint64_t row_bytes(std::uint64_t width, std::uint64_t bits_per_pixel) {
    return (width * bits_per_pixel + 31) / 32 * 4;
}

} // namespace codec::detail
