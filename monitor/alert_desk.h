#pragma once

#include "sms/encode/alert.h"

#include <QList>
#include <QMutex>
#include <QObject>

class DatabaseThread;
class SmsSender;

// Turns each room read from the alarm line into an alert, on the alarm
// thread: the member record is looked up at that moment (the database when
// it answers in time, else the members last read) and copied into the
// alert, a named member's alert goes to the sender, and the alarm stays on
// the desk until the operator acknowledges it with the stop button.
// raise() and acknowledgeAll() may be called from any thread.
class AlertDesk : public QObject {
    Q_OBJECT
public:
    AlertDesk(DatabaseThread& database, SmsSender& sender, QObject* parent = nullptr);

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
    void changed();

private:
    DatabaseThread& m_database;
    SmsSender& m_sender;
    int m_lastId = 0; // alarm thread only

    mutable QMutex m_mutex;
    QList<Alert> m_unacknowledged; // guarded by m_mutex
    QString m_lookupProblem;       // guarded by m_mutex
};
