// ICO codec tests: the program icon's exact layout, round trips with masks and filler,
// the true-colour and 1-bit forms the decoder also reads, and malformed icons.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "codec/ico.h"
#include "helpers.h"

namespace {

using namespace codec_test;

// The standard 16-colour palette, as the 16-colour images use it.
const std::vector<std::uint32_t> kVga = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                         0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                         0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// A synthetic image: every third pixel on a diagonal is transparent (on colour 0), so each
// column, the last one included, has both kinds; the rest use every other colour in turn.
codec::IcoSource source(int size, int bits) {
    codec::IcoSource s;
    s.size = size;
    s.bits = bits;
    // The palette size for the depth: 16 entries at 4 bits, 256 at 8 bits.
    const int colours = 1 << bits;
    if (bits == 4) {
        s.palette = kVga;
    } else {
        // Generated colours depend on both the index and the image size, so images of different
        // sizes get different palettes. For example, size 16 and i = 1 give 0x010203 + 0x1010 =
        // 0x011213, masked to 24 bits.
        for (int i = 0; i < colours; ++i)
            s.palette.push_back(static_cast<std::uint32_t>(i * 0x010203 + size * 0x0101) & 0xFFFFFF);
    }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // A pixel is transparent where (x + y) is a multiple of 3, so (0, 0) is always
            // transparent.
            const bool clear = (x + y) % 3 == 0;
            s.transparent.push_back(clear);
            // Transparent pixels must sit on colour 0, because the encoder throws otherwise.
            // Opaque pixels cycle through 1 to colours - 1, so index 0 never appears opaque. For
            // example, at 4 bits, (1, 0) gives 1 + 7 % 15 = 8.
            s.index.push_back(clear ? 0 : static_cast<std::uint8_t>(1 + (x * 7 + y * 3) % (colours - 1)));
        }
    return s;
}

// The program icon's six images, in its order.
std::vector<codec::IcoSource> six() {
    // The layout test below pins offsets that follow this exact order of sizes and depths.
    return {source(48, 8), source(32, 8), source(16, 8), source(32, 4), source(16, 4), source(48, 4)};
}

// What decoding a source should give.
codec::Image expected(const codec::IcoSource& s) {
    // Each pixel is its palette colour plus alpha 0xFF, or alpha 0 when transparent. A transparent
    // pixel therefore decodes as entry 0 with alpha 0: 0x00000000 for the 16-colour table.
    codec::Image img{s.size, s.size, {}};
    for (std::size_t i = 0; i < s.index.size(); ++i)
        img.px.push_back(s.palette[s.index[i]] | (s.transparent[i] ? 0u : 0xFF000000u));
    return img;
}

