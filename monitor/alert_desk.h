#pragma once

#include "sms/encode/alert.h"

#include <QList>
#include <QObject>

class MemberStore;
class SmsSender;

// Turns each room read from the alarm line into an alert: the member record
// is looked up in the database at that moment and copied into the alert, a
// named member's alert goes to the sender, and the alarm stays on the desk
// until the operator acknowledges it with the stop button.
class AlertDesk : public QObject {
    Q_OBJECT
public:
    AlertDesk(MemberStore& store, SmsSender& sender, QObject* parent = nullptr);

    // Alarms not yet acknowledged, oldest first.
    const QList<Alert>& unacknowledged() const { return m_unacknowledged; }
    void acknowledgeAll();

    // Why the latest lookup had to use the members last read, empty when it did not.
    QString lookupProblem() const { return m_lookupProblem; }

public Q_SLOTS:
    void raise(const QString& room);

Q_SIGNALS:
    // First, before anything is sent or shown: for the record.
    void alarmDecided(const Alert& alert);
    void alarmRaised(const Alert& alert);
    void acknowledged(const QList<Alert>& alerts);
    void changed();

private:
    MemberStore& m_store;
    SmsSender& m_sender;
    QList<Alert> m_unacknowledged;
    QString m_lookupProblem;
    int m_lastId = 0;
};
