// The 20 region views: the world drawn once as a 940 x 800 shaded terrain raster,
// cut into the 16 sub-quarter tiles and, shrunk 2 x 2, into the 4 main-window quarters.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "atlas.h"
#include "noise.h"
#include "rows.h"

namespace atlas {

namespace {

struct Rgb { double r, g, b; };

Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Sea keeps B >= max(R, G) + 30 and land B <= G, so a test can tell them apart by colour.
constexpr Rgb kDeepSea{24, 32, 64}, kOpenSea{48, 64, 127};
constexpr Rgb kShelf[3] = {{48, 120, 160}, {48, 100, 150}, {48, 80, 140}};  // nearest the coast first
constexpr Rgb kBeach{160, 144, 119}, kLowland{136, 170, 85}, kForest{103, 148, 89}, kDarkForest{68, 136, 85},
    kHills{136, 153, 119}, kRock{136, 136, 136}, kDarkRock{85, 85, 85};
constexpr Rgb kTownInk{52, 40, 30}, kTownHalo{236, 228, 204};

constexpr int W = kWorldWidth, H = kWorldHeight;

std::uint32_t pack(Rgb c) {
    auto ch = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0l, 255l)); };
    return 0xFF000000u | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}

// Sea colour from the depth, given as distance from the coast in world pixels:
// three shelf bands that follow the coast, then a smooth fall to the deep.
Rgb sea_colour(double h) {
    const double dist = -45.0 * std::log1p(h);  // inverse of the sea floor's profile in world.cpp
    if (dist < 3.0) return kShelf[0];
    if (dist < 7.0) return kShelf[1];
    if (dist < 12.0) return kShelf[2];
    const double t = std::clamp((dist - 12.0) / 95.0, 0.0, 1.0);
    return mix(kOpenSea, kDeepSea, std::sqrt(t));
}

Rgb land_colour(const World::Sample& s) {
    Rgb c = kLowland;
    c = mix(c, kHills, smoothstep(0.17, 0.27, s.height));
    const double woods = s.forest * (1.0 - smoothstep(0.3, 0.5, s.height));
    c = mix(c, kForest, smoothstep(0.40, 0.55, woods));
    c = mix(c, kDarkForest, smoothstep(0.68, 0.90, woods));
    c = mix(c, kRock, smoothstep(0.30, 0.48, s.height) * smoothstep(0.25, 0.45, s.ridge));
    c = mix(c, kDarkRock, 0.8 * smoothstep(0.66, 1.0, s.height));
    c = mix(c, kBeach, (1.0 - smoothstep(0.010, 0.022, s.height)) * (1.0 - smoothstep(0.05, 0.15, s.ridge)));
    return c;
}

struct Grid {
    std::vector<World::Sample> s;
    const World::Sample& at(int x, int y) const { return s[static_cast<std::size_t>(y) * W + x]; }
};

Grid sample_world(const World& world) {
    Grid g;
    g.s.resize(static_cast<std::size_t>(W) * H);
    for_rows(H, [&](int y) {
        for (int x = 0; x < W; ++x) g.s[static_cast<std::size_t>(y) * W + x] = world.sample(x + 0.5, y + 0.5);
    });
    return g;
}

// Horn's slopes on heights blurred by about a pixel, light from the north-west at 45 degrees.
std::vector<double> hillshade(const Grid& g) {
    constexpr double kExaggerate = 32.0;  // world heights run 0..1; this makes the ranges read
    std::vector<double> z(static_cast<std::size_t>(W) * H), blurred(z.size()), shade(z.size(), 1.0);
    for (std::size_t i = 0; i < z.size(); ++i) z[i] = std::max(0.0, g.s[i].height) * kExaggerate;
    auto Z = [&](const std::vector<double>& v, int x, int y) {
        return v[static_cast<std::size_t>(std::clamp(y, 0, H - 1)) * W + std::clamp(x, 0, W - 1)];
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) sum += (dx ? 1 : 2) * (dy ? 1 : 2) * Z(z, x + dx, y + dy);
            blurred[static_cast<std::size_t>(y) * W + x] = sum / 16.0;
        }
    const double lx = -0.5, ly = -0.5, lz = std::sqrt(0.5);  // azimuth 315, altitude 45; y runs south
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double a = Z(blurred, x - 1, y - 1), b = Z(blurred, x, y - 1), c = Z(blurred, x + 1, y - 1);
            const double d = Z(blurred, x - 1, y), f = Z(blurred, x + 1, y);
            const double gg = Z(blurred, x - 1, y + 1), h = Z(blurred, x, y + 1), i = Z(blurred, x + 1, y + 1);
            const double dzdx = ((c + 2 * f + i) - (a + 2 * d + gg)) / 8.0;
            const double dzdy = ((gg + 2 * h + i) - (a + 2 * b + c)) / 8.0;
            const double n = std::sqrt(dzdx * dzdx + dzdy * dzdy + 1.0);
            shade[static_cast<std::size_t>(y) * W + x] = std::max(0.0, (-dzdx * lx - dzdy * ly + lz) / n);
        }
    return shade;
}

