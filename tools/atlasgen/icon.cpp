// The program icon: a desk globe on a turned wooden foot, drawn separately for each
// of the three sizes on the pixel grid, then put into a 256-colour palette of its own
// and into the standard 16 Windows colours.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "atlas.h"
#include "codec/ico.h"
#include "noise.h"

namespace atlas {

namespace {

// What a pixel is; both colour depths paint from these layers.
enum class Layer : std::uint8_t { Clear, Sea, Land, Ring, RingBack, Foot, Outline, WoodOutline };

struct Px {
    Layer layer = Layer::Clear;
    double light = 1.0;  // 0 dark .. 1 lit, for shading within a layer
    double gloss = 0.0;  // shine on the globe, 0..1
    double lon = 0, lat = 0;  // where on the globe, in degrees
    double grid = 0.0;   // 1 on a graticule line
};

// Geometry of one size, in pixels with the origin at the image's top-left corner.
struct Plan {
    int size = 0;
    double cx = 0, cy = 0, r = 0;  // the globe
    double ring_rx = 0, ring_ry = 0, ring_w = 0;
    double stem_hw = 0, stem_top = 0, stem_bottom = 0;
    double knob_hw = 0, knob_top = 0, knob_bottom = 0;
    double base_hw_top = 0, base_hw = 0, base_top = 0, base_bottom = 0;
    bool graticule = false, highlight = false;
};

constexpr Plan kPlans[] = {
    //  size   cx    cy     r    ring rx  ry   w   stem hw top bottom knob hw top bottom  base top hw  top  bottom grat  hl
    {48, 24.0, 20.0, 16.2, 20.6, 4.4, 2.8, 2.2, 35.0, 40.0, 4.2, 39.0, 41.5, 7.0, 11.5, 41.5, 46.0, true, true},
    {32, 16.0, 13.5, 10.8, 13.9, 2.9, 2.0, 1.6, 23.5, 27.0, 3.0, 26.0, 28.0, 4.6, 8.0, 27.8, 31.0, false, true},
    {16},  // drawn by hand: see kSixteen
};

// Land on the globe in longitude and latitude (degrees): two continents, one with a cape.
struct Blob { double lon, lat, rlon, rlat; };
constexpr Blob kLand[] = {
    {-38, 22, 34, 26}, {-18, -8, 16, 22}, {42, -18, 26, 30}, {30, 38, 14, 10},
};

bool on_land(double lon, double lat, bool detail, const Simplex2& n) {
    double best = -1e9;
    for (const auto& b : kLand) {
        const double u = (lon - b.lon) / b.rlon, v = (lat - b.lat) / b.rlat;
        best = std::max(best, 1.0 - std::sqrt(u * u + v * v));
    }
    if (detail) best += 0.18 * n.fbm(lon / 25.0, lat / 25.0, 3);
    return best > 0;
}

// One point of the drawing; the pixel takes the layer most of its 4 x 4 samples agree on.
Px classify(const Plan& p, double x, double y, const Simplex2& n) {
    const double dx = x - p.cx, dy = y - p.cy;
    const double rr = std::sqrt(dx * dx + dy * dy);
    const bool globe = rr < p.r;
    // The ring around the globe's middle, seen a little from above: an ellipse band.
    const double k = std::sqrt((dx / p.ring_rx) * (dx / p.ring_rx) + (dy / p.ring_ry) * (dy / p.ring_ry));
    const double gx = dx / (p.ring_rx * p.ring_rx), gy = dy / (p.ring_ry * p.ring_ry);
    const double ring_dist = k > 1e-9 ? std::fabs(k * k - 1.0) / (2.0 * std::sqrt(gx * gx + gy * gy) + 1e-9) : 1e9;
    // The front of the ring is nearer, so it is drawn wider than the back.
    const double ring_w = dy >= 0 ? p.ring_w : 0.6 * p.ring_w;
    const bool ring = ring_dist < ring_w / 2;
    if (ring && (dy >= 0 || !globe)) {
        // Front half lit from above, the back half (seen only beside the globe) in shadow.
        return {dy >= 0 ? Layer::Ring : Layer::RingBack, 0.55 + 0.45 * (1.0 - std::fabs(dx) / p.ring_rx), 0};
    }
    if (globe) {
        const double nx = dx / p.r, ny = dy / p.r, nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
        // Light from the upper left, in front.
        const double lx = -0.45, ly = -0.6, lz = 0.66;
        const double lambert = std::max(0.0, nx * lx + ny * ly + nz * lz);
        const double rz = 2 * lambert * nz - lz;  // reflection toward the viewer
        const double gloss = p.highlight ? std::pow(std::max(0.0, rz), 18.0) : 0.0;
        // Tilt the axis a little, as desk globes are.
        const double tilt = 0.35;
        const double ty = ny * std::cos(tilt) - nx * std::sin(tilt);
        const double tx = nx * std::cos(tilt) + ny * std::sin(tilt);
        const double lat = -std::asin(std::clamp(ty, -1.0, 1.0)) * 180 / M_PI;
        const double lon = std::atan2(tx, nz) * 180 / M_PI;
        const Layer layer = on_land(lon, lat, p.size >= 32, n) ? Layer::Land : Layer::Sea;
        return {layer, 0.30 + 0.70 * lambert, gloss, lon, lat};
    }
    // The turned foot: stem, a knob, and a wide base with a rounded shoulder.
    const double ax = std::fabs(x - p.cx);
    if (y >= p.stem_top && y < p.stem_bottom && ax < p.stem_hw) return {Layer::Foot, 1.0 - (x - p.cx + p.stem_hw) / (2 * p.stem_hw) * 0.6, 0};
    if (y >= p.knob_top && y < p.knob_bottom && ax < p.knob_hw) return {Layer::Foot, 1.0 - (x - p.cx + p.knob_hw) / (2 * p.knob_hw) * 0.6, 0};
    if (y >= p.base_top && y < p.base_bottom) {
        const double t = (y - p.base_top) / (p.base_bottom - p.base_top);
        const double hw = p.base_hw_top + (p.base_hw - p.base_hw_top) * std::sqrt(std::min(1.0, t * 1.6));
        if (ax < hw) return {Layer::Foot, 1.0 - (x - p.cx + hw) / (2 * hw) * 0.7, 0};
    }
    return {};
}

// At 16 pixels a computed drawing turns to mush, so this size is set pixel by pixel:
// k globe outline, s S h sea (mid, shade, light), g G land, w W ring (front, back),
// f F foot (mid, light), d wood outline.
constexpr const char* kSixteen[16] = {
    ".....kkkkk......",
    "....khsggSk.....",
    "...khsgggsSk....",
    "...ksggGgsSk....",
    "..kssggGsssSk...",
    "W.ksssssssSSk.W.",
    "wwwwwwwwwwwwwww.",
    "...kssssgGSk....",
    "...kSsggGGSk....",
    "....kSSGGSk.....",
    ".....kkkkk......",
    "......dfd.......",
    ".....dFffd......",
    "....dFFfffd.....",
    "...dFFfffffd....",
    "...ddddddddd....",
};

std::vector<Px> sixteen() {
    std::vector<Px> out;
    for (const char* row : kSixteen)
        for (int x = 0; x < 16; ++x) switch (row[x]) {
                case 'k': out.push_back({Layer::Outline}); break;
                case 's': out.push_back({Layer::Sea, 0.70}); break;
                case 'S': out.push_back({Layer::Sea, 0.30}); break;
                case 'h': out.push_back({Layer::Sea, 1.00, 0.25}); break;
                case 'g': out.push_back({Layer::Land, 0.85}); break;
                case 'G': out.push_back({Layer::Land, 0.40}); break;
                case 'w': out.push_back({Layer::Ring, 1.00}); break;
                case 'W': out.push_back({Layer::RingBack}); break;
                case 'f': out.push_back({Layer::Foot, 0.45}); break;
                case 'F': out.push_back({Layer::Foot, 0.90}); break;
                case 'd': out.push_back({Layer::WoodOutline}); break;
                default: out.push_back({}); break;
            }
    return out;
}

std::vector<Px> draw(const Plan& p) {
    if (p.size == 16) return sixteen();
    const Simplex2 n(0x610BE);
    const int s = p.size;
    std::vector<Px> out(static_cast<std::size_t>(s) * s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            std::map<Layer, int> votes;
            std::vector<std::pair<double, Px>> samples;  // by distance from the pixel's centre
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const Px q = classify(p, x + (i + 0.5) / 4, y + (j + 0.5) / 4, n);
                    ++votes[q.layer];
                    samples.emplace_back(std::abs(i - 1.5) + std::abs(j - 1.5) + 0.01 * (4 * j + i), q);
                }
            Layer best = Layer::Clear;
            int most = -1;
            for (auto [layer, count] : votes)
                if (count > most) { best = layer; most = count; }
            // The ring is thin: it wins a pixel it covers a good part of, so it never breaks up.
            for (Layer thin : {Layer::RingBack, Layer::Ring})
                if (votes[thin] >= 6) best = thin;
            std::sort(samples.begin(), samples.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            Px centre{};
            for (const auto& [d, q] : samples)
                if (q.layer == best) { centre = q; break; }
            out[static_cast<std::size_t>(y) * s + x] = centre;
        }
    // A hint of graticule: a pixel lies on a line where a meridian or parallel passes
    // between it and its right or lower neighbour, which keeps every line 1 px wide.
    if (p.graticule) {
        auto globe = [&](int x, int y) {
            if (x >= s || y >= s) return false;
            const Layer l = out[static_cast<std::size_t>(y) * s + x].layer;
            return l == Layer::Sea || l == Layer::Land;
        };
        auto band = [](double v, double step) { return std::floor(v / step); };
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                if (!globe(x, y)) continue;
                auto& px = out[static_cast<std::size_t>(y) * s + x];
                for (auto [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
                    if (!globe(nx, ny)) continue;
                    const auto& q = out[static_cast<std::size_t>(ny) * s + nx];
                    if (band(px.lon + 15.0, 45.0) != band(q.lon + 15.0, 45.0) ||
                        band(px.lat + 20.0, 40.0) != band(q.lat + 20.0, 40.0))
                        px.grid = 1.0;
                }
            }
    }
    // A 1-px dark outline wherever the drawing meets the transparent ground.
    auto clear = [&](int x, int y) {
        return x < 0 || y < 0 || x >= s || y >= s || out[static_cast<std::size_t>(y) * s + x].layer == Layer::Clear;
    };
    std::vector<Px> lined = out;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            auto& px = lined[static_cast<std::size_t>(y) * s + x];
            if (px.layer == Layer::Clear) continue;
            if (clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1)) {
                const bool wood = px.layer == Layer::Foot || px.layer == Layer::Ring || px.layer == Layer::RingBack;
                px.layer = wood ? Layer::WoodOutline : Layer::Outline;
            }
        }
    return lined;
}

