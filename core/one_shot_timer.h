#pragma once

class QObject;
class QTimer;

// A one-shot wait, named as its owner names it. Precise, so that a 200 ms or
// 2 s wait is neither cut short nor stretched by timer coalescing.
QTimer* addOneShotTimer(QObject* parent, const char* name);
