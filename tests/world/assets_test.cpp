// The committed assets/: the inventory of the 46 pictures and the icon's layout,
// read byte by byte, and every file decoded alike by our codec and by Qt's readers.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>

#include "codec/bmp.h"
#include "codec/ico.h"
#include "helpers.h"

using namespace worldtest;

namespace {

// Little-endian reads, as the BMP and ICO fields are stored. The top byte is widened to unsigned
// before its shift, so a byte of 0x80 or more does not overflow int.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// One image of program.ico in directory order: edge size, the directory's colour count (0 in the
// 256-colour rows), bits per pixel, then the image's byte length, its offset in the file and the
// length of its colour bitmap alone.
struct IconRow {
    const char* name;
    int size, colour_count, bits;
    std::uint32_t bytes, offset, colour_bytes;
};
// Each offset is the previous offset plus its length, starting after the 6-byte header and six
// 16-byte entries: 6 + 96 = 102, 102 + 3752 = 3854, and the last image ends at 8494 + 1640 =
// 10134, the file's size. A length is the 40-byte header, the palette, the colour bitmap and the
// mask: at 48 px and 8 bits, 40 + 1024 + 2304 + 48 mask rows of 8 bytes (384) = 3752.
constexpr IconRow kIconRows[] = {
    {"48 px, 256 colours", 48, 0, 8, 3752, 102, 2304},
    {"32 px, 256 colours", 32, 0, 8, 2216, 3854, 1024},
    {"16 px, 256 colours", 16, 0, 8, 1384, 6070, 256},
    {"32 px, 16 colours", 32, 16, 4, 744, 7454, 512},
    {"16 px, 16 colours", 16, 16, 4, 296, 8198, 128},
    {"48 px, 16 colours", 48, 16, 4, 1640, 8494, 1152},
};

// The 16 entries each 4-bit image's palette must hold, in this order.
constexpr std::array<std::uint32_t, 16> kVga = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Read on first use and kept for the rest of the process; every ProgramIcon and ICO decode test
// works on these same bytes, and each first asserts the size.
const std::vector<std::uint8_t>& icon_bytes() {
    static const auto bytes = read_bytes(asset("program.ico"));
    return bytes;
}

}  // namespace

// Rows take 3 bytes a pixel, padded to a multiple of four, so a 235-pixel row takes (705 + 3) / 4
// * 4 = 708 bytes. The file must be exactly the 54 header bytes plus those rows, with no palette
// and nothing trailing.
TEST(AssetInventory, EveryPictureIsAPlainBmpOfItsListedSize) {
    for (const auto& p : pictures()) {
        const std::string name = p.window + "-" + p.control + ".bmp";
        SCOPED_TRACE(name);
        const auto bytes = read_bytes(asset(name));
        const std::size_t row = (static_cast<std::size_t>(p.width) * 3 + 3) / 4 * 4;
        ASSERT_EQ(bytes.size(), 54 + row * p.height);
        // Offset 2 holds the whole file's size and offset 34 the pixel data's size; both must
        // agree with the layout computed above.
        EXPECT_EQ(u32(bytes, 2), bytes.size());
        EXPECT_EQ(u32(bytes, 34), row * p.height);
        const auto img = codec::decode_bmp(bytes);
        ASSERT_TRUE(img) << img.error;
        EXPECT_EQ(img.value->width, p.width);
        EXPECT_EQ(img.value->height, p.height);
    }
}

// Identical files collapse into one element of contents, so fewer than 46 distinct contents means
// two pictures are copies.
TEST(AssetInventory, FortySixDifferentPicturesAndTheIconAndNothingElse) {
    std::set<std::string> want{"program.ico"};
    std::set<std::vector<std::uint8_t>> contents;
    std::uint64_t total = 0;
    for (const auto& p : pictures()) {
        const std::string name = p.window + "-" + p.control + ".bmp";
        want.insert(name);
        auto bytes = read_bytes(asset(name));
        total += bytes.size();
        contents.insert(std::move(bytes));
    }
    EXPECT_EQ(pictures().size(), 46u);
    // Exact byte total over all pictures, so any file growing or shrinking shows here.
    EXPECT_EQ(total, 10056224u);
    EXPECT_EQ(contents.size(), 46u) << "two pictures are byte for byte alike";
    std::set<std::string> have;
    // The directory itself is listed, so any extra file there makes the two sets differ.
    for (const auto& e : std::filesystem::directory_iterator(PELIDROME_ASSETS)) have.insert(e.path().filename().string());
    EXPECT_EQ(have, want);
}

