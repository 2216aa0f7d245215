// The generator: the two levels of region views agree, coasts run on across every
// join, each view shows what its description says, and the output never changes
// between runs or from what is committed in assets/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "codec/bmp.h"
#include "helpers.h"
#include "tools/atlasgen/atlas.h"

using namespace worldtest;

namespace {

struct Rendered {
    atlas::World world;
    std::map<std::string, codec::Image> views;  // by file name
};

// The function-local static builds one World and renders every region view on the first call only;
// every later call, and so every test here, shares that single render, and C++ runs the
// initialiser once even if tests call in from several threads.
const Rendered& rendered() {
    static const Rendered r = [] {
        Rendered out;
        // Each image is moved into the map under its file name; if two views had the same file
        // name, the later one would replace the earlier.
        for (auto& v : atlas::render_region_views(out.world)) out.views[v.file] = std::move(v.image);
        return out;
    }();
    return r;
}

// Two-letter codes are quarters shown in the main window, so "NW" becomes "frmMain-imgNW.bmp";
// four-letter codes are sub-quarters named after their quarter, so "SWNE" becomes
// "frmSW-imgSWNE.bmp". An unknown file makes .at throw, which gtest reports as a failure of the
// calling test.
const codec::Image& view(const std::string& code) {
    const std::string file = code.size() == 2 ? "frmMain-img" + code + ".bmp"
                                              : "frm" + code.substr(0, 2) + "-img" + code + ".bmp";
    return rendered().views.at(file);
}

// The same four letters in this order name both the quarter and the sub-quarter within it.
const char* const kQuarters[] = {"NW", "NE", "SW", "SE"};

// The 16 sub-quarter views put back together: 940 x 800, town marks included.
codec::Image stitched() {
    // Each sub-quarter view is 235 x 200 and is copied to the offset region(code) gives, so the 4
    // x 4 grid fills 940 x 800; pixels are row-major at y * 940 + x. The image is rebuilt on every
    // call, not cached.
    codec::Image out{940, 800, std::vector<std::uint32_t>(940 * 800)};
    for (auto q : kQuarters)
        for (auto s : kQuarters) {
            const std::string code = std::string(q) + s;
            const auto r = region(code);
            const auto& v = view(code);
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 235; ++x) out.px[static_cast<std::size_t>(r.y + y) * 940 + r.x + x] = v.at(x, y);
        }
    return out;
}

// Land components of one view (4-connected), with what the checks ask about them.
struct Component {
    // Mins start huge and maxes at -1, so the first pixel of a fill sets all four bounds.
    int area = 0, minx = 1 << 30, miny = 1 << 30, maxx = -1, maxy = -1;
    // cx and cy collect coordinate sums during the fill and become the centroid once divided by
    // the area.
    double cx = 0, cy = 0;
    // w and h must be the size of the image the component came from; a letter other than N, S, W
    // or E gives false.
    bool touches(char edge, int w, int h) const {
        switch (edge) {
            case 'N': return miny == 0;
            case 'S': return maxy == h - 1;
            case 'W': return minx == 0;
            case 'E': return maxx == w - 1;
        }
        return false;
    }
};

// The shares are fractions in [0, 1] of the whole image, and parts is sorted largest first, so
// parts[0] is the biggest land mass.
struct Survey {
    int w = 0, h = 0;
    double land = 0;       // share of land pixels
    // Index 0 is N, 1 is E, 2 is S and 3 is W, the same order as the "NESW" string the view test
    // walks.
    double edge_land[4]{};  // share of land along N, E, S, W
    std::vector<Component> parts;
    double rock = 0;        // share of grey (rock) pixels
    double forest = 0;      // share of forest-green pixels
};

// For example (120, 124, 118) passes, since the differences are 4 and 6; (130, 120, 110) fails
// with differences of 10.
bool is_rock(std::uint32_t p) {
    // Grey within a few levels: rock, not a darkened beach or hill colour.
    return is_land(p) && std::abs(red(p) - green(p)) <= 6 && std::abs(green(p) - blue(p)) <= 6;
}
// For example (60, 100, 70) passes: 100 > 88 and 100 > 90. No pixel can be both forest and rock,
// because forest needs green more than 28 above red while rock allows at most 6.
bool is_forest(std::uint32_t p) { return is_land(p) && green(p) > red(p) + 28 && green(p) > blue(p) + 20; }

