#pragma once

#include "storage/duty_settings.h"
#include "core/alert.h"

#include <QList>
#include <QMutex>
#include <QObject>

class DatabaseThread;
class SmsSender;
class QTimer;

// Turns each room read from the alarm line into an alert, on the alarm
// thread: the member record is looked up at that moment (the database when
// it answers in time, else the members last read) and copied into the
// alert, a named member's alert goes to the sender, and the alarm stays on
// the desk until the operator acknowledges it with the stop button. A room
// that reports again while its alarm is on the desk is counted on that
// alarm and sends nothing more, so that a chattering line cannot fill the
// queue: a room has one alarm's alert in it until the stop button (and then
// the alarm's escalation, if it came to that). An alarm left unacknowledged for the duty settings' delay goes, once,
// to each duty number, behind the first attempts already queued.
// raise() and acknowledgeAll() may be called from any thread.
class AlertDesk : public QObject {
    Q_OBJECT
public:
    AlertDesk(DatabaseThread& database, SmsSender& sender, QObject* parent = nullptr);

    // The station's name, for the duty numbers' message.
    void setStationName(const QString& name);
    // How long a minute of the escalation delay lasts: tests shorten it.
    void setEscalationMinute(int ms);
    static constexpr int kEscalationCheckMs = 1000;

    // The message a duty number gets for an alarm.
    static QString escalationMessage(const Alert& alarm, const QString& station);

    // Alarms not yet acknowledged, oldest first.
    QList<Alert> unacknowledged() const;
    void acknowledgeAll();

    // Why the latest alarm had to be answered from the members last read,
    // empty when the database answered it.
    QString lookupProblem() const;

public Q_SLOTS:
    void raise(const QString& room);

Q_SIGNALS:
    // After the alert went to the sender: for the record.
    void alarmDecided(const Alert& alert);
    void alarmRaised(const Alert& alert);
    void acknowledged(const QList<Alert>& alerts);
    // The room reported again; alert.repeats counts it.
    void alarmRepeated(const Alert& alert, const QDateTime& at);
    void alarmEscalated(const Alert& alert, const QStringList& numbers);
    void changed();

private:
    void escalateDue();
    void escalate(Alert& alarm, const DutySettings& settings);

    DatabaseThread& m_database;
    SmsSender& m_sender;
    int m_lastId = 0; // alarm thread only
    QString m_station;                   // alarm thread only
    int m_minuteMs = 60 * 1000;          // alarm thread only
    QTimer* m_escalationTimer = nullptr; // alarm thread only

    mutable QMutex m_mutex;
    QList<Alert> m_unacknowledged; // guarded by m_mutex
    QString m_lookupProblem;       // guarded by m_mutex
};
