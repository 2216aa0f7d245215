// Everything of a drawing but its ink: the parchment and the wash on the sea beneath it;
// above it the spot numbers, set where the least ink lies, and the legend, each on a
// parchment halo. maps.cpp's render_map() lays the layers one on another.
#include <cmath>

#include "tools/atlasgen/map_stages.h"

namespace atlas::maps {
namespace {

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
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

}  // namespace

// Each pixel gets a stain value and an edge-band value. The two are combined into one darkening
// share, which mixes the ground toward warm brown, and a fine grain is added last. The noise
// streams are seeded from the plan, so a plan redraws identically.
QImage parchment(const MapPlan& plan, const Row& r) {
    QImage img(plan.width, plan.height, QImage::Format_RGB32);
    const Simplex2 stains = map_noise(plan, 0x57a1), grain = map_noise(plan, 0x6a1f), edge = map_noise(plan, 0xed6e);
    // e is the band width on the left, right and bottom; the top uses its own width from the row.
    const double e = plan.edge_band, et = top_band(r);
    // Toward warm brown: the lerp that darkens by a given share of the ground's luminance.
    const double lum_ratio = (0.299 * 120 + 0.587 * 84 + 0.114 * 48) / (0.299 * 233 + 0.587 * 216 + 0.114 * 174);
    for (int y = 0; y < plan.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < plan.width; ++x) {
            // Broad blotches: fbm below 0.05 gives none, and above 0.55 gives full strength.
            const double s = smoothstep(0.05, 0.55, stains.fbm(x / 95.0, y / 95.0, 4));
            // Tide-mark rings: 1 where the fbm equals 0.25, falling to 0 once it is 0.06 away, so
            // only thin contours of the field show.
            const double ring = smoothstep(0.0, 0.06, 0.06 - std::abs(stains.fbm(x / 60.0 + 40, y / 60.0, 3) - 0.25));
            // The stain never darkens by more than 0.12.
            const double stain = 0.12 * std::min(1.0, s * 0.85 + ring * 0.35);
            // Band width wobbles along each side.
            const double jl = 1 + 0.25 * edge(y / 23.0, 1.5), jr = 1 + 0.25 * edge(y / 23.0, 7.5);
            const double jt = 1 + 0.25 * edge(x / 23.0, 13.5), jb = 1 + 0.25 * edge(x / 23.0, 19.5);
            // Each d is 0 at the image border and 1 at the inner side of the wobbling band; dn is
            // the nearest side.
            const double dl = x / (e * jl), dr = (plan.width - 1 - x) / (e * jr), dt = y / (et * jt), db = (plan.height - 1 - y) / (e * jb);
            const double dn = std::min({dl, dr, dt, db});
            // Darkening is 0.35 at the border and falls to 0 at dn = 1. For example, dn = 0.5
            // gives 0.35 × 0.5^1.8 ≈ 0.10.
            const double band = dn < 1 ? 0.35 * std::pow(1 - dn, 1.8) : 0.0;
            // Screen-style union, so overlapping stain and band do not add past 1. Stain 0.12 with
            // band 0.35 gives 1 − 0.88 × 0.65 = 0.428.
            const double dark = 1 - (1 - stain) * (1 - band);
            // Dividing by 1 − lum_ratio turns a luminance share into a mix amount. For example,
            // dark 0.29 gives t ≈ 0.5, and the largest dark of 0.428 gives t ≈ 0.74.
            QColor c = mix(kParchment, kWarmBrown, std::min(1.0, dark / (1 - lum_ratio)));
            // Grain of 2-3 px, +-10 levels.
            const double g = 10 * (0.7 * grain(x / 2.5, y / 2.5) + 0.3 * grain(x / 1.2 + 50, y / 1.2));
            // Blue takes only 0.8 of the grain, so the grain leans warm. Clamping keeps each
            // channel in 0..255.
            line[x] = qRgb(std::clamp(int(std::lround(c.red() + g)), 0, 255), std::clamp(int(std::lround(c.green() + g)), 0, 255),
                           std::clamp(int(std::lround(c.blue() + g * 0.8)), 0, 255));
        }
    }
    return img;
}

