// The World as the pen sees it: height, ridges and forest sampled on the picture grid,
// the distance to the coast, and lines traced from those fields by marching squares,
// rounded by Chaikin's corner cutting and given a hand's wobble. Start at sample_field().
#include <cmath>
#include <map>

#include "tools/atlasgen/map_stages.h"

namespace atlas::maps {
namespace {

// Squared Euclidean distance transform of one row or column (Felzenszwalb and Huttenlocher).
void edt_1d(const float* f, float* d, int n, std::vector<int>& v, std::vector<float>& z) {
    // Builds the lower envelope of the parabolas (x - q)^2 + f[q]. v holds the q of each parabola
    // still in it, and z[k]..z[k+1] is where v[k] is lowest. n must be at least 1; v and z are
    // caller buffers reused across calls.
    v.assign(std::size_t(n), 0);
    z.assign(std::size_t(n) + 1, 0);
    int k = 0;
    v[0] = 0;
    z[0] = -1e20f;
    z[1] = 1e20f;
    for (int q = 1; q < n; ++q) {
        float s;
        for (;;) {
            const int p = v[std::size_t(k)];
            // s is where q's parabola meets v[k]'s; at or before z[k], v[k] is never lowest and is
            // dropped.
            s = ((f[q] + float(q) * q) - (f[p] + float(p) * p)) / (2.0f * (q - p));
            if (s <= z[std::size_t(k)] && k > 0) --k;
            else break;
        }
        // With k at 0 the loop stops dropping, so a q that also hides the first parabola restarts
        // the envelope alone.
        if (s <= z[std::size_t(k)]) { v[0] = q; z[0] = -1e20f; z[1] = 1e20f; k = 0; continue; }
        ++k;
        v[std::size_t(k)] = q;
        z[std::size_t(k)] = s;
        z[std::size_t(k) + 1] = 1e20f;
    }
    k = 0;
    // Both q and the boundaries rise, so k only moves forward and this pass is linear.
    for (int q = 0; q < n; ++q) {
        while (z[std::size_t(k) + 1] < q) ++k;
        const int p = v[std::size_t(k)];
        d[q] = float(q - p) * float(q - p) + f[p];
    }
}

// Targets start at 0 and other cells at 1e10, finite because edt_1d subtracts f values and inf -
// inf is NaN. The column pass and then the row pass give exact squared distances, and the square
// root turns them into cells. With no target, every cell ends near 1e5.
std::vector<float> distance_to(const std::vector<std::uint8_t>& target, int w, int h) {
    const float inf = 1e10f;
    std::vector<float> f(target.size());
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = target[i] ? 0 : inf;
    std::vector<int> v;
    std::vector<float> z, col(std::size_t(std::max(w, h))), out(std::size_t(std::max(w, h)));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) col[std::size_t(y)] = f[std::size_t(y) * w + x];
        edt_1d(col.data(), out.data(), h, v, z);
        for (int y = 0; y < h; ++y) f[std::size_t(y) * w + x] = out[std::size_t(y)];
    }
    for (int y = 0; y < h; ++y) {
        edt_1d(&f[std::size_t(y) * w], out.data(), w, v, z);
        for (int x = 0; x < w; ++x) f[std::size_t(y) * w + x] = std::sqrt(out[std::size_t(x)]);
    }
    return f;
}

}  // namespace

