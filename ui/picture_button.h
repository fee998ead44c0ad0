#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QToolButton;
class QWidget;

// A command button with its picture above the caption.
QToolButton* addPictureButton(QWidget* parent, const char* name, const QString& caption,
                              const QString& picture, const QRect& geometry, QSize pictureSize);
