// Where each map lies: its sub-quarter rastered once at half a world pixel, then every
// corner and zoom the row allows scored by what the row asks for (land share, ranges,
// woods, a town, islands seen whole). Start at choose_area() at the bottom.
#include <cmath>
#include <stdexcept>
#include <utility>

#include "tools/atlasgen/map_stages.h"

namespace atlas::maps {
namespace {

// A scored placement: world corner (x0, y0) and zoom in picture pixels per world unit; choose_area
// starts from zoom 0, which marks that nothing was scored.
struct Candidate { double score; double x0, y0, zoom; };

// Scores one placement of the picture in its sub-quarter by what its row asks for.
double score_rect(const Row& r, const RegionRaster& R, const World& world, double x0, double y0, double zoom, const PxRect& clear) {
    // The picture's extent in world units, e.g. 282 px wide at zoom 4 covers 70.5 world units.
    const double ww = r.w / zoom, wh = r.h / zoom;
    // A 28×28 grid of 784 samples, each at a cell centre of the picture.
    const int N = 28;
    int land = 0, land_free = 0, free = 0, land_legend = 0, legend = 0;
    double ridge = 0, forest = 0, ridge_w = 0, ridge_e = 0;
    std::map<int, int> seen;  // land component -> samples in the free area
    // Samples this close to the frame count toward land share but not as room for spots.
    const int e = edge_band(r) + 8;
    for (int b = 0; b < N; ++b)
        for (int a = 0; a < N; ++a) {
            const double px = (a + 0.5) * r.w / N, py = (b + 0.5) * r.h / N;
            const double wx = x0 + px / zoom, wy = y0 + py / zoom;
            // Picture pixel to world point to raster cell, clamped so points past the sub-quarter
            // read its border cells.
            const int i = std::clamp(int((wx - R.rect.x0) / R.step), 0, R.w - 1), j = std::clamp(int((wy - R.rect.y0) / R.step), 0, R.h - 1);
            const std::size_t k = std::size_t(j) * R.w + i;
            const bool is_land = R.height[k] > 0;
            land += is_land;
            (px < r.w * 0.45 ? ridge_w : ridge_e) += is_land && px > e && px < r.w - e ? R.ridge[k] : 0;
            const bool in_legend = clear.contains(px, py);
            // Legend samples count only toward land under the legend, never as usable room.
            if (in_legend) { ++legend; land_legend += is_land; continue; }
            // With kSpotsLow only the lower 45% of the picture is usable.
            const bool usable = px > e && px < r.w - e && py > e && py < r.h - e && (!(r.features & kSpotsLow) || py > r.h * 0.55);
            if (!usable) continue;
            ++free;
            if (is_land) ++seen[R.comp[k]];
            // Only land higher than 0.02 counts as free land, so thin coastal strips don't give
            // room for spots.
            if (is_land && R.height[k] > 0.02f) {
                ++land_free;
                ridge += R.ridge[k];
                forest += R.forest[k];
            }
        }
    // Land fraction over all 784 samples, legend and edges included.
    const double f = double(land) / (N * N);
    double s = 0;
    // Penalty of 6 per unit outside [land_lo, land_hi]: land_lo .30 with f .20 costs 0.6.
    s -= 6 * std::max(0.0, r.land_lo - f) + 6 * std::max(0.0, f - r.land_hi);
    s += (f > 0.08 && f < 0.92) ? 0.6 : 0;  // a coast makes the drawing
    if ((r.features & kDotted) && (f < 0.15 || f > 0.85)) s -= 5;  // the dotted coast must show
    s -= legend ? 1.2 * double(land_legend) / legend : 0;
    const double free_land = free ? double(land_free) / free : 0;
    s += 2.0 * std::min(free_land, 0.6);
    // Enough room for the spots, each with its number beside it.
    const double need = r.spots * 700.0 / (double(r.w) * r.h / (N * N));
    if (land_free < need) s -= 3 + 0.2 * (need - land_free);
    if (r.features & kMountains) {
        const double mean = land_free ? ridge / land_free : 0;
        const bool band_only = (r.features & kMountainEnd) != 0;  // a band beside a coast: less of it
        // Ridge reward tops out at 1.6 (mean 0.4); a mean below the threshold costs 3, or 6 for a
        // mountain band.
        s += 4.0 * std::min(0.4, mean) - (mean < (band_only ? 0.12 : 0.22) ? (band_only ? 6.0 : 3.0) : 0.0);
    }
    // Rewards ridges lying west: west against twice the east, scaled by 78.4 and clamped, giving
    // -2 to +2.
    if (r.features & kMountainEnd) s += 2.0 * std::clamp((ridge_w - 2 * ridge_e) / (N * N * 0.1), -1.0, 1.0);
    if (r.features & kWoods) s += 1.0 * std::min(0.5, land_free ? forest / land_free : 0);
    if (r.features & kTown) {
        bool any = false;
        for (const Town& t : world.towns()) {
            const double px = (t.x - x0) * zoom, py = (t.y - y0) * zoom;
            any |= px > e && px < r.w - e && py > e && py < r.h - e && !clear.contains(px, py);
        }
        s += any ? 1.5 : 0;
    }
    if (r.features & (kWholeIsland | kIslandPair)) {
        // Components seen whole, clear of the legend.
        std::vector<int> areas;
        int biggest_seen = -1, biggest_count = 0;
        for (auto& [id, count] : seen)
            if (count > biggest_count) { biggest_count = count; biggest_seen = id; }
        int small_whole = 0;
        for (int id = 0; id < int(R.comps.size()); ++id) {
            const auto& c = R.comps[std::size_t(id)];
            const double cx0 = R.rect.x0 + c[0] * R.step, cy0 = R.rect.y0 + c[1] * R.step;
            const double cx1 = R.rect.x0 + (c[2] + 1) * R.step, cy1 = R.rect.y0 + (c[3] + 1) * R.step;
            const double px0 = (cx0 - x0) * zoom, py0 = (cy0 - y0) * zoom, px1 = (cx1 - x0) * zoom, py1 = (cy1 - y0) * zoom;
            // Components touching the raster's border may go on past the sub-quarter, so they can
            // never be seen whole.
            if (c[0] == 0 || c[1] == 0 || c[2] == R.w - 1 || c[3] == R.h - 1) continue;
            // Within 3 px of the frame is not whole; only if it still shows in the picture does it
            // cost.
            if (px0 < 3 || py0 < 3 || px1 > r.w - 3 || py1 > r.h - 3) {
                if (px1 > 0 && py1 > 0 && px0 < r.w && py0 < r.h) s -= 0.15;  // cut by the frame
                continue;
            }
            const bool hits = px1 > clear.x && px0 < clear.x + clear.w && py1 > clear.y && py0 < clear.y + clear.h;
            if (hits) { s -= 0.3; continue; }
            // c[4] counts raster cells; cells × step² × zoom² gives picture px².
            areas.push_back(int(c[4] * R.step * R.step * zoom * zoom));
            if (id != biggest_seen) small_whole = std::max(small_whole, areas.back());
        }
        std::sort(areas.rbegin(), areas.rend());
        const double pic = double(r.w) * r.h;
        const double big = areas.empty() ? 0 : areas[0] / pic;
        // No island seen whole costs 4; the biggest earns the full 5 once it fills 35% of the
        // picture.
        s += areas.empty() ? -4 : 5 * std::min(big, 0.35) / 0.35;
        if (r.features & kIslandPair) {
            // An island (seen whole or not) with a small one beside it, seen whole.
            const double big_share = free ? double(biggest_count) / free : 0;
            // The small island earns the full 2 at 2% of the picture, the biggest seen one the
            // full 3 at 30% of the free area; no small whole island costs 3.
            s += 2.0 * std::min(1.0, small_whole / (0.02 * pic)) + 3.0 * std::min(big_share, 0.3) / 0.3 - (small_whole ? 0 : 3);
        }
        // Each island seen whole beyond the first costs 0.1.
        if (r.features & kWholeIsland) s -= areas.size() >= 2 ? 0.1 * (areas.size() - 1) : 0;
    }
    // Pinned rows make distance from the hint dominate every other term.
    const double pull = (r.features & kPinned) ? 200.0 : 1.5;
    if (r.hint_x >= 0) {
        // Picture centre as a 0..1 fraction across the sub-quarter, the same scale as hint_x.
        const double cx = (x0 + ww / 2 - R.rect.x0) / (R.rect.x1 - R.rect.x0);
        s -= pull * std::abs(cx - r.hint_x);
    }
    if (r.hint_y >= 0) {
        const double cy = (y0 + wh / 2 - R.rect.y0) / (R.rect.y1 - R.rect.y0);
        s -= pull * std::abs(cy - r.hint_y);
    }
    // Prefer more zoom: the detail is what the drawings are for.
    s += 0.05 * zoom;
    return s;
}

}  // namespace

// The first two letters pick a quarter of the world, the last two a quarter of that; only 'S' in
// the first place and 'E' in the second move the offset. "SWNE": quarter (0, H/2), then (W/4, 0).
WorldRect subquarter_rect(const std::string& code) {
    if (code.size() != 4) throw std::invalid_argument("sub-quarter code " + code);
    const auto off = [](const std::string& q, double w, double h) {
        return std::pair<double, double>{q[1] == 'E' ? w : 0.0, q[0] == 'S' ? h : 0.0};
    };
    const auto [qx, qy] = off(code.substr(0, 2), kWorldWidth / 2.0, kWorldHeight / 2.0);
    const auto [sx, sy] = off(code.substr(2, 2), kWorldWidth / 4.0, kWorldHeight / 4.0);
    return {qx + sx, qy + sy, qx + sx + kWorldWidth / 4.0, qy + sy + kWorldHeight / 4.0};
}

RegionRaster raster_region(const World& world, const std::string& code) {
    RegionRaster R;
    R.rect = subquarter_rect(code);
    // Half a world unit per cell, so w is twice the sub-quarter's width in world units.
    R.step = 0.5;
    R.w = int((R.rect.x1 - R.rect.x0) / R.step);
    R.h = int((R.rect.y1 - R.rect.y0) / R.step);
    const std::size_t n = std::size_t(R.w) * R.h;
    R.height.resize(n);
    R.ridge.resize(n);
    R.forest.resize(n);
    for_rows(R.h, [&](int j) {
        for (int i = 0; i < R.w; ++i) {
            const double x = R.rect.x0 + (i + 0.5) * R.step, y = R.rect.y0 + (j + 0.5) * R.step;
            const std::size_t k = std::size_t(j) * R.w + i;
            // Full samples only on even-even cells; the others get height alone, with ridge set to
            // -1 until the pass below.
            if (i % 2 == 0 && j % 2 == 0) {
                const World::Sample smp = world.sample(x, y);
                R.height[k] = float(smp.height);
                R.ridge[k] = float(smp.ridge);
                R.forest[k] = float(smp.forest);
            } else {
                R.height[k] = float(world.height(x, y));
                R.ridge[k] = -1;
            }
        }
    });
    // Ridge and forest only every other sample; the rest copy their neighbour.
    for (int j = 0; j < R.h; ++j)
        for (int i = 0; i < R.w; ++i) {
            const std::size_t k = std::size_t(j) * R.w + i;
            // Every cell but the even-even ones copies from its 2×2 block's top-left cell, which
            // holds a full sample.
            if (R.ridge[k] >= 0 && (i % 2 == 0 && j % 2 == 0)) continue;
            const std::size_t src = std::size_t(j - j % 2) * R.w + (i - i % 2);
            R.ridge[k] = R.ridge[src];
            R.forest[k] = R.forest[src];
        }
    R.comp.assign(n, -1);
    std::vector<int> stack;
    // Four-connected flood fill over land with an explicit stack; bb keeps min x, min y, max x,
    // max y and cell count, initialised so the first cell sets them.
    for (std::size_t k0 = 0; k0 < n; ++k0) {
        if (R.height[k0] <= 0 || R.comp[k0] >= 0) continue;
        const int id = int(R.comps.size());
        std::array<int, 5> bb{R.w, R.h, -1, -1, 0};
        stack.push_back(int(k0));
        R.comp[k0] = id;
        while (!stack.empty()) {
            const int k = stack.back();
            stack.pop_back();
            const int i = k % R.w, j = k / R.w;
            bb[0] = std::min(bb[0], i); bb[1] = std::min(bb[1], j); bb[2] = std::max(bb[2], i); bb[3] = std::max(bb[3], j); ++bb[4];
            const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& d : nb) {
                const int a = i + d[0], b = j + d[1];
                if (a < 0 || b < 0 || a >= R.w || b >= R.h) continue;
                const std::size_t kk = std::size_t(b) * R.w + a;
                if (R.height[kk] > 0 && R.comp[kk] < 0) { R.comp[kk] = id; stack.push_back(int(kk)); }
            }
        }
        R.comps.push_back(bb);
    }
    return R;
}