codec::Image blank(int w, int h) { return {w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)}; }

codec::Image crop(const codec::Image& src, int x0, int y0, int w, int h) {
    auto out = blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.px[static_cast<std::size_t>(y) * w + x] = src.at(x0 + x, y0 + y);
    return out;
}

// 2 x 2 box shrink, rounding halves up, channel by channel.
codec::Image shrink2(const codec::Image& src) {
    auto out = blank(src.width / 2, src.height / 2);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const std::uint32_t p[4] = {src.at(2 * x, 2 * y), src.at(2 * x + 1, 2 * y), src.at(2 * x, 2 * y + 1),
                                        src.at(2 * x + 1, 2 * y + 1)};
            std::uint32_t v = 0xFF000000u;
            for (int sh : {16, 8, 0}) {
                std::uint32_t sum = 2;
                for (auto q : p) sum += (q >> sh) & 0xFF;
                v |= (sum / 4) << sh;
            }
            out.px[static_cast<std::size_t>(y) * out.width + x] = v;
        }
    return out;
}

// A town: a 3 x 3 dark square in a 1-px light halo, on whole pixels and never smoothed.
void mark_town(codec::Image& img, int cx, int cy) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int x = cx + dx, y = cy + dy;
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            const bool ink = std::abs(dx) <= 1 && std::abs(dy) <= 1;
            img.px[static_cast<std::size_t>(y) * img.width + x] = pack(ink ? kTownInk : kTownHalo);
        }
}

const char* const kQuarter[4] = {"NW", "NE", "SW", "SE"};

}  // namespace

codec::Image render_terrain(const World& world) {
    const Grid g = sample_world(world);
    const auto shade = hillshade(g);
    auto img = blank(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const auto& s = g.at(x, y);
            const std::size_t i = static_cast<std::size_t>(y) * W + x;
            if (s.height <= 0) {
                img.px[i] = pack(sea_colour(s.height));
                continue;
            }
            Rgb c = land_colour(s);
            const double k = 0.25 + 0.75 * shade[i];
            c = {c.r * k, c.g * k, c.b * k};
            // The coast line: land pixels that touch the sea, darkened on the land side.
            const bool coast = (x > 0 && g.at(x - 1, y).height <= 0) || (x < W - 1 && g.at(x + 1, y).height <= 0) ||
                               (y > 0 && g.at(x, y - 1).height <= 0) || (y < H - 1 && g.at(x, y + 1).height <= 0);
            if (coast) c = {c.r * 0.62, c.g * 0.62, c.b * 0.62};
            img.px[i] = pack(c);
        }
    return img;
}

std::vector<NamedImage> render_region_views(const World& world) {
    const codec::Image raster = render_terrain(world);

    // Sub-quarters: native tiles with the towns marked at world scale.
    codec::Image marked = raster;
    for (const auto& t : world.towns()) mark_town(marked, t.x, t.y);
    // The quarters: the whole raster shrunk first (tile edges at 235 and 705 are odd), towns after.
    codec::Image half = shrink2(raster);
    for (const auto& t : world.towns()) mark_town(half, t.x / 2, t.y / 2);

    std::vector<NamedImage> out;
    for (int q = 0; q < 4; ++q) {
        const int qx = q % 2, qy = q / 2;
        for (int s = 0; s < 4; ++s) {
            const int sx = s % 2, sy = s / 2;
            out.push_back({std::string("frm") + kQuarter[q] + "-img" + kQuarter[q] + kQuarter[s] + ".bmp",
                           crop(marked, qx * 470 + sx * 235, qy * 400 + sy * 200, 235, 200)});
        }
        out.push_back({std::string("frmMain-img") + kQuarter[q] + ".bmp", crop(half, qx * 235, qy * 200, 235, 200)});
    }
    return out;
}

}  // namespace atlas
