/*
 * Builds a tool button at a fixed place in its parent, which owns it, and leaves connecting its
 * click to the caller.
 */
#include "ui/picture_button.h"

#include "ui/thai_fonts.h"

#include <QIcon>
#include <QToolButton>

QToolButton* addPictureButton(QWidget* parent, const char* name, const QString& caption,
                              const QString& picture, const QRect& geometry, QSize pictureSize)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setIcon(QIcon(picture));
    button->setIconSize(pictureSize);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setGeometry(geometry);
    button->setFont(ThaiFonts::sansSerif(9));
    // Only the enabled states turn black, so a disabled button still has a grey caption.
    ThaiFonts::setTextColour(button, Qt::black);
    return button;
}
