#pragma once

#include "pdu/concatenated_messages.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

class AlertDesk;
class DatabaseThread;
class SmsSender;
class QTimer;

// The messages that phones send the station, on the alarm thread. The parts
// of a long one are joined first. A person who was alerted for an alarm
// not yet acknowledged (the occupant, the police, a duty number once the
// alarm went to them) acknowledges it by replying "รับ" (or another word
// of ReplyReading): that number's latest alarm, or the room the reply
// names. A duty number may also ask "สถานะ" (one answer a minute) and
// acknowledge every alarm ("รับทั้งหมด"). Anyone else, and any message that
// looks automatic (a name for a sender, no sender), changes nothing and
// gets no answer. Every message is handed on, with what came of it, to be
// kept in the history.
class PhoneReplies : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kStatusEveryMs = 60 * 1000;
    static constexpr int kOverdueCheckMs = 30 * 1000;

    PhoneReplies(AlertDesk& desk, SmsSender& sender, DatabaseThread& database, QObject* parent = nullptr);

    void setStationName(const QString& name);

    // What came of a message.
    struct Handled {
        QList<qint64> partIds; // as given to takePart()
        QString originator;
        QDateTime centreTime;
        QString text;
        QString outcome; // HistoryStore's kAcknowledgedByReply, kStatusAnswered, ...
        QStringList alarmKeys; // those it acknowledged
    };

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
    void tellOtherDutyNumbers(const QString& room, const QString& by, const QDateTime& at,
                              const QStringList& dutyNumbers);

    AlertDesk& m_desk;
    SmsSender& m_sender;
    DatabaseThread& m_database;
    QString m_station;
    ConcatenatedMessages m_joiner;
    QElapsedTimer m_clock;
    QHash<QString, qint64> m_statusAnsweredAtMs; // by number key
    QTimer* m_overdueTimer = nullptr;
    mutable QMutex m_recentMutex;
    QList<Handled> m_recent; // guarded by m_recentMutex
};
