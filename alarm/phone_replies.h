#pragma once

#include "alarm/handled_reply.h"
#include "alarm/reply_tries.h"
#include "settings/duty_settings.h"
#include "pdu/concatenated_messages.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>

struct Alarm;
class AlertDesk;
class DatabaseThread;
class SmsSender;
class QTimer;

// The messages that phones send the station, on the alarm thread. The parts
// of a long one are joined first. A sender's number can be forged, so by
// default (reply_code=required) a reply acknowledges an alarm only when it
// holds that alarm's code (ReplyCode) and comes from a number the alarm
// alerted (the occupant, the police, a duty number once the alarm went to
// them); the code names the alarm, never another one. With
// reply_code=number, a reply without a code acknowledges as before codes:
// the room it names, else the latest alarm whose SMS had reached that
// number before the reply left the phone (the centre's time stamp). A
// wrong code is a failed try, and ReplyTries locks out a number that
// guesses; the duty numbers hear of it. Whoever acknowledged by reply gets
// one SMS saying so: the number's real owner learns of a forgery. A duty
// number may also ask "สถานะ" (one answer a minute) and, with the duty
// code, acknowledge every alarm ("รับทั้งหมด 123456"). Anyone else, and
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

    // Moves the clock that failed tries and lockouts are timed by (tests).
    void moveClockForTest(qint64 secs);

    // The latest messages handled, oldest first, for the windows; from any thread.
    static constexpr int kRecent = 10;
    QList<Handled> recent() const;

Q_SIGNALS:
    void handled(const PhoneReplies::Handled& handled);

private:
    void handle(const ConcatenatedMessages::Message& message);
    void takeOverdue();
    Handled ignored(const ConcatenatedMessages::Message& message) const;
    QDateTime now() const;
    static QStringList alertedNumbers(const Alarm& alarm, const DutySettings& settings);
    // named: a code or a room from the reply, or empty.
    Handled acknowledge(const ConcatenatedMessages::Message& message, const QString& named,
                        const DutySettings& settings);
    Handled acknowledgeAlarm(const ConcatenatedMessages::Message& message, const Alarm& alarm,
                             const DutySettings& settings);
    Handled acknowledgeAll(const ConcatenatedMessages::Message& message, const QString& code,
                           const DutySettings& settings);
    void confirmToTheNumber(const QString& number, const QStringList& rooms, const QDateTime& at,
                            const DutySettings& settings);
    void tellOfGuesses(const QString& number, const QStringList& dutyNumbers);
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
    ReplyTries m_tries;
    std::atomic<qint64> m_clockOffsetSecs{0};
    // Codes of alarms acknowledged lately, with their alarm's key, oldest first.
    static constexpr int kUsedCodesKept = 1000;
    QHash<QString, QString> m_usedCodes;
    QList<QString> m_usedOrder;
    mutable QMutex m_recentMutex;
    QList<Handled> m_recent; // guarded by m_recentMutex
};