// A faint wash on the sea near the coast sets the land off.
void wash_sea(QImage& img, const MapPlan& plan, const Field& f) {
    const int W = plan.width, H = plan.height;
    for (int y = 0; y < H; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < W; ++x) {
            // Sea coverage from the signed distance at the pixel centre: sd ≤ −0.5 is full sea and
            // sd ≥ 0.5 is none, which gives a one-pixel antialiased coast.
            const double sea = std::clamp(0.5 - f.at(f.sd, x + 0.5, y + 0.5), 0.0, 1.0);
            if (sea <= 0 || plan.bare.contains(x, y)) continue;
            const double dist = f.at(f.sea_dist, x, y);
            // Strength is 0.085 far out and up to 0.165 at the coast. For example, 8 px out gives
            // 0.085 + 0.08·e⁻¹ ≈ 0.114.
            const double k = sea * (0.085 + 0.08 * std::exp(-dist / 8.0));
            const QRgb v = line[x];
            // Blends each channel toward (96,72,44) by k.
            line[x] = qRgb(int(qRed(v) * (1 - k) + 96 * k), int(qGreen(v) * (1 - k) + 72 * k), int(qBlue(v) * (1 - k) + 44 * k));
        }
    }
}

// Spot numbers beside their marks, where the least ink lies under them.
std::vector<NumberPlace> number_places(const MapPlan& plan, const Row& r, const QImage& ink) {
    const int W = plan.width, H = plan.height;
    std::vector<NumberPlace> places;
    std::vector<QRect> taken;
    const LegendLayout L = legend_layout(r);
    const Fonts fonts = fonts_at(L.px);
    // Every mark reserves a 9×9 box centred on it, so no number lands on any X.
    for (const Spot& s : plan.spots) taken.push_back(QRect(int(s.px) - 4, int(s.py) - 4, 9, 9));
    for (int i = 0; i < int(plan.spots.size()); ++i) {
        const Spot& s = plan.spots[std::size_t(i)];
        // Shaped in bold only to measure its advance, matching the bold face the numbers are drawn
        // in.
        const Line num = shape(fonts.bold, QString::number(i + 1));
        const int tw = num.advance, th = L.ascent;
        // Eight pen offsets from the mark, x at the text's left and y at its baseline. Their order
        // is the preference order, since each rank adds 0.5 to the cost.
        std::vector<QPoint> offs = {QPoint(6, -3), QPoint(6, 3 - th / 2), QPoint(-6 - tw, -3), QPoint(-tw / 2, -6),
                                    QPoint(-tw / 2, 6 + th), QPoint(6, 4 + th / 2), QPoint(-6 - tw, 4 + th / 2), QPoint(-6 - tw, 3 - th / 2)};
        // Farther out when the near places are taken.
        for (std::size_t k = 0; k < 8; ++k) {
            // o is copied before push_back, which may reallocate offs. Each new place moves 4 px
            // outward along the sign of the text centre's offset; a vertical centre within ±1 px
            // stays put.
            const QPoint o = offs[k];
            const int cx = o.x() + tw / 2, cy = o.y() - th / 2;
            offs.push_back(QPoint(o.x() + (cx > 0 ? 4 : cx < 0 ? -4 : 0), o.y() + (cy > 1 ? 4 : cy < -1 ? -4 : 0)));
        }
        double best = 1e18;
        QPoint at;
        for (std::size_t k = 0; k < offs.size(); ++k) {
            const int x = int(std::lround(s.px)) + offs[k].x(), base = int(std::lround(s.py)) + offs[k].y();
            // The digit box plus a 1 px margin, reaching 2 px below the baseline.
            const QRect rect(x - 1, base - th - 1, tw + 2, th + 3);
            // Ink counts roughly one per opaque pixel. For example, the second outer place, k = 9,
            // pays 0.5 + 6 = 6.5 over ink.
            double cost = ink_under(ink, rect) + 0.5 * double(k % 8) + (k >= 8 ? 6.0 : 0.0);
            const PxRect& cl = plan.legend_box;
            // The edge, legend, bare-band and taken penalties dwarf any ink cost, so they act as
            // ranked avoidances. They never reject a place outright; the cheapest place is still
            // taken if all are hit.
            if (rect.left() < plan.edge_band * 0.5 || rect.top() < plan.edge_band * 0.5 || rect.right() > W - plan.edge_band * 0.5 ||
                rect.bottom() > H - plan.edge_band * 0.5)
                cost += 1000;
            if (rect.intersects(QRect(cl.x, cl.y, cl.w, cl.h))) cost += 2000;
            // The bare band is tested 2 px taller at the top.
            if (!plan.bare.empty() && rect.intersects(QRect(plan.bare.x, plan.bare.y - 2, plan.bare.w, plan.bare.h + 2))) cost += 5000;
            for (const QRect& t : taken)
                if (t.intersects(rect)) cost += 500;
            // Strict < keeps the earlier candidate on ties. The first candidate always beats 1e18,
            // so at is always set.
            if (cost < best) { best = cost; at = QPoint(x, base); }
        }
        // Numbers are placed in spot order, so earlier numbers claim space that later ones must
        // avoid.
        taken.push_back(QRect(at.x() - 1, at.y() - th - 1, tw + 2, th + 3));
        places.push_back({at, QRect(at.x(), at.y() - th, tw, th)});
    }
    return places;
}