// One pass counts land, rock and forest, edge sums follow, then a flood fill splits land into
// components.
Survey survey(const codec::Image& img) {
    Survey s;
    s.w = img.width;
    s.h = img.height;
    // seen is indexed like img.px and marks every land pixel already placed in a component.
    std::vector<int> seen(img.px.size(), 0);
    int land = 0, rock = 0, forest = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const auto p = img.at(x, y);
            land += is_land(p);
            rock += is_rock(p);
            forest += is_forest(p);
        }
    // The pixel count is taken as a double so each share is a real fraction, not an integer
    // division.
    const double n = double(img.width) * img.height;
    s.land = land / n;
    s.rock = rock / n;
    s.forest = forest / n;
    for (int x = 0; x < img.width; ++x) {
        // Each edge pixel adds 1/width, so a row that is land in 47 of 235 pixels sums to 0.2; top
        // goes to index 0, bottom to index 2.
        s.edge_land[0] += is_land(img.at(x, 0)) / double(img.width);
        s.edge_land[2] += is_land(img.at(x, img.height - 1)) / double(img.width);
    }
    for (int y = 0; y < img.height; ++y) {
        // The east column goes to index 1 and the west column to index 3.
        s.edge_land[1] += is_land(img.at(img.width - 1, y)) / double(img.height);
        s.edge_land[3] += is_land(img.at(0, y)) / double(img.height);
    }
    // An explicit stack keeps a large component, up to the whole 940 x 800 stitched world, from
    // needing deep recursion.
    std::vector<int> stack;
    // Scanning row-major means each new component is entered at the leftmost pixel of its topmost
    // row.
    for (int start = 0; start < static_cast<int>(img.px.size()); ++start) {
        if (seen[start] || !is_land(img.px[start])) continue;
        Component c;
        // A pixel is marked when pushed, not when popped, so it enters the stack once and is
        // counted once in area.
        seen[start] = 1;
        stack.push_back(start);
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int x = i % img.width, y = i / img.width;
            ++c.area;
            c.cx += x;
            c.cy += y;
            c.minx = std::min(c.minx, x); c.maxx = std::max(c.maxx, x);
            c.miny = std::min(c.miny, y); c.maxy = std::max(c.maxy, y);
            // Only the four direct neighbours join pixels, so two land areas meeting only at a
            // corner count as separate parts.
            const int nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (auto [nx, ny] : nb) {
                if (nx < 0 || ny < 0 || nx >= img.width || ny >= img.height) continue;
                const int j = ny * img.width + nx;
                if (!seen[j] && is_land(img.px[j])) { seen[j] = 1; stack.push_back(j); }
            }
        }
        // area is at least 1 because the start pixel was counted, so these divisions never divide
        // by zero.
        c.cx /= c.area;
        c.cy /= c.area;
        s.parts.push_back(c);
    }
    // std::sort is not stable, so components of equal area may come in any order.
    std::sort(s.parts.begin(), s.parts.end(), [](auto& a, auto& b) { return a.area > b.area; });
    return s;
}


// Share of land pixels in a box of a view.
double land_in(const codec::Image& img, int x0, int y0, int x1, int y1) {
    // The box is half-open: x0 <= x < x1 and y0 <= y < y1, so (0, 0, 20, 200) covers the 20
    // leftmost columns, 4000 pixels.
    int land = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) land += is_land(img.at(x, y));
    return land / double((x1 - x0) * (y1 - y0));
}

// Same box rule as land_in, counting rock pixels instead.
double rock_in(const codec::Image& img, int x0, int y0, int x1, int y1) {
    int rock = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) rock += is_rock(img.at(x, y));
    return rock / double((x1 - x0) * (y1 - y0));
}

// Runs of sea along one row that have land on both sides: inlets cut in from the coast.
int sea_runs_between_land(const codec::Image& img, int y) {
    // A run counts when land follows sea that itself followed earlier land, so
    // sea-land-sea-land-sea-land-sea gives 2: sea before the first land and after the last is
    // ignored. A pixel that is neither land nor sea changes no state, so it neither ends nor
    // splits a run.
    int runs = 0;
    bool land_seen = false, in_sea = false;
    for (int x = 0; x < img.width; ++x) {
        const auto p = img.at(x, y);
        if (is_land(p)) {
            if (in_sea && land_seen) ++runs;
            land_seen = true;
            in_sea = false;
        } else if (is_sea(p)) {
            in_sea = true;
        }
    }
    return runs;
}

