// Treasure-map drawings: the 26 map-page pictures, each a zoomed-in piece of one sub-quarter
// in ink on parchment. plan_treasure_maps() fixes every map's area, spots and legend, and
// render_map() draws one plan, both from the World alone. Rows: map_table.h; stages: maps.cpp.
#pragma once

#include <string>
#include <vector>

#include "tools/atlasgen/atlas.h"

namespace atlas::maps {

struct PxRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct Spot {
    double wx, wy;  // world pixels
    double px, py;  // picture pixels, the centre of the X
};

struct MapPlan {
    std::string file;      // "<window>-<control>.bmp"
    std::string region;    // sub-quarter code, e.g. "NWSE"
    int width = 0, height = 0;
    double wx0 = 0, wy0 = 0;  // world position of the picture's top-left corner
    double zoom = 1;          // picture pixels per world pixel
    std::vector<Spot> spots;                // spot i carries number i + 1
    std::vector<std::string> entries;       // one legend entry per spot: "7  41°12'N 17°05'W"
    std::vector<PxRect> legend_lines;       // every printed legend line; one entry may take two
    PxRect legend_box;                      // all legend lines with their halo
    PxRect bare;                            // must hold parchment ground only (empty if none)
    int edge_band = 0;                      // width of the darkened border
    int top_band = 0;                       // the same along the top edge, where it may differ

    double world_x(double px) const { return wx0 + px / zoom; }
    double world_y(double py) const { return wy0 + py / zoom; }
    double world_w() const { return width / zoom; }
    double world_h() const { return height / zoom; }
};

// The world centre (470, 400) is 0°0'; one world pixel is ten minutes; north up, east right.
std::string format_position(double wx, double wy);  // "41°12'N 17°05'W"

// World rectangle of a sub-quarter code such as "SWNE": x0, y0, x1, y1.
struct WorldRect { double x0, y0, x1, y1; };
WorldRect subquarter_rect(const std::string& code);

std::vector<MapPlan> plan_treasure_maps(const World& world);
codec::Image render_map(const World& world, const MapPlan& plan);
codec::Image render_parchment(const MapPlan& plan);  // the bare ground that render_map starts from

}  // namespace atlas::maps
