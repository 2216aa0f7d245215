// Windows bitmap files in the one form the map pictures use: 24 bits per pixel,
// uncompressed, 40-byte info header, bottom row first, rows padded to 4 bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "image.h"

namespace codec {

// Largest width or height accepted by decode_bmp; the largest map picture is 600 wide.
inline constexpr int kMaxBmpSide = 16384;

// Strict: anything but exactly the 24-bit uncompressed form is an error naming the field.
// Decoded pixels are opaque (AA = 0xFF).
Result<Image> decode_bmp(std::span<const std::uint8_t> file);

// Writes the 24-bit form byte for byte; alpha is ignored.
std::vector<std::uint8_t> encode_bmp(const Image& img);

} // namespace codec