// Separate bands of rock across one row, gaps under 8 px bridged: ridges crossed.
int rock_bands(const codec::Image& img, int y) {
    // gap starts large so the first rock pixel always opens a band. Rock at x 10 and x 15 (gap 4)
    // is one band; rock again at x 30 after a gap of 14 opens a second.
    int bands = 0, gap = 1 << 20;
    for (int x = 0; x < img.width; ++x) {
        if (is_rock(img.at(x, y))) {
            if (gap >= 8) ++bands;
            gap = 0;
        } else {
            ++gap;
        }
    }
    return bands;
}

// Towns that fall in a view, in that view's own pixels.
std::vector<std::pair<int, int>> towns_in(const std::string& code) {
    // k is the scale: quarter views show the world halved, sub-quarters at full size. A town at
    // world (300, 250) in a quarter whose region starts at (0, 0) lands at view pixel (150, 125).
    const auto r = region(code);
    const int k = code.size() == 2 ? 2 : 1;
    std::vector<std::pair<int, int>> out;
    for (const auto& t : rendered().world.towns()) {
        // The >= tests are made on world coordinates because integer division truncates toward
        // zero: a town one world pixel left of a quarter gives x = -1 / 2 = 0 and would otherwise
        // be counted.
        const int x = (t.x - r.x) / k, y = (t.y - r.y) / k;
        if (t.x >= r.x && t.y >= r.y && x < 235 && y < 200) out.emplace_back(x, y);
    }
    return out;
}

using Check = std::function<void(const codec::Image&, const Survey&)>;

// One row per view: bounds checked the same way for every view, plus a Check with that view's own
// expectations.
struct ViewRow {
    const char* code;
    const char* shows;  // the picture's description, in short
    // The survey's land share must lie in [land_min, land_max], both ends included.
    double land_min, land_max;
    // Letters from "NESW"; an edge named in neither string is left unchecked.
    const char* land_edges;  // edges that hold land
    const char* sea_edges;   // edges without a single land pixel
    int parts_min, parts_max;  // land components
    Check more;
};

