#pragma once

#include <QProcess>
#include <QString>

// An X server of the test's own, on a display it chose (-displayfd).
struct XServer {
    QProcess xvfb;
    QString display;
    bool start()
    {
        xvfb.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (!xvfb.waitForStarted(5000) || !xvfb.waitForReadyRead(10000))
            return false;
        display = QLatin1Char(':') + QString::fromLatin1(xvfb.readAllStandardOutput()).trimmed();
        return display.size() > 1;
    }
    ~XServer()
    {
        xvfb.kill();
        xvfb.waitForFinished(3000);
    }
};
