#pragma once

#include "service/station.h"
#include "app/window_directory.h"
#include "fake_alarm_device.h"
#include "fake_modem.h"
#include "monitor/main_window.h"
#include "station/database_thread.h"
#include "support/member_file.h"
#include "support/message_log.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>

// The program's windows over a real member file (or a server), with
// simulated alarm devices and modem on pseudo-terminals.
struct Program {
    // A device named here stands in place of the simulated one.
    explicit Program(const QVector<MemberRecord>& records = {}, const QString& alarmDevice = {},
                     const QString& modemDevice = {})
    {
        file.create(records);
        begin(file.path(), {}, alarmDevice, modemDevice);
    }

    // The program on a database given by its location (a server's address),
    // as the station named.
    // Devices named here stand in place of the simulated ones.
    struct At {
        QString location;
        QString station;
        QString alarmDevice = {};
        QString modemDevice = {};
    };
    explicit Program(const At& at) { begin(at.location, at.station, at.alarmDevice, at.modemDevice); }

    void begin(const QString& location, const QString& stationName, const QString& alarmDevice,
               const QString& modemDevice)
    {
        QString error;
        if (!database.open(location, Station::journalPathOf(stationName, location), &error))
            qFatal("cannot open the member database: %s", qPrintable(error));
        const PortMap ports{alarmDevice.isEmpty() ? alarm.devicePath() : alarmDevice,
                            modemDevice.isEmpty() ? modem.devicePath() : modemDevice};
        station = std::make_unique<Station>(database, ports, stationName);
        // No test here waits for the notice of an alarm no desk showed
        // (test_stage_times does): it never comes unasked.
        station->desk.setShownWithin(std::numeric_limits<int>::max());
        windows = std::make_unique<WindowDirectory>(*station);
        station->start();
        // The modem's first readiness check is over before a test begins, and
        // the modem's log starts empty.
        (void)QTest::qWaitFor(
            [this] {
                return station->sender.modemStatus().checkedAt.isValid() &&
                       station->sender.activity() != SmsSender::Activity::Checking;
            },
            12000);
        modem.clearLog();
    }

    // A window of the desk's that is no other window's child.
    template <typename T>
    static T* topLevel()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<T*>(window))
                return found;
        }
        return nullptr;
    }

    // The station's end waits for an attempt under way to be answered. The
    // simulated modem answers on this thread: the wait is done here first,
    // with this thread's events going on, as a real modem would answer.
    ~Program()
    {
        if (!station)
            return;
        station->sender.stopAfterAttempt();
        (void)QTest::qWaitFor([this] { return station->sender.stopped(); }, Station::kMostStopWaitMs);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    SmsSender& sender() { return station->sender; }

    // What the alarm thread has told the windows so far is shown: its thread
    // is past it, and the events it posted are delivered.
    void showWhatTheAlarmThreadSaid()
    {
        QMetaObject::invokeMethod(&station->desk, [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::sendPostedEvents();
    }

    MainWindow* startMainWindow()
    {
        windows->showMainWindow();
        return windows->loadedMainWindow();
    }

    template <typename T = QWidget>
    static T* child(QObject* window, const char* name)
    {
        T* found = window ? window->findChild<T*>(QLatin1String(name)) : nullptr;
        if (!found)
            qWarning("no child %s", name);
        return found;
    }

    MessageLog messages;
    MemberFile file;
    DatabaseThread database;
    FakeAlarmDevice alarm;
    FakeModem modem;
    std::unique_ptr<Station> station;
    std::unique_ptr<WindowDirectory> windows; // first to go
};