// Twenty rows, the four quarters first and then the sixteen sub-quarters, matching the twenty
// rendered views.
const ViewRow kViewRows[] = {
    {"NW", "northern continent, ranges, a town, sea along the west and north", 0.40, 0.65, "ES", "NW", 1, 1,
     [](auto& img, auto& s) {
         EXPECT_GT(s.rock, 0.02);
         EXPECT_GT(s.forest, 0.08);
         EXPECT_EQ(towns_in("NW").size(), 1u);
         // The 20 leftmost columns, full height, must be almost all sea.
         EXPECT_LT(land_in(img, 0, 0, 20, 200), 0.01) << "sea along the west";
     }},
    {"NE", "the continent's north-east end along the left edge, open sea, three islands", 0.12, 0.30, "W", "NES", 4, 4,
     [](auto&, auto& s) {
         // Every view here is 235 x 200, which is why those sizes are passed to touches.
         EXPECT_TRUE(s.parts[0].touches('W', 235, 200)) << "the continent is the largest part";
         // Every part other than the largest must start right of x 100.
         for (std::size_t i = 1; i < s.parts.size(); ++i) EXPECT_GT(s.parts[i].minx, 100) << "island " << i;
     }},
    {"SW", "southern continent, mountains, forest, a town; small islands south and east", 0.18, 0.40, "N", "ESW", 5, 12,
     [](auto&, auto& s) {
         EXPECT_GT(s.rock, 0.01);
         EXPECT_GT(s.forest, 0.05);
         // towns_in counts every town whose world position falls inside this quarter; two are
         // expected here.
         EXPECT_EQ(towns_in("SW").size(), 2u);
         for (std::size_t i = 1; i < s.parts.size(); ++i)
             EXPECT_TRUE(s.parts[i].cy > s.parts[0].maxy - 20 || s.parts[i].cx > s.parts[0].cx) << "island " << i;
     }},
    {"SE", "open sea with islands of several sizes", 0.03, 0.15, "", "NESW", 5, 10,
     [](auto&, auto& s) { EXPECT_GT(s.parts.front().area, 5 * s.parts.back().area); }},

    {"NWNW", "mostly open sea, land in the south-east", 0.10, 0.35, "ES", "NW", 1, 1,
     [](auto& img, auto& s) {
         // 117 and 100 are half the view's width and height, so the single land part is centred in
         // the south-east quarter.
         EXPECT_GT(s.parts[0].cx, 117);
         EXPECT_GT(s.parts[0].cy, 100);
         // The view's north-west quarter must be sea.
         EXPECT_LT(land_in(img, 0, 0, 117, 100), 0.01);
     }},
    {"NWNE", "land with mountains and inlets of the sea", 0.60, 0.90, "ESW", "N", 1, 1,
     [](auto& img, auto& s) {
         EXPECT_GT(s.rock, 0.02);
         // Row 70 must cross at least two stretches of sea with land on both sides.
         EXPECT_GE(sea_runs_between_land(img, 70), 2) << "two inlets";
     }},
    {"NWSW", "sea in the west, land with two long mountain ridges", 0.45, 0.80, "NES", "W", 1, 1,
     [](auto& img, auto& s) {
         EXPECT_GT(s.rock, 0.05);
         // Each of the four sampled rows must cross exactly two rock bands.
         for (int y : {40, 80, 120, 160}) EXPECT_EQ(rock_bands(img, y), 2) << "row " << y;
     }},
    {"NWSE", "land with a town in the west, open sea in the east and south", 0.35, 0.65, "NW", "", 1, 1,
     [](auto& img, auto& s) {
         const auto t = towns_in("NWSE");
         // An ASSERT here returns from the lambda only, so t[0] is never read when the count is
         // wrong, and the test goes on to the next row.
         ASSERT_EQ(t.size(), 1u);
         EXPECT_LT(t[0].first, 80);
         EXPECT_LT(s.edge_land[1], 0.25) << "east edge mostly sea";
         EXPECT_LT(land_in(img, 117, 100, 235, 200), 0.02) << "south-east quarter is sea";
         // Only the bottom row, from the middle to the east edge.
         EXPECT_LT(land_in(img, 117, 199, 235, 200), 0.01) << "south edge is sea east of the middle";
     }},
    {"NENW", "mostly land, mountains along the west side, a settlement in the south, inlets from the north, sea in the east and south-east",
     0.45, 0.80, "SW", "NE", 1, 1,
     [](auto& img, auto&) {
         // Both sides are shares of their own boxes, so the west third (78 of 235 columns) must be
         // more than three times as rocky per pixel as the rest.
         EXPECT_GT(rock_in(img, 0, 0, 78, 200), 3 * rock_in(img, 78, 0, 235, 200)) << "mountains on the west side";
         const auto t = towns_in("NENW");
         ASSERT_EQ(t.size(), 1u);
         // The town must sit in the lower 80 rows of the view.
         EXPECT_GT(t[0].second, 120);
         EXPECT_GE(sea_runs_between_land(img, 50), 1) << "an inlet";
         EXPECT_LT(land_in(img, 200, 0, 235, 200), 0.02) << "open sea in the east";
         EXPECT_LT(land_in(img, 160, 150, 235, 200), 0.05) << "open sea in the south-east";
     }},
    {"NENE", "open sea, one island left of the middle, the northern tips of another at the bottom edge", 0.03, 0.15, "S", "NEW",
     2, 3,
     [](auto&, auto& s) {
         // Parts touching the south edge are the other island's tips and must start below row 160;
         // every other part must be centred between x 40 and 117, and exactly one such part may
         // exist.
         int inside = 0;
         for (const auto& c : s.parts) {
             if (!c.touches('S', 235, 200)) {
                 ++inside;
                 EXPECT_LT(c.cx, 117) << "island left of the middle";
                 EXPECT_GT(c.cx, 40);
             } else {
                 EXPECT_GT(c.miny, 160) << "only tips reach in from the bottom";
             }
         }
         EXPECT_EQ(inside, 1);
     }},
    {"NESW", "open sea, land only in the north-west corner and the west tip of an island at the east edge", 0.01, 0.10, "NWE", "S",
     2, 2,
     [](auto&, auto& s) {
         for (const auto& c : s.parts) {
             // A corner part touches the top and left edges and stays inside 100 x 50; a tip
             // touches the east edge and starts right of x 180.
             const bool corner = c.maxx < 100 && c.maxy < 50 && c.minx == 0 && c.miny == 0;
             const bool tip = c.touches('E', 235, 200) && c.minx > 180;
             EXPECT_TRUE(corner || tip) << "part at " << c.cx << "," << c.cy;
         }
     }},
    {"NESE", "open sea, two islands: one cut by the west edge, one in the upper east half reaching the top edge", 0.06, 0.25, "NW",
     "ES", 2, 2,
     [](auto&, auto& s) {
         // a is whichever of the two largest parts touches the north edge, b the other; if neither
         // touches it, a is parts[1] and the next expectation fails.
         const auto& a = s.parts[0].touches('N', 235, 200) ? s.parts[0] : s.parts[1];
         const auto& b = s.parts[0].touches('N', 235, 200) ? s.parts[1] : s.parts[0];
         EXPECT_TRUE(a.touches('N', 235, 200));
         EXPECT_GT(a.cx, 117);
         EXPECT_LT(a.cy, 100);
         EXPECT_TRUE(b.touches('W', 235, 200));
     }},
    {"SWNW", "open sea over the west half; coast, land and a mountain range in the east", 0.20, 0.50, "NE", "W", 1, 1,
     [](auto& img, auto&) {
         // The west half must be sea, and the east half must hold some rock.
         EXPECT_LT(land_in(img, 0, 0, 117, 200), 0.01);
         EXPECT_GT(rock_in(img, 117, 0, 235, 200), 0.03);
     }},
    {"SWNE", "land with forest, the end of a range at the west edge, a town in the lower middle, sea along the east", 0.50, 0.85,
     "W", "E", 1, 1,
     [](auto& img, auto& s) {
         EXPECT_GT(s.forest, 0.15);
         // The range must end inside the west fifth (47 of 235 columns), with nearly no rock
         // anywhere to its right.
         EXPECT_GT(rock_in(img, 0, 0, 47, 200), 0.01);
         EXPECT_LT(rock_in(img, 47, 0, 235, 200), 0.002);
         const auto t = towns_in("SWNE");
         ASSERT_EQ(t.size(), 1u);
         EXPECT_GT(t[0].first, 70);
         EXPECT_LT(t[0].first, 165);
         EXPECT_GT(t[0].second, 100);
         // The 20 easternmost columns must be sea.
         EXPECT_LT(land_in(img, 215, 0, 235, 200), 0.02);
     }},
    {"SWSW", "open sea with a few small islands along the east edge", 0.005, 0.06, "E", "NSW", 2, 4,
     [](auto&, auto& s) {
         // Every island must be centred right of x 170.
         for (const auto& c : s.parts) EXPECT_GT(c.cx, 170) << "island at " << c.cx << "," << c.cy;
     }},
    {"SWSE", "the southern end of a land mass at the top, scattered islands, a town on an island at the west edge", 0.08, 0.25,
     "NW", "ES", 4, 8,
     [](auto&, auto& s) {
         EXPECT_TRUE(s.parts[0].touches('N', 235, 200)) << "the land mass is the largest part";
         const auto t = towns_in("SWSE");
         ASSERT_EQ(t.size(), 1u);
         EXPECT_LT(t[0].first, 10);
         bool on_west_island = false;
         for (const auto& c : s.parts)
             on_west_island |= c.touches('W', 235, 200) && c.miny <= t[0].second && c.maxy >= t[0].second;
         EXPECT_TRUE(on_west_island);
     }},
    {"SENW", "sea with several islands, the largest on the right", 0.08, 0.25, "", "NESW", 3, 6,
     [](auto&, auto& s) {
         EXPECT_GT(s.parts[0].cx, 117);
         // The largest part must be more than twice the size of the second.
         EXPECT_GT(s.parts[0].area, 2 * s.parts[1].area);
     }},
    {"SENE", "open sea only, no land anywhere", 0.0, 0.0, "", "NESW", 0, 0, [](auto&, auto&) {}},
    {"SESW", "sea with one small island in the upper left", 0.002, 0.02, "", "NESW", 1, 1,
     [](auto&, auto& s) {
         // The one island must be centred in the view's upper-left quarter.
         EXPECT_LT(s.parts[0].cx, 117);
         EXPECT_LT(s.parts[0].cy, 100);
     }},
    {"SESE", "sea with one large, long island from the top edge to the lower middle", 0.06, 0.20, "N", "ESW", 1, 1,
     [](auto&, auto& s) {
         const auto& c = s.parts[0];
         // The island must end between rows 110 and 175, be centred in the middle third of the
         // width, and be more than twice as tall as it is wide.
         EXPECT_GT(c.maxy, 110);
         EXPECT_LT(c.maxy, 175);
         EXPECT_GT(c.cx, 78);
         EXPECT_LT(c.cx, 157);
         EXPECT_GT(c.maxy - c.miny, 2 * (c.maxx - c.minx)) << "long";
     }},
};

}  // namespace

