// Area-averaging resampler with exact sums and an exactly rounded division, so every build (Linux,
// Windows, the picture generator) scales a picture to the same bytes. Start at resample_area;
// each output row sums its source rows, then each output pixel its source columns.
#include "codec/resample.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace codec {
namespace {

// One axis's coverage, measured in units where a source pixel is `dst` long and a
// destination pixel `src` long: every overlap is a whole number and each destination
// pixel's weights add up to `src`. A destination pixel covers a run of consecutive
// source pixels, and the runs barely differ in length: the shortest run's length,
// `fewest`, is summed for every destination pixel in one even loop, and `longer`
// lists the destination pixels whose runs go on past it.
struct Axis {
    std::size_t fewest = 0, most = 0;
    std::vector<int> first, count;      // per destination pixel
    std::vector<std::uint32_t> weight;  // `most` per destination pixel, zeros after `count`
    std::vector<std::size_t> longer;
};

Axis make_axis(int src, int dst) {
    const std::uint64_t s = static_cast<std::uint64_t>(src), d = static_cast<std::uint64_t>(dst);
    Axis a;
    a.first.resize(static_cast<std::size_t>(dst));
    a.count.resize(static_cast<std::size_t>(dst));
    a.fewest = static_cast<std::size_t>(src);
    for (std::size_t o = 0; o < a.first.size(); ++o) {
        const std::uint64_t i0 = o * s / d, i1 = std::min(((o + 1) * s + d - 1) / d, s);
        a.first[o] = static_cast<int>(i0);
        a.count[o] = static_cast<int>(i1 - i0);
        a.fewest = std::min(a.fewest, static_cast<std::size_t>(i1 - i0));
        a.most = std::max(a.most, static_cast<std::size_t>(i1 - i0));
    }
    a.weight.assign(a.first.size() * a.most, 0);
    for (std::size_t o = 0; o < a.first.size(); ++o) {
        const std::uint64_t lo = o * s, hi = (o + 1) * s;  // destination pixel's span
        const std::uint64_t i0 = static_cast<std::uint64_t>(a.first[o]);
        for (std::uint64_t i = i0; i < i0 + static_cast<std::uint64_t>(a.count[o]); ++i)
            a.weight[o * a.most + (i - i0)] = static_cast<std::uint32_t>(std::min((i + 1) * d, hi) - std::max(i * d, lo));
        if (static_cast<std::size_t>(a.count[o]) > a.fewest) a.longer.push_back(o);
    }
    return a;
}

// Division by the source area, rounded half up. While every sum plus half the area
// stays below 2^31, it is a multiply by the reciprocal in double precision, which the
// compiler vectorises: the product lies within 2^-44 of the true quotient (below 256;
// the sum is exact in a double and two roundings err by 2^-53 each), and a nudge of
// 2^-40 lifts a whole quotient clear of that error without reaching the next whole
// number, which is at least 1 / area > 2^-31 above any quotient that is not whole.
struct Divider {
    std::uint64_t area, half;
    bool by_reciprocal;
    double reciprocal;

