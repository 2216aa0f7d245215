// 24-bit BMP: a strict decoder that names the first field it rejects, and an encoder
// that writes the map pictures' exact layout.
#include "codec/bmp.h"

#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

#include "codec/bytes.h"

namespace codec {
namespace {

using detail::get_u32;

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;
constexpr std::size_t kHeaders = kFileHeader + kInfoHeader;

Result<Image> fail(const std::string& why) { return Result<Image>::fail("BMP: " + why); }

std::string hex_byte(std::uint8_t b) {
    const char* digits = "0123456789ABCDEF";
    return {'0', 'x', digits[b >> 4], digits[b & 15]};
}

// One row of B, G, R byte triples into opaque 0xAARRGGBB pixels.
void convert_row(const std::uint8_t* src, std::uint32_t* dst, std::int32_t width) {
    std::int32_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Four pixels from three words: B0 G0 R0 B1 | G1 R1 B2 G2 | R2 B3 G3 R3.
        for (; x + 4 <= width; x += 4, src += 12) {
            std::uint32_t a, b, c;
            std::memcpy(&a, src, 4);
            std::memcpy(&b, src + 4, 4);
            std::memcpy(&c, src + 8, 4);
            dst[x] = 0xFF000000u | (a & 0xFFFFFFu);
            dst[x + 1] = 0xFF000000u | (a >> 24) | ((b & 0xFFFFu) << 8);
            dst[x + 2] = 0xFF000000u | (b >> 16) | ((c & 0xFFu) << 16);
            dst[x + 3] = 0xFF000000u | (c >> 8);
        }
    }
    for (; x < width; ++x, src += 3)
        dst[x] = 0xFF000000u | (std::uint32_t{src[2]} << 16) | (std::uint32_t{src[1]} << 8) | src[0];
}

std::string side_range() { return "want 1 to " + std::to_string(kMaxBmpSide); }

} // namespace

Result<Image> decode_bmp(std::span<const std::uint8_t> file) {
    // The first complaint should name what the file really is: which kind of file, which
    // header, what picture, how it is stored, and only then whether the sizes agree. A
    // small OS/2 bitmap is shorter than our 54 bytes of headers, and a picture that claims
    // millions of pixels disagrees with every size field, so the signature and the header
    // size are judged as soon as the file holds them and the size fields come last.
    const std::uint64_t length = file.size();
    auto too_short = [&] {
        return fail("file length " + std::to_string(length) + ", shorter than the 54 bytes of the headers");
    };
    if (length < 2) return too_short();
    if (file[0] != 'B' || file[1] != 'M')
        return fail("signature " + hex_byte(file[0]) + " " + hex_byte(file[1]) + ", want \"BM\"");
    if (length < kFileHeader + 4) return too_short();
    if (const std::uint32_t header_size = get_u32(file, kFileHeader); header_size != kInfoHeader)
        return fail("info header size " + std::to_string(header_size) + ", want 40");
    if (length < kHeaders) return too_short();

    const std::uint32_t file_size = get_u32(file, 2);
    const std::uint32_t offset = get_u32(file, 10);
    const auto [info_size, width, height, planes, bpp, compression, image_size, colours_used] =
        detail::get_info_header(file, kFileHeader);
    // The reserved words, resolutions and colour counts say nothing about how to read
    // the rows; the picture's display size comes from its pixel size alone.

    if (width < 1 || width > kMaxBmpSide)
        return fail("width " + std::to_string(width) + ", " + side_range());
    // Top-down rows (a negative height) are legal BMP, but the pictures are always stored
    // bottom row first; refusing them keeps a single reading of the height field.
    if (height < 0)
        return fail("height " + std::to_string(height) + " (top-down rows) not supported, " + side_range());
    if (height < 1 || height > kMaxBmpSide)
        return fail("height " + std::to_string(height) + ", " + side_range());
    if (planes != 1)
        return fail("planes " + std::to_string(planes) + ", want 1");
    if (bpp != 24)
        return fail("bits per pixel " + std::to_string(bpp) + ", want 24");
    if (compression != 0)
        return fail("compression " + std::to_string(compression) + ", want 0 (none)");

    // The side caps keep these far inside 64 bits; the checks below keep them inside the file.
    const std::uint64_t row = detail::row_bytes(static_cast<std::uint64_t>(width), 24);
    const std::uint64_t rows = row * static_cast<std::uint64_t>(height);
    if (file_size != length)
        return fail("file size field " + std::to_string(file_size) + ", file length " + std::to_string(length));
    if (image_size != rows)
        return fail("image size field " + std::to_string(image_size) + ", want " + std::to_string(rows) +
                    " (row size " + std::to_string(row) + " x height " + std::to_string(height) + ")");
    if (offset < kHeaders)
        return fail("pixel offset " + std::to_string(offset) + " points into the headers, want at least 54");
    if (offset > length || rows > length - offset)
        return fail("pixel rows need " + std::to_string(rows) + " bytes from offset " + std::to_string(offset) +
                    ", file length " + std::to_string(length));

    Image img;
    img.width = width;
    img.height = height;
    img.px.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        // The file holds the bottom row first; it is read front to back, as it lies.
        const std::uint8_t* src = file.data() + offset + row * static_cast<std::uint64_t>(y);
        std::uint32_t* dst = img.px.data() + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width);
        convert_row(src, dst, width);
    }
    return Result<Image>::ok(std::move(img));
}