void choose_area(const World& world, const Row& r, const RegionRaster& R, const std::vector<MapPlan>& earlier, MapPlan& plan) {
    // Reads plan.legend_box, so the legend box must be set before this is called.
    const PxRect clear = legend_clear(plan, r);
    Candidate best{-1e18, 0, 0, 0};
    // Zoom steps by 0.5 up to zoom_hi inclusive; the epsilon guards against float drift skipping
    // the last step.
    for (double zoom = r.zoom_lo; zoom <= r.zoom_hi + 1e-9; zoom += 0.5) {
        const double ww = r.w / zoom, wh = r.h / zoom;
        if (ww > R.rect.x1 - R.rect.x0 || wh > R.rect.y1 - R.rect.y0) continue;
        // Corners step by 3 world units; the picture must fit wholly inside the sub-quarter.
        for (double y0 = R.rect.y0; y0 + wh <= R.rect.y1 + 1e-9; y0 += 3)
            for (double x0 = R.rect.x0; x0 + ww <= R.rect.x1 + 1e-9; x0 += 3) {
                double s = score_rect(r, R, world, x0, y0, zoom, clear);
                // Maps of one sub-quarter should show different places.
                for (const MapPlan& o : earlier) {
                    if (o.region != plan.region) continue;
                    const double ox = std::max(0.0, std::min(x0 + ww, o.wx0 + o.world_w()) - std::max(x0, o.wx0));
                    const double oy = std::max(0.0, std::min(y0 + wh, o.wy0 + o.world_h()) - std::max(y0, o.wy0));
                    // Overlap as a share of the smaller area, costing up to 4 when one map covers
                    // the other.
                    s -= 4.0 * (ox * oy) / std::min(ww * wh, o.world_w() * o.world_h());
                }
                // Strict comparison keeps the first of equally scored candidates.
                if (s > best.score) best = {s, x0, y0, zoom};
            }
    }
    // Zoom stays 0 only when no candidate was scored, e.g. every zoom too wide for the
    // sub-quarter.
    if (best.zoom == 0) throw std::runtime_error(plan.file + ": no room in " + r.region);
    plan.wx0 = best.x0;
    plan.wy0 = best.y0;
    plan.zoom = best.zoom;
}

}  // namespace atlas::maps
