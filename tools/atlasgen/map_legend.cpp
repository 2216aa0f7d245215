// The legend's layout: the text size that survives the program's shrink, the darkened
// bands it keeps off, where its box stands by the row, and where each entry's lines go.
// Start at legend_layout(); plan_one() in maps.cpp puts the pieces together.
#include <QImage>

#include <cmath>

#include "tools/atlasgen/map_stages.h"

namespace atlas::maps {
namespace {

int text_px(const Row& r) {
    // 11 px on screen after the program's shrink, never less.
    const double shrink = std::min(double(r.shown_w) / r.w, double(r.shown_h) / r.h);
    return std::max(11, int(std::ceil(11.0 / shrink - 0.25)));
}

}  // namespace

int edge_band(const Row& r) { return std::max(10, int(std::lround(0.09 * std::min(r.w, r.h)))); }
// The picture that lies over another's foot shows its top rows there: a thin top band only.
int top_band(const Row& r) { return (r.features & kTightTop) ? 4 : edge_band(r); }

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

PxRect legend_clear(const MapPlan& plan, const Row& r) {
    PxRect b = plan.legend_box;
    if (r.legend == Legend::Below) return {0, b.y - 6, plan.width, plan.height - (b.y - 6)};
    return {b.x - 4, b.y - 4, b.w + 8, b.h + 8};
}

std::vector<PxRect> legend_lines(const Row& r, const LegendLayout& L, const PxRect& box) {
    std::vector<PxRect> lines;
    const int lines_per_entry = r.legend == Legend::RightTwoLine ? 2 : 1;
    const int col_gap = 3 * L.space;
    for (int i = 0; i < r.spots; ++i)
        for (int k = 0; k < lines_per_entry; ++k) {
            const int x = box.x + kLegendPad + L.col_of[std::size_t(i)] * (L.col_w + col_gap);
            const int y = box.y + kLegendPad + (L.line_of[std::size_t(i)] + k) * L.step;
            lines.push_back({x, y, L.col_w, L.step});
        }
    return lines;
}

}  // namespace atlas::maps