TEST(IcoLayout, SixImagesTakeTheProgramIconsBytesAndOffsets) {
    const Bytes file = codec::encode_ico(six());
    // The total is 6 header bytes plus 6 × 16 directory bytes (102), plus the six image lengths,
    // which sum to 10032: 10134 in all.
    ASSERT_EQ(file.size(), 10134u);
    EXPECT_EQ(peek16(file, 0), 0u);
    EXPECT_EQ(peek16(file, 2), 1u);
    EXPECT_EQ(peek16(file, 4), 6u);

    struct Row {
        int size, colours_byte, bpp;
        std::uint32_t bytes, offset, image_size;
    };
    // Each length is 40 header bytes + 4 × 2^bpp palette bytes + colour rows + mask rows with
    // 4-byte-padded rows. For 48 × 48 at 8 bits: 40 + 1024 + 2304 + 48 × 8 = 3752. Images sit back
    // to back, so each offset is the previous offset plus its length: 102 + 3752 = 3854. The image
    // size field counts colour rows only.
    const Row rows[] = {
        {48, 0, 8, 3752, 102, 2304},  {32, 0, 8, 2216, 3854, 1024}, {16, 0, 8, 1384, 6070, 256},
        {32, 16, 4, 744, 7454, 512}, {16, 16, 4, 296, 8198, 128},  {48, 16, 4, 1640, 8494, 1152},
    };
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE("image " + std::to_string(i + 1));
        const Row& r = rows[i];
        const std::size_t e = 6 + 16 * i;
        EXPECT_EQ(file[e], r.size);
        EXPECT_EQ(file[e + 1], r.size);
        // The colour-count byte is 16 for 16-colour images and 0 for 256-colour ones.
        EXPECT_EQ(file[e + 2], r.colours_byte);
        EXPECT_EQ(file[e + 3], 0);
        // The directory's planes and bit count are written as 0, leaving depth to the info header.
        EXPECT_EQ(peek16(file, e + 4), 0u) << "planes";
        EXPECT_EQ(peek16(file, e + 6), 0u) << "bit count";
        EXPECT_EQ(peek32(file, e + 8), r.bytes);
        EXPECT_EQ(peek32(file, e + 12), r.offset);

        const std::size_t h = r.offset;
        EXPECT_EQ(peek32(file, h), 40u);
        EXPECT_EQ(peek32(file, h + 4), std::uint32_t(r.size));
        // The height field is doubled because it covers the colour rows and the mask rows
        // together.
        EXPECT_EQ(peek32(file, h + 8), std::uint32_t(2 * r.size));
        EXPECT_EQ(peek16(file, h + 12), 1u);
        EXPECT_EQ(peek16(file, h + 14), std::uint32_t(r.bpp));
        EXPECT_EQ(peek32(file, h + 16), 0u);
        EXPECT_EQ(peek32(file, h + 20), r.image_size);
        // Bytes 24 to 39 cover resolutions, colours used and important colours, all written as 0.
        for (std::size_t f = 24; f < 40; f += 4) EXPECT_EQ(peek32(file, h + f), 0u) << "header byte " << f;
    }
}

TEST(IcoRoundTrip, SixImagesDecodeToTheirSources) {
    const auto sources = six();
    const auto r = codec::decode_ico(codec::encode_ico(sources));
    ASSERT_TRUE(r) << r.error;
    ASSERT_EQ(r.value->size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE("image " + std::to_string(i + 1));
        const codec::IcoImage& got = (*r.value)[i];
        EXPECT_EQ(got.width, sources[i].size);
        EXPECT_EQ(got.height, sources[i].size);
        EXPECT_EQ(got.bits_per_pixel, sources[i].bits);
        // The colours-used field is written as 0, yet the decoder reports the full table for the
        // depth: 256 at 8 bits, 16 at 4 bits.
        EXPECT_EQ(got.colour_count, sources[i].bits == 8 ? 256 : 16);
        EXPECT_EQ(got.image, expected(sources[i]));
    }
}

// 256 does not fit in a directory byte, so the encoder writes 0 for both width and height. The
// decoder must read that 0 back as 256.
TEST(IcoRoundTrip, Size256UsesDirectoryByteZero) {
    const codec::IcoSource s = source(256, 8);
    const Bytes file = codec::encode_ico(std::span(&s, 1));
    EXPECT_EQ(file[6], 0);
    EXPECT_EQ(file[7], 0);
    const auto r = codec::decode_ico(file);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ((*r.value)[0].width, 256);
    EXPECT_EQ((*r.value)[0].image, expected(s));
}

// Offset of image i's mask and its row length in an encoded icon.
std::size_t mask_at(const Bytes& file, std::size_t i) {
    // Reads image i's header offset from its directory entry (6 + 16i, field +12) and the depth
    // from header byte 14.
    const std::size_t h = peek32(file, 6 + 16 * i + 12);
    const std::uint32_t bpp = peek16(file, h + 14);
    // The mask follows the 40-byte header, the 4 << bpp palette bytes and the colour rows counted
    // by the image size field. This holds only for palette depths with that field filled, as the
    // encoder writes them. For example, image 1 gives 102 + 40 + 1024 + 2304 = 3470.
    return h + 40 + (std::size_t{4} << bpp) + peek32(file, h + 20);
}

