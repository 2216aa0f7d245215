// A map's design: where each glyph stands (compass, mountains, hills, houses, waves,
// trees), then the spots, on land and clear of them all. Both draw from the picture's
// own seed, so planning and drawing agree. Start at design_map(), then place_spots().
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "tools/atlasgen/map_stages.h"

namespace atlas::maps {
namespace {

// A disc that trees and spots keep out of: a glyph, or the compass.
struct Blocker { double x, y, r; };

}  // namespace

// Stages run in a fixed order (compass, mountains, hills, houses, waves, trees), and each later
// stage keeps clear of the earlier ones through near_compass, spacing tests or the busy discs. All
// stages share one rng, so adding or reordering a draw, or changing which test short-circuits
// before a draw, moves every later glyph. All coordinates are picture pixels.
Design design_map(const World& world, const MapPlan& plan, const Row& r, const Field& f) {
    Design d;
    // Seeded from the file name alone, with a constant that differs from place_spots', so the two
    // streams differ but both repeat for the same picture.
    SplitMix64 rng(seed_of(plan.file) ^ 0x5eedull);
    const PxRect clear = legend_clear(plan, r);
    const int e = plan.edge_band;
    // True when the point is more than m from every picture edge and outside the legend rectangle
    // grown by m on each side.
    const auto inside = [&](double x, double y, double m) {
        return x > m && y > m && x < plan.width - m && y < plan.height - m && !clear.contains(x, y) &&
               !(x > clear.x - m && x < clear.x + clear.w + m && y > clear.y - m && y < clear.y + clear.h + m);
    };
    // Compass: the corner with the most open sea, away from the legend.
    if (r.features & kCompass) {
        // Example: a 300 x 200 picture gives 200 * 0.075 = 15, inside the 13..20 clamp, so rad is
        // 15.
        const double rad = std::clamp(std::min(plan.width, plan.height) * 0.075, 13.0, 20.0);
        double best = -1e9;
        for (int cy = 0; cy < 5; ++cy)
            for (int cx = 0; cx < 5; ++cx) {
                // Columns run from e + rad + 2 to width - (e + rad + 2); rows from e + rad + 10 to
                // height - e - rad - 2, so the top row sits lower, leaving room above the centre.
                const double x = e + rad + 2 + (plan.width - 2 * (e + rad + 2)) * cx / 4.0;
                const double y = e + rad + 10 + (plan.height - 2 * (e + rad + 2) - 8) * cy / 4.0;
                if (!inside(x, y - 6, rad + 6)) continue;
                double sea = 0;
                for (int k = 0; k < 24; ++k) {
                    // a steps by about 15 degrees, so the 24 samples go once round the circle,
                    // with radii cycling through 0.3, 0.65 and 1.0 of rad, plus 2.
                    const double a = k * 0.2618 * 1, rr = rad * (0.3 + 0.7 * (k % 3) / 2.0) + 2;
                    const double px = x + rr * std::cos(a), py = y + rr * std::sin(a);
                    const double sd = f.at(f.sd, px, py);
                    sea += std::abs(sd) < 3 ? -4 : f.at(f.sea_dist, px, py) > 3 ? 1 : 0;  // never astride the coast
                }
                const bool corner = (cx == 0 || cx == 4) && (cy == 0 || cy == 4);
                // Corners get +6 and the top-right corner (cx 4, cy 0) another 3. Ties keep the
                // first candidate, scanning row by row from the top.
                const double s = sea + (corner ? 6 : 0) + ((cx == 4 && cy == 0) ? 3 : 0);
                if (s > best) { best = s; d.compass = QPointF(x, y); }
            }
        d.compass_r = rad;
        // A negative best means coast penalties outweigh open sea everywhere; with kDotted the
        // compass still stands at the best-scoring place. compass_r is set either way.
        if (best < 0 && !(r.features & kDotted)) d.compass = QPointF(-1, -1);  // nowhere open: leave it out
    }
    const auto near_compass = [&](double x, double y, double m) {
        // Measured from a point 4 px above the compass centre; always false once the compass is
        // left out at (-1, -1).
        return d.compass.x() >= 0 && std::hypot(x - d.compass.x(), y - d.compass.y() + 4) < d.compass_r + m + 8;
    };
    // Mountains where the ridges stand, spaced along the band.
    const bool ranges = (r.features & kMountains) != 0;
    {
        double top = 0;
        for (float v : f.ridge) top = std::max(top, double(v));
        // The ridge floor is at least 0.6 of the strongest ridge in the field. Example: top 0.9
        // with kMountains gives max(0.35, 0.54) = 0.54.
        const double floor_ridge = std::max(ranges ? 0.35 : 0.6, 0.6 * top);
        std::vector<std::pair<double, QPointF>> cand;
        for (int y = 4; y < plan.height - 2; y += 3)
            for (int x = 4; x < plan.width - 4; x += 3) {
                // One jittered candidate per 3-px cell; it needs f.sd of at least 4 and f.sea_dist
                // not above 0.
                const double jx = x + rng.uniform(-1.2, 1.2), jy = y + rng.uniform(-1.2, 1.2);
                const double rv = f.at(f.ridge, jx, jy);
                if (rv < floor_ridge || f.at(f.sd, jx, jy) < 4 || f.at(f.sea_dist, jx, jy) > 0) continue;
                if (!inside(jx, jy, 10) || near_compass(jx, jy, 8)) continue;
                // The key is minus the ridge, minus up to 0.15 of noise, so the ascending sort
                // below puts the strongest ridges first, slightly shuffled.
                cand.push_back({-rv - 0.15 * rng.uniform(), QPointF(jx, jy)});
            }
        std::sort(cand.begin(), cand.end(), [](auto& a, auto& b) { return a.first < b.first; });
        const double zoom_w = std::clamp(plan.zoom * 2.6, 12.0, 19.0);
        for (auto& [s, p] : cand) {
            // Example: zoom 6 gives zoom_w 15.6; a key of -0.85 scales it by 0.75 + 0.35 * 0.85,
            // about 1.05, to about 16.3 px.
            const double wdt = zoom_w * (0.75 + 0.35 * std::min(1.0, -s));
            bool ok = true;
            for (std::size_t i = 0; i < d.mountains.size() && ok; ++i) {
                // Spacing is elliptical: x distance over the mean of the two widths, y distance
                // over 8, so neighbours in a range may sit closer vertically than side by side.
                const double dx = (p.x() - d.mountains[i].x()) / (0.5 * (wdt + d.mountain_w[i])), dy = (p.y() - d.mountains[i].y()) / 8.0;
                ok = dx * dx + dy * dy > 1.0;
            }
            if (ok) { d.mountains.push_back(p); d.mountain_w.push_back(wdt); }
            // Acceptance stops once 81 mountains are placed.
            if (d.mountains.size() > 80) break;
        }
        // Draw from the back (north) forward.
        std::vector<std::size_t> idx(d.mountains.size());
        for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
        // Sorting an index list and rebuilding both vectors keeps each mountain_w entry paired
        // with its mountain.
        std::sort(idx.begin(), idx.end(), [&](auto a, auto b) { return d.mountains[a].y() < d.mountains[b].y(); });
        std::vector<QPointF> m2;
        std::vector<double> w2;
        for (auto i : idx) { m2.push_back(d.mountains[i]); w2.push_back(d.mountain_w[i]); }
        d.mountains = m2;
        d.mountain_w = w2;
    }
    // Hills: where the land stands high but no range runs, a scatter of low mounds.
    if (!(r.features & kHatched)) {
        double top = 0;
        for (float v : f.ridge) top = std::max(top, double(v));
        // The same floor as in the mountain stage; hills go only below 80% of it, where no
        // mountain could stand.
        const double floor_ridge = std::max(ranges ? 0.35 : 0.6, 0.6 * top);
        for (int y = 8; y < plan.height - 4; y += 3)
            for (int x = 8; x < plan.width - 8; x += 3) {
                const double jx = x + rng.uniform(-1.2, 1.2), jy = y + rng.uniform(-1.2, 1.2);
                if (f.at(f.height, jx, jy) < 0.21 || f.at(f.ridge, jx, jy) > floor_ridge * 0.8 || f.at(f.sd, jx, jy) < 5) continue;
                // The draw that drops about 65% of candidates runs only after the earlier tests
                // pass, so changing those tests also changes the rng stream.
                if (!inside(jx, jy, 8) || near_compass(jx, jy, 6) || rng.uniform() < 0.65) continue;
                bool ok = true;
                // Hills keep 14 px from mountains, with y distances stretched by 1.4, and 12 px
                // from each other, with x distances shrunk by 1.5.
                for (auto& m : d.mountains) ok &= std::hypot(jx - m.x(), (jy - m.y()) * 1.4) > 14;
                for (auto& h : d.hills) ok &= std::hypot((jx - h.x()) / 1.5, jy - h.y()) > 12;
                if (ok) d.hills.push_back(QPointF(jx, jy));
            }
        std::sort(d.hills.begin(), d.hills.end(), [](auto& a, auto& b) { return a.y() < b.y(); });
    }
    // Houses: the World's towns, or a settlement on the best-sheltered land.
    if (r.features & (kSettlement | kBuilding)) {
        QPointF centre(-1, -1);
        for (const Town& t : world.towns()) {
            // World towns map to picture pixels through (t - wx0) * zoom; the first town in
            // world.towns() order that falls inside and on land wins.
            const double px = (t.x - plan.wx0) * plan.zoom, py = (t.y - plan.wy0) * plan.zoom;
            if (inside(px, py, e + 10) && f.land(px, py)) { centre = QPointF(px, py); break; }
        }
        // Fallback on a 4-px grid: the score rewards f.sd up to 14 and subtracts 20 per unit of
        // ridge. kBuilding adds 0.25 * (y - 0.6x), favouring the lower left; a settlement gets a
        // cosine ripple and a pull toward the middle row.
        if (centre.x() < 0) {
            double best = -1e9;
            for (int y = e + 12; y < plan.height - e - 12; y += 4)
                for (int x = e + 12; x < plan.width - e - 12; x += 4) {
                    if (!inside(x, y, 14) || near_compass(x, y, 10)) continue;
                    const double sd = f.at(f.sd, x, y);
                    if (sd < 6) continue;
                    double s = std::min(sd, 14.0) - 2.0 * f.at(f.ridge, x, y) * 10;
                    if (r.features & kBuilding) s += 0.25 * (y - x * 0.6);  // lower left
                    else s += 0.3 * std::cos((x + 3 * y) * 0.7) - 0.02 * std::abs(y - plan.height * 0.5);
                    if (s > best) { best = s; centre = QPointF(x, y); }
                }
        }
        if (centre.x() >= 0) {
            if (r.features & kBuilding) d.building = centre;
            if (r.features & kSettlement) {
                // Wants 3 to 7 houses, the centre included.
                const int n = 3 + int(rng.next() % 5);
                d.houses.push_back(centre);
                // Cramped ground lets the houses spread a little farther, never below three.
                for (int tries = 0; tries < 600 && int(d.houses.size()) < n; ++tries) {
                    const double reach = 13 + tries / 60.0;
                    const double a = rng.uniform(0, 6.2832), rr = rng.uniform(6, reach);
                    // The ring is squashed to 0.8 in y, like the other ground glyphs.
                    const QPointF q = centre + QPointF(rr * std::cos(a), rr * 0.8 * std::sin(a));
                    if (f.at(f.sd, q.x(), q.y()) < (tries < 300 ? 3 : 2) || !inside(q.x(), q.y(), 8)) continue;
                    bool ok = true;
                    for (auto& h : d.houses) ok &= std::hypot(h.x() - q.x(), h.y() - q.y()) > 9.5;
                    if (ok) d.houses.push_back(q);
                }
                // Sorted north to south so later, nearer houses are drawn over earlier ones.
                std::sort(d.houses.begin(), d.houses.end(), [](auto& a, auto& b) { return a.y() < b.y(); });
            }
        }
    }
    // Wave marks, sparse, out on open water.
    {
        std::vector<QPointF> cand;
        for (int y = 6; y < plan.height - 6; y += 3)
            for (int x = 8; x < plan.width - 8; x += 3) {
                const double jx = x + rng.uniform(-1, 1), jy = y + rng.uniform(-1, 1);
                // Waves need f.sea_dist of at least 15 and a margin of e * 0.6 + 4.
                if (f.at(f.sea_dist, jx, jy) < 15 || !inside(jx, jy, e * 0.6 + 4) || near_compass(jx, jy, 6)) continue;
                cand.push_back(QPointF(jx, jy));
            }
        // Shuffled, then accepted greedily: no two waves fall within an ellipse 38.4 px wide (24 *
        // 1.6) and 24 px tall.
        shuffle(cand, rng);
        for (const QPointF& p : cand) {
            bool ok = true;
            for (auto& w : d.waves) {
                const double dx = (p.x() - w.x()) / 1.6, dy = p.y() - w.y();
                if (dx * dx + dy * dy < 24.0 * 24.0) { ok = false; break; }
            }
            if (ok) d.waves.push_back(p);
        }
    }
    // Trees, Poisson-spaced where the World grows forest.
    if (!(r.features & kHatched)) {
        // Each candidate also gets up to 0.25 of random threshold, so forest 0.62 with kWoods
        // passes only when the draw is below 0.48.
        const double thr = (r.features & kWoods) ? 0.5 : 0.62;
        std::vector<QPointF> cand;
        for (int y = 3; y < plan.height - 3; y += 2)
            for (int x = 3; x < plan.width - 3; x += 2) {
                const double jx = x + rng.uniform(-1, 1), jy = y + rng.uniform(-1, 1);
                const double fv = f.at(f.forest, jx, jy);
                if (fv < thr + 0.25 * rng.uniform() || f.at(f.sd, jx, jy) < 3.5) continue;
                if (f.at(f.ridge, jx, jy) > 0.35 || !inside(jx, jy, e * 0.6) || near_compass(jx, jy, 3)) continue;
                cand.push_back(QPointF(jx, jy));
            }
        shuffle(cand, rng);
        std::vector<Blocker> busy;
        // Blockers: a mountain's disc sits 3 px above its foot with radius 0.6 of its width; a
        // hill's disc sits 1 px up with radius 6.5; houses get 10 px and the building 12.
        for (std::size_t i = 0; i < d.mountains.size(); ++i) busy.push_back({d.mountains[i].x(), d.mountains[i].y() - 3, d.mountain_w[i] * 0.6});
        for (auto& h : d.hills) busy.push_back({h.x(), h.y() - 1, 6.5});
        for (auto& h : d.houses) busy.push_back({h.x(), h.y(), 10});
        if (d.building.x() >= 0) busy.push_back({d.building.x(), d.building.y(), 12});
        for (const QPointF& p : cand) {
            bool ok = true;
            for (auto& b : busy) ok &= std::hypot(p.x() - b.x, p.y() - b.y) > b.r;
            for (auto& t : d.trees) {
                if (!ok) break;
                // Trees keep more than 7.2 px apart.
                ok = std::hypot(p.x() - t.x(), p.y() - t.y()) > 7.2;
            }
            if (ok) d.trees.push_back(p);
        }
        std::sort(d.trees.begin(), d.trees.end(), [](auto& a, auto& b) { return a.y() < b.y(); });
    }
    return d;
}

// Uses its own rng stream, so the number of draws design_map makes never shifts the spots. Returns
// spots in number order, with world and picture coordinates, and throws runtime_error when no land
// qualifies or the spots cannot be spaced.
std::vector<Spot> place_spots(const MapPlan& plan, const Row& r, const Field& f, const Design& d) {
    SplitMix64 rng(seed_of(plan.file) ^ 0x5b075ull);
    const PxRect clear = legend_clear(plan, r);
    const int e = plan.edge_band;
    std::vector<Blocker> busy;
    // Blocker radii are wider here than in design_map: compass radius + 12, houses 11, building
    // 14.
    if (d.compass.x() >= 0) busy.push_back({d.compass.x(), d.compass.y() - 4, d.compass_r + 12});
    for (auto& h : d.houses) busy.push_back({h.x(), h.y(), 11});
    if (d.building.x() >= 0) busy.push_back({d.building.x(), d.building.y(), 14});
    struct Cand { double x, y; int comp; };
    std::vector<Cand> cand;
    // Land components in the picture, to tell the island from the small one beside it.
    std::vector<int> comp(std::size_t(plan.width) * plan.height, -1);
    std::vector<int> comp_area;
    // Four-connected flood fill over f.land pixels, only for the island features; comp holds each
    // pixel's component id (otherwise -1) and comp_area its pixel count.
    if (r.features & (kIslandPair | kWholeIsland)) {
        std::vector<int> stack;
        for (int y = 0; y < plan.height; ++y)
            for (int x = 0; x < plan.width; ++x) {
                const std::size_t k0 = std::size_t(y) * plan.width + x;
                if (comp[k0] >= 0 || !f.land(x, y)) continue;
                const int id = int(comp_area.size());
                comp_area.push_back(0);
                // Each pixel is marked when pushed, so it enters the explicit stack, and the area
                // count, only once.
                comp[k0] = id;
                stack.push_back(int(k0));
                while (!stack.empty()) {
                    const int k = stack.back();
                    stack.pop_back();
                    ++comp_area[std::size_t(id)];
                    const int i = k % plan.width, j = k / plan.width;
                    const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                    for (auto& q : nb) {
                        const int a = i + q[0], b = j + q[1];
                        if (a < 0 || b < 0 || a >= plan.width || b >= plan.height) continue;
                        const std::size_t kk = std::size_t(b) * plan.width + a;
                        if (comp[kk] < 0 && f.land(a, b)) { comp[kk] = id; stack.push_back(int(kk)); }
                    }
                }
            }
    }
    // One candidate per 2 x 2 cell, jittered within it, at least e + 9 from every edge.
    const double margin = e + 9;
    for (int y = 0; y < plan.height; y += 2)
        for (int x = 0; x < plan.width; x += 2) {
            const double px = x + rng.uniform(0, 2), py = y + rng.uniform(0, 2);
            if (px < margin || py < margin || px > plan.width - margin || py > plan.height - margin) continue;
            // kSpotsLow keeps only the lower 45% of the picture; kBareFoot drops the bottom 24 px;
            // the legend is avoided with 14 px to the sides and 12 above and below.
            if ((r.features & kSpotsLow) && py < plan.height * 0.55) continue;
            if ((r.features & kBareFoot) && py > plan.height - 8 - 16) continue;
            if (px > clear.x - 14 && px < clear.x + clear.w + 14 && py > clear.y - 12 && py < clear.y + clear.h + 12) continue;
            if (f.at(f.sd, px, py) < 4 || f.at(f.height, px, py) <= 0) continue;
            bool ok = true;
            for (auto& b : busy) ok &= std::hypot(px - b.x, py - b.y) > b.r;
            if (!ok) continue;
            // c is -1 when no flood fill ran, since comp then stays all -1.
            const int c = comp.empty() ? -1 : comp[std::size_t(int(py)) * plan.width + int(px)];
            cand.push_back({px, py, c});
        }
    if (cand.empty()) throw std::runtime_error(plan.file + ": no land for spots");
    shuffle(cand, rng);

    // Which candidates may take which numbers.
    std::vector<int> group_of(std::size_t(r.spots), 0);
    std::vector<std::vector<Cand>> pools(1, cand);
    if (r.features & kIslandPair) {
        std::vector<int> ids;
        for (int i = 0; i < int(comp_area.size()); ++i) ids.push_back(i);
        // Components sorted by area: pool 0 takes the largest, pool 1 the next. Numbers from 8 up
        // go to pool 1, so 12 spots split 8 and 4.
        std::sort(ids.begin(), ids.end(), [&](int a, int b) { return comp_area[std::size_t(a)] > comp_area[std::size_t(b)]; });
        pools.assign(2, {});
        for (auto& c : cand) {
            if (ids.size() > 0 && c.comp == ids[0]) pools[0].push_back(c);
            if (ids.size() > 1 && c.comp == ids[1]) pools[1].push_back(c);
        }
        for (int i = 8; i < r.spots; ++i) group_of[std::size_t(i)] = 1;
    } else if (r.features & kWholeIsland) {
        int best = -1;
        for (int i = 0; i < int(comp_area.size()); ++i)
            if (best < 0 || comp_area[std::size_t(i)] > comp_area[std::size_t(best)]) best = i;
        pools.assign(1, {});
        for (auto& c : cand) if (c.comp == best) pools[0].push_back(c);
    } else if (r.features & kTwoGroups) {
        // Two clusters of land as far apart as the land allows, west first.
        double bx = 1e9, ex = -1e9;
        for (auto& c : cand) { bx = std::min(bx, c.x); ex = std::max(ex, c.x); }
        const double mid = (bx + ex) / 2;
        pools.assign(2, {});
        // Pool 0 takes candidates west of mid - 20 and pool 1 those east of mid + 20; the middle
        // band is first pushed to pool 0, then erased, leaving a gap at least 40 px wide. Numbers
        // from 7 up go to the east group.
        for (auto& c : cand) (c.x < mid - 20 ? pools[0] : c.x > mid + 20 ? pools[1] : pools[0]).push_back(c);
        pools[0].erase(std::remove_if(pools[0].begin(), pools[0].end(), [&](auto& c) { return c.x > mid - 20; }), pools[0].end());
        pools[1].erase(std::remove_if(pools[1].begin(), pools[1].end(), [&](auto& c) { return c.x < mid + 20; }), pools[1].end());
        // Each group gathers round its own centre, so the two read as two.
        for (auto& pool : pools) {
            if (pool.empty()) continue;
            std::vector<double> xs, ys;
            for (auto& c : pool) { xs.push_back(c.x); ys.push_back(c.y); }
            std::nth_element(xs.begin(), xs.begin() + long(xs.size() / 2), xs.end());
            std::nth_element(ys.begin(), ys.begin() + long(ys.size() / 2), ys.end());
            // The median point of the pool; if more than 60 candidates lie within 75 px of it (y
            // weighted by 1.3), the pool shrinks to them.
            const double mx = xs[xs.size() / 2], my = ys[ys.size() / 2];
            std::vector<Cand> near;
            for (auto& c : pool)
                if (std::hypot(c.x - mx, (c.y - my) * 1.3) < 75) near.push_back(c);
            if (near.size() > 60) pool = near;
        }
        for (int i = 7; i < r.spots; ++i) group_of[std::size_t(i)] = 1;
    }
    std::vector<Spot> spots;
    if (r.features & kMountainEnd) {
        // The one spot: just east of the easternmost mountain of the band.
        QPointF best(-1, -1);
        for (std::size_t i = 0; i < d.mountains.size(); ++i)
            if (d.mountains[i].x() > best.x()) best = d.mountains[i] + QPointF(d.mountain_w[i] * 0.5 + 7, 1);
        double bd = 1e9;
        Cand pick = pools[0][0];
        for (auto& c : pools[0]) {
            const double dd = std::hypot(c.x - best.x(), c.y - best.y());
            if (best.x() >= 0 && dd < bd) { bd = dd; pick = c; }
        }
        spots.push_back({plan.world_x(pick.x), plan.world_y(pick.y), pick.x, pick.y});
        return spots;
    }
    for (int g = 0; g < int(pools.size()); ++g) {
        // want counts the spot numbers assigned to group g.
        const int want = int(std::count(group_of.begin(), group_of.end(), g));
        if (pools[std::size_t(g)].size() < std::size_t(want)) {
            // The World moved under this map: better a map whose spots stray than none.
            std::fprintf(stderr, "atlasgen: %s: group %d has too little land; spots may stray\n", plan.file.c_str(), g + 1);
            // Falls back to every candidate in the picture, with a warning, rather than failing.
            pools[std::size_t(g)] = cand;
        }
        std::vector<Cand> got;
        // The pool size times 4 stands for the pool's area in px², one candidate per 2 x 2 cell.
        // Example: 9000 candidates and 10 spots give sqrt(3600) * 0.62 = 37.2 px; 900 give 11.8,
        // raised to 14.
        double sep = std::clamp(std::sqrt(double(pools[std::size_t(g)].size()) * 4.0 / want) * 0.62, 14.0, 60.0);
        if (r.features & kTwoGroups) sep = std::min(sep, 24.0);
        // Best of many darts: each new spot goes where it is farthest from the others, up to
        // the wanted spacing, so small islands still spread their spots out.
        const auto& pool = pools[std::size_t(g)];
        // Each group has its own seed, so one group's darts never shift another's.
        SplitMix64 pick(seed_of(plan.file) ^ std::uint64_t(0x9a11 + g));
        while (int(got.size()) < want) {
            double best = -1;
            std::size_t bi = 0;
            // Each of 400 darts scores its distance to the nearest spot already placed, in earlier
            // groups too, capped at sep, plus up to 0.5 of noise. The first dart of the first
            // group scores sep.
            for (int t = 0; t < 400; ++t) {
                const std::size_t i = pick.next() % pool.size();
                double m = 1e9;
                for (auto& o : spots) m = std::min(m, std::hypot(pool[i].x - o.px, pool[i].y - o.py));
                for (auto& o : got) m = std::min(m, std::hypot(pool[i].x - o.x, pool[i].y - o.y));
                const double score = std::min(m, sep) + 0.5 * pick.uniform();
                if (score > best) { best = score; bi = i; }
            }
            // Below 4, even the best dart lands within about 4 px of a spot, so placement stops
            // and the check below throws.
            if (best < 4) break;
            got.push_back(pool[bi]);
        }
        if (int(got.size()) < want) throw std::runtime_error(plan.file + ": cannot space its spots");
        // Number them along a walk: start in the north-west, always the nearest next.
        std::vector<Cand> walk;
        std::size_t at = 0;
        // The walk starts at the smallest x + y (north-west) and then always steps to the nearest
        // remaining spot, the lowest index winning ties.
        for (std::size_t i = 1; i < got.size(); ++i)
            if (got[i].x + got[i].y < got[at].x + got[at].y) at = i;
        while (!got.empty()) {
            walk.push_back(got[at]);
            const Cand last = got[at];
            got.erase(got.begin() + long(at));
            at = 0;
            for (std::size_t i = 1; i < got.size(); ++i)
                if (std::hypot(got[i].x - last.x, got[i].y - last.y) < std::hypot(got[at].x - last.x, got[at].y - last.y)) at = i;
        }
        // Spot numbers follow group order, then walk order within each group.
        for (auto& c : walk) spots.push_back({plan.world_x(c.x), plan.world_y(c.y), c.x, c.y});
    }
    return spots;
}

}  // namespace atlas::maps
