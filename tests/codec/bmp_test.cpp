// BMP codec tests: the exact 24-bit layout, round trips over every row-filler length,
// row order, and a table of malformed files that must each fail with a named field.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "codec/bmp.h"
#include "helpers.h"

namespace {

using namespace codec_test;

TEST(BmpEncode, TinyFileByteForByte) {
    const codec::Image img{2, 2, {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC}};
    const Bytes want = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                 // file header
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,  // size, width, height, planes, bpp, compression
        16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // image size, resolutions, colours
        0x99, 0x88, 0x77, 0xCC, 0xBB, 0xAA, 0, 0,                       // bottom row first, blue green red
        0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0, 0,
    };
    EXPECT_EQ(codec::encode_bmp(img), want);
}

TEST(BmpEncode, AlphaIsIgnored) {
    codec::Image faded = codec_test::pattern(5, 3);
    const Bytes opaque = codec::encode_bmp(faded);
    for (std::uint32_t& p : faded.px) p &= 0x12FFFFFF;
    EXPECT_EQ(codec::encode_bmp(faded), opaque);
}

TEST(BmpEncode, RejectsEmptyPicture) {
    EXPECT_THROW(codec::encode_bmp(codec::Image{}), std::invalid_argument);
    EXPECT_THROW(codec::encode_bmp(codec::Image{2, 2, {0, 0, 0}}), std::invalid_argument);
}

// The map pictures come in widths with each of the four filler lengths.
struct Filler {
    const char* name;
    int width;
    std::size_t row_size;
};
void PrintTo(const Filler& row, std::ostream* os) { *os << row.name; }

class BmpRoundTrip : public testing::TestWithParam<Filler> {};

TEST_P(BmpRoundTrip, LayoutAndPixelsSurvive) {
    const Filler f = GetParam();
    const int height = 7;
    const codec::Image img = codec_test::pattern(f.width, height, static_cast<std::uint32_t>(f.width));
    const Bytes file = codec::encode_bmp(img);

    ASSERT_EQ(file.size(), 54 + f.row_size * height);
    EXPECT_EQ(peek32(file, 2), file.size());
    EXPECT_EQ(peek32(file, 34), f.row_size * height);
    for (int y = 0; y < height; ++y)
        for (std::size_t i = 3 * f.width; i < f.row_size; ++i)
            EXPECT_EQ(file[54 + y * f.row_size + i], 0) << "filler of stored row " << y;

    const auto back = codec::decode_bmp(file);
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(*back.value, img);
}

INSTANTIATE_TEST_SUITE_P(RowFiller, BmpRoundTrip,
                         testing::Values(Filler{"NoFiller300", 300, 900}, Filler{"OneByte353", 353, 1060},
                                         Filler{"TwoBytes282", 282, 848}, Filler{"ThreeBytes235", 235, 708}),
                         codec_test::RowName{});

TEST(BmpEncode, RegionViewSizeMatchesInventory) {
    EXPECT_EQ(codec::encode_bmp(codec_test::pattern(235, 200)).size(), 141654u);
}

TEST(BmpRows, BottomRowIsStoredFirst) {
    // A distinct top row: red across the top, blue below.
    codec::Image img{4, 3, std::vector<std::uint32_t>(12, 0xFF0000FF)};
    for (int x = 0; x < 4; ++x) img.px[x] = 0xFFFF0000;
    const Bytes file = codec::encode_bmp(img);
    const std::size_t row = 12, last = 54 + 2 * row;
    EXPECT_EQ(file[54], 0xFF);    // first stored row: blue
    EXPECT_EQ(file[54 + 2], 0x00);
    EXPECT_EQ(file[last], 0x00);  // last stored row: red
    EXPECT_EQ(file[last + 2], 0xFF);

    const auto back = codec::decode_bmp(file);
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back.value->at(3, 0), 0xFFFF0000u);
    EXPECT_EQ(back.value->at(3, 2), 0xFF0000FFu);
}