// Grid cell (i, j) is picture pixel (i - kPad, j - kPad), sampled at its centre.
Field sample_field(const World& world, const MapPlan& plan) {
    Field f;
    f.w = plan.width + 2 * kPad;
    f.h = plan.height + 2 * kPad;
    const std::size_t n = std::size_t(f.w) * f.h;
    f.height.resize(n);
    f.ridge.resize(n);
    f.forest.resize(n);
    // Ridge and forest change slowly: sample them every 3 px and interpolate.
    constexpr int kCoarse = 3;
    // The two extra nodes keep a + 1 and b + 1 in range: for w = 100, cw is 35 and the largest a
    // is 33.
    const int cw = f.w / kCoarse + 2, ch = f.h / kCoarse + 2;
    std::vector<float> cr(std::size_t(cw) * ch), cf(std::size_t(cw) * ch);
    for_rows(ch, [&](int b) {
        for (int a = 0; a < cw; ++a) {
            const double wx = plan.world_x(a * kCoarse - kPad + 0.5), wy = plan.world_y(b * kCoarse - kPad + 0.5);
            const World::Sample smp = world.sample(wx, wy);
            cr[std::size_t(b) * cw + a] = float(smp.ridge);
            cf[std::size_t(b) * cw + a] = float(smp.forest);
        }
    });
    for_rows(f.h, [&](int j) {
        for (int i = 0; i < f.w; ++i) {
            const std::size_t k = std::size_t(j) * f.w + i;
            f.height[k] = float(world.height(plan.world_x(i - kPad + 0.5), plan.world_y(j - kPad + 0.5)));
            const int a = i / kCoarse, b = j / kCoarse;
            // u is 0, 1/3 or 2/3: cell 7 has a = 2 and u = 1/3, which weights node 2 two parts to
            // node 3's one.
            const float u = float(i % kCoarse) / kCoarse, v = float(j % kCoarse) / kCoarse;
            const auto lerp2 = [&](const std::vector<float>& g) {
                const std::size_t k0 = std::size_t(b) * cw + a;
                return (g[k0] * (1 - u) + g[k0 + 1] * u) * (1 - v) + (g[k0 + cw] * (1 - u) + g[k0 + cw + 1] * u) * v;
            };
            f.ridge[k] = lerp2(cr);
            f.forest[k] = lerp2(cf);
        }
    });
    // Height over its gradient: a signed distance to the coast in picture pixels, good
    // enough near the coast for an antialiased land mask that sits on the traced line.
    f.sd.resize(n);
    for (int j = 0; j < f.h; ++j)
        for (int i = 0; i < f.w; ++i) {
            const auto H = [&](int a, int b) { return f.height[std::size_t(std::clamp(b, 0, f.h - 1)) * f.w + std::clamp(a, 0, f.w - 1)]; };
            const double gx = (H(i + 1, j) - H(i - 1, j)) * 0.5, gy = (H(i, j + 1) - H(i, j - 1)) * 0.5;
            const double g = std::sqrt(gx * gx + gy * gy);
            const double hv = H(i, j);
            // Height over gradient estimates the distance to height 0 in cells: height 3 with
            // gradient 1.5 gives 2. Flat cells take +8 only if above 0, so height 0 counts as sea.
            f.sd[std::size_t(j) * f.w + i] = float(g > 1e-9 ? std::clamp(hv / g, -8.0, 8.0) : (hv > 0 ? 8.0 : -8.0));
        }
    std::vector<std::uint8_t> land(n);
    // sea_dist is 0 on land and grows with the distance out to the nearest land cell.
    for (std::size_t k = 0; k < n; ++k) land[k] = f.height[k] > 0;
    f.sea_dist = distance_to(land, f.w, f.h);
    return f;
}

// Marching squares on a padded grid, chained into polylines in picture pixels.
std::vector<Contour> trace(const std::vector<float>& v, int w, int h, float level) {
    // Edge ids: 2 * corner index for the edge going right, + 1 for the edge going down.
    const auto val = [&](int i, int j) { return double(v[std::size_t(j) * w + i]) - level; };
    // Edge id / 2 is corner (i, j); odd ids run down and even ids run right. Linear interpolation
    // places the crossing: values 0.2 and -0.6 give t = 0.25. A non-finite ratio falls back to the
    // midpoint.
    const auto cross = [&](int id) {
        const int c = id / 2, i = c % w, j = c / w;
        const int i2 = (id & 1) ? i : i + 1, j2 = (id & 1) ? j + 1 : j;
        const double a = val(i, j), b = val(i2, j2);
        double t = a / (a - b);
        if (!std::isfinite(t)) t = 0.5;
        t = std::clamp(t, 0.0, 1.0);
        return QPointF(i + (i2 - i) * t - kPad + 0.5, j + (j2 - j) * t - kPad + 0.5);
    };
    std::vector<std::array<int, 2>> segs;
    for (int j = 0; j + 1 < h; ++j)
        for (int i = 0; i + 1 < w; ++i) {
            // Bits: top-left 1, top-right 2, bottom-right 4, bottom-left 8. A value equal to level
            // counts as below.
            const bool a = val(i, j) > 0, b = val(i + 1, j) > 0, c = val(i + 1, j + 1) > 0, d = val(i, j + 1) > 0;
            const int code = a | (b << 1) | (c << 2) | (d << 3);
            if (code == 0 || code == 15) continue;
            const int top = 2 * (j * w + i), left = 2 * (j * w + i) + 1, right = 2 * (j * w + i + 1) + 1, bottom = 2 * ((j + 1) * w + i);
            const auto add = [&](int e1, int e2) { segs.push_back({e1, e2}); };
            switch (code) {
            // A code and its complement cut the same edges. Code 1, where only the top-left is
            // above, joins left and top.
            case 1: case 14: add(left, top); break;
            case 2: case 13: add(top, right); break;
            case 3: case 12: add(left, right); break;
            case 4: case 11: add(right, bottom); break;
            case 6: case 9: add(top, bottom); break;
            case 7: case 8: add(left, bottom); break;
            // If the corner mean puts the centre on the side of the above diagonal pair, those
            // corners connect and the cuts go round the other two. Otherwise the cuts go round the
            // above pair.
            case 5: case 10: {
                const bool centre = (val(i, j) + val(i + 1, j) + val(i + 1, j + 1) + val(i, j + 1)) > 0;
                if ((code == 5) == centre) { add(left, bottom); add(top, right); }
                else { add(left, top); add(right, bottom); }
                break;
            }
            }
        }
    // Neighbouring cells share edge ids, so an interior crossing edge has two segments and a
    // border edge one; chains therefore end only at the grid border. The ordered map keeps the
    // tracing order fixed.
    std::map<int, std::vector<int>> by_edge;
    for (int s = 0; s < int(segs.size()); ++s) {
        by_edge[segs[std::size_t(s)][0]].push_back(s);
        by_edge[segs[std::size_t(s)][1]].push_back(s);
    }
    std::vector<char> used(segs.size(), 0);
    std::vector<Contour> out;
    const auto other_seg = [&](int edge, int s) {
        for (int t : by_edge[edge]) if (t != s && !used[std::size_t(t)]) return t;
        return -1;
    };
    // Start open chains at edges that only one segment touches, then close the loops.
    std::vector<int> order;
    // Open chains start from their lone-edge end so each is traced whole. A later pass over all
    // segments picks up the closed loops.
    for (auto& [edge, list] : by_edge) if (list.size() == 1) order.push_back(list[0]);
    for (int s = 0; s < int(segs.size()); ++s) order.push_back(s);
    for (int s0 : order) {
        if (used[std::size_t(s0)]) continue;
        int start_edge = segs[std::size_t(s0)][0];
        if (by_edge[start_edge].size() != 1 && by_edge[segs[std::size_t(s0)][1]].size() == 1) start_edge = segs[std::size_t(s0)][1];
        std::vector<int> edges{start_edge};
        int s = s0, e = start_edge;
        for (;;) {
            used[std::size_t(s)] = 1;
            const int next_e = segs[std::size_t(s)][0] == e ? segs[std::size_t(s)][1] : segs[std::size_t(s)][0];
            edges.push_back(next_e);
            // A loop that returns to its start edge finds only s0 there, already used, so it
            // stops.
            const int t = other_seg(next_e, s);
            if (t < 0) break;
            s = t;
            e = next_e;
        }
        Contour c;
        // The repeated start id is dropped so each point of a loop appears once.
        c.closed = edges.size() > 3 && edges.front() == edges.back();
        if (c.closed) edges.pop_back();
        for (int id : edges) c.pts.push_back(cross(id));
        if (c.pts.size() >= 2) out.push_back(std::move(c));
    }
    return out;
}

