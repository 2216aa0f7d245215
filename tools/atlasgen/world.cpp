// The world model: a hand-placed continent, islands and ranges, roughened by
// simplex fBm. Everything else (terrain views, treasure maps) samples this.
// Start at World::World(); eval() is the one formula behind height/ridge/forest.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "atlas.h"
#include "noise.h"
#include "rows.h"

namespace atlas {

namespace {

struct P { double x, y; };

// The continent, clockwise from the north-west coast. The north coast runs
// through (150,130), (400,20) and (640,40); the north-east lobe reaches the
// corner of NESW; the bay east of x 360 opens south; the southern tip ends
// in the top of SWSE.
const std::vector<P> kContinent = {
    {86, 204},  {108, 168}, {128, 160}, {150, 130}, {196, 104}, {240, 82},  {290, 56},
    {340, 36},  {400, 20},  {452, 17},  {502, 22},  {562, 28},  {640, 40},  {656, 64},
    {660, 100}, {648, 136}, {622, 164}, {592, 186}, {560, 199}, {530, 209}, {503, 222},
    {482, 228}, {462, 224}, {436, 214}, {406, 212}, {382, 220}, {364, 238}, {354, 262},
    {347, 300}, {336, 342}, {318, 372}, {292, 398}, {318, 424}, {360, 444}, {404, 464},
    {436, 494}, {427, 512}, {441, 534}, {424, 570}, {396, 598}, {364, 624}, {338, 648},
    {318, 662}, {300, 652}, {281, 630}, {257, 607}, {232, 589}, {202, 572}, {172, 550},
    {149, 517}, {129, 496}, {136, 472}, {129, 432}, {128, 400}, {110, 374}, {93, 330},
    {71, 309},  {83, 286},  {81, 242},
};

// Sea inlets cut from the north coast: from open sea at the mouth, bending inland
// to a narrow head, with the half width at the mouth.
struct Inlet { P mouth, bend, head; double r; };
const Inlet kInlets[] = {
    {{296, 28}, {296, 66}, {310, 100}, 11},  // NWNE, west
    {{416, 6}, {402, 44}, {392, 82}, 10},    // NWNE, east
    {{556, 14}, {566, 56}, {580, 94}, 11},   // NENW
};

// Islands as rotated ellipses: centre, half axes, rotation in degrees.
struct Isle { double cx, cy, rx, ry, deg; };
const Isle kIsles[] = {
    {790, 95, 38, 25, 18},     // A: alone, left of middle in NENE
    {868, 252, 25, 46, -8},    // B: body in the upper east half of NESE
    {853, 207, 12, 17, -25},   // B: western northern tip, into NENE
    {882, 209, 11, 15, 20},    // B: eastern northern tip
    {727, 316, 46, 21, 8},     // C: across the NESW / NESE join
    {641, 500, 36, 55, 12},    // SENW: the largest, on the right
    {526, 444, 18, 12, -15},   // SENW
    {542, 541, 22, 14, -25},   // SENW
    {501, 496, 10, 8, 0},      // SENW, smallest
    {597, 452, 12, 9, -20},    // SENW, a small island beside the largest
    {530, 652, 14, 10, 20},    // SESW: one small island, upper left
    {816, 674, 28, 76, -12},   // SESE: the long island, from row 600 to the lower middle
    {239, 722, 22, 14, 5},     // the town island astride SWSW / SWSE
    {212, 641, 10, 8, 0},      // SWSW, east edge
    {206, 773, 12, 9, -20},    // SWSW, east edge
    {320, 737, 14, 10, 30},    // SWSE
    {396, 700, 18, 11, -10},   // SWSE
    {441, 768, 10, 8, 0},      // SWSE
    {424, 628, 9, 7, 0},       // SWSE, east of the tip
};

// Mountain ranges as ridgelines with a half width in world pixels.
struct Range {
    std::vector<P> line;
    double width;
    double strength = 1.0;
    bool spur = false;  // starts on a crest and dies away toward its far end
};
const std::vector<Range> kRanges = {
    // Two long ridges down NWSW, on through the east of SWNW; the second ends at SWNE's west edge.
    {{{126, 212}, {133, 280}, {144, 350}, {159, 420}, {183, 480}, {206, 528}}, 12},
    {{{180, 206}, {191, 278}, {199, 350}, {211, 418}, {229, 478}, {250, 524}}, 12},
    // Across NWNE, south of the inlets.
    {{{244, 142}, {290, 121}, {340, 104}, {384, 100}, {430, 106}, {462, 96}}, 11},
    // Along the west side of NENW.
    {{{486, 52}, {495, 104}, {502, 150}, {506, 178}}, 11},
    // Short spurs off the main crests, so that the ranges read as ranges and not as walls.
    {{{136, 300}, {118, 312}, {103, 318}}, 6, 0.7, true},
    {{{193, 262}, {212, 254}, {230, 256}}, 6, 0.7, true},
    {{{202, 372}, {222, 384}, {238, 384}}, 6, 0.7, true},
    {{{338, 106}, {346, 124}, {360, 140}}, 6, 0.7, true},
    {{{428, 106}, {436, 124}, {450, 136}}, 6, 0.7, true},
    {{{497, 120}, {514, 130}, {528, 130}}, 6, 0.7, true},
};

const std::vector<Town> kTowns = {
    {270, 292, false},  // NWSE, west
    {352, 546, false},  // SWNE, lower middle
    {578, 166, true},   // NENW, south: a settlement
    {239, 721, false},  // on the island astride SWSW / SWSE, just inside SWSE
};

// Regions where forest grows thicker or thinner than the noise alone says.
struct Bias { double cx, cy, r, amount; };
const Bias kForestBias[] = {
    {816, 674, 110, 0.45},  // the wooded island of SESE
    {350, 500, 100, 0.25},  // SWNE's forest
    {641, 500, 70, 0.20},   // SENW's large island
    {530, 652, 30, 0.30},   // SESW's island
    {160, 300, 90, 0.10},   // NWSW lowland between the ridges
};

// SENE is sea with not one land pixel, down to and including row 599.
constexpr double kSeneX0 = 705, kSeneY0 = 400, kSeneY1 = 600;

double seg_dist2(P p, P a, P b, double* t_out) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    if (t_out) *t_out = t;
    const double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return ex * ex + ey * ey;
}

double seg_dist(P p, P a, P b, double* t_out) { return std::sqrt(seg_dist2(p, a, b, t_out)); }

// std::hypot guards against overflow we cannot meet here, at several times the cost.
double len(double x, double y) { return std::sqrt(x * x + y * y); }

// Signed distance to the continent outline, positive inside.
double continent_sd(P p) {
    double best = 1e30;
    bool inside = false;
    const std::size_t n = kContinent.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const P a = kContinent[j], b = kContinent[i];
        best = std::min(best, seg_dist2(p, a, b, nullptr));
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y))
            inside = !inside;
    }
    return inside ? std::sqrt(best) : -std::sqrt(best);
}