// Mask rows are padded to 4 bytes. A 48-pixel row has 6 bytes of bits and 2 filler bytes of 0. A
// 16-pixel row has 2 bytes of bits and 2 filler bytes of 0xFF. The 32-pixel images need no filler,
// so they are left out of the table.
TEST(IcoMask, SixteenPixelRowsEndInSetFillerOthersInZero) {
    const Bytes file = codec::encode_ico(six());
    struct Row {
        std::size_t image, row_bytes, filler_from;
        std::uint8_t filler;
    };
    for (const Row r : {Row{0, 8, 6, 0x00}, Row{2, 4, 2, 0xFF}, Row{4, 4, 2, 0xFF}, Row{5, 8, 6, 0x00}}) {
        const std::size_t at = mask_at(file, r.image);
        // The side is taken from the directory's width byte.
        const std::size_t size = file[6 + 16 * r.image];
        for (std::size_t y = 0; y < size; ++y)
            for (std::size_t b = r.filler_from; b < r.row_bytes; ++b)
                ASSERT_EQ(file[at + y * r.row_bytes + b], r.filler) << "image " << r.image + 1 << " row " << y;
    }
}

TEST(IcoMask, FillerBitsBeyondTheWidthAreIgnored) {
    // 20 pixels: bits 20..23 share a byte with real pixels, then a whole filler byte follows.
    const codec::IcoSource s = source(20, 4);
    Bytes file = codec::encode_ico(std::span(&s, 1));
    const std::size_t at = mask_at(file, 0);
    // Each 20-pixel mask row is 4 bytes. The low nibble of byte 2 holds bits 20 to 23 and byte 3
    // is pure filler. Setting all of them to 1 must not make any pixel transparent.
    for (std::size_t y = 0; y < 20; ++y) {
        file[at + 4 * y + 2] |= 0x0F;
        file[at + 4 * y + 3] = 0xFF;
    }
    const auto r = codec::decode_ico(file);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ((*r.value)[0].image, expected(s));
}

// A 2 × 2 image at 4 bits: a 64-byte palette, colour rows of 1 byte padded to 4, and mask rows of
// the same size.
TEST(IcoEncode, TinyImageRowsNibblesAndMaskBits) {
    codec::IcoSource s{2, 4, kVga, {1, 2, 3, 0}, {false, false, false, true}};
    s.palette[1] = 0xABCDEF;
    const Bytes file = codec::encode_ico(std::span(&s, 1));
    ASSERT_EQ(file.size(), 6u + 16 + 40 + 64 + 8 + 8);
    const std::size_t palette = 22 + 40, rows = palette + 64, mask = rows + 8;
    // Palette entry 1 is stored as blue, green, red, then a zero byte.
    EXPECT_EQ(Bytes(file.begin() + palette + 4, file.begin() + palette + 8), (Bytes{0xEF, 0xCD, 0xAB, 0}));
    // Rows are stored bottom first, left pixel in the high nibble: the bottom row (3, 0) gives
    // 0x30, then the top row (1, 2) gives 0x12.
    EXPECT_EQ(Bytes(file.begin() + rows, file.begin() + mask), (Bytes{0x30, 0, 0, 0, 0x12, 0, 0, 0}));
    // In the bottom row only the right pixel is transparent, which is mask bit 6 (0x40). The top
    // row is all 0.
    EXPECT_EQ(Bytes(file.begin() + mask, file.end()), (Bytes{0x40, 0, 0, 0, 0x00, 0, 0, 0}));
}

// A change that makes a valid 16 × 16, 16-colour source unacceptable to the encoder.
struct BadSource {
    const char* name;
    std::function<void(codec::IcoSource&)> mutate;
};
void PrintTo(const BadSource& row, std::ostream* os) { *os << row.name; }

