#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

// No display at all, as over ssh or for a service.
inline QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(name);
    return env;
}

// Runs a program to its end while this process's simulated devices answer;
// asUser goes in front of it ("runuser", "-u", "nobody", "--").
struct Finished {
    int exitCode = -1;
    QString output;
};
inline Finished runToEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                         const QStringList& asUser = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (asUser.isEmpty())
        process.start(program, arguments);
    else
        process.start(asUser.first(), asUser.mid(1) + QStringList{program} + arguments);
    if (!process.waitForStarted(10000) ||
        !QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000))
        return {};
    return {process.exitCode(),
            QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError())};
}
