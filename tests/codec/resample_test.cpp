// Resampler tests: exact box averages on small pictures, identity, flatness and mean
// preservation at the map pictures' 235 -> 219 shrink, and enlarging.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "codec/resample.h"
#include "helpers.h"

namespace {

codec::Image grey(int width, int height, std::vector<int> levels) {
    codec::Image img{width, height, {}};
    for (int v : levels) img.px.push_back(0xFF000000u | static_cast<std::uint32_t>(v) * 0x010101u);
    return img;
}

TEST(Resample, SameSizeIsUnchanged) {
    for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {235, 200}}) {
        codec::Image img = codec_test::pattern(w, h);
        img.px[0] &= 0x40FFFFFF; // alpha must survive too
        EXPECT_EQ(codec::resample_area(img, w, h), img) << w << " x " << h;
    }
}

TEST(Resample, HalvingAveragesEachTwoByTwoBox) {
    const codec::Image src = grey(4, 2, {10, 20, 100, 100,  //
                                         30, 40, 0, 200});
    EXPECT_EQ(codec::resample_area(src, 2, 1), grey(2, 1, {25, 100}));
}

struct Case {
    const char* name;
    codec::Image src;
    int width, height;
    codec::Image want;
};
void PrintTo(const Case& row, std::ostream* os) { *os << row.name; }

class ResampleExact : public testing::TestWithParam<Case> {};

TEST_P(ResampleExact, MatchesHandComputedCoverage) {
    const Case& c = GetParam();
    EXPECT_EQ(codec::resample_area(c.src, c.width, c.height), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResampleExact,
    testing::Values(
        // Each output pixel covers 1.5 source pixels: (2a + b) / 3 and (b + 2c) / 3.
        Case{"ThreeToTwo", grey(3, 1, {0, 90, 180}), 2, 1, grey(2, 1, {30, 150})},
        Case{"ThreeToTwoVertical", grey(1, 3, {0, 90, 180}), 1, 2, grey(1, 2, {30, 150})},
        Case{"RowToOnePixel", grey(5, 1, {1, 2, 3, 4, 10}), 1, 1, grey(1, 1, {4})},
        Case{"HalfRoundsUp", grey(2, 1, {0, 1}), 1, 1, grey(1, 1, {1})},
        // Enlarging: the middle pixel straddles both sources equally.
        Case{"TwoToThree", grey(2, 1, {0, 200}), 3, 1, grey(3, 1, {0, 100, 200})},
        Case{"OneToMany", grey(1, 1, {77}), 4, 3, grey(4, 3, std::vector<int>(12, 77))},
        Case{"AlphaAveraged", codec::Image{2, 1, {0x00000000, 0xFEFEFEFE}}, 1, 1, codec::Image{1, 1, {0x7F7F7F7F}}}),
    codec_test::RowName{});

// Every output channel is round(sum of coverage x * coverage y * value / source area),
// computed here pixel by pixel straight from the definition, for shapes that give
// one, two and three source pixels per output pixel along an axis, and none that divide evenly.
struct Shape {
    const char* name;
    int src_w, src_h, width, height;
};
void PrintTo(const Shape& row, std::ostream* os) { *os << row.name; }

class ResampleCoverage : public testing::TestWithParam<Shape> {};

TEST_P(ResampleCoverage, EqualsTheCoverageSum) {
    const Shape& sh = GetParam();
    codec::Image src = codec_test::pattern(sh.src_w, sh.src_h, 3);
    for (std::size_t i = 0; i < src.px.size(); i += 7) src.px[i] &= 0x7FFFFFFF;  // alpha varies too
    auto overlap = [](std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
        return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
    };
    const std::int64_t sw = sh.src_w, shh = sh.src_h, dw = sh.width, dh = sh.height;
    const codec::Image out = codec::resample_area(src, sh.width, sh.height);
    ASSERT_EQ(out.px.size(), std::size_t(dw * dh));
    for (std::int64_t y = 0; y < dh; ++y)
        for (std::int64_t x = 0; x < dw; ++x)
            for (int shift : {0, 8, 16, 24}) {
                std::int64_t sum = 0;
                // Only source pixels near the output pixel can overlap it; one more on
                // each side keeps the reference independent of the code's own rounding.
                const std::int64_t i0 = std::max<std::int64_t>(0, x * sw / dw - 1),
                                   i1 = std::min(sw, ((x + 1) * sw + dw - 1) / dw + 1),
                                   j0 = std::max<std::int64_t>(0, y * shh / dh - 1),
                                   j1 = std::min(shh, ((y + 1) * shh + dh - 1) / dh + 1);
                for (std::int64_t j = j0; j < j1; ++j)
                    for (std::int64_t i = i0; i < i1; ++i)
                        sum += overlap(x * sw, (x + 1) * sw, i * dw, (i + 1) * dw) *
                               overlap(y * shh, (y + 1) * shh, j * dh, (j + 1) * dh) *
                               ((src.at(int(i), int(j)) >> shift) & 0xFF);
                const std::int64_t want = (2 * sum + sw * shh) / (2 * sw * shh);
                ASSERT_EQ((out.at(int(x), int(y)) >> shift) & 0xFF, std::uint32_t(want))
                    << "pixel " << x << ", " << y << ", channel at bit " << shift;
            }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResampleCoverage,
    testing::Values(Shape{"SlightShrink", 47, 40, 43, 37},  // the map pictures' ratio, smaller
                    Shape{"ShrinkByMoreThanTwo", 29, 31, 11, 9},
                    Shape{"StretchOneWayShrinkTheOther", 13, 17, 30, 7},
                    Shape{"SlightStretch", 19, 23, 21, 26},
                    Shape{"SingleColumnToWide", 1, 9, 12, 4},
                    Shape{"WideToSingleRow", 37, 5, 8, 1},
                    // At a real map's size and ratio (frmNWSW's Image2), and enlarged
                    // by uneven factors, where runs of taps repeat over many rows.
                    Shape{"MapPictureSize", 301, 486, 269, 422},
                    Shape{"LargeUnevenEnlargement", 150, 97, 361, 409}),
    codec_test::RowName{});

TEST(Resample, FlatColourStaysFlatAtMapShrink) {
    const codec::Image flat{235, 200, std::vector<std::uint32_t>(235 * 200, 0xFF3A7BC1)};
    const codec::Image out = codec::resample_area(flat, 219, 186);
    ASSERT_EQ(out.px.size(), 219u * 186u);
    for (std::uint32_t p : out.px) ASSERT_EQ(p, 0xFF3A7BC1u);
}

TEST(Resample, MeanIsPreservedAtMapShrink) {
    const codec::Image src = codec_test::pattern(235, 200, 7);
    const codec::Image out = codec::resample_area(src, 219, 186);
    for (int shift : {0, 8, 16}) {
        auto mean = [shift](const codec::Image& img) {
            double sum = 0;
            for (std::uint32_t p : img.px) sum += (p >> shift) & 0xFF;
            return sum / static_cast<double>(img.px.size());
        };
        EXPECT_NEAR(mean(out), mean(src), 0.5) << "channel at bit " << shift;
    }
}

TEST(Resample, EmptyRequestsGiveAnEmptyImage) {
    const codec::Image src = codec_test::pattern(3, 3);
    EXPECT_EQ(codec::resample_area(src, 0, 3), codec::Image{});
    EXPECT_EQ(codec::resample_area(src, 3, -1), codec::Image{});
    EXPECT_EQ(codec::resample_area(codec::Image{}, 3, 3), codec::Image{});
}

} // namespace
