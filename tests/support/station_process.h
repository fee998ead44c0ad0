#pragma once

#include "fake_alarm_device.h"
#include "fake_modem.h"
#include "service/desk_server.h"
#include "support/member_file.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

// The real station on simulated lines, in a runtime folder of the test's own.
struct StationProcess {
    // The environment the station runs in: a desk started beside it finds it there.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", folder.path());
        env.insert("XDG_DATA_HOME", folder.filePath("data"));
        return env;
    }

    StationProcess()
    {
        members.create({MemberFile::member("3108", "Somchai", "0812345678", "--", "--", "Alarm 3108"),
                        MemberFile::member("3109", "Suda", "0822222222", "--", "--", "Alarm 3109")});
        socketPath = DeskServer::socketPathFor(folder.path(), "link");
        start();
    }
    ~StationProcess()
    {
        signal(SIGCONT);
        process.terminate();
        (void)QTest::qWaitFor([this] { return process.state() == QProcess::NotRunning; }, 15000);
    }
    void start()
    {
        QProcessEnvironment env = environment();
        env.remove("QT_QPA_PLATFORM");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(KESTRAVO_STATION_BINARY, {"--station", "link", "--database", members.path(), "--alarm-port",
                                                alarm.devicePath(), "--modem-port", modem.devicePath()});
        process.waitForStarted(10000);
    }
    void kill()
    {
        signal(SIGKILL);
        (void)QTest::qWaitFor([this] { return process.state() == QProcess::NotRunning; }, 5000);
    }
    void signal(int number)
    {
        if (process.state() == QProcess::Running)
            ::kill(pid_t(process.processId()), number);
    }

    QTemporaryDir folder;
    MemberFile members;
    FakeAlarmDevice alarm;
    FakeModem modem;
    QProcess process;
    QString socketPath;
};