class IcoEncodeRejects : public testing::TestWithParam<BadSource> {};

TEST_P(IcoEncodeRejects, Throws) {
    codec::IcoSource s = source(16, 4);
    GetParam().mutate(s);
    EXPECT_THROW(codec::encode_ico(std::span(&s, 1)), std::invalid_argument);
}

// Pixel 0 is (0, 0), which is transparent, so giving it colour 3 breaks the colour-0 rule. Pixel 1
// is opaque, and 16 is one past a 16-entry palette. A 15-entry palette is too short for 4 bits. A
// size of 15 disagrees with the 256 pixels, and the mask loses its last entry.
INSTANTIATE_TEST_SUITE_P(
    Table, IcoEncodeRejects,
    testing::Values(BadSource{"TransparentOffColourZero", [](auto& s) { s.index[0] = 3; }},
                    BadSource{"IndexBeyondPalette", [](auto& s) { s.index[1] = 16; }},
                    BadSource{"ShortPalette", [](auto& s) { s.palette.pop_back(); }},
                    BadSource{"DepthTwo", [](auto& s) { s.bits = 2; }},
                    BadSource{"SizeZero", [](auto& s) { s.size = 0; }},
                    BadSource{"SizeDisagreesWithPixels", [](auto& s) { s.size = 15; }},
                    BadSource{"ShortMask", [](auto& s) { s.transparent.pop_back(); }}),
    codec_test::RowName{});

// An empty list has no image to write and must throw rather than produce a header alone.
TEST(IcoEncode, RejectsNoImages) { EXPECT_THROW(codec::encode_ico({}), std::invalid_argument); }

// A one-image icon written field by field, for the forms our encoder does not make.
Bytes raw_icon(int width, int bpp, std::uint32_t colours_used, const Bytes& payload) {
    // Sets out the 6-byte header, one 16-byte entry and a 40-byte info header, all zeroed so that
    // compression and the image size field stay 0.
    Bytes b(6 + 16 + 40, 0);
    poke16(b, 2, 1);
    poke16(b, 4, 1);
    // The cast keeps only the low byte, so a width of 256 would be written as 0.
    b[6] = b[7] = static_cast<std::uint8_t>(width);
    // The entry's length covers the info header plus the payload, and the image starts right after
    // the directory at byte 22.
    poke32(b, 14, static_cast<std::uint32_t>(40 + payload.size()));
    poke32(b, 18, 22);
    poke32(b, 22, 40);
    poke32(b, 26, static_cast<std::uint32_t>(width));
    // The height field is doubled to cover colour and mask rows.
    poke32(b, 30, static_cast<std::uint32_t>(2 * width));
    poke16(b, 34, 1);
    poke16(b, 36, static_cast<std::uint32_t>(bpp));
    // Colours used sits at info header byte 32, which is 22 + 32 = 54 in the file.
    poke32(b, 54, colours_used);
    b.resize(b.size() + payload.size());
    // Copies the payload into the space just added at the end.
    std::copy(payload.begin(), payload.end(), b.end() - static_cast<std::ptrdiff_t>(payload.size()));
    return b;
}

struct Direct {
    const char* name;
    int bpp;
    Bytes payload; // colour table, colour rows and mask rows, bottom row first
    std::vector<std::uint32_t> want; // 2 x 2, top row first
};
void PrintTo(const Direct& row, std::ostream* os) { *os << row.name; }

class IcoOtherDepths : public testing::TestWithParam<Direct> {};

// In the Bgra32 row, bytes 1, 2, 3, 0x80 make the bottom-left pixel 0x80030201. The mask marks the
// bottom-right pixel, but alpha 0xFF keeps it opaque. In the Bgr24 row, rows of 6 bytes are padded
// to 8 with 0xEE, and the mask alone sets alpha.
TEST_P(IcoOtherDepths, Decode) {
    const Direct& d = GetParam();
    // Colours used 0 leaves the table size to the depth.
    const auto r = codec::decode_ico(raw_icon(2, d.bpp, 0, d.payload));
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ((*r.value)[0].bits_per_pixel, d.bpp);
    EXPECT_EQ((*r.value)[0].image, (codec::Image{2, 2, d.want}));
}

