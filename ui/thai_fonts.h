#pragma once

#include <QColor>
#include <QFont>

class QLabel;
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
void setBackground(QWidget* widget, const QColor& colour);

} // namespace ThaiFonts
