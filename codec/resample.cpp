// Area-averaging resampler in exact integer arithmetic, so every build (Linux, Windows,
// the picture generator) scales a picture to the same bytes. Start at resample_area;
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
// pixel's weights add up to `src`. A destination pixel covers consecutive source
// pixels, so it keeps the first of them and `taps` weights, padded with zeros; near
// the far edge the run slides back, zeros in front, so that no read passes the end.
struct Axis {
    int taps = 0;
    std::vector<int> first;             // per destination pixel
    std::vector<int> used;              // taps up to the last non-zero weight
    std::vector<std::uint32_t> weight;  // `taps` per destination pixel
};

Axis make_axis(int src, int dst) {
    const std::uint64_t s = static_cast<std::uint64_t>(src), d = static_cast<std::uint64_t>(dst);
    auto span = [&](std::uint64_t o) { return std::pair{o * s / d, std::min(((o + 1) * s + d - 1) / d, s)}; };
    Axis a;
    for (std::uint64_t o = 0; o < d; ++o) a.taps = std::max(a.taps, static_cast<int>(span(o).second - span(o).first));
    const std::size_t n = static_cast<std::size_t>(a.taps);
    a.first.resize(static_cast<std::size_t>(dst));
    a.used.resize(static_cast<std::size_t>(dst));
    a.weight.assign(static_cast<std::size_t>(dst) * n, 0);
    for (std::uint64_t o = 0; o < d; ++o) {
        const std::uint64_t lo = o * s, hi = (o + 1) * s;  // destination pixel's span
        const auto [i0, i1] = span(o);
        const std::uint64_t start = std::min(i0, s - n);
        a.first[o] = static_cast<int>(start);
        a.used[o] = static_cast<int>(i1 - start);
        for (std::uint64_t i = i0; i < i1; ++i)
            a.weight[o * n + i - start] = static_cast<std::uint32_t>(std::min((i + 1) * d, hi) - std::max(i * d, lo));
    }
    return a;
}

// Division by the picture's area, rounded half up; a multiply by m and a shift by k
// where that is exact for every sum the picture can give. With m = ceil(2^k / area),
// n * m / 2^k overshoots n / area by n * (m * area - 2^k) / (area * 2^k). While that is
// below 1 / area, it cannot carry the quotient, whose fraction is at most
// (area - 1) / area, past the next whole number.
struct Divider {
    std::uint64_t area, half, m = 0;
    int k = 0;

    Divider(std::uint64_t area_, std::uint64_t largest_sum) : area(area_), half(area_ / 2) {
        const std::uint64_t n_max = largest_sum + half;
        if (n_max > std::numeric_limits<std::uint32_t>::max()) return;
        for (int shift = 0; shift < 64; ++shift) {
            const std::uint64_t p = std::uint64_t{1} << shift;
            const std::uint64_t mult = p / area + (p % area != 0);
            if (mult > std::numeric_limits<std::uint32_t>::max()) return;
            if (n_max * (mult * area - p) < p) {
                m = mult;
                k = shift;
                return;
            }
        }
    }
};

// Each output pixel's four channel sums from its taps of one row of column sums. The
// weights are repeated per channel, so the four channels are one short vector.
template <class Sum, std::size_t Taps>
void sum_across(const Sum* col, const int* first, const Sum* w, Sum* out, std::size_t width, std::size_t taps) {
    const std::size_t n = Taps ? Taps : taps;
    for (std::size_t x = 0; x < width; ++x, w += n * 4, out += 4) {
        const Sum* in = col + static_cast<std::size_t>(first[x]) * 4;
        Sum a0 = w[0] * in[0], a1 = w[1] * in[1], a2 = w[2] * in[2], a3 = w[3] * in[3];
        for (std::size_t t = 1; t < n; ++t) {
            a0 += w[t * 4 + 0] * in[t * 4 + 0];
            a1 += w[t * 4 + 1] * in[t * 4 + 1];
            a2 += w[t * 4 + 2] * in[t * 4 + 2];
            a3 += w[t * 4 + 3] * in[t * 4 + 3];
        }
        out[0] = a0;
        out[1] = a1;
        out[2] = a2;
        out[3] = a3;
    }
}

// Channels are handled as bytes in memory order, so the code holds on either byte order.
// Sum is 32 bits whenever 255 times the source area fits, as for every map picture, and
// 64 bits otherwise; nothing is rounded before the final division either way.
template <class Sum>
Image resample(const Image& src, int width, int height, const Axis& ax, const Axis& ay, const Divider& divide) {
    const std::size_t sw = static_cast<std::size_t>(src.width), lanes_in = sw * 4;
    const std::size_t dw = static_cast<std::size_t>(width), dh = static_cast<std::size_t>(height), lanes = dw * 4;
    const std::size_t tx = static_cast<std::size_t>(ax.taps), ty = static_cast<std::size_t>(ay.taps);

    std::vector<Sum> wx(dw * tx * 4);
    for (std::size_t i = 0; i < dw * tx; ++i)
        for (std::size_t c = 0; c < 4; ++c) wx[i * 4 + c] = ax.weight[i];

    Image img;
    img.width = width;
    img.height = height;
    img.px.resize(dw * dh);
    std::vector<Sum> col(lanes_in), sum(lanes);
    for (std::size_t y = 0; y < dh; ++y) {
        const auto* rows = reinterpret_cast<const unsigned char*>(src.px.data() + static_cast<std::size_t>(ay.first[y]) * sw);
        const std::uint32_t* wy = ay.weight.data() + y * ty;
        Sum* c = col.data();
        for (std::size_t t = 0; t < static_cast<std::size_t>(ay.used[y]); ++t) {
            const unsigned char* row = rows + t * lanes_in;
            const Sum w = wy[t];
            if (t == 0)
                for (std::size_t j = 0; j < lanes_in; ++j) c[j] = w * row[j];
            else
                for (std::size_t j = 0; j < lanes_in; ++j) c[j] += w * row[j];
        }

        switch (tx) {
        case 1: sum_across<Sum, 1>(c, ax.first.data(), wx.data(), sum.data(), dw, tx); break;
        case 2: sum_across<Sum, 2>(c, ax.first.data(), wx.data(), sum.data(), dw, tx); break;
        case 3: sum_across<Sum, 3>(c, ax.first.data(), wx.data(), sum.data(), dw, tx); break;
        default: sum_across<Sum, 0>(c, ax.first.data(), wx.data(), sum.data(), dw, tx); break;
        }

        auto* out = reinterpret_cast<unsigned char*>(img.px.data() + y * dw);
        const Sum* s = sum.data();
        if (divide.m) {
            const std::uint32_t m = static_cast<std::uint32_t>(divide.m), half = static_cast<std::uint32_t>(divide.half);
            const int k = divide.k;
            for (std::size_t j = 0; j < lanes; ++j)
                out[j] = static_cast<unsigned char>((std::uint64_t{static_cast<std::uint32_t>(s[j] + half)} * m) >> k);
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
