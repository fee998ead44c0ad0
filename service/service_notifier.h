#pragma once

#include <QObject>
#include <QString>

class AlarmWatch;
class SmsSender;
class QTimer;

// Tells the service manager how the station stands, when it was started as a
// notify service (NOTIFY_SOCKET set; otherwise every message goes nowhere):
// READY=1 once the journal is read back and both lines are open, WATCHDOG=1
// while the alarm thread turns, STOPPING=1 when the stop begins, and a STATUS=
// line for `systemctl status`. It lives on the alarm thread, so that a stuck
// alarm thread stops the watchdog's beats and the manager restarts the station.
class ServiceNotifier : public QObject {
    Q_OBJECT
public:
    ServiceNotifier(const AlarmWatch& watch, const SmsSender& sender, QObject* parent = nullptr);

    // The journal is read back: READY=1 follows as soon as both lines are open.
    void start();
    // From any thread.
    static void stopping();

    // How often the lines are looked at until they are open.
    static constexpr int kReadyPollMs = 100;

private:
    void tick();
    QString statusLine() const;

    const AlarmWatch& m_watch;
    const SmsSender& m_sender;
    QTimer* m_timer = nullptr;
    int m_watchdogMs = 0; // half the manager's watchdog time; 0 without one
    bool m_ready = false;
    QString m_lastStatus;
};