// Signed distance to an ellipse, positive inside, to first order (the implicit
// function over its gradient): exact on the outline, smooth everywhere.
double isle_sd(P p, const Isle& e) {
    static const auto turns = [] {
        std::vector<P> cs;
        for (const auto& i : kIsles) cs.push_back({std::cos(i.deg * M_PI / 180), std::sin(i.deg * M_PI / 180)});
        return cs;
    }();
    const P t = turns[static_cast<std::size_t>(&e - kIsles)];
    const double c = t.x, s = t.y;
    const double dx = p.x - e.cx, dy = p.y - e.cy;
    const double u = (c * dx + s * dy) / e.rx, v = (-s * dx + c * dy) / e.ry;
    const double k = len(u, v);
    if (k < 1e-9) return std::min(e.rx, e.ry);
    const double gx = (u * c / e.rx - v * s / e.ry) / k, gy = (u * s / e.rx + v * c / e.ry) / k;
    return (1.0 - k) / len(gx, gy);
}

// A removal of one speck of land or one puddle of sea found at construction:
// a flat-topped bump added to the coast field.
struct Fix { double cx, cy, r, amount; };

}  // namespace

struct World::Impl {
    Simplex2 warp_x{0x5EED0001}, warp_y{0x5EED0002}, coast{0x5EED0003}, relief{0x5EED0004},
        peaks{0x5EED0005}, width{0x5EED0006}, woods{0x5EED0007};
    double level = 0;  // subtracted from the coast field so that the land fraction stays exact
    std::vector<Fix> fixes;

    struct Sample { double e, h, ridge; };

    // The hand-placed shapes alone, in world pixels of signed distance.
    static double shape(P p) {
        double d = continent_sd(p);
        for (const auto& in : kInlets) {
            double t1 = 0, t2 = 0;
            const double d1 = seg_dist(p, in.mouth, in.bend, &t1), d2 = seg_dist(p, in.bend, in.head, &t2);
            const double t = d1 < d2 ? 0.5 * t1 : 0.5 + 0.5 * t2;
            d = std::min(d, std::min(d1, d2) - in.r * (1.0 - 0.7 * t));  // narrowing toward the head
        }
        for (const auto& e : kIsles) d = std::max(d, isle_sd(p, e));
        return d;
    }

