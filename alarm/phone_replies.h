#pragma once

#include "alarm/handled_reply.h"
#include "pdu/concatenated_messages.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

struct Alarm;
class AlertDesk;
class DatabaseThread;
class SmsSender;
class QTimer;

// The messages that phones send the station, on the alarm thread. The parts
// of a long one are joined first. A person who was alerted for an alarm
// not yet acknowledged (the occupant, the police, a duty number once the
// alarm went to them) acknowledges it by replying "รับ" (or another word
// of ReplyReading): the room the reply names, else the latest alarm whose
// SMS had reached that number before the reply left the phone (the
// centre's time stamp), so that a late reply to an earlier alarm never
// acknowledges a newer one. A duty number may also ask "สถานะ" (one answer
// a minute) and acknowledge every alarm ("รับทั้งหมด"). Anyone else, and
// any message that looks automatic (a name for a sender, no sender),
// changes nothing and gets no answer. Every message is handed on, with what
// came of it, to be written to the history; one that acknowledges is journaled with
// its acknowledgement, in one commit.
class PhoneReplies : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kStatusEveryMs = 60 * 1000;
    static constexpr int kOverdueCheckMs = 30 * 1000;

    PhoneReplies(AlertDesk& desk, SmsSender& sender, DatabaseThread& database, QObject* parent = nullptr);

    void setStationName(const QString& name);

    using Handled = HandledReply;

    // The numbers that alarms not yet acknowledged had reached before a
    // restart, handed on before the first part.
    void resumeSent(const QList<QPair<QString, QString>>& alarmKeyAndNumber);

    // A part the modem stored, kept by the caller under id; handled on the
    // alarm thread's next turn, once its message is whole.
    void takePart(qint64 id, const QString& pdu, const QDateTime& readAt);

    // The answer to "สถานะ".
    QString statusText() const;

    // The latest messages handled, oldest first, for the windows; from any thread.
    static constexpr int kRecent = 10;
    QList<Handled> recent() const;

Q_SIGNALS:
    void handled(const PhoneReplies::Handled& handled);

private:
    void handle(const ConcatenatedMessages::Message& message);
    void takeOverdue();
    Handled acknowledge(const ConcatenatedMessages::Message& message, const QString& room);
    void noteSent(const QString& alarmKey, const QString& number, const QDateTime& at);
    // When the alarm's SMS reached the number, invalid when it did not.
    QDateTime sentAt(const QString& alarmKey, const QString& numberKey) const;
    void forgetSentOfAcknowledged(const QList<Alarm>& unacknowledged);
    void tellOtherDutyNumbers(const QString& room, const QString& by, const QDateTime& at,
                              const QStringList& dutyNumbers);

    AlertDesk& m_desk;
    SmsSender& m_sender;
    DatabaseThread& m_database;
    QString m_station;
    ConcatenatedMessages m_joiner;
    QElapsedTimer m_clock;
    QHash<QString, qint64> m_statusAnsweredAtMs; // by number key
    QHash<QString, QHash<QString, QDateTime>> m_sentAt; // by alarm key, then number key
    QTimer* m_overdueTimer = nullptr;
    mutable QMutex m_recentMutex;
    QList<Handled> m_recent; // guarded by m_recentMutex
};
