// The 26 treasure-map drawings: parchment ground, coast and ripples traced from the
// World's continuous height, glyphs for mountains, woods and houses, red X spots and a
// legend of positions. Start at the table in map_table.h, then plan_treasure_maps() and render_map().
#include "tools/atlasgen/maps.h"

#include <QFile>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <thread>

#include "tools/atlasgen/map_table.h"
#include "tools/atlasgen/noise.h"

namespace atlas::maps {
namespace {

// ---------------------------------------------------------------------------------------
// Colours of the art direction.

constexpr QColor kParchment{233, 216, 174};
constexpr QColor kWarmBrown{120, 84, 48};
constexpr QColor kInk{59, 42, 26};
constexpr QColor kHatch{74, 50, 34};
constexpr QColor kRed{139, 42, 30};

// ---------------------------------------------------------------------------------------
// Randomness: the shared generators, seeded from the picture's name.

// The maps draw their whole numbers by remainder, next() % n: below() would pick other
// numbers and move every glyph and spot of the committed drawings.
template <class T>
void shuffle(std::vector<T>& v, SplitMix64& rng) {
    for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[rng.next() % i]);
}

Simplex2 map_noise(const MapPlan& plan, std::uint64_t salt) { return Simplex2(seed_of(plan.file) ^ salt, Simplex2::kMapLattice); }

// ---------------------------------------------------------------------------------------
// Fonts, loaded from the Debian font files by name so the look never depends on matching.

struct Fonts {
    QRawFont text;   // legend
    QRawFont bold;   // spot numbers
    QRawFont serif;  // the compass N
};

QString font_file(const char* pattern, const char* want_file) {
    QProcess fc;
    fc.start("fc-match", {"-f", "%{file}", pattern});
    fc.waitForFinished(10000);
    const QString path = QString::fromLocal8Bit(fc.readAllStandardOutput()).trimmed();
    if (!path.endsWith(QLatin1String("/") + want_file) || !QFile::exists(path))
        throw std::runtime_error(std::string("font file ") + want_file + " not found (fonts-dejavu installed?)");
    return path;
}

const QString& font_path(int which) {
    static const std::array<QString, 4> paths = {
        font_file("DejaVu Sans Condensed:style=Book", "DejaVuSansCondensed.ttf"),
        font_file("DejaVu Sans Condensed:style=Bold", "DejaVuSansCondensed-Bold.ttf"),
        font_file("DejaVu Serif:style=Bold", "DejaVuSerif-Bold.ttf"),
        font_file("DejaVu Sans:style=Book", "DejaVuSans.ttf"),
    };
    return paths[std::size_t(which)];
}

Fonts fonts_at(int px) {
    return Fonts{QRawFont(font_path(0), px, QFont::PreferFullHinting), QRawFont(font_path(1), px, QFont::PreferFullHinting),
                 QRawFont(font_path(2), 11, QFont::PreferFullHinting)};
}

// One line of text laid out on whole pixels; x positions are relative to the pen start.
struct Line {
    QVector<quint32> glyphs;
    QVector<QPointF> pos;
    int advance = 0;
};

Line shape(const QRawFont& font, const QString& s) {
    Line line;
    line.glyphs = font.glyphIndexesForString(s);
    const QVector<QPointF> adv = font.advancesForGlyphIndexes(line.glyphs);
    double x = 0;
    for (int i = 0; i < line.glyphs.size(); ++i) {
        line.pos.push_back(QPointF(std::round(x), 0));
        x += adv[i].x();
    }
    line.advance = int(std::round(x));
    return line;
}

void draw_line(QPainter& p, const QRawFont& font, const Line& line, int x, int baseline) {
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(line.glyphs);
    QVector<QPointF> pos = line.pos;
    for (QPointF& q : pos) q += QPointF(x, baseline);
    run.setPositions(pos);
    p.drawGlyphRun(QPointF(0, 0), run);
}

// ---------------------------------------------------------------------------------------
// Positions and sub-quarters.

std::string hemi(double minutes_f, char pos, char neg) {
    const long m = std::lround(minutes_f);
    const long a = std::labs(m);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld\xC2\xB0%02ld'%c", a / 60, a % 60, m < 0 ? neg : pos);
    return buf;
}

std::string lat_of(double wy) { return hemi((400.0 - wy) * 10.0, 'N', 'S'); }
std::string lon_of(double wx) { return hemi((wx - 470.0) * 10.0, 'E', 'W'); }

// Rows in parallel: the World is immutable, and each row writes only its own samples.
template <class F>
void for_rows(int rows, F&& fn) {
    const int n = int(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    std::vector<std::thread> pool;
    for (int t = 0; t < n; ++t)
        pool.emplace_back([&, t] {
            for (int j = t; j < rows; j += n) fn(j);
        });
    for (auto& th : pool) th.join();
}

// ---------------------------------------------------------------------------------------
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

// Squared Euclidean distance transform of one row or column (Felzenszwalb and Huttenlocher).
void edt_1d(const float* f, float* d, int n, std::vector<int>& v, std::vector<float>& z) {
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
            s = ((f[q] + float(q) * q) - (f[p] + float(p) * p)) / (2.0f * (q - p));
            if (s <= z[std::size_t(k)] && k > 0) --k;
            else break;
        }
        if (s <= z[std::size_t(k)]) { v[0] = q; z[0] = -1e20f; z[1] = 1e20f; k = 0; continue; }
        ++k;
        v[std::size_t(k)] = q;
        z[std::size_t(k)] = s;
        z[std::size_t(k) + 1] = 1e20f;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[std::size_t(k) + 1] < q) ++k;
        const int p = v[std::size_t(k)];
        d[q] = float(q - p) * float(q - p) + f[p];
    }
}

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
            f.sd[std::size_t(j) * f.w + i] = float(g > 1e-9 ? std::clamp(hv / g, -8.0, 8.0) : (hv > 0 ? 8.0 : -8.0));
        }
    std::vector<std::uint8_t> land(n);
    for (std::size_t k = 0; k < n; ++k) land[k] = f.height[k] > 0;
    f.sea_dist = distance_to(land, f.w, f.h);
    return f;
}

// ---------------------------------------------------------------------------------------
// Contours: marching squares on a padded grid, chained into polylines in picture pixels.

using Poly = std::vector<QPointF>;
struct Contour { Poly pts; bool closed; };

std::vector<Contour> trace(const std::vector<float>& v, int w, int h, float level) {
    // Edge ids: 2 * corner index for the edge going right, + 1 for the edge going down.
    const auto val = [&](int i, int j) { return double(v[std::size_t(j) * w + i]) - level; };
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
            const bool a = val(i, j) > 0, b = val(i + 1, j) > 0, c = val(i + 1, j + 1) > 0, d = val(i, j + 1) > 0;
            const int code = a | (b << 1) | (c << 2) | (d << 3);
            if (code == 0 || code == 15) continue;
            const int top = 2 * (j * w + i), left = 2 * (j * w + i) + 1, right = 2 * (j * w + i + 1) + 1, bottom = 2 * ((j + 1) * w + i);
            const auto add = [&](int e1, int e2) { segs.push_back({e1, e2}); };
            switch (code) {
            case 1: case 14: add(left, top); break;
            case 2: case 13: add(top, right); break;
            case 3: case 12: add(left, right); break;
            case 4: case 11: add(right, bottom); break;
            case 6: case 9: add(top, bottom); break;
            case 7: case 8: add(left, bottom); break;
            case 5: case 10: {
                const bool centre = (val(i, j) + val(i + 1, j) + val(i + 1, j + 1) + val(i, j + 1)) > 0;
                if ((code == 5) == centre) { add(left, bottom); add(top, right); }
                else { add(left, top); add(right, bottom); }
                break;
            }
            }
        }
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
            const int t = other_seg(next_e, s);
            if (t < 0) break;
            s = t;
            e = next_e;
        }
        Contour c;
        c.closed = edges.size() > 3 && edges.front() == edges.back();
        if (c.closed) edges.pop_back();
        for (int id : edges) c.pts.push_back(cross(id));
        if (c.pts.size() >= 2) out.push_back(std::move(c));
    }
    return out;
}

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

