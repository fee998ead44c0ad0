#pragma once

#include <QEventLoop>
#include <QTimer>
#include <functional>

// Waits in an event loop that runs each event as it comes (QTest's waits
// look only every 10 ms, which would be the figure). True once done.
inline bool waitFor(const std::function<bool()>& done, int limitMs)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(0);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}