// In each row the bottom-right pixel is masked out; the 32-bit image has alpha, which wins.
INSTANTIATE_TEST_SUITE_P(
    Table, IcoOtherDepths,
    testing::Values(
        Direct{"Bgra32",
               32,
               {1, 2, 3, 0x80, 4, 5, 6, 0xFF, 7, 8, 9, 0xFF, 10, 11, 12, 0x00,  // colour rows
                0x40, 0, 0, 0, 0x00, 0, 0, 0},                                  // mask rows
               {0xFF090807, 0x000C0B0A, 0x80030201, 0xFF060504}},
        Direct{"Bgr24",
               24,
               {1, 2, 3, 4, 5, 6, 0xEE, 0xEE, 7, 8, 9, 10, 11, 12, 0xEE, 0xEE,
                0x40, 0, 0, 0, 0x00, 0, 0, 0},
               {0xFF090807, 0xFF0C0B0A, 0xFF030201, 0x00060504}},
        Direct{"Palette1",
               1,
               {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0,  // colours 0 and 1
                0x80, 0, 0, 0, 0x40, 0, 0, 0,              // bottom row 1 0, top row 0 1
                0x40, 0, 0, 0, 0x00, 0, 0, 0},
               {0xFF302010, 0xFF605040, 0xFF605040, 0x00302010}}),
    codec_test::RowName{});

// A 32-bit image takes its transparency from one place for the whole image: from alpha
// alone once any alpha byte is set, from the mask when every alpha byte is 0.
struct AlphaOrMask {
    const char* name;
    // The alpha bytes written into the 32-bit colour rows.
    std::array<std::uint8_t, 4> alpha; // 2 x 2, top row first
    std::array<int, 4> mask;           // 1: transparent
    std::array<std::uint8_t, 4> want;  // alpha after decoding
};
void PrintTo(const AlphaOrMask& row, std::ostream* os) { *os << row.name; }

class Ico32BitAlpha : public testing::TestWithParam<AlphaOrMask> {};

TEST_P(Ico32BitAlpha, Decode) {
    const AlphaOrMask& a = GetParam();
    // Gives every pixel a distinct colour, so a mixed-up pixel order would show: pixel 0 is
    // 0x302010 and pixel 1 is 0x312111.
    auto colour = [](std::size_t i) { return 0x302010u + 0x010101u * static_cast<std::uint32_t>(i); };
    Bytes payload;
    // Pixels 2 and 3 form the bottom row, so they are written before pixels 0 and 1.
    for (std::size_t i : {2, 3, 0, 1}) // bottom row first, each pixel blue, green, red, alpha
        payload.insert(payload.end(), {std::uint8_t(colour(i)), std::uint8_t(colour(i) >> 8),
                                       std::uint8_t(colour(i) >> 16), a.alpha[i]});
    // Mask rows go bottom (y = 1) first, with the left pixel in bit 7 and the right pixel in bit
    // 6, each padded to 4 bytes.
    for (std::size_t y : {1, 0})
        payload.insert(payload.end(), {std::uint8_t(a.mask[2 * y] << 7 | a.mask[2 * y + 1] << 6), 0, 0, 0});
    const auto r = codec::decode_ico(raw_icon(2, 32, 0, payload));
    ASSERT_TRUE(r) << r.error;
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ((*r.value)[0].image.px[i], std::uint32_t{a.want[i]} << 24 | colour(i)) << "pixel " << i;
}