// The 6-byte header: reserved 0, type 1, then the image count, which must be six before the six
// directory entries are read.
TEST(ProgramIcon, HeaderAndDirectory) {
    const auto& b = icon_bytes();
    ASSERT_EQ(b.size(), 10134u);
    EXPECT_EQ(u16(b, 0), 0);
    EXPECT_EQ(u16(b, 2), 1);
    ASSERT_EQ(u16(b, 4), 6);
    for (int i = 0; i < 6; ++i) {
        const auto& r = kIconRows[i];
        SCOPED_TRACE(r.name);
        // Entries are 16 bytes each, right after the header; width and height bytes both equal the
        // edge size, the reserved byte is 0, and planes and bit count are left 0 in the directory.
        const std::size_t e = 6 + 16 * static_cast<std::size_t>(i);
        EXPECT_EQ(b[e], r.size);
        EXPECT_EQ(b[e + 1], r.size);
        EXPECT_EQ(b[e + 2], r.colour_count);
        EXPECT_EQ(b[e + 3], 0);
        EXPECT_EQ(u16(b, e + 4), 0) << "planes";
        EXPECT_EQ(u16(b, e + 6), 0) << "bit count";
        EXPECT_EQ(u32(b, e + 8), r.bytes);
        EXPECT_EQ(u32(b, e + 12), r.offset);
    }
}

// Each image starts with a 40-byte header; after the stacked height come planes 1, the bit depth,
// compression 0 at +16, and at +20 a size that counts the colour bitmap only, not the mask. The
// four fields from +24 to +36 are zero.
TEST(ProgramIcon, ImageHeadersAndPalettes) {
    const auto& b = icon_bytes();
    ASSERT_EQ(b.size(), 10134u);
    for (const auto& r : kIconRows) {
        SCOPED_TRACE(r.name);
        const std::size_t h = r.offset;
        EXPECT_EQ(u32(b, h), 40u);
        EXPECT_EQ(static_cast<int>(u32(b, h + 4)), r.size);
        EXPECT_EQ(static_cast<int>(u32(b, h + 8)), 2 * r.size) << "colour bitmap and mask stacked";
        EXPECT_EQ(u16(b, h + 12), 1);
        EXPECT_EQ(u16(b, h + 14), r.bits);
        EXPECT_EQ(u32(b, h + 16), 0u);
        EXPECT_EQ(u32(b, h + 20), r.colour_bytes);
        for (int k = 24; k < 40; k += 4) EXPECT_EQ(u32(b, h + k), 0u) << "field at " << k;
        // Palette entries are 4 bytes with the fourth byte 0; 1 << bits gives 256 or 16 entries.
        const int entries = 1 << r.bits;
        EXPECT_EQ(u32(b, h + 40) & 0xFFFFFF, 0u) << "entry 0 is black";
        for (int k = 0; k < entries; ++k) EXPECT_EQ(b[h + 40 + 4 * k + 3], 0) << "entry " << k;
        if (r.bits == 4)
            for (int k = 0; k < 16; ++k) {
                const std::uint32_t bgr = u32(b, h + 40 + 4 * k) & 0xFFFFFF;
                EXPECT_EQ(bgr, kVga[k]) << "VGA entry " << k;  // blue, green, red bytes read back as 0x00RRGGBB
            }
    }
}

// Read straight from the bytes, not through the codec: a transparent pixel sits on
// entry 0, about half of each image is transparent, and the 16-px masks end in filler.
TEST(ProgramIcon, MaskAndColourZero) {
    const auto& b = icon_bytes();
    ASSERT_EQ(b.size(), 10134u);
    for (const auto& r : kIconRows) {
        SCOPED_TRACE(r.name);
        // Offsets of this image's parts: palette after the header, colour rows padded to 4 bytes,
        // then mask rows of one bit a pixel, also padded. At 16 px and 4 bits a colour row is (64
        // + 31) / 32 * 4 = 8 bytes and a mask row (16 + 31) / 32 * 4 = 4 bytes, and the mask must
        // end exactly where the image does.
        const std::size_t colours = r.offset + 40 + 4u * (1u << r.bits);
        const std::size_t colour_row = (static_cast<std::size_t>(r.size) * r.bits + 31) / 32 * 4;
        const std::size_t mask = colours + colour_row * r.size;
        const std::size_t mask_row = (static_cast<std::size_t>(r.size) + 31) / 32 * 4;
        ASSERT_EQ(mask + mask_row * r.size, r.offset + r.bytes);
        int transparent = 0, filler_set = 0;
        for (int y = 0; y < r.size; ++y)
            for (int x = 0; x < r.size; ++x) {
                // Mask bits run from the byte's high bit, so x = 0 is bit 7, and a set bit marks
                // the pixel transparent. In 4-bit rows the even pixel is the high nibble.
                const bool clear = (b[mask + mask_row * y + x / 8] >> (7 - x % 8)) & 1;
                const std::uint8_t byte = b[colours + colour_row * y + (r.bits == 8 ? x : x / 2)];
                const int index = r.bits == 8 ? byte : (x % 2 ? byte & 15 : byte >> 4);
                if (clear) {
                    ++transparent;
                    EXPECT_EQ(index, 0) << "transparent pixel " << x << "," << y << " off entry 0";
                }
            }
        // Filler is every mask byte past the (size + 7) / 8 that hold pixels: bytes 2 and 3 of
        // each 4-byte row at 16 px. It is only judged at 16 px, where all 2 × 16 such bytes must
        // be non-zero.
        for (int y = 0; y < r.size; ++y)
            for (std::size_t k = (r.size + 7) / 8; k < mask_row; ++k) filler_set += b[mask + mask_row * y + k] != 0;
        const double share = transparent / double(r.size * r.size);
        EXPECT_GT(share, 0.38);
        EXPECT_LT(share, 0.62);
        if (r.size == 16) {
            EXPECT_EQ(filler_set, 2 * 16) << "16-px mask rows end in non-zero filler";
        }
    }
}

