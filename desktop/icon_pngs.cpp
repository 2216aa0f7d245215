// Build-time tool: writes the hicolor theme icons (16, 32 and 48 px PNGs) from the
// program icon, taking the 256-colour image of each size.  icon_pngs ICO OUTDIR
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/ico.h"

namespace {

// Table-driven CRC-32 with the reflected polynomial that PNG chunks use; the table is built once,
// on the first call. The checksum is inverted on the way in and on the way out, so a call with the
// default 0 gives the standard value, and the result of one call can be passed back as `crc` to
// continue over more bytes.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Writes big-endian (most significant byte first), as PNG lengths and checksums require: 13 is
// written as 00 00 00 0D.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// Chunk layout is length, type, body, CRC. The length counts only the body. The CRC covers the
// type and body but not the length, which is why `start` is taken after the length is written.
void chunk(std::vector<std::uint8_t>& png, const char* kind, const std::vector<std::uint8_t>& body) {
    put32(png, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), kind, kind + 4);
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32(png.data() + start, png.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks: the icons are a few KB, and
// this keeps the tool free of any library beyond the codec.
std::vector<std::uint8_t> zlib_stored(const std::vector<std::uint8_t>& data) {
    // zlib header for deflate with a 32 KB window and no preset dictionary; 0x7801 is 30721 = 31 ×
    // 991, which passes zlib's header check.
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::size_t at = 0;
    // A do-while loop, so empty data still gets one final empty block. A stored block holds at
    // most 65535 bytes: 70000 bytes become a 65535-byte block and then a final 4465-byte block.
    // The first header byte sets BFINAL only on the last block (type bits 00 = stored), followed
    // by LEN and its complement NLEN, both little-endian.
    do {
        const std::size_t n = std::min<std::size_t>(65535, data.size() - at);
        const bool last = at + n == data.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < data.size());
    // Adler-32 of the uncompressed bytes, modulo 65521, appended big-endian as zlib's trailer.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    return z;
}

// 8-bit RGBA, no filtering.
std::vector<std::uint8_t> encode_png(const codec::Image& img) {
    // Each row starts with filter byte 0 (none), then each pixel is reordered from 0xAARRGGBB to
    // the R, G, B, A bytes that colour type 6 expects.
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(img.height) * (1 + 4 * static_cast<std::size_t>(img.width)));
    for (int y = 0; y < img.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < img.width; ++x) {
            const std::uint32_t p = img.at(x, y);
            raw.insert(raw.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                   static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
        }
    }
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, static_cast<std::uint32_t>(img.width));
    put32(ihdr, static_cast<std::uint32_t>(img.height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // depth 8, RGBA, deflate, no filter, no interlace
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", zlib_stored(raw));
    chunk(png, "IEND", {});
    return png;
}

}  // namespace

// Exits with 2 on wrong usage and 1 on any decode, missing-size or write failure; it writes one
// PNG for each of 16, 32 and 48 px.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_pngs ICO OUTDIR\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    // There is no separate open check; a file that cannot be opened just yields no bytes, and the
    // decode result decides what happens next.
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    auto icons = codec::decode_ico(file);
    if (!icons) {
        std::fprintf(stderr, "icon_pngs: %s: %s\n", argv[1], icons.error.c_str());
        return 1;
    }
    for (int size : {16, 32, 48}) {
        const codec::IcoImage* pick = nullptr;
        // The loop does not stop at the first match, so when several 8-bit images share a size,
        // the last one in the directory is used.
        for (const auto& im : *icons.value)
            if (im.width == size && im.height == size && im.bits_per_pixel == 8) pick = &im;
        if (!pick) {
            std::fprintf(stderr, "icon_pngs: %s has no 256-colour %d px image\n", argv[1], size);
            return 1;
        }
        // The output directory must already exist; files are named by size, e.g. OUTDIR/32.png.
        const std::string path = std::string(argv[2]) + "/" + std::to_string(size) + ".png";
        const auto png = encode_png(pick->image);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // The stream state after the write catches a failed open as well as a failed write.
        if (!out) {
            std::fprintf(stderr, "icon_pngs: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
