#pragma once

#include "core/one_shot_timer.h"

#include <QSize>

class QMenuBar;
class QWidget;

// Lays out a small window as a menu bar over a client area of a fixed size,
// and returns the client area to place controls on.
QWidget* addMenuAndClientArea(QWidget* window, QMenuBar* menuBar, QSize clientSize);

// Places a window, laid out first, in the middle of another one (else of the
// screen), and keeps it whole on the screen.
void placeCentredOn(QWidget* window, const QWidget* over);
