// All of a map's ink, on a transparent layer of its own: ripples, hatching and the
// coast, then the glyphs from back to front, the trails and the red X of each spot.
// Start at ink_layer() at the bottom.
#include <cmath>

#include "tools/atlasgen/map_stages.h"

namespace atlas::maps {
namespace {

// Glyphs wipe the ink behind them, so nearer ones hide farther ones and parchment shows inside.
void clear_path(QPainter& p, const QPainterPath& path) {
    // save/restore keeps the Clear mode from leaking into strokes drawn after it.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(path, Qt::transparent);
    p.restore();
}

void mountain_glyph(QPainter& p, QPointF b, double w, double seed) {
    // Height is 0.44 to 0.60 of the width, varied by the seed.
    const double h = w * (0.52 + 0.08 * std::sin(seed * 12.9));
    // The peak leans at most 4% of the width sideways.
    const QPointF peak = b + QPointF(w * 0.04 * std::sin(seed * 7.3), -h);
    const QPointF l = b + QPointF(-w / 2, 0), rr = b + QPointF(w / 2, 0);
    QPainterPath left, right, body;
    left.moveTo(l);
    left.quadTo(b + QPointF(-w * 0.22, -h * 0.85), peak);
    right.moveTo(peak);
    right.quadTo(b + QPointF(w * 0.2, -h * 0.72), rr);
    // body follows the left flank, returns along the right flank's curve and closes along the
    // base; it is used only to clear the inside.
    body = left;
    body.quadTo(b + QPointF(w * 0.2, -h * 0.72), rr);
    body.closeSubpath();
    clear_path(p, body);
    // South-east flank hatched: short strokes falling from the right-hand line.
    p.setPen(QPen(kHatch, 0.8, Qt::SolidLine, Qt::RoundCap));
    for (int k = 1; k <= 4; ++k) {
        // t runs 0.35, 0.54, 0.73 and 0.92 down the right flank.
        const double t = 0.16 + 0.19 * k;
        const QPointF a = right.pointAtPercent(std::min(t, 0.92));
        // A stroke covers 85% of the drop from its flank point to the base; strokes shorter than
        // 1.5 px are skipped near the foot.
        const double len = (b.y() - a.y()) * 0.85;
        if (len < 1.5) continue;
        p.drawLine(a + QPointF(-0.6, 0.8), a + QPointF(-0.35 * len - 0.6, len));
    }
    // Outlines come last, so they sit over the cleared area and the hatching.
    p.setPen(QPen(kInk, 1.15, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(left);
    p.drawPath(right);
}

void tree_glyph(QPainter& p, QPointF c, double size) {
    const double r = size / 2;
    const QPointF crown = c + QPointF(0, -r * 0.6);
    QPainterPath body;
    // The crown sits 0.6 r above c. Only the crown is cleared; the trunk is drawn over whatever
    // ink lies below.
    body.addEllipse(crown, r * 0.95, r * 0.85);
    clear_path(p, body);
    p.setPen(QPen(kInk, 1.0));
    p.drawLine(c + QPointF(0, r * 0.15), c + QPointF(0, r * 0.75));
    // Shade on the south-east of the crown.
    QPainterPath shade;
    shade.addEllipse(crown + QPointF(r * 0.35, r * 0.3), r * 0.75, r * 0.7);
    // An offset ellipse intersected with the crown, so the shade never spills outside the outline.
    p.fillPath(shade.intersected(body), QColor(kHatch.red(), kHatch.green(), kHatch.blue(), 110));
    p.setPen(QPen(kInk, 0.9));
    // Without this, drawPath would also fill the crown with whatever brush the painter holds.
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
        // Three strokes at 58%, 71% and 84% along the mound, all on its right slope.
        const QPointF a = mound.pointAtPercent(0.58 + 0.13 * k);
        // Each stroke starts just under the outline and leans left by 0.3 of its drop.
        p.drawLine(a + QPointF(-0.3, 0.9), a + QPointF(-0.3 - 0.3 * (b.y() - a.y()), b.y() - a.y() - 0.2));
    }
    p.setPen(QPen(kInk, 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(mound);
}

void wave_glyph(QPainter& p, QPointF c, double w) {
    QPainterPath path;
    // Two shallow arches. Waves clear nothing, so they never hide other ink.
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
    // Apex 0.95 h above c, base 0.1 h below it; the trunk drops from the base to 0.4 h.
    body.moveTo(c + QPointF(0, -h * 0.95));
    body.lineTo(c + QPointF(w / 2, h * 0.1));
    body.lineTo(c + QPointF(-w / 2, h * 0.1));
    body.closeSubpath();
    clear_path(p, body);
    // Right half of the triangle, as shade.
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
    // Walls run from h/2 below c up to the eaves at h/6 above, and the ridge is 0.85 h above c.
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
    // The roof shade runs from the ridge to the right eave and back to 0.1 w right of centre.
    roof.lineTo(c + QPointF(0.1 * w, -h / 6));
    roof.closeSubpath();
    p.fillPath(roof, QColor(kHatch.red(), kHatch.green(), kHatch.blue(), 150));
    p.setPen(QPen(kInk, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(shape);
    p.drawLine(c + QPointF(-w / 2, -h / 6), c + QPointF(w / 2, -h / 6));
    // A door only on houses 8 px wide or more.
    if (w >= 8) p.drawRect(QRectF(c.x() - w * 0.12, c.y() + h * 0.08, w * 0.24, h * 0.42));
}

// The one building stands out: larger, on a cleared patch, with a flag.
void building_glyph(QPainter& p, QPointF at) {
    QPainterPath yard;
    // The 12×10 ellipse is cleared before the house, so the building stands on bare parchment.
    yard.addEllipse(at + QPointF(0, -1), 12, 10);
    clear_path(p, yard);
    house_glyph(p, at, 14);
    // The ridge of a 14-wide house: 14 × 0.7 × 0.85 ≈ 8.3 px above at.
    const QPointF top = at + QPointF(0, -14 * 0.7 * 0.85);
    p.setPen(QPen(kInk, 1.0));
    // A 6 px pole with a triangular flag reaching 5 px to the right of its top.
    p.drawLine(top, top + QPointF(0, -6));
    QPainterPath flag;
    flag.moveTo(top + QPointF(0, -6));
    flag.lineTo(top + QPointF(5, -4.8));
    flag.lineTo(top + QPointF(0, -3.6));
    flag.closeSubpath();
    p.fillPath(flag, kRed);
}

void compass_glyph(QPainter& p, QPointF c, double R, const QRawFont& serif) {
    const auto point = [&](double ang, double len, double half) {
        // ang is measured clockwise from up. One half of each point is filled solid; the other is
        // cleared and then outlined.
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
    // Diagonal points at π/4 steps are shorter and thinner and are drawn first, so the cardinal
    // points cover them.
    for (int k = 0; k < 4; ++k) point(0.7854 + k * 1.5708, R * 0.62, R * 0.13);
    for (int k = 0; k < 4; ++k) point(k * 1.5708, R, R * 0.2);
    const Line n = shape(serif, "N");
    p.setPen(kInk);
    // N is centred over the north tip, with its baseline 2 px above it.
    draw_line(p, serif, n, int(std::lround(c.x() - n.advance / 2.0)), int(std::lround(c.y() - R - 2)));
}

void x_mark(QPainter& p, QPointF c, double size) {
    const double h = size / 2;
    p.setPen(QPen(kRed, 1.9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-h, -h), c + QPointF(h, h));
    p.drawLine(c + QPointF(-h, h), c + QPointF(h, -h));
}

// Ripples at about 3, 6 and 10 px off the coast, fainter outward.
void draw_ripples(QPainter& p, const Field& f, const Simplex2& wobble) {
    const double levels[3] = {3.0, 6.0, 10.0};
    const double alphas[3] = {0.75, 0.5, 0.32};
    // A copy capped at 20, above the highest level of 10.
    std::vector<float> dist = f.sea_dist;
    for (auto& v : dist) v = std::min(v, 20.0f);
    // A light blur so pixel steps of the distance do not show.
    std::vector<float> blur(dist.size());
    // A 3×3 box average. Edge and corner cells average only in-bounds neighbours, so a corner
    // averages 4.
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
            // Short contours are dropped: under 6 points, or 12 for the dashed outer ring.
            if (ct.pts.size() < (k == 2 ? 12u : 6u)) continue;
            // Three Chaikin passes smooth the contour; each level passes a different jitter
            // argument (11, 22, 33), so the rings wobble apart.
            Poly s = jitter(chaikin(ct.pts, ct.closed, 3), wobble, 0.4, 11.0 * (k + 1));
            p.drawPath(path_of(s, ct.closed));
        }
    }
}

// Land hatched at 45 degrees, clipped to the land through the antialiased mask.
void draw_hatching(QPainter& p, const MapPlan& plan, const Field& f) {
    const int W = plan.width, H = plan.height;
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
            // No hatching where sd ≤ 1.8 and full hatching from 2.8, so a clear strip runs inside
            // the coast. Scaling all four channels keeps the premultiplied pixels valid.
            const double cov = std::clamp(f.at(f.sd, x + 0.5, y + 0.5) - 1.8, 0.0, 1.0);
            const QRgb v = line[x];
            line[x] = qRgba(int(qRed(v) * cov), int(qGreen(v) * cov), int(qBlue(v) * cov), int(qAlpha(v) * cov));
        }
    }
    p.drawImage(0, 0, hatch);
}

// The coast itself, drawn or dotted.
void draw_coast(QPainter& p, const Field& f, const Simplex2& wobble, bool dotted) {
    // The coast is the zero contour of the height field; contours under 4 points are skipped.
    for (const Contour& ct : trace(f.height, f.w, f.h, 0.0f)) {
        if (ct.pts.size() < 4) continue;
        Poly s = jitter(chaikin(ct.pts, ct.closed, 3), wobble, 0.45, 3.0);
        if (dotted) {
            const QPainterPath path = path_of(s, ct.closed);
            const double len = path.length();
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            // A dot of radius 0.68 every 3 px of path length.
            for (double t = 0; t < len; t += 3.0) p.drawEllipse(path.pointAtPercent(path.percentAtLength(t)), 0.68, 0.68);
            // The brush is reset, so later drawPath calls do not fill their paths.
            p.setBrush(Qt::NoBrush);
        } else {
            p.setPen(QPen(kInk, 1.35, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(path_of(s, ct.closed));
        }
    }
}

// A faint dashed trail from spot to spot, where it can go by land.
void draw_trails(QPainter& p, const MapPlan& plan, const Field& f) {
    QColor trail = kInk;
    trail.setAlphaF(0.55f);
    QPen pen(trail, 0.9, Qt::SolidLine, Qt::RoundCap);
    pen.setDashPattern({2.6, 2.8});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Trails join consecutive spots in list order only.
    for (std::size_t i = 0; i + 1 < plan.spots.size(); ++i) {
        const QPointF a(plan.spots[i].px, plan.spots[i].py), b(plan.spots[i + 1].px, plan.spots[i + 1].py);
        const QPointF v = b - a;
        const double len = std::hypot(v.x(), v.y());
        // Pairs closer than 24 px get no trail.
        if (len < 24) continue;
        const QPointF u = v / len, n(-u.y(), u.x());
        // The curve bows to alternating sides by 14% of the length; for example, 100 px gives a 14
        // px offset.
        const QPointF ctrl = (a + b) / 2 + n * (len * 0.14 * (i % 2 ? 1 : -1));
        QPainterPath path;
        // Ends stop 7 px short of each mark, clear of the X.
        path.moveTo(a + u * 7);
        path.quadTo(ctrl, b - u * 7);
        bool dry = true;
        // 41 samples along the curve; the loop stops at the first one with sd ≤ 2.5, and any such
        // sample drops the whole trail.
        for (int k = 0; k <= 40 && dry; ++k) {
            const QPointF q = path.pointAtPercent(k / 40.0);
            dry = f.at(f.sd, q.x(), q.y()) > 2.5;
        }
        if (dry) p.drawPath(path);
    }
}

}  // namespace

QImage ink_layer(const MapPlan& plan, const Row& r, const Field& f, const Design& d, const Simplex2& wobble,
                 const std::vector<NumberPlace>& numbers) {
    const int W = plan.width, H = plan.height;
    std::vector<QRect> keep_clear;
    for (const NumberPlace& n : numbers)
        keep_clear.push_back(QRect(n.digits.x() - 2, n.digits.y() - 1, n.digits.width() + 4, n.digits.height() + 4));
    QImage ink(W, H, QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    const auto blocked = [&](QPointF c, int half) {
        // A 2·half square around the point, raised 2 px.
        const QRect box(int(c.x()) - half, int(c.y()) - half - 2, 2 * half, 2 * half);
        for (const QRect& k : keep_clear)
            if (k.intersects(box)) return true;
        return false;
    };
    QPainter p(&ink);
    p.setRenderHint(QPainter::Antialiasing);

    // Order matters. Each glyph's clear_path wipes ripples, hatching, coast and earlier glyphs
    // beneath it, so later items hide earlier ones.
    draw_ripples(p, f, wobble);
    if (r.features & kHatched) draw_hatching(p, plan, f);
    for (const QPointF& w : d.waves)
        if (!blocked(w, 6)) wave_glyph(p, w, 8.0);
    draw_coast(p, f, wobble, (r.features & kDotted) != 0);
    for (const QPointF& t : d.trees) {
        bool clear = true;
        // A tree must be over 7.5 px from every spot, measured from 2 px below the tree point.
        for (const Spot& s : plan.spots) clear &= std::hypot(t.x() - s.px, t.y() + 2 - s.py) > 7.5;
        if (!clear || blocked(t, 5)) continue;
        const double v = wobble(t.x() * 0.31, t.y() * 0.29);
        // Conifers grow on ridges above 0.2 or where a broad, slow noise exceeds 0.35, which
        // groups them in patches; elsewhere trees are round.
        if (f.at(f.ridge, t.x(), t.y()) > 0.2 || wobble(t.x() * 0.05 + 30, t.y() * 0.05) > 0.35) conifer_glyph(p, t, 5.5 + 1.5 * std::abs(v));
        else tree_glyph(p, t, 4.6 + 2.0 * std::abs(v));
    }
    for (const QPointF& h : d.hills)
        if (!blocked(h, 8)) hill_glyph(p, h, 10.0 + 3.0 * std::abs(wobble(h.x() * 0.2, h.y() * 0.2)));
    // Each mountain's seed comes from its position, so its shape is stable between runs.
    for (std::size_t i = 0; i < d.mountains.size(); ++i) mountain_glyph(p, d.mountains[i], d.mountain_w[i], d.mountains[i].x() * 0.13 + d.mountains[i].y());
    for (const QPointF& h : d.houses) house_glyph(p, h, 8.0);
    // A negative x marks the building or compass as absent.
    if (d.building.x() >= 0) building_glyph(p, d.building);
    if (d.compass.x() >= 0) compass_glyph(p, d.compass, d.compass_r, fonts_at(11).serif);
    // Trails are drawn only for 2 to 6 spots.
    if (plan.spots.size() >= 2 && plan.spots.size() <= 6) draw_trails(p, plan, f);
    // X marks come last, so no other ink covers them.
    for (const Spot& s : plan.spots) x_mark(p, QPointF(s.px, s.py), 5.2);
    // The painter is ended before ink is returned, so all drawing is finished.
    p.end();
    return ink;
}

}  // namespace atlas::maps