// ---------------------------------------------------------------------------------------
// Planning: where each map lies, where its legend stands, where its spots fall.

int text_px(const Row& r) {
    // 11 px on screen after the program's shrink, never less.
    const double shrink = std::min(double(r.shown_w) / r.w, double(r.shown_h) / r.h);
    return std::max(11, int(std::ceil(11.0 / shrink - 0.25)));
}

int edge_band(const Row& r) { return std::max(10, int(std::lround(0.09 * std::min(r.w, r.h)))); }
// The picture that lies over another's foot shows its top rows there: a thin top band only.
int top_band(const Row& r) { return (r.features & kTightTop) ? 4 : edge_band(r); }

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

LegendLayout legend_layout(const Row& r) {
    LegendLayout L;
    L.px = text_px(r);
    const Fonts f = fonts_at(L.px);
    L.ascent = int(std::ceil(f.text.ascent()));
    L.step = int(std::ceil(f.text.ascent() + f.text.descent())) + 1;
    L.num_w = shape(f.text, QString::number(std::max(r.spots, 9))).advance;
    L.lat_w = shape(f.text, QString::fromUtf8("66\xC2\xB0" "00'N")).advance;
    L.lon_w = shape(f.text, QString::fromUtf8("78\xC2\xB0" "00'W")).advance;
    L.space = shape(f.text, " ").advance;
    L.gap = 2 * L.space;
    const bool two_line = r.legend == Legend::RightTwoLine;
    L.col_w = two_line ? L.num_w + L.gap + std::max(L.lat_w, L.lon_w) : L.num_w + L.gap + L.lat_w + L.space + 1 + L.lon_w;
    const int n = r.spots;
    int split = n;  // entries in the first column
    if (r.legend == Legend::TwoColRight) split = 7;
    if (r.legend == Legend::TwoColBottomLeft) split = 5;
    L.cols = split < n ? 2 : 1;
    for (int i = 0; i < n; ++i) {
        L.col_of.push_back(i < split ? 0 : 1);
        L.line_of.push_back((i < split ? i : i - split) * (two_line ? 2 : 1));
    }
    L.lines_per_col = std::max(split, n - split) * (two_line ? 2 : 1);
    const int col_gap = 3 * L.space;
    L.box_w = L.cols * L.col_w + (L.cols - 1) * col_gap + 2 * kLegendPad;
    L.box_h = L.lines_per_col * L.step + 2 * kLegendPad;
    // Where the digits' ink starts below the line's top: measured, so the overlap rule of
    // the five-picture page holds whatever the hinting does.
    QImage probe(L.col_w + 8, L.step + 8, QImage::Format_ARGB32_Premultiplied);
    probe.fill(Qt::transparent);
    {
        QPainter p(&probe);
        p.setPen(Qt::black);
        draw_line(p, f.text, shape(f.text, QString::fromUtf8("1 18\xC2\xB0" "40'N 07\xC2\xB0" "40'W")), 2, 4 + L.ascent);
    }
    L.top_offset = 0;
    for (int y = 0; y < probe.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < probe.width(); ++x) ink |= qAlpha(probe.pixel(x, y)) > 8;
        if (ink) { L.top_offset = y - 4; break; }
    }
    return L;
}

PxRect legend_box(const Row& r, const LegendLayout& L) {
    const int e = edge_band(r), et = top_band(r);
    const int in_x0 = e, in_x1 = r.w - e, in_y0 = et, in_y1 = r.h - e;
    const int bw = L.box_w, bh = L.box_h;
    const int cy = (in_y0 + in_y1 - bh) / 2, cx = (in_x0 + in_x1 - bw) / 2;
    switch (r.legend) {
    case Legend::TopLeft: return {in_x0, in_y0, bw, bh};
    case Legend::Top:
    case Legend::UpperHalf:
        if (r.features & kTightTop) return {cx, 6 - L.top_offset - kLegendPad, bw, bh};
        return {cx, in_y0, bw, bh};
    case Legend::Bottom:
    case Legend::Below: return {cx, in_y1 - bh, bw, bh};
    case Legend::BottomLeft:
    case Legend::TwoColBottomLeft: return {in_x0, in_y1 - bh, bw, bh};
    case Legend::Left: return {in_x0, cy, bw, bh};
    case Legend::Right:
    case Legend::RightSide:
    case Legend::RightTwoLine:
    case Legend::TwoColRight: return {in_x1 - bw, cy, bw, bh};
    }
    return {};
}

// The area the drawing keeps free of map ink around the legend.
PxRect legend_clear(const MapPlan& plan, const Row& r) {
    PxRect b = plan.legend_box;
    if (r.legend == Legend::Below) return {0, b.y - 6, plan.width, plan.height - (b.y - 6)};
    return {b.x - 4, b.y - 4, b.w + 8, b.h + 8};
}

struct RegionRaster {
    WorldRect rect;
    int w, h;
    double step;
    std::vector<float> height, ridge, forest;
    std::vector<int> comp;           // land component id, -1 for sea
    std::vector<std::array<int, 5>> comps;  // x0, y0, x1, y1 (raster cells), area
};

RegionRaster raster_region(const World& world, const std::string& code) {
    RegionRaster R;
    R.rect = subquarter_rect(code);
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
            if (R.ridge[k] >= 0 && (i % 2 == 0 && j % 2 == 0)) continue;
            const std::size_t src = std::size_t(j - j % 2) * R.w + (i - i % 2);
            R.ridge[k] = R.ridge[src];
            R.forest[k] = R.forest[src];
        }
    R.comp.assign(n, -1);
    std::vector<int> stack;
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

struct Candidate { double score; double x0, y0, zoom; };