TEST(WorldViews, EachViewShowsWhatItsDescriptionSays) {
    // Letter order matches the edge_land indices, so edges[e] names edge_land[e].
    const char* edges = "NESW";
    for (const auto& row : kViewRows) {
        // The trace attaches code and description to every failure in this iteration, including
        // those raised inside row.more.
        SCOPED_TRACE(std::string(row.code) + ": " + row.shows);
        const auto& img = view(row.code);
        const auto s = survey(img);
        EXPECT_GE(s.land, row.land_min);
        EXPECT_LE(s.land, row.land_max);
        for (int e = 0; e < 4; ++e) {
            if (std::strchr(row.land_edges, edges[e])) {
                // Greater than zero means at least one land pixel lies on that edge; the equality
                // test below is exact because an edge without land only ever adds 0.0.
                EXPECT_GT(s.edge_land[e], 0.0) << "land on edge " << edges[e];
            }
            if (std::strchr(row.sea_edges, edges[e])) {
                EXPECT_EQ(s.edge_land[e], 0.0) << "no land on edge " << edges[e];
            }
        }
        EXPECT_GE(static_cast<int>(s.parts.size()), row.parts_min);
        EXPECT_LE(static_cast<int>(s.parts.size()), row.parts_max);
        // more runs only when at least one part exists and parts_min is met, so checks may read
        // parts[0], or parts[1] where parts_min is 2 or more; SENE, with no parts, never calls its
        // empty check.
        if (static_cast<int>(s.parts.size()) >= std::max(1, row.parts_min)) row.more(img, s);
    }
}