// In the all-zero row, the mask {1, 0, 0, 1} becomes alpha {0, 255, 255, 0}. In the one-byte row,
// pixels the mask leaves opaque still decode with alpha 0.
INSTANTIATE_TEST_SUITE_P(
    Table, Ico32BitAlpha,
    testing::Values(
        /*          name                                       alpha                 mask          want */
        AlphaOrMask{"AntiAliasedEdgeUnderTheMaskKeepsItsAlpha", {255, 1, 127, 64},    {0, 1, 1, 1}, {255, 1, 127, 64}},
        AlphaOrMask{"HalfAlphaEverywhereOverridesTheMask",      {128, 128, 128, 128}, {1, 1, 0, 1}, {128, 128, 128, 128}},
        AlphaOrMask{"OneAlphaByteIsEnoughToIgnoreTheMask",      {0, 0, 0, 1},         {1, 0, 1, 0}, {0, 0, 0, 1}},
        AlphaOrMask{"AllAlphaZeroTakesTheMask",                 {0, 0, 0, 0},         {1, 0, 0, 1}, {0, 255, 255, 0}}),
    codec_test::RowName{});

TEST(IcoDecode, ColourIndexBeyondAShortTable) {
    // Colours used 2, but the top-left pixel asks for colour 5.
    const Bytes payload = {0, 0, 0, 0, 1, 1, 1, 0,  // two colours
                           0x01, 0, 0, 0, 0x51, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto r = codec::decode_ico(raw_icon(2, 4, 2, payload));
    EXPECT_FALSE(r);
    // The position is given top row first, as (x, y).
    EXPECT_EQ(r.error, "ICO image 1: pixel (0, 0) uses colour 5 of a 2-entry table");
}

// Two images, 16 x 16 and 2 x 2, both 16 colours: 38 bytes of header and directory,
// image 1 (296 bytes) at 38, image 2 (120 bytes) at 334, 454 bytes in all.
Bytes small_ico() {
    const codec::IcoSource s[] = {source(16, 4), source(2, 4)};
    // The array converts to the span that encode_ico takes.
    return codec::encode_ico(s);
}


class IcoMalformed : public testing::TestWithParam<Mutation> {};

TEST_P(IcoMalformed, IsRejectedNamingTheField) {
    Bytes file = small_ico();
    // Guards the fixed offsets used by the table, which all assume this exact 454-byte file.
    ASSERT_EQ(file.size(), 454u);
    GetParam().mutate(file);
    const auto r = codec::decode_ico(file);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, GetParam().error);
}


// These are the directory entries at 6 and 22, and the images at 38 and 334. Within an entry, +8
// is the byte length and +12 the offset. Within an image, +4 is the width, +8 the height, +12
// planes, +14 bits per pixel, +16 compression, +20 the image size field and +32 colours used.
constexpr std::size_t kEntry1 = 6, kEntry2 = 22, kImage1 = 38, kImage2 = 334;

