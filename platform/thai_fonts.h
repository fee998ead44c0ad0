#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// Fonts of the windows by their Windows names, falling back to the Thai fonts
// of the system where those are missing.
namespace ThaiFonts {

QFont angsana(qreal points, bool bold = false);
QFont sansSerif(qreal points, bool bold = false);

void setTextColour(QWidget* widget, const QColor& colour);
void setBackground(QWidget* widget, const QColor& colour);

} // namespace ThaiFonts