// Every pixel of a terrain view is land or sea by the colour rule, never in between
// (the quarters' coasts blend and are exempt).
TEST(WorldViews, SubQuarterPixelsAreLandOrSea) {
    for (const auto& [file, img] : rendered().views) {
        // rfind at position 0 is a prefix test: files starting with frmMain, the quarter views,
        // are skipped.
        if (file.rfind("frmMain", 0) == 0) continue;
        SCOPED_TRACE(file);
        int neither = 0;
        for (auto p : img.px) neither += !is_land(p) && !is_sea(p);
        EXPECT_EQ(neither, 0);
    }
}

// SENE covers stitched columns 705 to 939 and rows 400 to 599, all of which must be sea, while row
// 600, the top of SESE, must hold land.
TEST(WorldViews, SeneHasNoLandDownToRow599AndSeseIslandTouchesRow600) {
    const auto world = stitched();
    int above = 0, below = 0;
    for (int x = 705; x < 940; ++x) {
        for (int y = 400; y < 600; ++y) above += is_land(world.at(x, y));
        below += is_land(world.at(x, 600));
    }
    EXPECT_EQ(above, 0);
    EXPECT_GT(below, 0);
}

TEST(WorldViews, QuarterViewsAreTheStitchedTilesShrunkByTwo) {
    const auto world = stitched();
    for (auto q : kQuarters) {
        SCOPED_TRACE(q);
        const auto r = region(q);
        const auto& quarter = view(q);
        double sum = 0;
        int count = 0, worst = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 235; ++x) {
                bool near_town = false;
                // View pixels within 3 quarter pixels of a town, on both axes, are skipped, so the
                // town marks take no part in the comparison.
                for (const auto& t : rendered().world.towns())
                    near_town |= std::abs((t.x - r.x) / 2 - x) <= 3 && std::abs((t.y - r.y) / 2 - y) <= 3;
                if (near_town) continue;
                // (wx, wy) is the position at half scale; its 2 x 2 block in the stitched image
                // starts at (2 wx, 2 wy).
                const int wx = r.x / 2 + x, wy = r.y / 2 + y;
                const std::uint32_t p[4] = {world.at(2 * wx, 2 * wy), world.at(2 * wx + 1, 2 * wy),
                                            world.at(2 * wx, 2 * wy + 1), world.at(2 * wx + 1, 2 * wy + 1)};
                // Channels are compared one at a time, from bits 16 to 23, 8 to 15 and 0 to 7 of
                // each pixel.
                for (int sh : {16, 8, 0}) {
                    // Starting the sum at 2 rounds the average to nearest: a sum of 10 gives 12 /
                    // 4 = 3, a sum of 9 gives 11 / 4 = 2.
                    int v = 2;
                    for (auto c : p) v += (c >> sh) & 0xFF;
                    const int d = std::abs(v / 4 - static_cast<int>((quarter.at(x, y) >> sh) & 0xFF));
                    sum += d;
                    worst = std::max(worst, d);
                    ++count;
                }
            }
        // The mean channel difference must stay at or below 2, and no single channel may be off by
        // more than 8.
        EXPECT_LE(sum / count, 2.0);
        EXPECT_LE(worst, 8) << "a seam or a shifted tile";
    }
}

