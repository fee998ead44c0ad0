#include "ui/thai_fonts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace ThaiFonts {

namespace {
QFont withFamilies(const QStringList& families, qreal points, bool bold)
{
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
} // namespace

QFont angsana(qreal points, bool bold)
{
    return withFamilies({"Angsana New", "Kinnari", "Norasi", "Garuda"}, points, bold);
}

QFont sansSerif(qreal points, bool bold)
{
    return withFamilies({"MS Sans Serif", "Tahoma", "Loma", "Garuda"}, points, bold);
}

void setFittedText(QLabel* label, const QString& text, const QFont& designFont)
{
    QFont font = designFont;
    const int room = label->width() - 4;
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
    label->setText(text);
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    // Active and inactive only: a disabled control keeps the style's grey, so
    // that a command that cannot be given looks it, caption included.
    QPalette p = widget->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::WindowText, colour);
        p.setColor(group, QPalette::Text, colour);
        p.setColor(group, QPalette::ButtonText, colour);
    }
    widget->setPalette(p);
}

void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Button, colour);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

} // namespace ThaiFonts