    Divider(std::uint64_t area_, std::uint64_t largest_sum)
        : area(area_), half(area_ / 2), by_reciprocal(largest_sum + half < (std::uint64_t{1} << 31)),
          reciprocal(1.0 / static_cast<double>(area_)) {}
};

// Each output pixel's four channel sums from its taps of one row of column sums,
// two channels at a time: every channel's sum fits 32 bits, so a pair of them shares
// one 64-bit word without carrying into each other, whichever the byte order.
template <class Sum, std::size_t Taps>
void sum_across(const Sum* col, const Axis& ax, Sum* out, std::size_t width) {
    const std::size_t n = Taps ? Taps : ax.fewest;
    const std::uint32_t* w = ax.weight.data();
    const int* first = ax.first.data();
    for (std::size_t x = 0; x < width; ++x, w += ax.most, out += 4) {
        const Sum* in = col + static_cast<std::size_t>(first[x]) * 4;
        if constexpr (sizeof(Sum) == 4) {
            std::uint64_t lo = 0, hi = 0;
            for (std::size_t t = 0; t < n; ++t) {
                std::uint64_t a, b;
                std::memcpy(&a, in + t * 4, 8);
                std::memcpy(&b, in + t * 4 + 2, 8);
                lo += w[t] * a;
                hi += w[t] * b;
            }
            std::memcpy(out, &lo, 8);
            std::memcpy(out + 2, &hi, 8);
        } else {
            Sum a[4] = {0, 0, 0, 0};
            for (std::size_t t = 0; t < n; ++t)
                for (std::size_t c = 0; c < 4; ++c) a[c] += w[t] * in[t * 4 + c];
            std::memcpy(out, a, sizeof a);
        }
    }
}

// Channels are handled as bytes in memory order, so the code holds on either byte order.
// Sum is 32 bits whenever 255 times the source area fits, as for every map picture, and
// 64 bits otherwise; nothing is rounded before the final division either way.
template <class Sum>
Image resample(const Image& src, int width, int height, const Axis& ax, const Axis& ay, const Divider& divide) {
    const std::size_t sw = static_cast<std::size_t>(src.width), lanes_in = sw * 4;
    const std::size_t dw = static_cast<std::size_t>(width), dh = static_cast<std::size_t>(height), lanes = dw * 4;

    Image img;
    img.width = width;
    img.height = height;
    img.px.resize(dw * dh);
    std::vector<Sum> col(lanes_in), sum(lanes);
    for (std::size_t y = 0; y < dh; ++y) {
        const auto* rows = reinterpret_cast<const unsigned char*>(src.px.data() + static_cast<std::size_t>(ay.first[y]) * sw);
        const std::uint32_t* wy = ay.weight.data() + y * ay.most;
        Sum* c = col.data();
        for (std::size_t t = 0; t < static_cast<std::size_t>(ay.count[y]); ++t) {
            const unsigned char* row = rows + t * lanes_in;
            const Sum w = wy[t];
            if (t == 0)
                for (std::size_t j = 0; j < lanes_in; ++j) c[j] = w * row[j];
            else
                for (std::size_t j = 0; j < lanes_in; ++j) c[j] += w * row[j];
        }

        switch (ax.fewest) {
        case 1: sum_across<Sum, 1>(c, ax, sum.data(), dw); break;
        case 2: sum_across<Sum, 2>(c, ax, sum.data(), dw); break;
        default: sum_across<Sum, 0>(c, ax, sum.data(), dw); break;
        }
        for (const std::size_t x : ax.longer)
            for (std::size_t t = ax.fewest; t < static_cast<std::size_t>(ax.count[x]); ++t) {
                const Sum w = ax.weight[x * ax.most + t];
                const Sum* in = c + (static_cast<std::size_t>(ax.first[x]) + t) * 4;
                for (std::size_t k = 0; k < 4; ++k) sum[x * 4 + k] += w * in[k];
            }

        auto* out = reinterpret_cast<unsigned char*>(img.px.data() + y * dw);
        const Sum* s = sum.data();
        if (divide.by_reciprocal) {
            const double reciprocal = divide.reciprocal, nudge = 0x1p-40;
            const auto half = static_cast<std::int32_t>(divide.half);
            for (std::size_t j = 0; j < lanes; ++j)
                out[j] = static_cast<unsigned char>(
                    static_cast<std::int32_t>(static_cast<double>(static_cast<std::int32_t>(s[j]) + half) * reciprocal + nudge));
        } else {
            for (std::size_t j = 0; j < lanes; ++j)
                out[j] = static_cast<unsigned char>((s[j] + divide.half) / divide.area);
        }
    }
    return img;
}

} // namespace

Image resample_area(const Image& src, int width, int height) {
    if (width < 1 || height < 1 || src.width < 1 || src.height < 1 ||
        src.px.size() != static_cast<std::size_t>(src.width) * static_cast<std::size_t>(src.height))
        return {};
    if (width == src.width && height == src.height) return src;

    const Axis ax = make_axis(src.width, width), ay = make_axis(src.height, height);
    const std::uint64_t area = static_cast<std::uint64_t>(src.width) * static_cast<std::uint64_t>(src.height);
    const Divider divide(area, 255 * area);
    if (255 * area <= std::numeric_limits<std::uint32_t>::max())
        return resample<std::uint32_t>(src, width, height, ax, ay, divide);
    return resample<std::uint64_t>(src, width, height, ax, ay, divide);
}

} // namespace codec