struct Rgb { double r, g, b; };
Rgb scale(Rgb c, double k) { return {c.r * k, c.g * k, c.b * k}; }
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

std::uint32_t rgb24(Rgb c) {
    auto ch = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0l, 255l)); };
    return ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}

// The 256-colour rendering: full shading in wood browns and globe blues and greens.
std::uint32_t true_colour(const Px& px) {
    const Rgb sea{46, 104, 196}, land{70, 150, 62}, grid{120, 170, 230}, wood{156, 98, 46},
        wood_back{104, 62, 30}, globe_line{18, 30, 66}, wood_line{58, 34, 16};
    Rgb c{};
    switch (px.layer) {
        case Layer::Clear: return 0;
        case Layer::Sea: c = scale(sea, 0.35 + 0.8 * px.light); break;
        case Layer::Land: c = scale(land, 0.35 + 0.8 * px.light); break;
        case Layer::Ring: c = scale(wood, 0.7 + 0.5 * px.light); break;
        case Layer::RingBack: c = wood_back; break;
        case Layer::Foot: c = scale(wood, 0.6 + 0.55 * px.light); break;
        case Layer::Outline: c = globe_line; break;
        case Layer::WoodOutline: c = wood_line; break;
    }
    if (px.layer == Layer::Sea || px.layer == Layer::Land) c = mix(c, scale(grid, 0.35 + 0.8 * px.light), 0.35 * px.grid);
    c = mix(c, {255, 255, 255}, std::clamp(px.gloss, 0.0, 0.85));
    return rgb24(c);
}

