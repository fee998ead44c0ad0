#pragma once

#include <QSize>

class QMenuBar;
class QTimer;
class QObject;
class QWidget;

// A one-shot wait of a window, named as the window names it. Precise, so that
// a 200 ms or 2 s wait is neither cut short nor stretched by timer coalescing.
QTimer* addOneShotTimer(QObject* parent, const char* name);

// Lays out a small window as a menu bar over a client area of a fixed size,
// and returns the client area to place controls on.
QWidget* addMenuAndClientArea(QWidget* window, QMenuBar* menuBar, QSize clientSize);