// What the icon shows, in colours: blue and green on the globe, wood (brown, or
// yellow and olive at 16 colours) in the foot under it.
TEST(ProgramIcon, GlobeOnAWoodenFoot) {
    // The codec's pixels are 0xAARRGGBB; alpha 0 marks a transparent pixel, which is skipped
    // below.
    const auto icons = codec::decode_ico(icon_bytes());
    ASSERT_TRUE(icons) << icons.error;
    ASSERT_EQ(icons.value->size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const auto& r = kIconRows[i];
        SCOPED_TRACE(r.name);
        const auto& img = (*icons.value)[i].image;
        int blue_px = 0, green_px = 0, wood = 0;
        const int s = r.size;
        // The globe is sought from a fifth to half the height across the middle half of the width:
        // at 48 px, rows 9 to 23 and columns 12 to 35.
        for (int y = s / 5; y < s / 2; ++y)
            for (int x = s / 4; x < 3 * s / 4; ++x) {
                const auto p = img.at(x, y);
                if (p >> 24 == 0) continue;
                blue_px += blue(p) > red(p) + 40 && blue(p) > green(p);
                green_px += green(p) > red(p) + 30 && green(p) > blue(p) + 30;
            }
        // The foot is the bottom sixth, rows 40 to 47 at 48 px. At 8 bits any warm brown counts
        // (red over green by more than 20, green over blue by more than 10); at 4 bits only two
        // exact palette colours do.
        for (int y = 5 * s / 6; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                const auto p = img.at(x, y);
                if (p >> 24 == 0) continue;
                if (r.bits == 8) wood += red(p) > green(p) + 20 && green(p) > blue(p) + 10;
                else wood += (p & 0xFFFFFF) == 0x808000 || (p & 0xFFFFFF) == 0xFFFF00;
            }
        // Thresholds scale with the image: more than 57 blue, 38 green and 12 wood pixels at 48
        // px; more than 6, 4 and 4 at 16 px.
        EXPECT_GT(blue_px, s * s / 40);
        EXPECT_GT(green_px, s * s / 60);
        EXPECT_GT(wood, s / 4);
    }
}

// Qt's result is converted to ARGB32 so that pixel() yields 0xAARRGGBB and can be compared as it
// is with the codec's pixel; every mismatch counts.
TEST(AssetsDecode, OurBmpDecoderAgreesWithQt) {
    for (const auto& p : pictures()) {
        const std::string name = p.window + "-" + p.control + ".bmp";
        SCOPED_TRACE(name);
        const auto bytes = read_bytes(asset(name));
        const auto ours = codec::decode_bmp(bytes);
        ASSERT_TRUE(ours) << ours.error;
        QImage qt = QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())), "BMP");
        ASSERT_FALSE(qt.isNull());
        qt = qt.convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(qt.width(), ours.value->width);
        ASSERT_EQ(qt.height(), ours.value->height);
        int differ = 0;
        for (int y = 0; y < qt.height(); ++y)
            for (int x = 0; x < qt.width(); ++x) differ += qt.pixel(x, y) != ours.value->at(x, y);
        EXPECT_EQ(differ, 0);
    }
}

// Qt's ICO reader works through an in-memory buffer so each image can be reached by index; reader
// image i is paired with the codec's image i and kIconRows[i].
TEST(AssetsDecode, OurIcoDecoderAgreesWithQtOnAllSixImages) {
    const auto& bytes = icon_bytes();
    const auto ours = codec::decode_ico(bytes);
    ASSERT_TRUE(ours) << ours.error;
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ICO");
    ASSERT_EQ(reader.imageCount(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(kIconRows[i].name);
        ASSERT_TRUE(reader.jumpToImage(i));
        QImage qt = reader.read();
        ASSERT_FALSE(qt.isNull()) << reader.errorString().toStdString();
        qt = qt.convertToFormat(QImage::Format_ARGB32);
        const auto& img = (*ours.value)[i].image;
        ASSERT_EQ(qt.width(), img.width);
        ASSERT_EQ(qt.height(), img.height);
        int differ = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const std::uint32_t q = qt.pixel(x, y), o = img.at(x, y);
                // A transparent pixel's colour means nothing; its alpha must agree.
                if ((q >> 24) != (o >> 24) || ((o >> 24) != 0 && q != o)) ++differ;
            }
        EXPECT_EQ(differ, 0);
    }
}