std::vector<std::uint8_t> encode_bmp(const Image& img) {
    if (img.width < 1 || img.height < 1 || img.width > kMaxBmpSide || img.height > kMaxBmpSide)
        throw std::invalid_argument("encode_bmp: size " + std::to_string(img.width) + " x " +
                                    std::to_string(img.height) + ", want 1 to " + std::to_string(kMaxBmpSide) +
                                    " per side");
    const std::size_t w = static_cast<std::size_t>(img.width), h = static_cast<std::size_t>(img.height);
    if (img.px.size() != w * h)
        throw std::invalid_argument("encode_bmp: " + std::to_string(img.px.size()) + " pixels for " +
                                    std::to_string(w) + " x " + std::to_string(h));

    const std::size_t row = static_cast<std::size_t>(detail::row_bytes(w, 24));
    const std::size_t rows = row * h;
    std::vector<std::uint8_t> out;
    out.reserve(kHeaders + rows);
    using detail::put_u16;
    using detail::put_u32;
    out.push_back('B');
    out.push_back('M');
    put_u32(out, static_cast<std::uint32_t>(kHeaders + rows)); // file size
    put_u16(out, 0);                                           // reserved
    put_u16(out, 0);
    put_u32(out, kHeaders);                                    // offset of the pixel rows
    put_u32(out, kInfoHeader);
    put_u32(out, static_cast<std::uint32_t>(w));
    put_u32(out, static_cast<std::uint32_t>(h));               // positive: bottom row first
    put_u16(out, 1);                                           // planes
    put_u16(out, 24);                                          // bits per pixel
    put_u32(out, 0);                                           // compression: none
    put_u32(out, static_cast<std::uint32_t>(rows));            // image size, never 0
    put_u32(out, 0);                                           // resolutions: none stated
    put_u32(out, 0);
    put_u32(out, 0);                                           // colours used, important
    put_u32(out, 0);

    for (std::size_t y = h; y-- > 0;) {
        const std::uint32_t* src = img.px.data() + y * w;
        for (std::size_t x = 0; x < w; ++x) {
            out.push_back(static_cast<std::uint8_t>(src[x]));
            out.push_back(static_cast<std::uint8_t>(src[x] >> 8));
            out.push_back(static_cast<std::uint8_t>(src[x] >> 16));
        }
        out.resize(out.size() + (row - 3 * w), 0);
    }
    return out;
}

} // namespace codec