    // Before sea level and fixes: warped shapes plus fractal coast detail.
    double raw_coast(double x, double y) const {
        // A gentle domain warp bends straight polygon edges into natural curves.
        const double wx = x + 7.0 * warp_x.fbm(x / 110.0, y / 110.0, 3);
        const double wy = y + 7.0 * warp_y.fbm(x / 110.0, y / 110.0, 3);
        double d = shape({wx, wy});
        // The fractal part fades out far from the coast, where it could only pock the land.
        const double fade = 1.0 - smoothstep(18.0, 40.0, std::fabs(d));
        d += fade * 8.5 * coast.fbm(x / 56.0, y / 56.0, 6);
        // Towns always stand on land.
        for (const auto& t : kTowns)
            d = std::max(d, 7.0 - len(x - t.x, y - t.y));
        return d;
    }

    double coast_field(double x, double y) const {
        double e = raw_coast(x, y) - level;
        for (const auto& f : fixes) {
            const double r = len(x - f.cx, y - f.cy);
            if (r < f.r + 3.0) e += f.amount * (r <= f.r ? 1.0 : 0.5 + 0.5 * std::cos((r - f.r) / 3.0 * M_PI));
        }
        // SENE: the coast field is capped by the distance out of its rectangle, so its
        // last land-free row is 599 while SESE's island may start on row 600.
        const double out = std::max({kSeneX0 - x, kSeneY0 - y, y - kSeneY1});
        e = std::min(e, out);
        return e;
    }

    double ridge_raw(double x, double y) const {
        // Lengths along each ridgeline, measured once.
        static const auto lengths = [] {
            std::vector<std::vector<double>> out;
            for (const auto& rg : kRanges) {
                std::vector<double> run{0.0};
                for (std::size_t i = 1; i < rg.line.size(); ++i)
                    run.push_back(run.back() + std::hypot(rg.line[i].x - rg.line[i - 1].x, rg.line[i].y - rg.line[i - 1].y));
                out.push_back(std::move(run));
            }
            return out;
        }();
        double r = 0;
        for (std::size_t k = 0; k < kRanges.size(); ++k) {
            const auto& rg = kRanges[k];
            const auto& run = lengths[k];
            // Nearest point on the ridgeline and how far along it lies (0..1).
            double best = 1e30, at = 0;
            for (std::size_t i = 1; i < rg.line.size(); ++i) {
                double t = 0;
                const double dd = seg_dist2({x, y}, rg.line[i - 1], rg.line[i], &t);
                if (dd < best) { best = dd; at = run[i - 1] + t * (run[i] - run[i - 1]); }
            }
            if (best > 121.0 * rg.width * rg.width) continue;  // beyond the widest foothills
            best = std::sqrt(best);
            const double along = at / run.back();
            const double w = rg.width * (1.0 + 0.35 * width.fbm(x / 50.0, y / 50.0, 3));
            const double taper = rg.spur ? smoothstep(1.0, 0.3, along)
                                         : smoothstep(0.0, 0.12, along) * smoothstep(1.0, 0.88, along);
            // A crest over broad foothills.
            const double prof = 0.75 * std::exp(-(best * best) / (w * w)) + 0.25 * std::exp(-(best * best) / (6.0 * w * w));
            const double crest = 0.6 + 0.4 * width.fbm(x / 30.0 + 40.0, y / 30.0, 3);
            r = std::max(r, rg.strength * prof * taper * crest);
        }
        return std::clamp(r, 0.0, 1.0);
    }

    Sample eval(double x, double y) const {
        const double e = coast_field(x, y);
        const double r = ridge_raw(x, y);
        double h;
        if (e >= 0) {
            const double shore = 1.0 - std::exp(-e / 4.0);
            // Rolling lowland: broad swells, little fine grain, rising slowly inland.
            const double swell = relief.fbm(x / 90.0, y / 90.0, 4);
            const double base = 0.04 + 0.16 * (1.0 - std::exp(-e / 30.0)) +
                                0.07 * swell * smoothstep(0.0, 12.0, e);
            // Mountains: the range's body plus spurs of ridged noise within it.
            const double spurs = peaks.ridged(x / 11.0, y / 11.0, 3);
            const double mount = r * (0.5 + 0.2 * spurs) + 0.18 * smoothstep(0.25, 0.7, r) * spurs;
            h = shore * (base + mount);
        } else {
            // Sea floor falls with distance from the coast; bands of the shelf follow the coast.
            h = -(1.0 - std::exp(e / 45.0));
        }
        return {e, h, r};
    }

