// Windows icon files: decoding any icon of 4, 8, 24 or 32-bit images, and encoding
// the program icon's own layout (palette images with an AND mask).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "image.h"

namespace codec {

struct IcoImage {
    int width = 0, height = 0;
    int bits_per_pixel = 0;   // from the image's own header; the directory's may be 0
    int colour_count = 0;     // from the directory; its 0 means 256
    Image image;              // alpha: see decode_ico
};

// Checks the directory and every image's header before it decodes any image. A 32-bit
// image with any non-zero alpha byte keeps its own alpha and ignores its mask; every other
// image is opaque (AA 0xFF) but where its mask says transparent (AA 0x00).
Result<std::vector<IcoImage>> decode_ico(std::span<const std::uint8_t> file);

// One palette image to encode.
struct IcoSource {
    int size = 0;                          // width = height, 1..256
    int bits = 8;                          // 8 or 4
    std::vector<std::uint32_t> palette;    // 0x00RRGGBB, 256 or 16 entries
    std::vector<std::uint8_t> index;       // size*size, top row first
    std::vector<bool> transparent;         // size*size; such pixels must use index 0
};

// Bytes one source takes in the file (header, palette, colour rows, mask rows).
std::size_t ico_image_bytes(const IcoSource& src);

// Lays the images out in order with no gaps. Throws std::invalid_argument for a source
// that breaks the rules above (a transparent pixel off index 0, wrong sizes).
std::vector<std::uint8_t> encode_ico(std::span<const IcoSource> images);

} // namespace codec