// Scores one placement of the picture in its sub-quarter by what its row asks for.
double score_rect(const Row& r, const RegionRaster& R, const World& world, double x0, double y0, double zoom, const PxRect& clear) {
    const double ww = r.w / zoom, wh = r.h / zoom;
    const int N = 28;
    int land = 0, land_free = 0, free = 0, land_legend = 0, legend = 0;
    double ridge = 0, forest = 0, ridge_w = 0, ridge_e = 0;
    std::map<int, int> seen;  // land component -> samples in the free area
    const int e = edge_band(r) + 8;
    for (int b = 0; b < N; ++b)
        for (int a = 0; a < N; ++a) {
            const double px = (a + 0.5) * r.w / N, py = (b + 0.5) * r.h / N;
            const double wx = x0 + px / zoom, wy = y0 + py / zoom;
            const int i = std::clamp(int((wx - R.rect.x0) / R.step), 0, R.w - 1), j = std::clamp(int((wy - R.rect.y0) / R.step), 0, R.h - 1);
            const std::size_t k = std::size_t(j) * R.w + i;
            const bool is_land = R.height[k] > 0;
            land += is_land;
            (px < r.w * 0.45 ? ridge_w : ridge_e) += is_land && px > e && px < r.w - e ? R.ridge[k] : 0;
            const bool in_legend = clear.contains(px, py);
            if (in_legend) { ++legend; land_legend += is_land; continue; }
            const bool usable = px > e && px < r.w - e && py > e && py < r.h - e && (!(r.features & kSpotsLow) || py > r.h * 0.55);
            if (!usable) continue;
            ++free;
            if (is_land) ++seen[R.comp[k]];
            if (is_land && R.height[k] > 0.02f) {
                ++land_free;
                ridge += R.ridge[k];
                forest += R.forest[k];
            }
        }
    const double f = double(land) / (N * N);
    double s = 0;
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
        s += 4.0 * std::min(0.4, mean) - (mean < (band_only ? 0.12 : 0.22) ? (band_only ? 6.0 : 3.0) : 0.0);
    }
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
            if (c[0] == 0 || c[1] == 0 || c[2] == R.w - 1 || c[3] == R.h - 1) continue;
            if (px0 < 3 || py0 < 3 || px1 > r.w - 3 || py1 > r.h - 3) {
                if (px1 > 0 && py1 > 0 && px0 < r.w && py0 < r.h) s -= 0.15;  // cut by the frame
                continue;
            }
            const bool hits = px1 > clear.x && px0 < clear.x + clear.w && py1 > clear.y && py0 < clear.y + clear.h;
            if (hits) { s -= 0.3; continue; }
            areas.push_back(int(c[4] * R.step * R.step * zoom * zoom));
            if (id != biggest_seen) small_whole = std::max(small_whole, areas.back());
        }
        std::sort(areas.rbegin(), areas.rend());
        const double pic = double(r.w) * r.h;
        const double big = areas.empty() ? 0 : areas[0] / pic;
        s += areas.empty() ? -4 : 5 * std::min(big, 0.35) / 0.35;
        if (r.features & kIslandPair) {
            // An island (seen whole or not) with a small one beside it, seen whole.
            const double big_share = free ? double(biggest_count) / free : 0;
            s += 2.0 * std::min(1.0, small_whole / (0.02 * pic)) + 3.0 * std::min(big_share, 0.3) / 0.3 - (small_whole ? 0 : 3);
        }
        if (r.features & kWholeIsland) s -= areas.size() >= 2 ? 0.1 * (areas.size() - 1) : 0;
    }
    const double pull = (r.features & kPinned) ? 200.0 : 1.5;
    if (r.hint_x >= 0) {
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

// Land pixels fit for a spot: clear of the coast, the frame band, the legend and glyphs.
struct Blocker { double x, y, r; };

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

Design design_map(const World& world, const MapPlan& plan, const Row& r, const Field& f) {
    Design d;
    SplitMix64 rng(seed_of(plan.file) ^ 0x5eedull);
    const PxRect clear = legend_clear(plan, r);
    const int e = plan.edge_band;
    const auto inside = [&](double x, double y, double m) {
        return x > m && y > m && x < plan.width - m && y < plan.height - m && !clear.contains(x, y) &&
               !(x > clear.x - m && x < clear.x + clear.w + m && y > clear.y - m && y < clear.y + clear.h + m);
    };
    // Compass: the corner with the most open sea, away from the legend.
    if (r.features & kCompass) {
        const double rad = std::clamp(std::min(plan.width, plan.height) * 0.075, 13.0, 20.0);
        double best = -1e9;
        for (int cy = 0; cy < 5; ++cy)
            for (int cx = 0; cx < 5; ++cx) {
                const double x = e + rad + 2 + (plan.width - 2 * (e + rad + 2)) * cx / 4.0;
                const double y = e + rad + 10 + (plan.height - 2 * (e + rad + 2) - 8) * cy / 4.0;
                if (!inside(x, y - 6, rad + 6)) continue;
                double sea = 0;
                for (int k = 0; k < 24; ++k) {
                    const double a = k * 0.2618 * 1, rr = rad * (0.3 + 0.7 * (k % 3) / 2.0) + 2;
                    const double px = x + rr * std::cos(a), py = y + rr * std::sin(a);
                    const double sd = f.at(f.sd, px, py);
                    sea += std::abs(sd) < 3 ? -4 : f.at(f.sea_dist, px, py) > 3 ? 1 : 0;  // never astride the coast
                }
                const bool corner = (cx == 0 || cx == 4) && (cy == 0 || cy == 4);
                const double s = sea + (corner ? 6 : 0) + ((cx == 4 && cy == 0) ? 3 : 0);
                if (s > best) { best = s; d.compass = QPointF(x, y); }
            }
        d.compass_r = rad;
        if (best < 0 && !(r.features & kDotted)) d.compass = QPointF(-1, -1);  // nowhere open: leave it out
    }
    const auto near_compass = [&](double x, double y, double m) {
        return d.compass.x() >= 0 && std::hypot(x - d.compass.x(), y - d.compass.y() + 4) < d.compass_r + m + 8;
    };
    // Mountains where the ridges stand, spaced along the band.
    const bool ranges = (r.features & kMountains) != 0;
    {
        double top = 0;
        for (float v : f.ridge) top = std::max(top, double(v));
        const double floor_ridge = std::max(ranges ? 0.35 : 0.6, 0.6 * top);
        std::vector<std::pair<double, QPointF>> cand;
        for (int y = 4; y < plan.height - 2; y += 3)
            for (int x = 4; x < plan.width - 4; x += 3) {
                const double jx = x + rng.uniform(-1.2, 1.2), jy = y + rng.uniform(-1.2, 1.2);
                const double rv = f.at(f.ridge, jx, jy);
                if (rv < floor_ridge || f.at(f.sd, jx, jy) < 4 || f.at(f.sea_dist, jx, jy) > 0) continue;
                if (!inside(jx, jy, 10) || near_compass(jx, jy, 8)) continue;
                cand.push_back({-rv - 0.15 * rng.uniform(), QPointF(jx, jy)});
            }
        std::sort(cand.begin(), cand.end(), [](auto& a, auto& b) { return a.first < b.first; });
        const double zoom_w = std::clamp(plan.zoom * 2.6, 12.0, 19.0);
        for (auto& [s, p] : cand) {
            const double wdt = zoom_w * (0.75 + 0.35 * std::min(1.0, -s));
            bool ok = true;
            for (std::size_t i = 0; i < d.mountains.size() && ok; ++i) {
                const double dx = (p.x() - d.mountains[i].x()) / (0.5 * (wdt + d.mountain_w[i])), dy = (p.y() - d.mountains[i].y()) / 8.0;
                ok = dx * dx + dy * dy > 1.0;
            }
            if (ok) { d.mountains.push_back(p); d.mountain_w.push_back(wdt); }
            if (d.mountains.size() > 80) break;
        }
        // Draw from the back (north) forward.
        std::vector<std::size_t> idx(d.mountains.size());
        for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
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
        const double floor_ridge = std::max(ranges ? 0.35 : 0.6, 0.6 * top);
        for (int y = 8; y < plan.height - 4; y += 3)
            for (int x = 8; x < plan.width - 8; x += 3) {
                const double jx = x + rng.uniform(-1.2, 1.2), jy = y + rng.uniform(-1.2, 1.2);
                if (f.at(f.height, jx, jy) < 0.21 || f.at(f.ridge, jx, jy) > floor_ridge * 0.8 || f.at(f.sd, jx, jy) < 5) continue;
                if (!inside(jx, jy, 8) || near_compass(jx, jy, 6) || rng.uniform() < 0.65) continue;
                bool ok = true;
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
            const double px = (t.x - plan.wx0) * plan.zoom, py = (t.y - plan.wy0) * plan.zoom;
            if (inside(px, py, e + 10) && f.land(px, py)) { centre = QPointF(px, py); break; }
        }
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
                const int n = 3 + int(rng.next() % 5);
                d.houses.push_back(centre);
                // Cramped ground lets the houses spread a little farther, never below three.
                for (int tries = 0; tries < 600 && int(d.houses.size()) < n; ++tries) {
                    const double reach = 13 + tries / 60.0;
                    const double a = rng.uniform(0, 6.2832), rr = rng.uniform(6, reach);
                    const QPointF q = centre + QPointF(rr * std::cos(a), rr * 0.8 * std::sin(a));
                    if (f.at(f.sd, q.x(), q.y()) < (tries < 300 ? 3 : 2) || !inside(q.x(), q.y(), 8)) continue;
                    bool ok = true;
                    for (auto& h : d.houses) ok &= std::hypot(h.x() - q.x(), h.y() - q.y()) > 9.5;
                    if (ok) d.houses.push_back(q);
                }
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
                if (f.at(f.sea_dist, jx, jy) < 15 || !inside(jx, jy, e * 0.6 + 4) || near_compass(jx, jy, 6)) continue;
                cand.push_back(QPointF(jx, jy));
            }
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
        for (std::size_t i = 0; i < d.mountains.size(); ++i) busy.push_back({d.mountains[i].x(), d.mountains[i].y() - 3, d.mountain_w[i] * 0.6});
        for (auto& h : d.hills) busy.push_back({h.x(), h.y() - 1, 6.5});
        for (auto& h : d.houses) busy.push_back({h.x(), h.y(), 10});
        if (d.building.x() >= 0) busy.push_back({d.building.x(), d.building.y(), 12});
        for (const QPointF& p : cand) {
            bool ok = true;
            for (auto& b : busy) ok &= std::hypot(p.x() - b.x, p.y() - b.y) > b.r;
            for (auto& t : d.trees) {
                if (!ok) break;
                ok = std::hypot(p.x() - t.x(), p.y() - t.y()) > 7.2;
            }
            if (ok) d.trees.push_back(p);
        }
        std::sort(d.trees.begin(), d.trees.end(), [](auto& a, auto& b) { return a.y() < b.y(); });
    }
    return d;
}