// The standard 16 Windows colours in their usual order.
constexpr std::array<std::uint32_t, 16> kVga = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
enum Vga : std::uint8_t { Black = 0, Maroon, Green, Olive, Navy, Purple, Teal, Silver, Grey, Red, Lime, Yellow, Blue, Fuchsia, Aqua, White };

// The 16-colour rendering: each layer picks its colours, with no dithering.
std::uint8_t vga_index(const Px& px) {
    switch (px.layer) {
        case Layer::Clear: return Black;
        // The shine and the graticule are whole-pixel marks here: no dithering.
        case Layer::Sea:
            if (px.gloss > 0.45) return px.gloss > 0.8 ? White : Aqua;
            return px.light < 0.45 || px.grid > 0.5 ? Navy : Blue;
        case Layer::Land:
            if (px.gloss > 0.8) return White;
            return px.light > 0.62 && px.grid <= 0.5 ? Lime : Green;
        case Layer::Ring: return Yellow;
        case Layer::RingBack: return Olive;
        case Layer::Foot: return px.light > 0.7 ? Yellow : Olive;
        case Layer::Outline: return Black;
        case Layer::WoodOutline: return Black;
    }
    return Black;
}

// Median cut with deterministic ties: boxes split at the median of their widest channel,
// colours ordered by value, so the same pixels always give the same palette.
std::vector<std::uint32_t> median_cut(const std::map<std::uint32_t, int>& counts, std::size_t slots) {
    std::vector<std::vector<std::uint32_t>> boxes;
    boxes.emplace_back();
    for (auto [c, _] : counts) boxes.back().push_back(c);
    auto channel = [](std::uint32_t c, int ch) { return static_cast<int>((c >> (16 - 8 * ch)) & 0xFF); };
    while (boxes.size() < slots) {
        std::size_t pick = boxes.size();
        int pick_range = 0, pick_ch = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].size() < 2) continue;
            for (int ch = 0; ch < 3; ++ch) {
                int lo = 255, hi = 0;
                for (auto c : boxes[i]) { lo = std::min(lo, channel(c, ch)); hi = std::max(hi, channel(c, ch)); }
                if (hi - lo > pick_range) { pick_range = hi - lo; pick = i; pick_ch = ch; }
            }
        }
        if (pick == boxes.size()) break;
        auto box = std::move(boxes[pick]);
        std::stable_sort(box.begin(), box.end(), [&](auto a, auto b) {
            return channel(a, pick_ch) != channel(b, pick_ch) ? channel(a, pick_ch) < channel(b, pick_ch) : a < b;
        });
        const std::size_t half = box.size() / 2;
        boxes[pick].assign(box.begin(), box.begin() + static_cast<std::ptrdiff_t>(half));
        boxes.emplace_back(box.begin() + static_cast<std::ptrdiff_t>(half), box.end());
    }
    std::vector<std::uint32_t> out;
    for (const auto& box : boxes) {
        double r = 0, g = 0, b = 0, w = 0;
        for (auto c : box) {
            const double k = counts.at(c);
            r += k * channel(c, 0); g += k * channel(c, 1); b += k * channel(c, 2); w += k;
        }
        out.push_back(rgb24({r / w, g / w, b / w}));
    }
    return out;
}

