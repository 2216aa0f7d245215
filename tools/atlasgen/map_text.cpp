// Text on the maps: the fonts, loaded from the Debian font files by name so that the
// look never depends on what fontconfig matches, lines set on whole pixels with a
// parchment halo, and positions written as latitude and longitude.
#include <QFile>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QProcess>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "tools/atlasgen/map_stages.h"

namespace atlas::maps {
namespace {

// fc-match prints only the path of the file it matches. The path is accepted only if that file
// exists and is named want_file, so a substituted font is rejected rather than drawn. A failed
// start or a timeout leaves the output empty, which fails the same check.
QString font_file(const char* pattern, const char* want_file) {
    QProcess fc;
    fc.start("fc-match", {"-f", "%{file}", pattern});
    fc.waitForFinished(10000);
    const QString path = QString::fromLocal8Bit(fc.readAllStandardOutput()).trimmed();
    if (!path.endsWith(QLatin1String("/") + want_file) || !QFile::exists(path))
        throw std::runtime_error(std::string("font file ") + want_file + " not found (fonts-dejavu installed?)");
    return path;
}

// Built on the first call, so fc-match runs four times per process. If a lookup throws, the next
// call tries again. which must be 0 to 3.
const QString& font_path(int which) {
    static const std::array<QString, 4> paths = {
        font_file("DejaVu Sans Condensed:style=Book", "DejaVuSansCondensed.ttf"),
        font_file("DejaVu Sans Condensed:style=Bold", "DejaVuSansCondensed-Bold.ttf"),
        font_file("DejaVu Serif:style=Bold", "DejaVuSerif-Bold.ttf"),
        font_file("DejaVu Sans:style=Book", "DejaVuSans.ttf"),
    };
    return paths[std::size_t(which)];
}

// Rounds to whole minutes before splitting, so 59.6 minutes prints as 1°00' rather than 0°60', and
// zero takes pos. Example: -1632.4 becomes -1632, printed as 27°12' with neg.
std::string hemi(double minutes_f, char pos, char neg) {
    const long m = std::lround(minutes_f);
    const long a = std::labs(m);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld\xC2\xB0%02ld'%c", a / 60, a % 60, m < 0 ? neg : pos);
    return buf;
}

}  // namespace

// Raw fonts and glyph painting need a QGuiApplication. One is made once, offscreen unless
// QT_QPA_PLATFORM is set, and never deleted. argc and argv are static because Qt keeps using them
// for the application's lifetime.
void ensure_gui() {
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "atlasgen";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// The third font is 11 px whatever px is.
Fonts fonts_at(int px) {
    return Fonts{QRawFont(font_path(0), px, QFont::PreferFullHinting), QRawFont(font_path(1), px, QFont::PreferFullHinting),
                 QRawFont(font_path(2), 11, QFont::PreferFullHinting)};
}

// Each pen position is the exact sum of the advances, rounded, so rounding never accumulates.
// Advances of 6.4 give positions 0, 6 and 13 and an advance of 19.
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

// Eight copies shifted one pixel each way, in parchment at alpha 200, make the halo. The ink goes
// last so it stays on top, and the pen is left set to ink.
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

std::string lat_of(double wy) { return hemi((400.0 - wy) * 10.0, 'N', 'S'); }
// wx 367.5 gives -1025 minutes, 17°05'W.
std::string lon_of(double wx) { return hemi((wx - 470.0) * 10.0, 'E', 'W'); }

std::string format_position(double wx, double wy) { return lat_of(wy) + " " + lon_of(wx); }

}  // namespace atlas::maps