std::vector<Spot> place_spots(const MapPlan& plan, const Row& r, const Field& f, const Design& d) {
    SplitMix64 rng(seed_of(plan.file) ^ 0x5b075ull);
    const PxRect clear = legend_clear(plan, r);
    const int e = plan.edge_band;
    std::vector<Blocker> busy;
    if (d.compass.x() >= 0) busy.push_back({d.compass.x(), d.compass.y() - 4, d.compass_r + 12});
    for (auto& h : d.houses) busy.push_back({h.x(), h.y(), 11});
    if (d.building.x() >= 0) busy.push_back({d.building.x(), d.building.y(), 14});
    struct Cand { double x, y; int comp; };
    std::vector<Cand> cand;
    // Land components in the picture, to tell the island from the small one beside it.
    std::vector<int> comp(std::size_t(plan.width) * plan.height, -1);
    std::vector<int> comp_area;
    if (r.features & (kIslandPair | kWholeIsland)) {
        std::vector<int> stack;
        for (int y = 0; y < plan.height; ++y)
            for (int x = 0; x < plan.width; ++x) {
                const std::size_t k0 = std::size_t(y) * plan.width + x;
                if (comp[k0] >= 0 || !f.land(x, y)) continue;
                const int id = int(comp_area.size());
                comp_area.push_back(0);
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
    const double margin = e + 9;
    for (int y = 0; y < plan.height; y += 2)
        for (int x = 0; x < plan.width; x += 2) {
            const double px = x + rng.uniform(0, 2), py = y + rng.uniform(0, 2);
            if (px < margin || py < margin || px > plan.width - margin || py > plan.height - margin) continue;
            if ((r.features & kSpotsLow) && py < plan.height * 0.55) continue;
            if ((r.features & kBareFoot) && py > plan.height - 8 - 16) continue;
            if (px > clear.x - 14 && px < clear.x + clear.w + 14 && py > clear.y - 12 && py < clear.y + clear.h + 12) continue;
            if (f.at(f.sd, px, py) < 4 || f.at(f.height, px, py) <= 0) continue;
            bool ok = true;
            for (auto& b : busy) ok &= std::hypot(px - b.x, py - b.y) > b.r;
            if (!ok) continue;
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
        const int want = int(std::count(group_of.begin(), group_of.end(), g));
        if (pools[std::size_t(g)].size() < std::size_t(want)) {
            // The World moved under this map: better a map whose spots stray than none.
            std::fprintf(stderr, "atlasgen: %s: group %d has too little land; spots may stray\n", plan.file.c_str(), g + 1);
            pools[std::size_t(g)] = cand;
        }
        std::vector<Cand> got;
        double sep = std::clamp(std::sqrt(double(pools[std::size_t(g)].size()) * 4.0 / want) * 0.62, 14.0, 60.0);
        if (r.features & kTwoGroups) sep = std::min(sep, 24.0);
        // Best of many darts: each new spot goes where it is farthest from the others, up to
        // the wanted spacing, so small islands still spread their spots out.
        const auto& pool = pools[std::size_t(g)];
        SplitMix64 pick(seed_of(plan.file) ^ std::uint64_t(0x9a11 + g));
        while (int(got.size()) < want) {
            double best = -1;
            std::size_t bi = 0;
            for (int t = 0; t < 400; ++t) {
                const std::size_t i = pick.next() % pool.size();
                double m = 1e9;
                for (auto& o : spots) m = std::min(m, std::hypot(pool[i].x - o.px, pool[i].y - o.py));
                for (auto& o : got) m = std::min(m, std::hypot(pool[i].x - o.x, pool[i].y - o.y));
                const double score = std::min(m, sep) + 0.5 * pick.uniform();
                if (score > best) { best = score; bi = i; }
            }
            if (best < 4) break;
            got.push_back(pool[bi]);
        }
        if (int(got.size()) < want) throw std::runtime_error(plan.file + ": cannot space its spots");
        // Number them along a walk: start in the north-west, always the nearest next.
        std::vector<Cand> walk;
        std::size_t at = 0;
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
        for (auto& c : walk) spots.push_back({plan.world_x(c.x), plan.world_y(c.y), c.x, c.y});
    }
    return spots;
}

using RasterCache = std::map<std::string, RegionRaster>;  // one per sub-quarter, for one World

MapPlan plan_one(const World& world, const Row& r, const std::vector<MapPlan>& earlier, RasterCache& cache) {
    MapPlan plan;
    plan.file = file_of(r);
    plan.region = r.region;
    plan.width = r.w;
    plan.height = r.h;
    plan.edge_band = edge_band(r);
    plan.top_band = top_band(r);
    const LegendLayout L = legend_layout(r);
    plan.legend_box = legend_box(r, L);
    if (r.features & kBareFoot) plan.bare = {16, r.h - 8, r.w - 16, 8};

    auto it = cache.find(r.region);
    if (it == cache.end()) it = cache.emplace(r.region, raster_region(world, r.region)).first;
    const RegionRaster& R = it->second;
    const PxRect clear = legend_clear(plan, r);
    Candidate best{-1e18, 0, 0, 0};
    for (double zoom = r.zoom_lo; zoom <= r.zoom_hi + 1e-9; zoom += 0.5) {
        const double ww = r.w / zoom, wh = r.h / zoom;
        if (ww > R.rect.x1 - R.rect.x0 || wh > R.rect.y1 - R.rect.y0) continue;
        for (double y0 = R.rect.y0; y0 + wh <= R.rect.y1 + 1e-9; y0 += 3)
            for (double x0 = R.rect.x0; x0 + ww <= R.rect.x1 + 1e-9; x0 += 3) {
                double s = score_rect(r, R, world, x0, y0, zoom, clear);
                // Maps of one sub-quarter should show different places.
                for (const MapPlan& o : earlier) {
                    if (o.region != plan.region) continue;
                    const double ox = std::max(0.0, std::min(x0 + ww, o.wx0 + o.world_w()) - std::max(x0, o.wx0));
                    const double oy = std::max(0.0, std::min(y0 + wh, o.wy0 + o.world_h()) - std::max(y0, o.wy0));
                    s -= 4.0 * (ox * oy) / std::min(ww * wh, o.world_w() * o.world_h());
                }
                if (s > best.score) best = {s, x0, y0, zoom};
            }
    }
    if (best.zoom == 0) throw std::runtime_error(plan.file + ": no room in " + r.region);
    plan.wx0 = best.x0;
    plan.wy0 = best.y0;
    plan.zoom = best.zoom;

    const Field f = sample_field(world, plan);
    const Design d = design_map(world, plan, r, f);
    plan.spots = place_spots(plan, r, f, d);
    for (std::size_t i = 0; i < plan.spots.size(); ++i)
        plan.entries.push_back(std::to_string(i + 1) + "  " + format_position(plan.spots[i].wx, plan.spots[i].wy));
    const int lines_per_entry = r.legend == Legend::RightTwoLine ? 2 : 1;
    const int col_gap = 3 * L.space;
    for (int i = 0; i < r.spots; ++i)
        for (int k = 0; k < lines_per_entry; ++k) {
            const int x = plan.legend_box.x + kLegendPad + L.col_of[std::size_t(i)] * (L.col_w + col_gap);
            const int y = plan.legend_box.y + kLegendPad + (L.line_of[std::size_t(i)] + k) * L.step;
            plan.legend_lines.push_back({x, y, L.col_w, L.step});
        }
    return plan;
}

// ---------------------------------------------------------------------------------------
// Drawing.

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QImage parchment(const MapPlan& plan, const Row& r) {
    QImage img(plan.width, plan.height, QImage::Format_RGB32);
    const Simplex2 stains = map_noise(plan, 0x57a1), grain = map_noise(plan, 0x6a1f), edge = map_noise(plan, 0xed6e);
    const double e = plan.edge_band, et = top_band(r);
    // Toward warm brown: the lerp that darkens by a given share of the ground's luminance.
    const double lum_ratio = (0.299 * 120 + 0.587 * 84 + 0.114 * 48) / (0.299 * 233 + 0.587 * 216 + 0.114 * 174);
    for (int y = 0; y < plan.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < plan.width; ++x) {
            const double s = smoothstep(0.05, 0.55, stains.fbm(x / 95.0, y / 95.0, 4));
            const double ring = smoothstep(0.0, 0.06, 0.06 - std::abs(stains.fbm(x / 60.0 + 40, y / 60.0, 3) - 0.25));
            const double stain = 0.12 * std::min(1.0, s * 0.85 + ring * 0.35);
            // Band width wobbles along each side.
            const double jl = 1 + 0.25 * edge(y / 23.0, 1.5), jr = 1 + 0.25 * edge(y / 23.0, 7.5);
            const double jt = 1 + 0.25 * edge(x / 23.0, 13.5), jb = 1 + 0.25 * edge(x / 23.0, 19.5);
            const double dl = x / (e * jl), dr = (plan.width - 1 - x) / (e * jr), dt = y / (et * jt), db = (plan.height - 1 - y) / (e * jb);
            const double dn = std::min({dl, dr, dt, db});
            const double band = dn < 1 ? 0.35 * std::pow(1 - dn, 1.8) : 0.0;
            const double dark = 1 - (1 - stain) * (1 - band);
            QColor c = mix(kParchment, kWarmBrown, std::min(1.0, dark / (1 - lum_ratio)));
            // Grain of 2-3 px, +-10 levels.
            const double g = 10 * (0.7 * grain(x / 2.5, y / 2.5) + 0.3 * grain(x / 1.2 + 50, y / 1.2));
            line[x] = qRgb(std::clamp(int(std::lround(c.red() + g)), 0, 255), std::clamp(int(std::lround(c.green() + g)), 0, 255),
                           std::clamp(int(std::lround(c.blue() + g * 0.8)), 0, 255));
        }
    }
    return img;
}

// Glyphs wipe the ink behind them, so nearer ones hide farther ones and parchment shows inside.
void clear_path(QPainter& p, const QPainterPath& path) {
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(path, Qt::transparent);
    p.restore();
}

void mountain_glyph(QPainter& p, QPointF b, double w, double seed) {
    const double h = w * (0.52 + 0.08 * std::sin(seed * 12.9));
    const QPointF peak = b + QPointF(w * 0.04 * std::sin(seed * 7.3), -h);
    const QPointF l = b + QPointF(-w / 2, 0), rr = b + QPointF(w / 2, 0);
    QPainterPath left, right, body;
    left.moveTo(l);
    left.quadTo(b + QPointF(-w * 0.22, -h * 0.85), peak);
    right.moveTo(peak);
    right.quadTo(b + QPointF(w * 0.2, -h * 0.72), rr);
    body = left;
    body.quadTo(b + QPointF(w * 0.2, -h * 0.72), rr);
    body.closeSubpath();
    clear_path(p, body);
    // South-east flank hatched: short strokes falling from the right-hand line.
    p.setPen(QPen(kHatch, 0.8, Qt::SolidLine, Qt::RoundCap));
    for (int k = 1; k <= 4; ++k) {
        const double t = 0.16 + 0.19 * k;
        const QPointF a = right.pointAtPercent(std::min(t, 0.92));
        const double len = (b.y() - a.y()) * 0.85;
        if (len < 1.5) continue;
        p.drawLine(a + QPointF(-0.6, 0.8), a + QPointF(-0.35 * len - 0.6, len));
    }
    p.setPen(QPen(kInk, 1.15, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(left);
    p.drawPath(right);
}

void tree_glyph(QPainter& p, QPointF c, double size) {
    const double r = size / 2;
    const QPointF crown = c + QPointF(0, -r * 0.6);
    QPainterPath body;
    body.addEllipse(crown, r * 0.95, r * 0.85);
    clear_path(p, body);
    p.setPen(QPen(kInk, 1.0));
    p.drawLine(c + QPointF(0, r * 0.15), c + QPointF(0, r * 0.75));
    // Shade on the south-east of the crown.
    QPainterPath shade;
    shade.addEllipse(crown + QPointF(r * 0.35, r * 0.3), r * 0.75, r * 0.7);
    p.fillPath(shade.intersected(body), QColor(kHatch.red(), kHatch.green(), kHatch.blue(), 110));
    p.setPen(QPen(kInk, 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
}

void hill_glyph(QPainter& p, QPointF b, double w) {
    const double h = w * 0.32;
    QPainterPath mound;
    mound.moveTo(b + QPointF(-w / 2, 0));
    mound.cubicTo(b + QPointF(-w / 3, -h * 1.3), b + QPointF(w / 4, -h * 1.35), b + QPointF(w / 2, 0));
    QPainterPath body = mound;
    body.closeSubpath();
    clear_path(p, body);
    p.setPen(QPen(kHatch, 0.75, Qt::SolidLine, Qt::RoundCap));
    for (int k = 0; k < 3; ++k) {
        const QPointF a = mound.pointAtPercent(0.58 + 0.13 * k);
        p.drawLine(a + QPointF(-0.3, 0.9), a + QPointF(-0.3 - 0.3 * (b.y() - a.y()), b.y() - a.y() - 0.2));
    }
    p.setPen(QPen(kInk, 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(mound);
}

void wave_glyph(QPainter& p, QPointF c, double w) {
    QPainterPath path;
    path.moveTo(c + QPointF(-w / 2, 0.6));
    path.cubicTo(c + QPointF(-w / 3, -1.6), c + QPointF(-w / 6, -1.6), c + QPointF(0, 0.3));
    path.cubicTo(c + QPointF(w / 6, -1.6), c + QPointF(w / 3, -1.6), c + QPointF(w / 2, 0.6));
    QColor col = kHatch;
    col.setAlphaF(0.6f);
    p.setPen(QPen(col, 0.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void conifer_glyph(QPainter& p, QPointF c, double size) {
    const double h = size * 1.15, w = size * 0.72;
    QPainterPath body;
    body.moveTo(c + QPointF(0, -h * 0.95));
    body.lineTo(c + QPointF(w / 2, h * 0.1));
    body.lineTo(c + QPointF(-w / 2, h * 0.1));
    body.closeSubpath();
    clear_path(p, body);
    QPainterPath shade;
    shade.moveTo(c + QPointF(0, -h * 0.95));
    shade.lineTo(c + QPointF(w / 2, h * 0.1));
    shade.lineTo(c + QPointF(0, h * 0.1));
    shade.closeSubpath();
    p.fillPath(shade, QColor(kHatch.red(), kHatch.green(), kHatch.blue(), 120));
    p.setPen(QPen(kInk, 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(body);
    p.drawLine(c + QPointF(0, h * 0.1), c + QPointF(0, h * 0.4));
}

void house_glyph(QPainter& p, QPointF c, double w) {
    const double h = w * 0.7;
    QPainterPath shape;
    shape.moveTo(c + QPointF(-w / 2, h / 2));
    shape.lineTo(c + QPointF(-w / 2, -h / 6));
    shape.lineTo(c + QPointF(0, -h * 0.85));
    shape.lineTo(c + QPointF(w / 2, -h / 6));
    shape.lineTo(c + QPointF(w / 2, h / 2));
    shape.closeSubpath();
    clear_path(p, shape);
    QPainterPath roof;
    roof.moveTo(c + QPointF(0, -h * 0.85));
    roof.lineTo(c + QPointF(w / 2, -h / 6));
    roof.lineTo(c + QPointF(0.1 * w, -h / 6));
    roof.closeSubpath();
    p.fillPath(roof, QColor(kHatch.red(), kHatch.green(), kHatch.blue(), 150));
    p.setPen(QPen(kInk, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(shape);
    p.drawLine(c + QPointF(-w / 2, -h / 6), c + QPointF(w / 2, -h / 6));
    if (w >= 8) p.drawRect(QRectF(c.x() - w * 0.12, c.y() + h * 0.08, w * 0.24, h * 0.42));
}

void compass_glyph(QPainter& p, QPointF c, double R, const QRawFont& serif) {
    const auto point = [&](double ang, double len, double half) {
        const QPointF dir(std::sin(ang), -std::cos(ang)), side(std::cos(ang), std::sin(ang));
        const QPointF tip = c + dir * len, l = c + side * half, r = c - side * half;
        QPainterPath dark, light;
        dark.moveTo(c); dark.lineTo(tip); dark.lineTo(l); dark.closeSubpath();
        light.moveTo(c); light.lineTo(tip); light.lineTo(r); light.closeSubpath();
        clear_path(p, light);
        p.fillPath(dark, kInk);
        p.setPen(QPen(kInk, 0.9, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        p.drawPath(light);
    };
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, R * 0.52, R * 0.52);
    for (int k = 0; k < 4; ++k) point(0.7854 + k * 1.5708, R * 0.62, R * 0.13);
    for (int k = 0; k < 4; ++k) point(k * 1.5708, R, R * 0.2);
    const Line n = shape(serif, "N");
    p.setPen(kInk);
    draw_line(p, serif, n, int(std::lround(c.x() - n.advance / 2.0)), int(std::lround(c.y() - R - 2)));
}

void x_mark(QPainter& p, QPointF c, double size) {
    const double h = size / 2;
    p.setPen(QPen(kRed, 1.9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-h, -h), c + QPointF(h, h));
    p.drawLine(c + QPointF(-h, h), c + QPointF(h, -h));
}

// Ink in a layer of its own, so the legend's ground and the bare band can be wiped clean.
void erase_rect(QImage& layer, const PxRect& r, int feather) {
    for (int y = std::max(0, r.y - feather); y < std::min(layer.height(), r.y + r.h + feather); ++y) {
        auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = std::max(0, r.x - feather); x < std::min(layer.width(), r.x + r.w + feather); ++x) {
            const int dx = std::max({r.x - x, x - (r.x + r.w - 1), 0}), dy = std::max({r.y - y, y - (r.y + r.h - 1), 0});
            const double d = std::max(dx, dy);
            const double keep = feather ? std::clamp(d / feather, 0.0, 1.0) : (d > 0 ? 1.0 : 0.0);
            if (keep >= 1) continue;
            const QRgb v = line[x];
            line[x] = qRgba(int(qRed(v) * keep), int(qGreen(v) * keep), int(qBlue(v) * keep), int(qAlpha(v) * keep));
        }
    }
}

void halo_text(QPainter& p, const QRawFont& font, const Line& line, int x, int baseline, const QColor& ink) {
    QColor halo = kParchment;
    halo.setAlpha(200);
    p.setPen(halo);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) draw_line(p, font, line, x + dx, baseline + dy);
    p.setPen(ink);
    draw_line(p, font, line, x, baseline);
}

double ink_under(const QImage& layer, const QRect& r) {
    double s = 0;
    for (int y = std::max(0, r.top()); y <= std::min(layer.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(layer.width() - 1, r.right()); ++x) s += qAlpha(layer.pixel(x, y));
    return s / 255.0;
}

codec::Image to_codec(const QImage& img) {
    codec::Image out;
    out.width = img.width();
    out.height = img.height();
    out.px.resize(std::size_t(out.width) * out.height);
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) out.px[std::size_t(y) * out.width + x] = 0xFF000000u | (line[x] & 0xFFFFFFu);
    }
    return out;
}

void ensure_gui() {
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "atlasgen";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

}  // namespace

// ---------------------------------------------------------------------------------------

WorldRect subquarter_rect(const std::string& code) {
    if (code.size() != 4) throw std::invalid_argument("sub-quarter code " + code);
    const auto off = [](const std::string& q, double w, double h) {
        return std::pair<double, double>{q[1] == 'E' ? w : 0.0, q[0] == 'S' ? h : 0.0};
    };
    const auto [qx, qy] = off(code.substr(0, 2), kWorldWidth / 2.0, kWorldHeight / 2.0);
    const auto [sx, sy] = off(code.substr(2, 2), kWorldWidth / 4.0, kWorldHeight / 4.0);
    return {qx + sx, qy + sy, qx + sx + kWorldWidth / 4.0, qy + sy + kWorldHeight / 4.0};
}

std::string format_position(double wx, double wy) { return lat_of(wy) + " " + lon_of(wx); }

std::vector<MapPlan> plan_treasure_maps(const World& world) {
    ensure_gui();
    std::vector<MapPlan> plans;
    // Maps that need one particular place choose first; the others then keep clear of them.
    const auto pass_of = [](const Row& r) {
        if (r.features & (kIslandPair | kMountainEnd)) return 0;
        if (r.features & (kTown | kWholeIsland | kTwoGroups)) return 1;
        return 2;
    };
    std::vector<MapPlan> chosen;
    RasterCache cache;
    for (int pass = 0; pass < 3; ++pass)
        for (const Row& r : kMaps)
            if (pass_of(r) == pass) chosen.push_back(plan_one(world, r, chosen, cache));
    for (const Row& r : kMaps)
        for (MapPlan& p : chosen)
            if (p.file == file_of(r)) plans.push_back(std::move(p));
    return plans;
}

codec::Image render_parchment(const MapPlan& plan) {
    ensure_gui();
    return to_codec(parchment(plan, row_of(plan)));
}

codec::Image render_map(const World& world, const MapPlan& plan) {
    ensure_gui();
    const Row& r = row_of(plan);
    const Field f = sample_field(world, plan);
    const Design d = design_map(world, plan, r, f);
    const Simplex2 wobble = map_noise(plan, 0x3bb1);
    QImage img = parchment(plan, r);
    const int W = plan.width, H = plan.height;

    // A faint wash on the sea near the coast sets the land off.
    for (int y = 0; y < H; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const double sea = std::clamp(0.5 - f.at(f.sd, x + 0.5, y + 0.5), 0.0, 1.0);
            if (sea <= 0 || plan.bare.contains(x, y)) continue;
            const double dist = f.at(f.sea_dist, x, y);
            const double k = sea * (0.085 + 0.08 * std::exp(-dist / 8.0));
            const QRgb v = line[x];
            line[x] = qRgb(int(qRed(v) * (1 - k) + 96 * k), int(qGreen(v) * (1 - k) + 72 * k), int(qBlue(v) * (1 - k) + 44 * k));
        }
    }

    // All the map's ink, on a layer of its own. Drawn twice: once to find where the spot
    // numbers fit, then again leaving out the small glyphs those numbers would cut.
    const auto draw_ink = [&](const std::vector<QRect>& keep_clear) {
        QImage ink(W, H, QImage::Format_ARGB32_Premultiplied);
        ink.fill(Qt::transparent);
        const auto blocked = [&](QPointF c, int half) {
            const QRect box(int(c.x()) - half, int(c.y()) - half - 2, 2 * half, 2 * half);
            for (const QRect& k : keep_clear)
                if (k.intersects(box)) return true;
            return false;
        };
        QPainter p(&ink);
        p.setRenderHint(QPainter::Antialiasing);

        // Ripples at about 3, 6 and 10 px off the coast, fainter outward.
        const double levels[3] = {3.0, 6.0, 10.0};
        const double alphas[3] = {0.75, 0.5, 0.32};
        std::vector<float> dist = f.sea_dist;
        for (auto& v : dist) v = std::min(v, 20.0f);
        // A light blur so pixel steps of the distance do not show.
        std::vector<float> blur(dist.size());
        for (int j = 0; j < f.h; ++j)
            for (int i = 0; i < f.w; ++i) {
                double s = 0;
                int n = 0;
                for (int b = -1; b <= 1; ++b)
                    for (int a = -1; a <= 1; ++a) {
                        const int ii = i + a, jj = j + b;
                        if (ii < 0 || jj < 0 || ii >= f.w || jj >= f.h) continue;
                        s += dist[std::size_t(jj) * f.w + ii];
                        ++n;
                    }
                blur[std::size_t(j) * f.w + i] = float(s / n);
            }
        for (int k = 0; k < 3; ++k) {
            QColor c = kHatch;
            c.setAlphaF(float(alphas[k]));
            QPen pen(c, k == 0 ? 0.85 : 0.75, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            if (k == 2) pen.setDashPattern({6, 3.5});
            p.setPen(pen);
            for (const Contour& ct : trace(blur, f.w, f.h, float(levels[k]))) {
                if (ct.pts.size() < (k == 2 ? 12u : 6u)) continue;
                Poly s = jitter(chaikin(ct.pts, ct.closed, 3), wobble, 0.4, 11.0 * (k + 1));
                p.drawPath(path_of(s, ct.closed));
            }
        }

        // Land hatched at 45 degrees, clipped to the land through the antialiased mask.
        if (r.features & kHatched) {
            QImage hatch(W, H, QImage::Format_ARGB32_Premultiplied);
            hatch.fill(Qt::transparent);
            {
                QPainter hp(&hatch);
                hp.setRenderHint(QPainter::Antialiasing);
                hp.setPen(QPen(kHatch, 0.8));
                for (double t = -H; t < W + H; t += 3.5) hp.drawLine(QPointF(t, H + 1), QPointF(t + H + 1, 0));
            }
            for (int y = 0; y < H; ++y) {
                auto* line = reinterpret_cast<QRgb*>(hatch.scanLine(y));
                for (int x = 0; x < W; ++x) {
                    const double cov = std::clamp(f.at(f.sd, x + 0.5, y + 0.5) - 1.8, 0.0, 1.0);
                    const QRgb v = line[x];
                    line[x] = qRgba(int(qRed(v) * cov), int(qGreen(v) * cov), int(qBlue(v) * cov), int(qAlpha(v) * cov));
                }
            }
            p.drawImage(0, 0, hatch);
        }

        for (const QPointF& w : d.waves)
            if (!blocked(w, 6)) wave_glyph(p, w, 8.0);

        // The coast itself.
        for (const Contour& ct : trace(f.height, f.w, f.h, 0.0f)) {
            if (ct.pts.size() < 4) continue;
            Poly s = jitter(chaikin(ct.pts, ct.closed, 3), wobble, 0.45, 3.0);
            if (r.features & kDotted) {
                const QPainterPath path = path_of(s, ct.closed);
                const double len = path.length();
                p.setPen(Qt::NoPen);
                p.setBrush(kInk);
                for (double t = 0; t < len; t += 3.0) p.drawEllipse(path.pointAtPercent(path.percentAtLength(t)), 0.68, 0.68);
                p.setBrush(Qt::NoBrush);
            } else {
                p.setPen(QPen(kInk, 1.35, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPath(path_of(s, ct.closed));
            }
        }

        for (const QPointF& t : d.trees) {
            bool clear = true;
            for (const Spot& s : plan.spots) clear &= std::hypot(t.x() - s.px, t.y() + 2 - s.py) > 7.5;
            if (!clear || blocked(t, 5)) continue;
            const double v = wobble(t.x() * 0.31, t.y() * 0.29);
            if (f.at(f.ridge, t.x(), t.y()) > 0.2 || wobble(t.x() * 0.05 + 30, t.y() * 0.05) > 0.35) conifer_glyph(p, t, 5.5 + 1.5 * std::abs(v));
            else tree_glyph(p, t, 4.6 + 2.0 * std::abs(v));
        }
        for (const QPointF& h : d.hills)
            if (!blocked(h, 8)) hill_glyph(p, h, 10.0 + 3.0 * std::abs(wobble(h.x() * 0.2, h.y() * 0.2)));
        for (std::size_t i = 0; i < d.mountains.size(); ++i) mountain_glyph(p, d.mountains[i], d.mountain_w[i], d.mountains[i].x() * 0.13 + d.mountains[i].y());
        for (const QPointF& h : d.houses) house_glyph(p, h, 8.0);
        if (d.building.x() >= 0) {
            // The one building stands out: larger, on a cleared patch, with a flag.
            QPainterPath yard;
            yard.addEllipse(d.building + QPointF(0, -1), 12, 10);
            clear_path(p, yard);
            house_glyph(p, d.building, 14);
            const QPointF top = d.building + QPointF(0, -14 * 0.7 * 0.85);
            p.setPen(QPen(kInk, 1.0));
            p.drawLine(top, top + QPointF(0, -6));
            QPainterPath flag;
            flag.moveTo(top + QPointF(0, -6));
            flag.lineTo(top + QPointF(5, -4.8));
            flag.lineTo(top + QPointF(0, -3.6));
            flag.closeSubpath();
            p.fillPath(flag, kRed);
        }
        if (d.compass.x() >= 0) compass_glyph(p, d.compass, d.compass_r, fonts_at(11).serif);
        // A faint dashed trail from spot to spot, where it can go by land.
        if (plan.spots.size() >= 2 && plan.spots.size() <= 6) {
            QColor trail = kInk;
            trail.setAlphaF(0.55f);
            QPen pen(trail, 0.9, Qt::SolidLine, Qt::RoundCap);
            pen.setDashPattern({2.6, 2.8});
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            for (std::size_t i = 0; i + 1 < plan.spots.size(); ++i) {
                const QPointF a(plan.spots[i].px, plan.spots[i].py), b(plan.spots[i + 1].px, plan.spots[i + 1].py);
                const QPointF v = b - a;
                const double len = std::hypot(v.x(), v.y());
                if (len < 24) continue;
                const QPointF u = v / len, n(-u.y(), u.x());
                const QPointF ctrl = (a + b) / 2 + n * (len * 0.14 * (i % 2 ? 1 : -1));
                QPainterPath path;
                path.moveTo(a + u * 7);
                path.quadTo(ctrl, b - u * 7);
                bool dry = true;
                for (int k = 0; k <= 40 && dry; ++k) {
                    const QPointF q = path.pointAtPercent(k / 40.0);
                    dry = f.at(f.sd, q.x(), q.y()) > 2.5;
                }
                if (dry) p.drawPath(path);
            }
        }
        for (const Spot& s : plan.spots) x_mark(p, QPointF(s.px, s.py), 5.2);
        p.end();
        return ink;
    };
    QImage ink = draw_ink({});

    // Spot numbers beside their marks, where the least ink lies under them; the ink
    // there is then wiped so each number stands on clear parchment.
    std::vector<QPoint> labels;
    {
        std::vector<QRect> taken;
        const LegendLayout L = legend_layout(r);
        const Fonts fonts = fonts_at(L.px);
        for (const Spot& s : plan.spots) taken.push_back(QRect(int(s.px) - 4, int(s.py) - 4, 9, 9));
        for (int i = 0; i < int(plan.spots.size()); ++i) {
            const Spot& s = plan.spots[std::size_t(i)];
            const Line num = shape(fonts.bold, QString::number(i + 1));
            const int tw = num.advance, th = L.ascent;
            std::vector<QPoint> offs = {QPoint(6, -3), QPoint(6, 3 - th / 2), QPoint(-6 - tw, -3), QPoint(-tw / 2, -6),
                                        QPoint(-tw / 2, 6 + th), QPoint(6, 4 + th / 2), QPoint(-6 - tw, 4 + th / 2), QPoint(-6 - tw, 3 - th / 2)};
            // Farther out when the near places are taken.
            for (std::size_t k = 0; k < 8; ++k) {
                const QPoint o = offs[k];
                const int cx = o.x() + tw / 2, cy = o.y() - th / 2;
                offs.push_back(QPoint(o.x() + (cx > 0 ? 4 : cx < 0 ? -4 : 0), o.y() + (cy > 1 ? 4 : cy < -1 ? -4 : 0)));
            }
            double best = 1e18;
            QPoint at;
            for (std::size_t k = 0; k < offs.size(); ++k) {
                const int x = int(std::lround(s.px)) + offs[k].x(), base = int(std::lround(s.py)) + offs[k].y();
                const QRect rect(x - 1, base - th - 1, tw + 2, th + 3);
                double cost = ink_under(ink, rect) + 0.5 * double(k % 8) + (k >= 8 ? 6.0 : 0.0);
                const PxRect& cl = plan.legend_box;
                if (rect.left() < plan.edge_band * 0.5 || rect.top() < plan.edge_band * 0.5 || rect.right() > W - plan.edge_band * 0.5 ||
                    rect.bottom() > H - plan.edge_band * 0.5)
                    cost += 1000;
                if (rect.intersects(QRect(cl.x, cl.y, cl.w, cl.h))) cost += 2000;
                if (!plan.bare.empty() && rect.intersects(QRect(plan.bare.x, plan.bare.y - 2, plan.bare.w, plan.bare.h + 2))) cost += 5000;
                for (const QRect& t : taken)
                    if (t.intersects(rect)) cost += 500;
                if (cost < best) { best = cost; at = QPoint(x, base); }
            }
            taken.push_back(QRect(at.x() - 1, at.y() - th - 1, tw + 2, th + 3));
            labels.push_back(at);
        }
        std::vector<QRect> keep;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const int tw = shape(fonts.bold, QString::number(int(i) + 1)).advance;
            keep.push_back(QRect(labels[i].x() - 2, labels[i].y() - L.ascent - 1, tw + 4, L.ascent + 4));
        }
        ink = draw_ink(keep);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const int tw = shape(fonts.bold, QString::number(int(i) + 1)).advance;
            erase_rect(ink, {labels[i].x() - 1, labels[i].y() - L.ascent, tw + 2, L.ascent + 2}, 2);
        }
    }
    erase_rect(ink, legend_clear(plan, r), 3);
    if (!plan.bare.empty()) erase_rect(ink, plan.bare, 0);
    {
        QPainter p(&img);
        p.drawImage(0, 0, ink);
    }

    // Text goes on a transparent layer first: the raster engine keeps glyph antialiasing
    // greyscale there, with no subpixel colour fringes.
    QImage text(W, H, QImage::Format_ARGB32_Premultiplied);
    text.fill(Qt::transparent);
    {
        QPainter p(&text);
        const LegendLayout L = legend_layout(r);
        const Fonts fonts = fonts_at(L.px);
        if (r.legend == Legend::Below) {
            // A ruled line closes the drawing above the legend.
            QPainter ip(&img);
            ip.setRenderHint(QPainter::Antialiasing);
            ip.setPen(QPen(kInk, 1.1));
            const double y = plan.legend_box.y - 3.5;
            QPainterPath rule;
            rule.moveTo(plan.edge_band, y);
            for (double x = plan.edge_band; x <= W - plan.edge_band; x += 4) rule.lineTo(x, y + 0.35 * wobble(x / 9.0, 3.3));
            ip.drawPath(rule);
        }
        const bool two_line = r.legend == Legend::RightTwoLine;
        for (int i = 0; i < int(plan.spots.size()); ++i) {
            const Spot& s = plan.spots[std::size_t(i)];
            const PxRect& box = plan.legend_lines[std::size_t(i * (two_line ? 2 : 1))];
            const int base = box.y + L.ascent;
            const Line num = shape(fonts.text, QString::number(i + 1));
            const Line lat = shape(fonts.text, QString::fromStdString(lat_of(s.wy)));
            const Line lon = shape(fonts.text, QString::fromStdString(lon_of(s.wx)));
            const int x_num = box.x + L.num_w - num.advance;
            const int x_coord = box.x + L.num_w + L.gap;
            halo_text(p, fonts.text, num, x_num, base, kInk);
            if (two_line) {
                halo_text(p, fonts.text, lat, x_coord + L.lat_w - lat.advance, base, kInk);
                halo_text(p, fonts.text, lon, x_coord + L.lat_w - lon.advance, base + L.step, kInk);
            } else {
                halo_text(p, fonts.text, lat, x_coord + L.lat_w - lat.advance, base, kInk);
                halo_text(p, fonts.text, lon, x_coord + L.lat_w + L.space + 1 + L.lon_w - lon.advance, base, kInk);
            }
        }
        for (std::size_t i = 0; i < labels.size(); ++i)
            halo_text(p, fonts.bold, shape(fonts.bold, QString::number(int(i) + 1)), labels[i].x(), labels[i].y(), kInk);
    }
    {
        QPainter p(&img);
        p.drawImage(0, 0, text);
    }
    return to_codec(img);
}

}  // namespace atlas::maps

namespace atlas {
std::vector<NamedImage> render_treasure_maps(const World& world) {
    std::vector<NamedImage> out;
    for (const maps::MapPlan& plan : maps::plan_treasure_maps(world)) out.push_back({plan.file, maps::render_map(world, plan)});
    return out;
}
}  // namespace atlas
