// Area-averaging resampler in exact integer arithmetic, so every build (Linux, Windows,
// the picture generator) scales a picture to the same bytes.
#include "codec/resample.h"

#include <cstdint>

namespace codec {
namespace {

// One source pixel's share of one destination pixel along an axis.
struct Tap {
    int src;
    std::uint64_t weight;
};

// Measured in units where a source pixel is `dst` long and a destination pixel `src` long,
// every overlap is a whole number and each destination pixel's weights add up to `src`.
struct Axis {
    std::vector<std::size_t> first; // taps of destination d: first[d] .. first[d + 1]
    std::vector<Tap> taps;
};

Axis make_axis(int src, int dst) {
    Axis a;
    a.first.reserve(static_cast<std::size_t>(dst) + 1);
    const std::uint64_t s = static_cast<std::uint64_t>(src), d = static_cast<std::uint64_t>(dst);
    for (std::uint64_t o = 0; o < d; ++o) {
        a.first.push_back(a.taps.size());
        const std::uint64_t lo = o * s, hi = (o + 1) * s; // destination pixel's span
        for (std::uint64_t i = lo / d; i < s && i * d < hi; ++i) {
            const std::uint64_t from = i * d > lo ? i * d : lo;
            const std::uint64_t to = (i + 1) * d < hi ? (i + 1) * d : hi;
            if (to > from) a.taps.push_back({static_cast<int>(i), to - from});
        }
    }
    a.first.push_back(a.taps.size());
    return a;
}

} // namespace

Image resample_area(const Image& src, int width, int height) {
    if (width < 1 || height < 1 || src.width < 1 || src.height < 1 ||
        src.px.size() != static_cast<std::size_t>(src.width) * static_cast<std::size_t>(src.height))
        return {};
    if (width == src.width && height == src.height) return src;

    const Axis ax = make_axis(src.width, width), ay = make_axis(src.height, height);
    const std::size_t sw = static_cast<std::size_t>(src.width), sh = static_cast<std::size_t>(src.height);
    const std::size_t dw = static_cast<std::size_t>(width), dh = static_cast<std::size_t>(height);

    // Horizontal pass keeps exact weighted sums (at most 255 * source width per channel);
    // rounding happens once, after the vertical pass.
    std::vector<std::uint64_t> across(dw * sh * 4, 0);
    for (std::size_t y = 0; y < sh; ++y) {
        const std::uint32_t* row = src.px.data() + y * sw;
        std::uint64_t* out = across.data() + y * dw * 4;
        for (std::size_t x = 0; x < dw; ++x, out += 4)
            for (std::size_t t = ax.first[x]; t < ax.first[x + 1]; ++t) {
                const std::uint32_t p = row[ax.taps[t].src];
                const std::uint64_t w = ax.taps[t].weight;
                for (int c = 0; c < 4; ++c) out[c] += w * ((p >> (8 * c)) & 0xFF);
            }
    }

    const std::uint64_t total = static_cast<std::uint64_t>(src.width) * static_cast<std::uint64_t>(src.height);
    Image img;
    img.width = width;
    img.height = height;
    img.px.resize(dw * dh);
    for (std::size_t y = 0; y < dh; ++y)
        for (std::size_t x = 0; x < dw; ++x) {
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (std::size_t t = ay.first[y]; t < ay.first[y + 1]; ++t) {
                const std::uint64_t* in = across.data() + (static_cast<std::size_t>(ay.taps[t].src) * dw + x) * 4;
                for (int c = 0; c < 4; ++c) sum[c] += ay.taps[t].weight * in[c];
            }
            std::uint32_t p = 0;
            for (int c = 0; c < 4; ++c) p |= static_cast<std::uint32_t>((sum[c] + total / 2) / total) << (8 * c);
            img.px[y * dw + x] = p;
        }
    return img;
}

} // namespace codec
