// The treasure maps' stages and what they hand each other, in the order a map meets
// them. maps.cpp runs them for each row of map_table.h: start reading there.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <QVector>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/atlasgen/map_table.h"
#include "tools/atlasgen/maps.h"
#include "tools/atlasgen/noise.h"
#include "tools/atlasgen/rows.h"

namespace atlas::maps {

// ---------------------------------------------------------------------------------------
// Shared by every stage.

// The art direction's colours: the parchment, the warm brown its stains and edges
// darken toward, sepia-black ink for lines and text, brown hatching, red spot marks.
inline constexpr QColor kParchment{233, 216, 174};
inline constexpr QColor kWarmBrown{120, 84, 48};
inline constexpr QColor kInk{59, 42, 26};
inline constexpr QColor kHatch{74, 50, 34};
inline constexpr QColor kRed{139, 42, 30};

// The maps draw their whole numbers by remainder, next() % n: below() would pick other
// numbers and move every glyph and spot of the committed drawings.
template <class T>
void shuffle(std::vector<T>& v, SplitMix64& rng) {
    for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[rng.next() % i]);
}

// A noise field of one picture's own: the salt tells its fields apart.
inline Simplex2 map_noise(const MapPlan& plan, std::uint64_t salt) {
    return Simplex2(seed_of(plan.file) ^ salt, Simplex2::kMapLattice);
}

// ---------------------------------------------------------------------------------------
// The legend's layout (map_legend.cpp): text size, the darkened bands it keeps off,
// where its box stands and where each line goes.

int edge_band(const Row& r);
int top_band(const Row& r);

struct LegendLayout {
    int px = 11, step = 14, ascent = 10;
    int num_w = 0, lat_w = 0, lon_w = 0, gap = 0, space = 0;
    int col_w = 0;  // one column's width
    int cols = 1;
    std::vector<int> col_of;   // per entry
    std::vector<int> line_of;  // per entry, first line within its column
    int lines_per_col = 0;
    int box_w = 0, box_h = 0;
    int top_offset = 0;  // first row of ink below a line's top
};

constexpr int kLegendPad = 3;

LegendLayout legend_layout(const Row& r);
PxRect legend_box(const Row& r, const LegendLayout& L);
std::vector<PxRect> legend_lines(const Row& r, const LegendLayout& L, const PxRect& box);
// The area the drawing keeps free of map ink around the legend.
PxRect legend_clear(const MapPlan& plan, const Row& r);

// ---------------------------------------------------------------------------------------
// Placement (map_placement.cpp): where in its sub-quarter each map lies, and how near.

// A sub-quarter sampled every half world pixel, with its islands and landmasses: the
// ground that every candidate area is scored on.
struct RegionRaster {
    WorldRect rect;
    int w, h;
    double step;
    std::vector<float> height, ridge, forest;
    std::vector<int> comp;           // land component id, -1 for sea
    std::vector<std::array<int, 5>> comps;  // x0, y0, x1, y1 (raster cells), area
};

using RasterCache = std::map<std::string, RegionRaster>;  // one per sub-quarter, for one World

RegionRaster raster_region(const World& world, const std::string& code);
// Sets the plan's corner and zoom: the best-scored area, away from the earlier maps of its sub-quarter.
void choose_area(const World& world, const Row& r, const RegionRaster& R, const std::vector<MapPlan>& earlier, MapPlan& plan);

// ---------------------------------------------------------------------------------------
// Tracing (map_tracing.cpp): the World sampled on the picture grid, and the lines
// traced from it, smoothed and given a hand's wobble.

// Fields sampled on the picture grid, padded so lines run on past the picture's edge.
constexpr int kPad = 14;

struct Field {
    int w = 0, h = 0;  // padded size; sample (i, j) is picture pixel centre (i - kPad + 0.5, j - kPad + 0.5)
    std::vector<float> height, sd, sea_dist, ridge, forest;
    float at(const std::vector<float>& f, double px, double py) const {
        const int i = std::clamp(int(std::floor(px)) + kPad, 0, w - 1), j = std::clamp(int(std::floor(py)) + kPad, 0, h - 1);
        return f[std::size_t(j) * w + i];
    }
    bool land(double px, double py) const { return at(height, px, py) > 0; }
};

Field sample_field(const World& world, const MapPlan& plan);

using Poly = std::vector<QPointF>;
struct Contour { Poly pts; bool closed; };

std::vector<Contour> trace(const std::vector<float>& v, int w, int h, float level);
Poly chaikin(const Poly& p, bool closed, int passes);
Poly jitter(const Poly& p, const Simplex2& noise, double amp, double phase);
QPainterPath path_of(const Poly& p, bool closed);

// ---------------------------------------------------------------------------------------
// The design (map_design.cpp): where each glyph stands, then the spots, clear of them.

struct Design {
    std::vector<QPointF> mountains;  // base centres
    std::vector<double> mountain_w;
    std::vector<QPointF> trees;
    std::vector<QPointF> waves;  // little wave marks on open sea
    std::vector<QPointF> hills;  // low mounds where the land rises without a range
    std::vector<QPointF> houses;
    QPointF building{-1, -1};
    QPointF compass{-1, -1};
    double compass_r = 0;
};

Design design_map(const World& world, const MapPlan& plan, const Row& r, const Field& f);
std::vector<Spot> place_spots(const MapPlan& plan, const Row& r, const Field& f, const Design& d);

// ---------------------------------------------------------------------------------------
// Drawing (map_drawing.cpp, map_ink.cpp): parchment, then the ink, then the text.

// A spot number's place: the left end of its baseline, and the box its digits fill.
struct NumberPlace { QPoint pen; QRect digits; };

QImage parchment(const MapPlan& plan, const Row& r);
void wash_sea(QImage& img, const MapPlan& plan, const Field& f);
// All the map's ink on a transparent layer, without the small glyphs a number would cut.
QImage ink_layer(const MapPlan& plan, const Row& r, const Field& f, const Design& d, const Simplex2& wobble,
                 const std::vector<NumberPlace>& numbers);
std::vector<NumberPlace> number_places(const MapPlan& plan, const Row& r, const QImage& ink);
void wipe_ink(QImage& ink, const MapPlan& plan, const Row& r, const std::vector<NumberPlace>& numbers);
void draw_text(QImage& img, const MapPlan& plan, const Row& r, const Simplex2& wobble, const std::vector<NumberPlace>& numbers);
void paint_over(QImage& img, const QImage& layer);
codec::Image to_codec(const QImage& img);

// ---------------------------------------------------------------------------------------
// Text (map_text.cpp): fonts loaded from the Debian font files, lines set on whole pixels.

void ensure_gui();  // fonts and text need a QGuiApplication; the tests call in without one

struct Fonts {
    QRawFont text;   // legend
    QRawFont bold;   // spot numbers
    QRawFont serif;  // the compass N
};

Fonts fonts_at(int px);

// One line of text laid out on whole pixels; x positions are relative to the pen start.
struct Line {
    QVector<quint32> glyphs;
    QVector<QPointF> pos;
    int advance = 0;
};

Line shape(const QRawFont& font, const QString& s);
void draw_line(QPainter& p, const QRawFont& font, const Line& line, int x, int baseline);
void halo_text(QPainter& p, const QRawFont& font, const Line& line, int x, int baseline, const QColor& ink);

std::string lat_of(double wy);  // "41°12'N"
std::string lon_of(double wx);  // "17°05'W"

}  // namespace atlas::maps
