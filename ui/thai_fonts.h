#pragma once

#include "core/shown_text.h"

#include <QColor>
#include <QFont>

class QLabel;
class QLineEdit;
class QWidget;

// Fonts of the windows by their Windows names, falling back to the Thai fonts
// of the system where those are missing.
namespace ThaiFonts {

QFont angsana(qreal points, bool bold = false);
QFont sansSerif(qreal points, bool bold = false);

void setTextColour(QWidget* widget, const QColor& colour);

// Sets the label's text, its font made smaller where a fallback font is wider
// than the one the window was drawn with and the text would be cut.
void setFittedText(QLabel* label, const QString& text, const QFont& designFont);
void setFittedText(QLineEdit* box, const QString& text, const QFont& designFont);
// For a label that wraps: its font made smaller until every line of the
// text shows within the label's height.
void setFittedWrappedText(QLabel* label, const QString& text, const QFont& designFont);

// How many whole lines of its font the label holds.
int lineCapacity(const QLabel* label);

// Sets the label's lines to those that show whole in its size: each elided in
// the middle to the width, so that the name at the start and the mark at the
// end stay. When not all fit, the last line shown is moreText with the number
// of lines left out, followed by as many of their names as the width holds.
// A line's name is its first word. The tool tip holds every line.
void setFittedLines(QLabel* label, const QStringList& lines, const ShownText& moreText);
void setBackground(QWidget* widget, const QColor& colour);

} // namespace ThaiFonts
