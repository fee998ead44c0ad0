#pragma once

#include "platform/one_shot_timer.h"

#include <QSize>

class QMenuBar;
class QWidget;

// Lays out a small window as a menu bar over a client area of a fixed size,
// and returns the client area to place controls on.
QWidget* addMenuAndClientArea(QWidget* window, QMenuBar* menuBar, QSize clientSize);