    // Coast field at the centres of all world pixels.
    std::vector<double> raster(bool with_level) const {
        std::vector<double> out(static_cast<std::size_t>(kWorldWidth) * kWorldHeight);
        for_rows(kWorldHeight, [&](int y) {
            for (int x = 0; x < kWorldWidth; ++x)
                out[static_cast<std::size_t>(y) * kWorldWidth + x] =
                    with_level ? coast_field(x + 0.5, y + 0.5) : raw_coast(x + 0.5, y + 0.5);
        });
        return out;
    }

    void set_level() {
        // Sea level such that the noisy coast keeps exactly as much land as the shapes drew.
        std::size_t target = 0;
        for (int y = 0; y < kWorldHeight; ++y)
            for (int x = 0; x < kWorldWidth; ++x)
                if (shape({x + 0.5, y + 0.5}) > 0) ++target;
        auto v = raster(false);
        std::sort(v.begin(), v.end(), std::greater<>());
        level = target == 0 ? v.front() + 1 : 0.5 * (v[target - 1] + v[target]);
    }

    // Specks of land and puddles of sea too small to show at the quarter level (3 x 3
    // quarter pixels, so 6 x 6 world pixels) are flattened away. Returns how many.
    int remove_specks() {
        const auto e = raster(true);
        const int W = kWorldWidth, H = kWorldHeight;
        std::vector<int> label(e.size(), -1);
        std::vector<int> stack;
        int found = 0;
        for (int start = 0; start < W * H; ++start) {
            if (label[start] >= 0) continue;
            const bool land = e[start] > 0;
            int minx = W, maxx = -1, miny = H, maxy = -1, area = 0;
            bool border = false;
            double extreme = 0;
            stack.push_back(start);
            label[start] = start;
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                const int x = i % W, y = i / W;
                minx = std::min(minx, x); maxx = std::max(maxx, x);
                miny = std::min(miny, y); maxy = std::max(maxy, y);
                ++area;
                extreme = land ? std::max(extreme, e[i]) : std::min(extreme, e[i]);
                if (x == 0 || y == 0 || x == W - 1 || y == H - 1) border = true;
                const int nb[4] = {x > 0 ? i - 1 : -1, x < W - 1 ? i + 1 : -1, y > 0 ? i - W : -1, y < H - 1 ? i + W : -1};
                for (int j : nb)
                    if (j >= 0 && label[j] < 0 && (e[j] > 0) == land) { label[j] = start; stack.push_back(j); }
            }
            const bool small = area < 36 || maxx - minx + 1 < 6 || maxy - miny + 1 < 6;
            const bool lake = !land && !border && area < 400;
            if ((land && small) || lake) {
                const double cx = 0.5 * (minx + maxx + 1), cy = 0.5 * (miny + maxy + 1);
                const double r = 0.5 * std::hypot(maxx - minx + 1, maxy - miny + 1) + 0.5;
                fixes.push_back({cx, cy, r, land ? -(extreme + 1.5) : (-extreme + 1.5)});
                ++found;
            }
        }
        return found;
    }
};

World::World() {
    auto impl = std::make_shared<Impl>();
    impl->set_level();
    for (int pass = 0; pass < 4 && impl->remove_specks() > 0; ++pass) {}
    impl_ = std::move(impl);
}

double World::height(double x, double y) const { return sample(x, y).height; }
double World::ridge(double x, double y) const { return sample(x, y).ridge; }
double World::forest(double x, double y) const { return sample(x, y).forest; }

World::Sample World::sample(double x, double y) const {
    const auto s = impl_->eval(x, y);
    Sample out{s.h, s.ridge * smoothstep(0.0, 4.0, s.e), 0.0};
    if (s.e > 0) {
        double n = impl_->woods.fbm(x / 55.0, y / 55.0, 5);
        for (const auto& b : kForestBias) {
            const double r = len(x - b.cx, y - b.cy);
            n += b.amount * (1.0 - smoothstep(0.5 * b.r, b.r, r));
        }
        out.forest = smoothstep(0.10, 0.38, n) * (1.0 - smoothstep(0.22, 0.5, s.ridge)) * smoothstep(2.0, 7.0, s.e);
    }
    return out;
}

const std::vector<Town>& World::towns() const { return kTowns; }

}  // namespace atlas