// A valid 3 x 2 file: row size 12, 78 bytes.
Bytes small_bmp() { return codec::encode_bmp(codec_test::pattern(3, 2)); }


class BmpMalformed : public testing::TestWithParam<Mutation> {};

TEST_P(BmpMalformed, IsRejectedNamingTheField) {
    Bytes file = small_bmp();
    ASSERT_EQ(file.size(), 78u);
    GetParam().mutate(file);
    const auto r = codec::decode_bmp(file);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, GetParam().error);
}


const std::string kSide = ", want 1 to 16384";

INSTANTIATE_TEST_SUITE_P(
    Table, BmpMalformed,
    testing::Values(
        Mutation{"Empty", cut(0), "BMP: file length 0, shorter than the 54 bytes of the headers"},
        Mutation{"CutInFileHeader", cut(10), "BMP: file length 10, shorter than the 54 bytes of the headers"},
        Mutation{"CutInInfoHeader", cut(53), "BMP: file length 53, shorter than the 54 bytes of the headers"},
        Mutation{"CutAfterHeaders", cut(54), "BMP: file size field 78, file length 54"},
        Mutation{"CutInLastRow", cut(77), "BMP: file size field 78, file length 77"},
        Mutation{"CutInLastRowSizeFieldAgrees", all(cut(77), set32(2, 77)),
                  "BMP: pixel rows need 24 bytes from offset 54, file length 77"},
        Mutation{"TrailingByte", [](Bytes& b) { b.push_back(0); }, "BMP: file size field 78, file length 79"},
        Mutation{"Signature", set16(0, 'B' | 'A' << 8), "BMP: signature 0x42 0x41, want \"BM\""},
        Mutation{"FileSizeFieldLarger", set32(2, 1000), "BMP: file size field 1000, file length 78"},
        Mutation{"InfoHeaderCore", set32(14, 12), "BMP: info header size 12, want 40"},
        Mutation{"InfoHeaderV5", set32(14, 124), "BMP: info header size 124, want 40"},
        Mutation{"OffsetZero", set32(10, 0), "BMP: pixel offset 0 points into the headers, want at least 54"},
        Mutation{"OffsetIntoInfoHeader", set32(10, 30), "BMP: pixel offset 30 points into the headers, want at least 54"},
        Mutation{"OffsetPushesRowsPastEnd", set32(10, 58), "BMP: pixel rows need 24 bytes from offset 58, file length 78"},
        Mutation{"OffsetPastEnd", set32(10, 0xFFFFFFF0), "BMP: pixel rows need 24 bytes from offset 4294967280, file length 78"},
        Mutation{"WidthZero", set32(18, 0), "BMP: width 0" + kSide},
        Mutation{"WidthNegative", set32(18, 0xFFFFFFFF), "BMP: width -1" + kSide},
        Mutation{"WidthHuge", set32(18, 16385), "BMP: width 16385" + kSide},
        Mutation{"HeightZero", set32(22, 0), "BMP: height 0" + kSide},
        Mutation{"HeightTopDown", set32(22, static_cast<std::uint32_t>(-2)),
                  "BMP: height -2 (top-down rows) not supported" + kSide},
        Mutation{"HeightMostNegative", set32(22, 0x80000000u),
                  "BMP: height -2147483648 (top-down rows) not supported" + kSide},
        Mutation{"HeightHuge", set32(22, 0x7FFFFFFF), "BMP: height 2147483647" + kSide},
        Mutation{"PlanesZero", set16(26, 0), "BMP: planes 0, want 1"},
        Mutation{"PlanesTwo", set16(26, 2), "BMP: planes 2, want 1"},
        Mutation{"Depth32", set16(28, 32), "BMP: bits per pixel 32, want 24"},
        Mutation{"Depth8", set16(28, 8), "BMP: bits per pixel 8, want 24"},
        Mutation{"CompressionRle8", set32(30, 1), "BMP: compression 1, want 0 (none)"},
        Mutation{"CompressionBitfields", set32(30, 3), "BMP: compression 3, want 0 (none)"},
        Mutation{"ImageSizeZero", set32(34, 0), "BMP: image size field 0, want 24 (row size 12 x height 2)"},
        Mutation{"ImageSizeUnpadded", set32(34, 18), "BMP: image size field 18, want 24 (row size 12 x height 2)"},
        Mutation{"WidthDisagreesWithRows", set32(18, 5), "BMP: image size field 24, want 32 (row size 16 x height 2)"},
        // The largest picture the caps allow must be refused from its fields, before any allocation.
        Mutation{"LargestDimensionsShortFile", all(set32(18, 16384), set32(22, 16384), set32(34, 805306368)),
                  "BMP: pixel rows need 805306368 bytes from offset 54, file length 78"}),
    codec_test::RowName{});

