// The Qt 6 Widgets backend, seen from outside: what tests and tools may reach
// beyond platform/toolkit.h. Start reading at toolkit.cpp, then window.cpp.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QStringList>

#include "platform/toolkit.h"

class QWidget;

namespace pel::platform::qt {

// The top-level widget behind a window made by this backend's toolkit.
QWidget* qt_widget(Window* window);

// The installed face that stands in for a layout's face name:
// "MS Sans Serif" -> "Liberation Sans", "Times New Roman" -> "Liberation Serif".
// Any other name is passed through unchanged.
QString substitute_family(const char* face);

// A layout font at a height of `pixels`, on its substitute face.
QFont make_font(const Font& font, int pixels);

// A layout colour; system colours come from the application palette as it is now.
QColor resolve_colour(const Colour& colour);

// Breaks text into lines for a label `width` pixels wide: each line takes as many
// whole words as fit, breaking only at blanks; a word wider than the label stands
// alone on its line (the label's clip cuts it). A newline always starts a new line.
QStringList wrap_words(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace pel::platform::qt
