#include "ui/thai_fonts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace ThaiFonts {

namespace {
// Qt tries the families in order and uses the first one installed.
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

namespace {
QFont fittedFont(const QString& text, const QFont& designFont, int room)
{
    QFont font = designFont;
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}
} // namespace

void setFittedText(QLabel* label, const QString& text, const QFont& designFont)
{
    label->setFont(fittedFont(text, designFont, label->width() - 4));
    label->setText(text);
}

void setFittedText(QLineEdit* box, const QString& text, const QFont& designFont)
{
    // The frame and the text margins of a line edit.
    constexpr int kMargins = 10;
    box->setFont(fittedFont(text, designFont, box->width() - kMargins));
    box->setText(text);
    box->setCursorPosition(0); // what does not fit even so is cut at its end, never at its start
}

void setFittedWrappedText(QLabel* label, const QString& text, const QFont& designFont)
{
    label->setText(text);
    QFont font = designFont;
    label->setFont(font);
    while (font.pointSizeF() > 6 && label->heightForWidth(label->width()) > label->height()) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        label->setFont(font);
    }
}

int lineCapacity(const QLabel* label)
{
    return std::max(1, label->height() / QFontMetrics(label->font()).lineSpacing());
}

void setFittedLines(QLabel* label, const QStringList& lines, const ShownText& moreText)
{
    const QFontMetrics metrics(label->font());
    const int width = label->width() - 2;
    const int room = std::max(1, label->height() / metrics.lineSpacing());
    QStringList shown;
    const bool allFit = lines.size() <= room;
    const int listed = allFit ? lines.size() : room - 1;
    for (int i = 0; i < listed; ++i)
        shown.append(metrics.elidedText(lines.at(i), Qt::ElideMiddle, width));
    if (!allFit) {
        QStringList leftOut;
        for (int i = std::max(0, listed); i < lines.size(); ++i)
            leftOut.append(lines.at(i).section(QLatin1Char(' '), 0, 0));
        const QString more = moreText.counted(int(lines.size()) - listed) + QStringLiteral(": ") +
                             leftOut.join(QStringLiteral(", "));
        shown.append(metrics.elidedText(more, Qt::ElideRight, width));
    }
    label->setText(shown.join(QLatin1Char('\n')));
    label->setToolTip(lines.join(QLatin1Char('\n')));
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
    // Changes a copy of the widget's own palette, so the text colours set earlier stay.
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Button, colour);
    widget->setPalette(p);
    // Without this a plain child widget would not paint its Window colour and the parent would
    // show through.
    widget->setAutoFillBackground(true);
}

} // namespace ThaiFonts
