// Fonts, colours and label line breaking for the Qt backend: the pieces that turn a
// layout's face names and system colour numbers into what Qt draws with.
#include <algorithm>

#include <QApplication>
#include <QPalette>

#include "platform/qt/qt_backend.h"

namespace pel::platform::qt {

// Liberation Sans and Serif (Debian's fonts-liberation2) have the advance widths of
// Arial and Times New Roman, so labels break their lines where they would on
// Windows; the sans face also stands close to the Windows sans faces in width.
// Mapping here rather than through QFont::insertSubstitution keeps an installed
// font of the original name (a wine bitmap font, say) out of the picture.
QString substitute_family(const char* face)
{
    const QString name = QString::fromUtf8(face ? face : "");
    if (name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (name.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    return name;
}

QFont make_font(const Font& font, int pixels)
{
    const QString family = substitute_family(font.face);
    QFont f;
    f.setFamilies({family});
    f.setStyleHint(family.contains(QLatin1String("Serif")) && !family.contains(QLatin1String("Sans"))
                       ? QFont::Serif : QFont::SansSerif);
    f.setPixelSize(pixels > 0 ? pixels : 1);
    f.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeout);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setKerning(false);  // Windows' text output does not kern either
    return f;
}

// System colours follow the user's colour scheme, which on this side is the
// application palette, read from its active group each time a window paints:
//   14 highlighted text -> HighlightedText
//   15 face of windows and buttons -> Button (Window too in Qt's stock palettes)
//   18 button text -> ButtonText
// The program uses no other number; any other falls back to the window text colour.
QColor resolve_colour(const Colour& colour)
{
    if (colour.kind == Colour::Kind::Rgb)
        return QColor(colour.r, colour.g, colour.b);
    QPalette::ColorRole role = QPalette::WindowText;
    switch (colour.system) {
    case 14: role = QPalette::HighlightedText; break;
    case 15: role = QPalette::Button; break;
    case 18: role = QPalette::ButtonText; break;
    default: break;
    }
    return QApplication::palette().color(QPalette::Active, role);
}

QStringList wrap_words(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    for (const QString& paragraph : plain.split(QLatin1Char('\n'))) {
        // Split at single blanks so that runs of blanks survive inside a line.
        const QStringList words = paragraph.split(QLatin1Char(' '));
        QString line = words.front();
        for (qsizetype i = 1; i < words.size(); ++i) {
            QString candidate = line + QLatin1Char(' ') + words[i];
            if (metrics.horizontalAdvance(candidate) <= width || line.trimmed().isEmpty()) {
                line = std::move(candidate);
                continue;
            }
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            lines.push_back(line);
            line = words[i];
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace pel::platform::qt
