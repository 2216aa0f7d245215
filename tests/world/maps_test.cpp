// Treasure-map drawings: spots on land inside their picture, one legend entry per spot
// with a position inside the map's own area, readable legend ink, the same bytes on every
// run, and the overlap band of the five-picture page.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "tools/atlasgen/maps.h"

namespace {

using atlas::maps::MapPlan;

// What the drawing tests read: the world the maps are planned on, the plans, and each rendered
// picture keyed by its file name.
struct Drawn {
    atlas::World world;
    std::vector<MapPlan> plans;
    std::map<std::string, codec::Image> images;
};

// Planning and drawing all 26 takes a while: do it once for every test here.
const Drawn& drawn() {
    // A function-local static, built on the first call and then shared by every later test, so no
    // test may change it; the lambda fills a local value and returns it whole.
    static const Drawn d = [] {
        Drawn out;
        out.plans = atlas::maps::plan_treasure_maps(out.world);
        for (const MapPlan& p : out.plans) out.images[p.file] = atlas::maps::render_map(out.world, p);
        return out;
    }();
    return d;
}

// Linear search by file name; an unknown name throws, so the calling test fails instead of getting
// a reference to nothing.
const MapPlan& plan(const std::string& file) {
    for (const MapPlan& p : drawn().plans)
        if (p.file == file) return p;
    throw std::runtime_error("no plan " + file);
}

// Luminance from 0 (black) to 1 (white): each 8-bit channel is linearised with the sRGB curve,
// then weighted toward green.
double luminance(std::uint32_t px) {
    const auto lin = [](int c) {
        const double s = c / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(int(px >> 16 & 255)) + 0.7152 * lin(int(px >> 8 & 255)) + 0.0722 * lin(int(px & 255));
}

// Integer grey level from 0 to 255, from weights that sum to 1000; white gives 255 × 1000 / 1000 =
// 255.
int grey(std::uint32_t px) { return int((px >> 16 & 255) * 299 + (px >> 8 & 255) * 587 + (px & 255) * 114) / 1000; }

// Reads "41°12'N 17°05'W" back into world pixels.
bool parse_position(const std::string& s, double& wx, double& wy) {
    int ad, am, bd, bm;
    char a, b;
    // All six fields must be read; then minutes above 59, or hemisphere letters other than N or S
    // and then E or W, are refused.
    if (std::sscanf(s.c_str(), "%d\xC2\xB0%d'%c %d\xC2\xB0%d'%c", &ad, &am, &a, &bd, &bm, &b) != 6) return false;
    if (am > 59 || bm > 59 || (a != 'N' && a != 'S') || (b != 'E' && b != 'W')) return false;
    // Signed arc minutes, north and east positive; a world pixel is 10 minutes and the centre is
    // (470, 400). For 41°12'N 17°05'W: lat = 2472, so wy = 400 − 247.2 = 152.8; lon = −1025, so wx
    // = 470 − 102.5 = 367.5.
    const double lat = (ad * 60 + am) * (a == 'N' ? 1 : -1), lon = (bd * 60 + bm) * (b == 'E' ? 1 : -1);
    wy = 400.0 - lat / 10.0;
    wx = 470.0 + lon / 10.0;
    return true;
}

// ---------------------------------------------------------------------------------------

TEST(MapPosition, FormatsDegreesAndMinutes) {
    // The rows check rounding to the nearest minute. 470.06 is 0.6 minute east and prints 01'.
    // 59.96 world pixels is 599.6 minutes, which rounds to 600 and carries into 10°00'. At 400.01
    // the latitude is −0.1 minute, which rounds to zero and must print as N. The corner (0, 800)
    // is 4700 minutes west and 4000 south.
    struct Row { const char* name; double wx, wy; const char* want; };
    const Row rows[] = {
        {"world centre", 470, 400, "0\xC2\xB0" "00'N 0\xC2\xB0" "00'E"},
        {"north-west, minutes zero-padded", 367.5, 152.8, "41\xC2\xB0" "12'N 17\xC2\xB0" "05'W"},
        {"south-east", 705.0, 637.0, "39\xC2\xB0" "30'S 39\xC2\xB0" "10'E"},
        {"rounds to whole minutes", 470.06, 399.94, "0\xC2\xB0" "01'N 0\xC2\xB0" "01'E"},
        {"rounding carries into the degree", 470 + 59.96, 400, "0\xC2\xB0" "00'N 10\xC2\xB0" "00'E"},
        {"a hair south of the centre is not 0 S", 470, 400.01, "0\xC2\xB0" "00'N 0\xC2\xB0" "00'E"},
        {"world corner", 0, 800, "66\xC2\xB0" "40'S 78\xC2\xB0" "20'W"},
    };
    for (const Row& r : rows) EXPECT_EQ(atlas::maps::format_position(r.wx, r.wy), r.want) << r.name;
}

TEST(MapPosition, SubQuarterRectangles) {
    // Sub-quarters are 235 × 200: the first letter pair picks the quarter and the second the
    // sub-quarter inside it, so NENW runs from x 470 to 705.
    struct Row { const char* code; double x0, y0, x1, y1; };
    const Row rows[] = {
        {"NWNW", 0, 0, 235, 200}, {"NENW", 470, 0, 705, 200}, {"SWNE", 235, 400, 470, 600}, {"SESE", 705, 600, 940, 800},
    };
    for (const Row& r : rows) {
        const auto q = atlas::maps::subquarter_rect(r.code);
        EXPECT_EQ(q.x0, r.x0) << r.code;
        EXPECT_EQ(q.y0, r.y0) << r.code;
        EXPECT_EQ(q.x1, r.x1) << r.code;
        EXPECT_EQ(q.y1, r.y1) << r.code;
    }
}

// The 26 drawings, their sizes from the picture list, and how many spots each numbers.
TEST(MapPlans, NamesSizesAndSpotCounts) {
    std::map<std::string, std::pair<int, int>> sizes;
// Each picture listing expands to an if; every picture that is not exactly 235 × 200 is taken as a
// treasure map and keyed by its file name.
#define PICTURE(window, control, width, height) \
    if (width != 235 || height != 200) sizes[#window "-" #control ".bmp"] = {width, height};
#include "windows/pictures.def"
#undef PICTURE
    // Expected spot count per map; spots.at throws for a plan whose file is not in this table.
    const std::map<std::string, int> spots = {
        {"frmNWNW-Image1.bmp", 2},  {"frmNWNE-Image3.bmp", 4},  {"frmNWNE-Image2.bmp", 7},   {"frmNWNE-Image1.bmp", 3},
        {"frmNWSW-Image2.bmp", 14}, {"frmNWSW-Image1.bmp", 6},  {"frmNWSE-Image2.bmp", 17},  {"frmNWSE-Image1.bmp", 4},
        {"frmNENW-Image2.bmp", 11}, {"frmNENW-Image1.bmp", 1},  {"frmSWNW-Image2.bmp", 3},   {"frmSWNW-Image1.bmp", 5},
        {"frmSWNE1-Image1.bmp", 27}, {"frmSWNE2-Image2.bmp", 10}, {"frmSWNE2-Image1.bmp", 5}, {"frmSWSW-Image2.bmp", 4},
        {"frmSWSW-Image1.bmp", 6},  {"frmSWSE-Image5.bmp", 4},  {"frmSWSE-Image4.bmp", 6},   {"frmSWSE-Image3.bmp", 4},
        {"frmSWSE-Image2.bmp", 10}, {"frmSWSE-Image1.bmp", 4},  {"frmSENW-Image2.bmp", 10},  {"frmSENW-Image1.bmp", 13},
        {"frmSESW-Image1.bmp", 6},  {"frmSESE-Image1.bmp", 14},
    };
    // Both sides must have 26 before the loop, so an extra or missing plan fails here and not
    // halfway through.
    ASSERT_EQ(sizes.size(), 26u);
    ASSERT_EQ(drawn().plans.size(), 26u);
    for (const MapPlan& p : drawn().plans) {
        ASSERT_TRUE(sizes.count(p.file)) << p.file;
        EXPECT_EQ(p.width, sizes[p.file].first) << p.file;
        EXPECT_EQ(p.height, sizes[p.file].second) << p.file;
        EXPECT_EQ(int(p.spots.size()), spots.at(p.file)) << p.file;
        const codec::Image& img = drawn().images.at(p.file);
        EXPECT_EQ(img.width, p.width) << p.file;
        EXPECT_EQ(img.height, p.height) << p.file;
    }
}

TEST(MapPlans, AreaLiesInItsSubQuarterAtFourToTenTimes) {
    // The map's world area, from wx0/wy0 and world_w/world_h, must fit inside its region's
    // sub-quarter; 1e-9 absorbs floating-point error where the edges meet exactly.
    for (const MapPlan& p : drawn().plans) {
        const auto q = atlas::maps::subquarter_rect(p.region);
        EXPECT_GE(p.zoom, 4.0) << p.file;
        EXPECT_LE(p.zoom, 10.0) << p.file;
        EXPECT_GE(p.wx0, q.x0 - 1e-9) << p.file;
        EXPECT_GE(p.wy0, q.y0 - 1e-9) << p.file;
        EXPECT_LE(p.wx0 + p.world_w(), q.x1 + 1e-9) << p.file;
        EXPECT_LE(p.wy0 + p.world_h(), q.y1 + 1e-9) << p.file;
        // The file name must be frm plus the region's first four letters, so frmSWNE1-Image1.bmp
        // must belong to SWNE.
        EXPECT_EQ(p.file.substr(0, 3 + 4), "frm" + p.region.substr(0, 4)) << p.file;
    }
}

TEST(MapPlans, SpotsOnLandInsideThePictureAndClearOfTheLegend) {
    // Each spot is checked in world and picture space: on land, at least edge_band from every
    // picture edge, mapped back by world_x/world_y to its own world point, and outside the legend
    // box.
    for (const MapPlan& p : drawn().plans) {
        for (std::size_t i = 0; i < p.spots.size(); ++i) {
            const auto& s = p.spots[i];
            const std::string name = p.file + " spot " + std::to_string(i + 1);
            EXPECT_TRUE(drawn().world.is_land(s.wx, s.wy)) << name;
            EXPECT_GE(s.px, p.edge_band) << name;
            EXPECT_GE(s.py, p.edge_band) << name;
            EXPECT_LT(s.px, p.width - p.edge_band) << name;
            EXPECT_LT(s.py, p.height - p.edge_band) << name;
            EXPECT_NEAR(p.world_x(s.px), s.wx, 1e-9) << name;
            EXPECT_NEAR(p.world_y(s.py), s.wy, 1e-9) << name;
            EXPECT_FALSE(p.legend_box.contains(s.px, s.py)) << name;
            // The red X is drawn there.
            const codec::Image& img = drawn().images.at(p.file);
            bool red = false;
            // Any clearly red pixel, with red above green by more than 50, in the 7 × 7 block
            // centred on the spot counts as the mark.
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    const std::uint32_t c = img.at(int(s.px) + dx, int(s.py) + dy);
                    red |= int(c >> 16 & 255) > int(c >> 8 & 255) + 50;
                }
            EXPECT_TRUE(red) << name;
        }
    }
}

TEST(MapPlans, LegendHasOneEntryPerSpotWithItsPosition) {
    for (const MapPlan& p : drawn().plans) {
        ASSERT_EQ(p.entries.size(), p.spots.size()) << p.file;
        for (std::size_t i = 0; i < p.entries.size(); ++i) {
            const std::string name = p.file + " entry " + std::to_string(i + 1);
            // Each entry begins with its 1-based number and two spaces, tested as a prefix by
            // rfind at 0; the rest must parse as a position.
            const std::string number = std::to_string(i + 1) + "  ";
            ASSERT_EQ(p.entries[i].rfind(number, 0), 0u) << name << ": " << p.entries[i];
            double wx, wy;
            ASSERT_TRUE(parse_position(p.entries[i].substr(number.size()), wx, wy)) << name << ": " << p.entries[i];
            // Whole minutes: within a twentieth of a world pixel of the spot, inside the map.
            EXPECT_NEAR(wx, p.spots[i].wx, 0.051) << name;
            EXPECT_NEAR(wy, p.spots[i].wy, 0.051) << name;
            // The printed position, not just the spot, must also fall within the map's world area.
            EXPECT_GE(wx, p.wx0) << name;
            EXPECT_LE(wx, p.wx0 + p.world_w()) << name;
            EXPECT_GE(wy, p.wy0) << name;
            EXPECT_LE(wy, p.wy0 + p.world_h()) << name;
        }
        // frmNENW-Image1 takes two legend lines per entry and every other map takes one.
        const std::size_t lines = p.file == "frmNENW-Image1.bmp" ? 2 * p.spots.size() : p.spots.size();
        EXPECT_EQ(p.legend_lines.size(), lines) << p.file;
    }
}

// frmSENW Image1: spots 1-8 on the island, 9-13 on the small island beside it, so sea
// lies between any spot of the one group and any of the other.
TEST(MapPlans, IslandAndSmallIslandKeepTheirOwnSpots) {
    const MapPlan& p = plan("frmSENW-Image1.bmp");
    ASSERT_EQ(p.spots.size(), 13u);
    for (int i = 0; i < 8; ++i)
        for (int j = 8; j < 13; ++j) {
            const auto &a = p.spots[std::size_t(i)], &b = p.spots[std::size_t(j)];
            bool sea = false;
            // Walks 199 evenly spaced points strictly between the two spots of each of the 8 × 5
            // pairs and needs at least one of them off land, so a straight land path between the
            // groups fails.
            for (int k = 1; k < 200 && !sea; ++k)
                sea = !drawn().world.is_land(a.wx + (b.wx - a.wx) * k / 200.0, a.wy + (b.wy - a.wy) * k / 200.0);
            EXPECT_TRUE(sea) << "spots " << i + 1 << " and " << j + 1;
        }
}

TEST(MapPlans, LegendStaysOffTheDarkenedEdge) {
    for (const MapPlan& p : drawn().plans) {
        // Only frmSWSE-Image5 has a top band of 4 pixels; every other map keeps edge_band on all
        // four sides, and each legend line's box must lie inside those bands.
        EXPECT_EQ(p.top_band, p.file == "frmSWSE-Image5.bmp" ? 4 : p.edge_band) << p.file;
        const int top = p.top_band;
        for (const auto& l : p.legend_lines) {
            EXPECT_GE(l.x, p.edge_band) << p.file;
            EXPECT_GE(l.y, top) << p.file;
            EXPECT_LE(l.x + l.w, p.width - p.edge_band) << p.file;
            EXPECT_LE(l.y + l.h, p.height - p.edge_band) << p.file;
        }
    }
}

TEST(MapDrawings, LegendInkContrastOnParchment) {
    for (const MapPlan& p : drawn().plans) {
        const codec::Image& img = drawn().images.at(p.file);
        for (std::size_t k = 0; k < p.legend_lines.size(); ++k) {
            const auto& l = p.legend_lines[k];
            std::vector<double> lum;
            for (int y = l.y; y < l.y + l.h; ++y)
                for (int x = l.x; x < l.x + l.w; ++x) lum.push_back(luminance(img.at(x, y)));
            std::sort(lum.begin(), lum.end());
            // ink is the darkest pixel of the line's box and ground the 75th-percentile luminance,
            // so text may cover up to a quarter of the box without skewing ground. (ground + 0.05)
            // / (ink + 0.05) must reach 4.5: ink at 0.05 needs ground at 0.4 or more.
            const double ink = lum.front(), ground = lum[lum.size() * 3 / 4];
            EXPECT_GE((ground + 0.05) / (ink + 0.05), 4.5) << p.file << " line " << k + 1;
        }
    }
}

// Greyscale antialiasing: glyph edges blend sepia ink into parchment, both warm
// (R >= G >= B); subpixel rendering would leave blue or green fringes.
TEST(MapDrawings, LegendTextHasNoColourFringes) {
    for (const MapPlan& p : drawn().plans) {
        const codec::Image& img = drawn().images.at(p.file);
        int fringes = 0;
        for (const auto& l : p.legend_lines)
            for (int y = l.y; y < l.y + l.h; ++y)
                for (int x = l.x; x < l.x + l.w; ++x) {
                    const std::uint32_t c = img.at(x, y);
                    const int r = int(c >> 16 & 255), g = int(c >> 8 & 255), b = int(c & 255);
                    // Any pixel that is not warm, with red below green or green below blue, counts
                    // as a fringe; parchment inside the box is judged too.
                    fringes += !(r >= g && g >= b);
                }
        EXPECT_EQ(fringes, 0) << p.file;
    }
}

// Plans again from a fresh World, then compares three maps' legend entries and re-rendered images
// with the cached ones, so anything that varies between runs shows as a difference.
TEST(MapDrawings, SameBytesOnEveryRun) {
    const atlas::World world;
    const auto again = atlas::maps::plan_treasure_maps(world);
    ASSERT_EQ(again.size(), drawn().plans.size());
    for (const char* file : {"frmSWSE-Image2.bmp", "frmNENW-Image1.bmp", "frmSENW-Image1.bmp"}) {
        const MapPlan* p = nullptr;
        for (const auto& q : again)
            if (q.file == file) p = &q;
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->entries, plan(file).entries) << file;
        EXPECT_TRUE(atlas::maps::render_map(world, *p) == drawn().images.at(file)) << file;
    }
}

// frmSWSE: Image5 lies over the bottom 8 rows of Image2 from Image2's column 16 on.
TEST(MapDrawings, OverlapBandOfTheFivePicturePage) {
    const MapPlan& lower = plan("frmSWSE-Image2.bmp");
    const codec::Image& img = drawn().images.at(lower.file);
    // Image2's bottom 8 rows from column 16 on must be plain parchment from render_parchment:
    // nothing may be drawn where Image5 covers it.
    const codec::Image ground = atlas::maps::render_parchment(lower);
    for (int y = img.height - 8; y < img.height; ++y)
        for (int x = 16; x < img.width; ++x) ASSERT_EQ(img.at(x, y), ground.at(x, y)) << "Image2 at " << x << "," << y;

    const MapPlan& upper = plan("frmSWSE-Image5.bmp");
    const codec::Image& top = drawn().images.at(upper.file);
    const auto& first = upper.legend_lines.at(0);
    // Finds the first row from the top of Image5 that holds a dark pixel (grey below 120) in the
    // first legend line's columns. The break only leaves the column loop, and the row loop stops
    // on first_ink. The text must start at row 6 or 7.
    int first_ink = -1;
    for (int y = 0; y < first.y + first.h && first_ink < 0; ++y)
        for (int x = first.x; x < first.x + first.w; ++x)
            if (grey(top.at(x, y)) < 120) { first_ink = y; break; }
    EXPECT_GE(first_ink, 6);
    EXPECT_LE(first_ink, 7);
}

}  // namespace

int main(int argc, char** argv) {
    // Sets the offscreen platform whatever the environment says, then makes the GUI application
    // before any test runs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
