// atlasgen: draws every picture of the atlas from one world model.
// world.cpp holds the model; terrain.cpp the 20 region views; maps.cpp and its map_*
// stages the 26 treasure-map drawings; icon.cpp the program icon; main.cpp writes assets/.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codec/image.h"

namespace atlas {

// World pixels: the scale of the quarter windows. x runs east, y runs south.
// Pixel (i, j) of a sub-quarter view shows the world at its centre, (i + 0.5, j + 0.5).
constexpr int kWorldWidth = 940;
constexpr int kWorldHeight = 800;

struct Town {
    int x, y;         // world pixels
    bool settlement;  // a cluster of houses rather than a single town mark
};

class World {
public:
    World();  // deterministic: a fixed seed, no outside input

    // Continuous height at a world position; sea below 0, land above.
    // Treasure maps sample it at 4-10x zoom, so it must stay smooth between pixels.
    double height(double x, double y) const;
    bool is_land(double x, double y) const { return height(x, y) > 0.0; }

    // 0..1: how strongly a mountain range stands here.
    double ridge(double x, double y) const;
    // 0..1: forest cover on land.
    double forest(double x, double y) const;

    const std::vector<Town>& towns() const;

    // All three at once, for callers that need them per pixel (one evaluation, not three).
    struct Sample { double height, ridge, forest; };
    Sample sample(double x, double y) const;

private:
    struct Impl;
    std::shared_ptr<const Impl> impl_;
};

struct NamedImage {
    std::string file;  // "<window>-<control>.bmp", e.g. "frmNW-imgNWNE.bmp"
    codec::Image image;
};

std::vector<NamedImage> render_region_views(const World& world);   // 20: 16 tiles + 4 quarters
codec::Image render_terrain(const World& world);  // the whole 940 x 800 raster, before town marks
std::vector<NamedImage> render_treasure_maps(const World& world);  // 26 drawings
std::vector<std::uint8_t> render_icon();                           // program.ico, 10,134 bytes

}  // namespace atlas