// Where two views meet, a pixel and its neighbour across the join differ in land or
// sea only where a coast happens to run between them: a few times per join at most.
TEST(WorldViews, LandAndSeaRunOnAcrossEveryJoin) {
    const auto world = stitched();
    // A vertical join compares columns at - 1 and at over rows from to to; a horizontal join
    // compares rows at - 1 and at over columns.
    struct Join { const char* name; bool vertical; int at, from, to; };
    std::vector<Join> joins;
    const char* cols[] = {"x 235", "x 470", "x 705"};
    const char* rows[] = {"y 200", "y 400", "y 600"};
    // Three inner column lines by four row spans give 12 vertical joins, and the same for rows
    // gives 12 horizontal joins, less the one skipped: 23 in all.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k) {
            joins.push_back({cols[i], true, 235 * (i + 1), 200 * k, 200 * (k + 1)});
            // SENE must end in sea on row 599 while SESE's island starts on row 600: checked above.
            if (!(i == 2 && k == 3)) joins.push_back({rows[i], false, 200 * (i + 1), 235 * k, 235 * (k + 1)});
        }
    for (const auto& j : joins) {
        SCOPED_TRACE(std::string(j.name) + " from " + std::to_string(j.from));
        int breaks = 0;
        for (int t = j.from; t < j.to; ++t) {
            const auto a = j.vertical ? world.at(j.at - 1, t) : world.at(t, j.at - 1);
            const auto b = j.vertical ? world.at(j.at, t) : world.at(t, j.at);
            // Any change in land status across the join counts, including between land and a pixel
            // that is neither land nor sea.
            breaks += is_land(a) != is_land(b);
        }
        EXPECT_LE(breaks, 4);
    }
    // The quarters meet the same way in the main window.
    for (auto [a, b, vertical] : {std::tuple{"NW", "NE", true}, {"SW", "SE", true}, {"NW", "SW", false}, {"NE", "SE", false}}) {
        SCOPED_TRACE(std::string(a) + " | " + b);
        int breaks = 0;
        for (int t = 0; t < (vertical ? 200 : 235); ++t) {
            const auto p = vertical ? view(a).at(234, t) : view(a).at(t, 199);
            const auto q = vertical ? view(b).at(0, t) : view(b).at(t, 0);
            // Only a land pixel facing a sea pixel counts here, so a blended coast pixel, neither
            // land nor sea, never adds a break.
            breaks += (is_land(p) && is_sea(q)) || (is_sea(p) && is_land(q));
        }
        EXPECT_LE(breaks, 4);
    }
}

// The treasure maps sample the model between pixels at up to ten times the views'
// scale: along lines through coasts, ranges, the town pads and SENE's border the height
// never jumps.
TEST(WorldModel, HeightIsContinuousBetweenPixels) {
    const auto& w = rendered().world;
    struct Line { const char* name; double x0, y0, x1, y1; };
    const Line lines[] = {
        {"across the two NWSW ridges", 60, 300, 260, 300},
        {"down NWNE's inlets", 250, 0, 460, 130},
        {"around the SWNE town", 330, 546, 380, 546},
        {"into SENE from SENW", 600, 500, 760, 500},
        {"down onto SESE's island", 800, 560, 830, 640},
        {"across island C", 660, 316, 790, 316},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.name);
        const int steps = 20000;
        double prev = w.height(l.x0, l.y0), worst = 0;
        for (int i = 1; i <= steps; ++i) {
            const double t = double(i) / steps;
            const double h = w.height(l.x0 + t * (l.x1 - l.x0), l.y0 + t * (l.y1 - l.y0));
            worst = std::max(worst, std::abs(h - prev));
            prev = h;
        }
        // The largest change between two consecutive samples must stay below 0.01.
        EXPECT_LT(worst, 0.01);
    }
}

