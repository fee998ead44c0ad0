/*
 * Makes a stopped timer as the parent's child; the caller connects and starts it.
 */
#include "core/one_shot_timer.h"

#include <QTimer>

QTimer* addOneShotTimer(QObject* parent, const char* name)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}