// An OS/2 1.x bitmap of the same pixels: a 12-byte core header with 16-bit sides, 50 bytes in all.
Bytes os2_bmp() {
    Bytes b = small_bmp();
    b.erase(b.begin() + 26, b.begin() + 54);
    poke32(b, 2, 50);   // file size
    poke32(b, 10, 26);  // offset of the rows
    poke32(b, 14, 12);  // header size
    poke16(b, 18, 3);   // width
    poke16(b, 20, 2);   // height
    poke16(b, 22, 1);   // planes
    poke16(b, 24, 24);  // bits per pixel
    return b;
}

// Files from other writers break several fields at once, and a form we do not read upsets
// the sizes too. One row per cause, each file also shorter than our headers or with a file
// size field that disagrees with its length: the first complaint names the cause.
const auto kWrongFileSize = set32(2, 1000);

INSTANTIATE_TEST_SUITE_P(
    FirstCause, BmpMalformed,
    testing::Values(
        Mutation{"SignatureInAShortFile", all(cut(20), set16(0, 'G' | 'I' << 8)), "BMP: signature 0x47 0x49, want \"BM\""},
        Mutation{"Os2CoreHeader", [](Bytes& b) { b = os2_bmp(); }, "BMP: info header size 12, want 40"},
        Mutation{"ClaimsThreeMillionByTwoMillion", all(set32(18, 3000000), set32(22, 2000000), kWrongFileSize),
                 "BMP: width 3000000" + kSide},
        Mutation{"PlanesThree", all(set16(26, 3), kWrongFileSize), "BMP: planes 3, want 1"},
        // Run-length encoding comes with 8 or 4 bits per pixel, which is reported first.
        Mutation{"Rle8", all(set16(28, 8), set32(30, 1), set32(34, 10), kWrongFileSize), "BMP: bits per pixel 8, want 24"},
        Mutation{"Compressed24", all(set32(30, 1), set32(34, 10), kWrongFileSize), "BMP: compression 1, want 0 (none)"}),
    codec_test::RowName{});

// Fields that say nothing about how to read the rows are not checked.
class BmpTolerated : public testing::TestWithParam<Mutation> {};

TEST_P(BmpTolerated, StillDecodes) {
    Bytes file = small_bmp();
    GetParam().mutate(file);
    const auto r = codec::decode_bmp(file);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(*r.value, codec_test::pattern(3, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BmpTolerated,
    testing::Values(Mutation{"ReservedWords", all(set16(6, 7), set16(8, 9))},
                    Mutation{"Resolutions", all(set32(38, 2835), set32(42, 2835))},
                    Mutation{"ColoursUsed", all(set32(46, 3), set32(50, 1))},
                    Mutation{"NonZeroRowFiller", [](Bytes& b) { b[54 + 9] = 0xAB; b[54 + 23] = 0xCD; }},
                    Mutation{"GapBeforeRows",
                              [](Bytes& b) {
                                  b.insert(b.begin() + 54, {1, 2, 3, 4});
                                  poke32(b, 10, 58);
                                  poke32(b, 2, static_cast<std::uint32_t>(b.size()));
                              }}),
    codec_test::RowName{});

} // namespace