// The views are the model: land in a picture is land in the model at the pixel's
// centre, and every town stands on land.
TEST(WorldModel, ViewsShowTheModelsLandAndSea) {
    const auto& w = rendered().world;
    const auto world = stitched();
    int disagree = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 940; ++x) {
            bool near_town = false;
            // Pixels within 2 of a town on both axes are skipped; the model is sampled at each
            // pixel's centre, hence the 0.5 offsets.
            for (const auto& t : w.towns()) near_town |= std::abs(t.x - x) <= 2 && std::abs(t.y - y) <= 2;
            if (!near_town) disagree += w.is_land(x + 0.5, y + 0.5) != is_land(world.at(x, y));
        }
    EXPECT_EQ(disagree, 0);
    // Each town's pixel centre must have a height above zero in the model.
    for (const auto& t : w.towns()) EXPECT_GT(w.height(t.x + 0.5, t.y + 0.5), 0.0) << t.x << "," << t.y;
}

// Nothing too small to see in the main window: every island and every lake of the
// whole world spans at least 3 x 3 quarter pixels (6 x 6 world pixels).
TEST(WorldModel, NoSpecksOfLandOrPuddlesOfSea) {
    const auto world = stitched();
    const auto s = survey(world);
    // At least ten land components must exist before their sizes are checked.
    ASSERT_GE(s.parts.size(), 10u);
    for (const auto& c : s.parts) {
        // Each component must be at least 6 pixels wide and tall and cover at least 36 pixels.
        EXPECT_GE(c.maxx - c.minx + 1, 6) << "island at " << c.cx << "," << c.cy;
        EXPECT_GE(c.maxy - c.miny + 1, 6) << "island at " << c.cx << "," << c.cy;
        EXPECT_GE(c.area, 36) << "island at " << c.cx << "," << c.cy;
    }
    // Sea that the open sea cannot reach is a lake; there is none.
    std::vector<char> open(world.px.size(), 0);
    std::vector<int> stack;
    // Every border pixel is seeded: top and bottom rows, then left and right columns. Corners are
    // pushed twice, which does no harm since a visited pixel is skipped when popped.
    for (int x = 0; x < 940; ++x) stack.insert(stack.end(), {x, 799 * 940 + x});
    for (int y = 0; y < 800; ++y) stack.insert(stack.end(), {y * 940, y * 940 + 939});
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        // Pixels are checked when popped, so duplicates on the stack are skipped, and land stops
        // the fill.
        if (open[i] || is_land(world.px[i])) continue;
        open[i] = 1;
        const int x = i % 940, y = i / 940;
        if (x > 0) stack.push_back(i - 1);
        if (x < 939) stack.push_back(i + 1);
        if (y > 0) stack.push_back(i - 940);
        if (y < 799) stack.push_back(i + 940);
    }
    int lake = 0;
    // Any non-land pixel the fill never reached is counted as lake; a pixel that is neither colour
    // counts as sea here, since only is_land is tested.
    for (std::size_t i = 0; i < open.size(); ++i) lake += !open[i] && !is_land(world.px[i]);
    EXPECT_EQ(lake, 0);
}

// A second world in the same process draws the same views and icon; the treasure
// maps are held to the committed bytes below, which another process drew.
TEST(Determinism, TheSameBytesOnEveryRun) {
    // A second World built independently must reproduce the shared render exactly.
    const atlas::World again;
    const auto views = atlas::render_region_views(again);
    // 20 views: four quarters and sixteen sub-quarters.
    ASSERT_EQ(views.size(), 20u);
    for (const auto& v : views) EXPECT_TRUE(v.image == rendered().views.at(v.file)) << v.file;
    // Heights are compared exactly, at fractional points and near the world's edges as well as at
    // whole coordinates.
    for (double x : {0.25, 100.5, 333.3, 705.0, 939.9})
        for (double y : {0.5, 199.99, 400.0, 599.5, 799.0}) EXPECT_EQ(again.height(x, y), rendered().world.height(x, y));
    EXPECT_EQ(atlas::render_icon(), atlas::render_icon());
}

// Regenerate with `cmake --build <dir> --target assets` and commit when this fails.
TEST(Determinism, CommittedAssetsAreAFreshRender) {
    std::vector<atlas::NamedImage> all;
    for (const auto& [file, img] : rendered().views) all.push_back({file, img});
    for (auto& m : atlas::render_treasure_maps(rendered().world)) all.push_back(std::move(m));
    // 46 files: the 20 views plus the treasure maps, so 26 maps are expected.
    EXPECT_EQ(all.size(), 46u);
    // Each image is encoded as BMP and compared byte for byte with the committed asset of the same
    // name.
    for (const auto& p : all) EXPECT_TRUE(codec::encode_bmp(p.image) == read_bytes(asset(p.file))) << p.file << " is stale";
    EXPECT_TRUE(atlas::render_icon() == read_bytes(asset("program.ico"))) << "program.ico is stale";
}