// The ink under each number, round the legend and on the bare band is wiped, so that
// they stand on clear parchment.
void wipe_ink(QImage& ink, const MapPlan& plan, const Row& r, const std::vector<NumberPlace>& numbers) {
    // Each digit box is widened 1 px on both sides and 2 px downward, with ink fading back in over
    // 2 px.
    for (const NumberPlace& n : numbers)
        erase_rect(ink, {n.digits.x() - 1, n.digits.y(), n.digits.width() + 2, n.digits.height() + 2}, 2);
    erase_rect(ink, legend_clear(plan, r), 3);
    // Feather 0 clears the bare band with a hard edge.
    if (!plan.bare.empty()) erase_rect(ink, plan.bare, 0);
}

// The legend and the spot numbers.
void draw_text(QImage& img, const MapPlan& plan, const Row& r, const Simplex2& wobble, const std::vector<NumberPlace>& numbers) {
    const int W = plan.width, H = plan.height;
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
            // A vertex every 4 px, each nudged vertically by up to 0.35 of the wobble value.
            for (double x = plan.edge_band; x <= W - plan.edge_band; x += 4) rule.lineTo(x, y + 0.35 * wobble(x / 9.0, 3.3));
            ip.drawPath(rule);
        }
        const bool two_line = r.legend == Legend::RightTwoLine;
        for (int i = 0; i < int(plan.spots.size()); ++i) {
            const Spot& s = plan.spots[std::size_t(i)];
            // legend_lines holds one row per spot, or two per spot in the two-line layout, so spot
            // i starts at row 2i there.
            const PxRect& box = plan.legend_lines[std::size_t(i * (two_line ? 2 : 1))];
            const int base = box.y + L.ascent;
            const Line num = shape(fonts.text, QString::number(i + 1));
            const Line lat = shape(fonts.text, QString::fromStdString(lat_of(s.wy)));
            const Line lon = shape(fonts.text, QString::fromStdString(lon_of(s.wx)));
            // Numbers are right-aligned in a column num_w wide.
            const int x_num = box.x + L.num_w - num.advance;
            const int x_coord = box.x + L.num_w + L.gap;
            halo_text(p, fonts.text, num, x_num, base, kInk);
            if (two_line) {
                halo_text(p, fonts.text, lat, x_coord + L.lat_w - lat.advance, base, kInk);
                // Longitude goes on the following row, right-aligned in the same column as
                // latitude.
                halo_text(p, fonts.text, lon, x_coord + L.lat_w - lon.advance, base + L.step, kInk);
            } else {
                halo_text(p, fonts.text, lat, x_coord + L.lat_w - lat.advance, base, kInk);
                // Longitude is right-aligned in its own column, which starts after the latitude
                // column and a gap of L.space + 1.
                halo_text(p, fonts.text, lon, x_coord + L.lat_w + L.space + 1 + L.lon_w - lon.advance, base, kInk);
            }
        }
        // Map numbers are drawn in bold at the pens chosen by number_places, numbered in the same
        // spot order as the legend.
        for (std::size_t i = 0; i < numbers.size(); ++i)
            halo_text(p, fonts.bold, shape(fonts.bold, QString::number(int(i) + 1)), numbers[i].pen.x(), numbers[i].pen.y(), kInk);
    }
    paint_over(img, text);
}

void paint_over(QImage& img, const QImage& layer) {
    QPainter p(&img);
    // The default source-over mode lets transparent pixels of the layer leave img untouched.
    p.drawImage(0, 0, layer);
}

codec::Image to_codec(const QImage& img) {
    codec::Image out;
    out.width = img.width();
    out.height = img.height();
    // Casting to size_t before multiplying keeps large images from overflowing int.
    out.px.resize(std::size_t(out.width) * out.height);
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // Row-major pixels with alpha forced to 0xFF; only the low 24 bits, RGB of the QRgb, are
        // kept.
        for (int x = 0; x < img.width(); ++x) out.px[std::size_t(y) * out.width + x] = 0xFF000000u | (line[x] & 0xFFFFFFu);
    }
    return out;
}

}  // namespace atlas::maps
