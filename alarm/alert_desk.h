#pragma once

#include "alarm/acknowledgement.h"
#include "settings/duty_settings.h"
#include "core/alarm.h"

#include "core/send_queue.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <optional>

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
// the alarm's escalation, if it came to that). An alarm left unacknowledged
// for the duty settings' delay goes, once, to each duty number, behind the
// first attempts already queued; the delay is measured on a monotonic clock,
// and for an alarm resumed after a restart, from its read_at.
//
// What the desk decides is announced before it goes to the sender
// (alarmRead, alarmEscalated), so that a direct connection keeps it on disk
// before the modem hears of it. raise(), acknowledge() and acknowledgeAll()
// may be called from any thread.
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
    QList<Alarm> unacknowledged() const;
    // Acknowledges the alarms named, those a view showed: one that came
    // since stays. Their escalation SMS not yet started are withdrawn.
    // by: who, for the desks ("guard at desk 4242").
    void acknowledge(const QStringList& alarmKeys, const QString& by = {});
    void acknowledgeAll();
    // A desk shows these alarms (its screen's name, or "guard at desk 4242"):
    // the first showing of each is kept. Any thread.
    void noteShown(const QStringList& alarmKeys, const QString& desk);
    // How long a new alarm may go unshown by any desk before the duty
    // numbers hear of it (alarmUnseen); a test makes it shorter.
    static constexpr int kShownWithinMs = 90 * 1000;
    void setShownWithin(int ms);
    // Puts this station's waiting alarms in the shared server's list, as
    // they are now (each change does, and each beat, for a server that was away).
    void shareOpenAlarms();
    // A reply from a phone acknowledges these alarms: as the stop button
    // for them, and the display says who and when. The reply is kept with
    // the acknowledgement. False when none of them was still waiting. On
    // the alarm thread.
    bool acknowledgeByReply(const QStringList& alarmKeys, const HandledReply& reply);
    struct ReplyAcknowledgement {
        QString room; // as reported, "3108"
        QString number;
        QDateTime at;
    };
    // The latest alarm a reply acknowledged; nothing before the first.
    std::optional<ReplyAcknowledgement> lastReplyAcknowledgement() const;
    // The alarms and alerts a journal kept, before any new report: the alarms
    // go back on the desk, the alerts to the sender in their order.
    void resume(const QList<Alarm>& unacknowledged, QList<SendQueue::KeptAlert> queued,
                const QList<SendQueue::AwaitedPart>& awaited);

    // What resume() took back: alarms put on the desk again, SMS queued again.
    struct Resumed {
        int alarms = 0;
        int sms = 0;
    };
    Resumed resumed() const;

    // Why the latest alarm had to be answered from the members last read,
    // empty when the database answered it.
    QString lookupProblem() const;

public Q_SLOTS:
    void raise(const QString& room);

Q_SIGNALS:
    // The alarm as decided, before its alert goes to the sender (queued:
    // it does) and before any view sees it.
    void alarmRead(const Alarm& alarm, bool queued);
    void alarmRaised(const Alarm& alarm);
    // Before the escalations it withdraws are shown: a direct connection
    // keeps it on disk first.
    void acknowledged(const Acknowledgement& acknowledgement);
    // The room reported again; alarm.repeats counts it.
    void alarmRepeated(const Alarm& alarm, const QDateTime& at);
    // Before the duty numbers' alerts go to the sender.
    void alarmEscalated(const Alarm& alarm, const QList<Alert>& duties);
    // The first desk to show the alarm, when.
    void alarmShown(const QString& alarmKey, const QDateTime& at, const QString& desk);
    // Still waiting, and no desk showed it within kShownWithinMs.
    void alarmUnseen(const Alarm& alarm);
    void changed();

private:
    void advanceDutyProgress(const QString& alarmKey, Alarm::DutyProgress progress);
    void escalateDue();
    void escalate(const Alarm& alarm, const DutySettings& settings);
    QList<Alarm> takeOffTheDesk(const QStringList& alarmKeys);
    // What a new alarm's reply code must not be: the waiting alarms' codes and rooms.
    QSet<QString> takenCodes() const;
    void finishAcknowledging(const QList<Alarm>& alarms, const std::optional<HandledReply>& reply = {},
                             const QString& by = {});

    DatabaseThread& m_database;
    SmsSender& m_sender;
    int m_lastId = 0; // alarm thread only
    QString m_station;                   // alarm thread only
    int m_minuteMs = 60 * 1000;          // alarm thread only
    int m_shownWithinMs = kShownWithinMs; // alarm thread only
    QSet<QString> m_shown;               // alarm thread only: the alarms a desk showed
    void watchForAShowing(const Alarm& alarm);
    QTimer* m_escalationTimer = nullptr; // alarm thread only
    QElapsedTimer m_clock;
    QHash<QString, qint64> m_readAtMs; // alarm key to when it was read, on m_clock; alarm thread only

    mutable QMutex m_mutex;
    QList<Alarm> m_unacknowledged; // guarded by m_mutex
    QString m_lookupProblem;       // guarded by m_mutex
    Resumed m_resumed;             // guarded by m_mutex
    std::optional<ReplyAcknowledgement> m_lastReply; // guarded by m_mutex
};