codec::IcoSource eight_bit(const Plan& p, const std::vector<Px>& px) {
    codec::IcoSource src;
    src.size = p.size;
    src.bits = 8;
    const std::size_t n = px.size();
    src.index.assign(n, 0);
    src.transparent.assign(n, false);
    std::vector<std::uint32_t> colour(n);
    std::map<std::uint32_t, int> counts;
    for (std::size_t i = 0; i < n; ++i) {
        src.transparent[i] = px[i].layer == Layer::Clear;
        colour[i] = true_colour(px[i]);
        if (!src.transparent[i]) ++counts[colour[i]];
    }
    // Entry 0 is black, under every transparent pixel; the rest are the drawing's colours.
    std::vector<std::uint32_t> used;
    counts.erase(0);
    if (counts.size() <= 255) {
        for (auto [c, _] : counts) used.push_back(c);
    } else {
        used = median_cut(counts, 255);
    }
    src.palette.assign(256, 0);
    std::copy(used.begin(), used.end(), src.palette.begin() + 1);
    for (std::size_t i = 0; i < n; ++i) {
        if (src.transparent[i]) continue;
        int best = 1;
        long best_d = -1;
        for (std::size_t k = 1; k <= used.size(); ++k) {
            const auto a = colour[i], b = src.palette[k];
            long d = 0;
            for (int sh : {16, 8, 0}) {
                const long e = static_cast<long>((a >> sh) & 0xFF) - static_cast<long>((b >> sh) & 0xFF);
                d += e * e;
            }
            if (best_d < 0 || d < best_d) { best_d = d; best = static_cast<int>(k); }
        }
        src.index[i] = static_cast<std::uint8_t>(best);
    }
    return src;
}

codec::IcoSource four_bit(const Plan& p, const std::vector<Px>& px) {
    codec::IcoSource src;
    src.size = p.size;
    src.bits = 4;
    src.palette.assign(kVga.begin(), kVga.end());
    for (const auto& q : px) {
        src.transparent.push_back(q.layer == Layer::Clear);
        src.index.push_back(vga_index(q));
    }
    return src;
}

}  // namespace

std::vector<std::uint8_t> render_icon() {
    std::vector<codec::IcoSource> images;
    std::map<int, std::vector<Px>> drawn;
    for (const auto& p : kPlans) drawn[p.size] = draw(p);
    // The order Windows shells expect for this file: 256-colour 48, 32, 16, then 16-colour 32, 16, 48.
    for (int s : {48, 32, 16})
        for (const auto& p : kPlans)
            if (p.size == s) images.push_back(eight_bit(p, drawn[s]));
    for (int s : {32, 16, 48})
        for (const auto& p : kPlans)
            if (p.size == s) images.push_back(four_bit(p, drawn[s]));
    return codec::encode_ico(images);
}

}  // namespace atlas