auto png_signature_at(std::size_t at) {
    return [at](Bytes& b) {
        const Bytes sig = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        // Overwrites 8 bytes with the PNG signature. At 0 this marks the whole file, and at an
        // image offset it marks that image.
        std::copy(sig.begin(), sig.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    };
}

// Some worked numbers: 40 entries end at 6 + 16 × 40 = 646. With 3 entries the directory ends at
// 54, swallowing image 1 at 38. Image 2's table ends at 40 + 64 = 104, its rows at 112 and its
// mask at 120. At 8 bits a 16 × 16 image needs 256 row bytes, or 320 with its 64-byte mask, and a
// 1024-byte table ending at 1064.
INSTANTIATE_TEST_SUITE_P(
    Table, IcoMalformed,
    testing::Values(
        Mutation{"Empty", cut(0), "ICO: file length 0, shorter than the 6-byte header"},
        Mutation{"CutInHeader", cut(5), "ICO: file length 5, shorter than the 6-byte header"},
        Mutation{"CutInDirectory", cut(30), "ICO: directory of 2 entries ends at byte 38, file length 30"},
        Mutation{"CutInImage1", cut(200), "ICO image 1: 296 bytes at offset 38 run past the end of the file, length 200"},
        Mutation{"CutLastByte", cut(453), "ICO image 2: 120 bytes at offset 334 run past the end of the file, length 453"},
        Mutation{"Reserved", set16(0, 1), "ICO: reserved field 1, want 0"},
        Mutation{"CursorType", set16(2, 2), "ICO: type 2, want 1 (icon)"},
        Mutation{"CountZero", set16(4, 0), "ICO: image count 0, want at least 1"},
        Mutation{"CountBeyondFile", set16(4, 40), "ICO: directory of 40 entries ends at byte 646, file length 454"},
        Mutation{"CountLargerThanDirectory", set16(4, 3),
                  "ICO image 1: offset 38 points into the header and directory, want at least 54"},
        Mutation{"OffsetZero", set32(kEntry2 + 12, 0),
                  "ICO image 2: offset 0 points into the header and directory, want at least 38"},
        Mutation{"OffsetIntoDirectory", set32(kEntry1 + 12, 22),
                  "ICO image 1: offset 22 points into the header and directory, want at least 38"},
        Mutation{"OffsetPastEnd", set32(kEntry2 + 12, 0xFFFFFFFF),
                  "ICO image 2: 120 bytes at offset 4294967295 run past the end of the file, length 454"},
        Mutation{"ImagesOverlap", set32(kEntry2 + 12, kImage1 + 100),
                 "ICO image 2: offset 138 lies inside image 1 (296 bytes at offset 38)"},
        Mutation{"ImagesShareOffset", set32(kEntry2 + 12, kImage1),
                 "ICO image 2: offset 38 lies inside image 1 (296 bytes at offset 38)"},
        Mutation{"OverlapOutOfDirectoryOrder", all(set32(kEntry2 + 12, kImage1), set32(kEntry1 + 12, 100)),
                 "ICO image 1: offset 100 lies inside image 2 (120 bytes at offset 38)"},
        Mutation{"LengthHuge", set32(kEntry1 + 8, 0xFFFFFFFF),
                  "ICO image 1: 4294967295 bytes at offset 38 run past the end of the file, length 454"},
        Mutation{"LengthShorterThanHeader", set32(kEntry1 + 8, 30),
                  "ICO image 1: length 30, shorter than the 40-byte info header"},
        Mutation{"ColourTablePastEnd", set32(kEntry2 + 8, 60), "ICO image 2: colour table ends at byte 104, image length 60"},
        Mutation{"ColourBitmapPastEnd", set32(kEntry2 + 8, 110),
                  "ICO image 2: colour bitmap ends at byte 112, image length 110"},
        Mutation{"MaskPastEnd", set32(kEntry2 + 8, 119), "ICO image 2: mask ends at byte 120, image length 119"},
        Mutation{"DepthDisagreesWithData", set16(kImage1 + 14, 8),
                  "ICO image 1: image size field 128, want 256 or 320"},
        Mutation{"DepthDisagreesWithDataSizeZero", all(set16(kImage1 + 14, 8), set32(kImage1 + 20, 0)),
                  "ICO image 1: colour table ends at byte 1064, image length 296"},
        Mutation{"PngEntry", png_signature_at(kImage2), "ICO image 2: PNG-compressed image not supported"},
        Mutation{"PngFile", png_signature_at(0), "ICO: file is a PNG image, not an icon"},
        Mutation{"InfoHeaderSize", set32(kImage1, 12), "ICO image 1: info header size 12, want 40"},
        Mutation{"WidthDisagreesWithDirectory", set32(kImage1 + 4, 32), "ICO image 1: width 32, want 16"},
        Mutation{"HeightNotDoubled", set32(kImage1 + 8, 16), "ICO image 1: height field 16, want 32"},
        Mutation{"HeightFieldOdd", set32(kImage2 + 8, 5), "ICO image 2: height field 5, want 4"},
        Mutation{"DirectoryHeightDisagrees", [](Bytes& b) { b[kEntry1 + 1] = 20; },
                  "ICO image 1: height field 32, want 40"},
        // A directory byte 0 stands for 256, in messages too.
        Mutation{"DirectoryWidthZero", [](Bytes& b) { b[kEntry1] = 0; }, "ICO image 1: width 16, want 256"},
        Mutation{"DirectoryHeightZero", [](Bytes& b) { b[kEntry2 + 1] = 0; }, "ICO image 2: height field 4, want 512"},
        Mutation{"PlanesZero", set16(kImage1 + 12, 0), "ICO image 1: planes 0, want 1"},
        Mutation{"Depth16", set16(kImage2 + 14, 16), "ICO image 2: bits per pixel 16, want 1, 4, 8, 24 or 32"},
        Mutation{"DepthZero", set16(kImage2 + 14, 0), "ICO image 2: bits per pixel 0, want 1, 4, 8, 24 or 32"},
        Mutation{"CompressionRle4", set32(kImage1 + 16, 2), "ICO image 1: compression 2, want 0 (none)"},
        Mutation{"ColoursUsedBeyondDepth", set32(kImage1 + 32, 17), "ICO image 1: colours used 17, want at most 16"},
        Mutation{"ImageSizeField", set32(kImage1 + 20, 999), "ICO image 1: image size field 999, want 128 or 192"}),
    codec_test::RowName{});

// Fields the decoder deliberately does not hold against a file.
class IcoTolerated : public testing::TestWithParam<Mutation> {};

TEST_P(IcoTolerated, StillDecodes) {
    Bytes file = small_ico();
    // Each tolerated change must leave both images decoding exactly as they were encoded.
    GetParam().mutate(file);
    const auto r = codec::decode_ico(file);
    ASSERT_TRUE(r) << r.error;
    ASSERT_EQ(r.value->size(), 2u);
    EXPECT_EQ((*r.value)[0].image, expected(source(16, 4)));
    EXPECT_EQ((*r.value)[1].image, expected(source(2, 4)));
}

// These rows change only the directory's planes, bit count and reserved byte, the image size field
// (0, or including the 64 mask bytes), the storage order, and trailing data.
INSTANTIATE_TEST_SUITE_P(
    Table, IcoTolerated,
    testing::Values(
        // Group resources and many icon files carry planes 1 and the real depth here.
        Mutation{"DirectoryPlanesAndBitCount", [](Bytes& b) { poke16(b, kEntry1 + 4, 1); poke16(b, kEntry1 + 6, 4); }},
        Mutation{"DirectoryReserved", [](Bytes& b) { b[kEntry2 + 3] = 0xFF; }},
        Mutation{"ImageSizeZero", set32(kImage1 + 20, 0)},
        Mutation{"ImageSizeWithMask", set32(kImage1 + 20, 192)},
        Mutation{"ImagesStoredInOtherOrder",
                 [](Bytes& b) {
                     // Keeps the header and directory, then stores image 2's 120 bytes before
                     // image 1's 296.
                     Bytes swapped(b.begin(), b.begin() + kImage1);
                     swapped.insert(swapped.end(), b.begin() + kImage2, b.end());
                     swapped.insert(swapped.end(), b.begin() + kImage1, b.begin() + kImage2);
                     // The entries are repointed, image 2 to 38 and image 1 to 38 + 120 = 158.
                     // Directory order is unchanged, so the decoded order must still follow the
                     // directory.
                     poke32(swapped, kEntry2 + 12, kImage1);
                     poke32(swapped, kEntry1 + 12, kImage1 + 120);
                     b = swapped;
                 }},
        Mutation{"TrailingBytes", [](Bytes& b) { b.insert(b.end(), 10, 0xAA); }}),
    codec_test::RowName{});

} // namespace