// Each edge becomes its points at 1/4 and 3/4: (0,0)-(4,0) gives (1,0) and (3,0). Open lines keep
// their ends, and closed ones also cut the wrapping edge, so n points become 2n. Lines of two
// points or fewer are returned unchanged.
Poly chaikin(const Poly& p, bool closed, int passes) {
    Poly cur = p;
    for (int pass = 0; pass < passes && cur.size() > 2; ++pass) {
        Poly next;
        const std::size_t n = cur.size();
        if (!closed) next.push_back(cur.front());
        const std::size_t last = closed ? n : n - 1;
        for (std::size_t i = 0; i < last; ++i) {
            const QPointF a = cur[i], b = cur[(i + 1) % n];
            next.push_back(a * 0.75 + b * 0.25);
            next.push_back(a * 0.25 + b * 0.75);
        }
        if (!closed) next.push_back(cur.back());
        cur = std::move(next);
    }
    return cur;
}

// A hand's wobble: a slow perpendicular offset of 0.3-0.6 px along the line.
Poly jitter(const Poly& p, const Simplex2& noise, double amp, double phase) {
    // s is the arc length, and the tangent spans the neighbours, one-sided at the ends. Noise is
    // read per 7 px of arc. Offsets come from the input points only, and points with zero tangent
    // stay put.
    Poly out = p;
    double s = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const QPointF a = p[i > 0 ? i - 1 : i], b = p[i + 1 < p.size() ? i + 1 : i];
        if (i > 0) s += std::hypot(p[i].x() - p[i - 1].x(), p[i].y() - p[i - 1].y());
        QPointF t = b - a;
        const double len = std::hypot(t.x(), t.y());
        if (len < 1e-9) continue;
        const QPointF nrm(-t.y() / len, t.x() / len);
        const double n = noise(s / 7.0 + phase, phase * 0.37);
        // For n in [-1, 1] the offset magnitude lies between half of amp and amp: amp 1 with n =
        // 0.5 gives 0.75 px.
        out[i] = p[i] + nrm * (amp * (n >= 0 ? 0.3 + 0.3 * n : -0.3 + 0.3 * n) / 0.6);
    }
    return out;
}

QPainterPath path_of(const Poly& p, bool closed) {
    QPainterPath path;
    if (p.empty()) return path;
    path.moveTo(p[0]);
    for (std::size_t i = 1; i < p.size(); ++i) path.lineTo(p[i]);
    if (closed) path.closeSubpath();
    return path;
}

}  // namespace atlas::maps
