#pragma once

#include "core/one_shot_timer.h"

#include <QSize>
#include <QString>

class QMenuBar;
class QWidget;

// Lays out a small window as a menu bar over a client area of a fixed size,
// and returns the client area to place controls on.
QWidget* addMenuAndClientArea(QWidget* window, QMenuBar* menuBar, QSize clientSize);

// Places a window, laid out first, in the middle of another one (else of the
// screen), and keeps it whole on the screen.
void placeCentredOn(QWidget* window, const QWidget* over);

// Where a file dialog opens: the user's documents folder when it is there,
// else the home folder; ending in "/", so that no dialog takes the folder's
// name for a file name.
QString documentsFolder();
