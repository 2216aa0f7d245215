// The 26 treasure-map drawings, from a row of map_table.h to a picture. Start here:
// plan_treasure_maps() gives every row its area, spots and legend, and render_map()
// draws one plan with the drawing code below. map_stages.h lists the stages before it.
#include "tools/atlasgen/maps.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tools/atlasgen/map_stages.h"

namespace atlas::maps {
namespace {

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
    choose_area(world, r, it->second, earlier, plan);

    const Field f = sample_field(world, plan);
    const Design d = design_map(world, plan, r, f);
    plan.spots = place_spots(plan, r, f, d);
    for (std::size_t i = 0; i < plan.spots.size(); ++i)
        plan.entries.push_back(std::to_string(i + 1) + "  " + format_position(plan.spots[i].wx, plan.spots[i].wy));
    plan.legend_lines = legend_lines(r, L, plan.legend_box);
    return plan;
}

}  // namespace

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

codec::Image render_parchment(const MapPlan& plan) {
    ensure_gui();
    return to_codec(parchment(plan, row_of(plan)));
}

}  // namespace atlas::maps

namespace atlas {
std::vector<NamedImage> render_treasure_maps(const World& world) {
    std::vector<NamedImage> out;
    for (const maps::MapPlan& plan : maps::plan_treasure_maps(world)) out.push_back({plan.file, maps::render_map(world, plan)});
    return out;
}
}  // namespace atlas
