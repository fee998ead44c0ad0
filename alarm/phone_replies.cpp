#include "alarm/phone_replies.h"

#include "alarm/alert_desk.h"
#include "core/reply_code.h"
#include "core/reply_reading.h"
#include "settings/duty_code.h"
#include "core/room_key.h"
#include "modem/sms_sender.h"
#include "pdu/number_key.h"
#include "station/database_thread.h"
#include "history/history_store.h"

#include <QSet>
#include <QTimer>

namespace {
const QString kNoticeCaption = QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "SMS ตอบกลับ")); // shown in the desk's language

QString clockTime(const QDateTime& at) { return at.toString(QStringLiteral("HH:mm")); }

// The number as the station keeps it (0812345678), whatever form the
// reply's originator took (+66812345678): the one an SMS can go to. Empty
// when none of them is the key's.
QString storedNumber(const QStringList& numbers, const QString& key)
{
    for (const QString& number : numbers) {
        if (!number.isEmpty() && numberKey(number) == key)
            return number;
    }
    return {};
}

bool holdsNumber(const QStringList& numbers, const QString& key) { return !storedNumber(numbers, key).isEmpty(); }

// The duty numbers the alarm went to: those of its escalation, or, for one
// resumed after a restart (which does not keep them), today's.
QStringList dutyNumbersOf(const Alarm& alarm, const DutySettings& settings)
{
    return alarm.escalatedTo.isEmpty() ? settings.numbers : alarm.escalatedTo;
}
} // namespace

PhoneReplies::PhoneReplies(AlertDesk& desk, SmsSender& sender, DatabaseThread& database, QObject* parent)
    : QObject(parent), m_desk(desk), m_sender(sender), m_database(database)
{
    // What the windows show: kept before anybody hears of it.
    connect(this, &PhoneReplies::handled, this, [this](const Handled& handled) {
        QMutexLocker lock(&m_recentMutex);
        m_recent.append(handled);
        while (m_recent.size() > kRecent)
            m_recent.removeFirst();
    }, Qt::DirectConnection);
    // Which numbers each alarm reached, and when: a reply without a room
    // acknowledges only an alarm that had reached its number.
    connect(&m_sender, &SmsSender::attemptRecorded, this, [this](const SmsSender::AttemptRecord& record) {
        if (record.alert.isAboutAlarm() && record.report.state == NumberState::Sent)
            noteSent(record.alert.key, record.report.number, record.verdictAt);
    });
    // The codes of alarms acknowledged since: a late reply with one is no guess.
    connect(&m_desk, &AlertDesk::acknowledged, this, [this](const Acknowledgement& acknowledgement) {
        for (const Alarm& alarm : acknowledgement.alarms) {
            if (alarm.alert.replyCode.isEmpty())
                continue;
            m_usedCodes.insert(alarm.alert.replyCode, alarm.key());
            m_usedOrder.append(alarm.alert.replyCode);
        }
        while (m_usedOrder.size() > kUsedCodesKept)
            m_usedCodes.remove(m_usedOrder.takeFirst());
    });
    m_clock.start();
    m_overdueTimer = new QTimer(this);
    m_overdueTimer->setInterval(kOverdueCheckMs);
    connect(m_overdueTimer, &QTimer::timeout, this, &PhoneReplies::takeOverdue);
}

void PhoneReplies::setStationName(const QString& name) { m_station = name; }

void PhoneReplies::resumeSent(const QList<QPair<QString, QString>>& alarmKeyAndNumber)
{
    // Queued so that m_sentAt is changed on this object's thread only, whichever thread calls.
    QMetaObject::invokeMethod(this, [this, alarmKeyAndNumber] {
        // Sent before the stop: before any reply read after it.
        const QDateTime beforeTheStop = QDateTime::fromSecsSinceEpoch(0);
        for (const auto& [alarmKey, number] : alarmKeyAndNumber)
            noteSent(alarmKey, number, beforeTheStop);
    }, Qt::QueuedConnection);
}

void PhoneReplies::noteSent(const QString& alarmKey, const QString& number, const QDateTime& at)
{
    const QString key = numberKey(number);
    if (key.isEmpty())
        return;
    // Keeps the earliest time: an SMS sent at 10:00 and again at 10:05 stays at 10:00, so a reply
    // from 10:02 still counts. The brackets create a missing entry, whose invalid time the next
    // test replaces.
    QDateTime& kept = m_sentAt[alarmKey][key];
    if (!kept.isValid() || at < kept)
        kept = at;
}

QDateTime PhoneReplies::sentAt(const QString& alarmKey, const QString& numberKey) const
{
    // An unknown alarm or number gives an invalid time, which acknowledge() takes as not reached.
    // Unlike the brackets, value() adds no entry.
    return m_sentAt.value(alarmKey).value(numberKey);
}

void PhoneReplies::takePart(qint64 id, const QString& pdu, const QDateTime& readAt)
{
    // Not inside the modem's reading: what a reply does may queue SMS.
    QMetaObject::invokeMethod(this, [this, id, pdu, readAt] {
        const std::optional<DeliverPdu> part = DeliverPdu::decode(pdu);
        // A part that cannot be decoded is still reported, with its id and the raw PDU as text, so
        // that it too gets an outcome.
        if (!part) {
            Q_EMIT handled({{id}, QString(), readAt, pdu, HistoryStore::kReplyIgnored, {}});
            return;
        }
        // A part read before a restart waits no longer for the rest than it would have.
        const qint64 readAtMs = m_clock.elapsed() - std::max<qint64>(0, readAt.msecsTo(QDateTime::currentDateTime()));
        // A message comes back once this part completes it. Otherwise the timer has to run, so
        // that parts whose rest never arrives are still taken up by takeOverdue().
        if (const std::optional<ConcatenatedMessages::Message> message = m_joiner.add(*part, readAtMs, id))
            handle(*message);
        else
            m_overdueTimer->start();
    }, Qt::QueuedConnection);
}

void PhoneReplies::takeOverdue()
{
    // An overdue message is handled with the parts it has, by the same rules as a complete one.
    for (const ConcatenatedMessages::Message& message : m_joiner.takeOverdue(m_clock.elapsed()))
        handle(message);
    if (m_joiner.waitingMessages() == 0)
        m_overdueTimer->stop();
}

void PhoneReplies::handle(const ConcatenatedMessages::Message& message)
{
    Handled result = ignored(message);
    // A network's notice, or no sender to answer: never answered, so that
    // two machines cannot answer each other for ever.
    if (message.namedOriginator || numberKey(message.originator).isEmpty()) {
        Q_EMIT handled(result);
        return;
    }
    const DutySettings settings = m_database.dutySettings();
    const QString key = numberKey(message.originator);
    const QDateTime now = this->now();
    if (m_tries.isLockedOut(key, now)) {
        result.outcome = HistoryStore::kLockedOut;
        Q_EMIT handled(result);
        return;
    }
    const bool isDuty = holdsNumber(settings.numbers, key);
    const ReplyReading::Reading reading = ReplyReading::read(message.text, settings.ackWords);
    switch (reading.kind) {
    case ReplyReading::Kind::Acknowledge:
        result = acknowledge(message, reading.named, settings);
        break;
    case ReplyReading::Kind::AcknowledgeAll:
        if (isDuty)
            result = acknowledgeAll(message, reading.named, settings);
        break;
    case ReplyReading::Kind::Status:
        if (isDuty) {
            const qint64 elapsed = m_clock.elapsed();
            const auto last = m_statusAnsweredAtMs.constFind(key);
            if (last != m_statusAnsweredAtMs.constEnd() && elapsed - *last < kStatusEveryMs) {
                result.outcome = HistoryStore::kStatusNotAnswered;
            } else {
                m_statusAnsweredAtMs.insert(key, elapsed);
                m_sender.enqueueNotice(message.originator, statusText(), kNoticeCaption);
                result.outcome = HistoryStore::kStatusAnswered;
            }
        }
        break;
    case ReplyReading::Kind::Other:
        break;
    }
    if (result.outcome == HistoryStore::kWrongCode && m_tries.fail(key, now))
        tellOfGuesses(message.originator, settings.numbers);
    Q_EMIT handled(result);
}

PhoneReplies::Handled PhoneReplies::ignored(const ConcatenatedMessages::Message& message) const
{
    return {message.tags, message.originator, message.centreTime, message.text, HistoryStore::kReplyIgnored, {}};
}

QDateTime PhoneReplies::now() const
{
    return QDateTime::currentDateTime().addSecs(m_clockOffsetSecs.load());
}

void PhoneReplies::moveClockForTest(qint64 secs) { m_clockOffsetSecs += secs; }

QStringList PhoneReplies::alertedNumbers(const Alarm& alarm, const DutySettings& settings)
{
    QStringList alerted{alarm.alert.number(0), alarm.alert.number(1), alarm.alert.number(2)};
    if (alarm.escalatedAt.isValid())
        alerted += dutyNumbersOf(alarm, settings);
    return alerted;
}

PhoneReplies::Handled PhoneReplies::acknowledge(const ConcatenatedMessages::Message& message, const QString& named,
                                                const DutySettings& settings)
{
    Handled result = ignored(message);
    if (settings.replyCode == DutySettings::ReplyCodeMode::Off)
        return result;
    const QString key = numberKey(message.originator);
    const QList<Alarm> alarms = m_desk.unacknowledged();
    forgetSentOfAcknowledged(alarms);
    QStringList alertedHere; // the waiting alarms that alerted this number
    for (const Alarm& alarm : alarms) {
        if (holdsNumber(alertedNumbers(alarm, settings), key))
            alertedHere.append(alarm.key());
    }
    if (ReplyCode::isCodeShaped(named)) {
        // The code names its alarm, whatever the number: never another one.
        for (const Alarm& alarm : alarms) {
            if (alarm.alert.replyCode != named)
                continue;
            if (holdsNumber(alertedNumbers(alarm, settings), key))
                return acknowledgeAlarm(message, alarm, settings);
            result.outcome = HistoryStore::kWrongCode; // a code that did not come to this number
            result.alarmKeys = {alarm.key()};
            return result;
        }
        if (m_usedCodes.contains(named)) {
            result.alarmKeys = {m_usedCodes.value(named)}; // late: that alarm is acknowledged already
            return result;
        }
        const bool namesWaitingRoom = std::any_of(alarms.cbegin(), alarms.cend(), [&](const Alarm& alarm) {
            return RoomKey::same(alarm.alert.reportedRoom, named);
        });
        if (!namesWaitingRoom) {
            result.outcome = HistoryStore::kWrongCode; // no alarm's code: a guess
            result.alarmKeys = alertedHere;
            return result;
        }
    }
    if (settings.replyCode == DutySettings::ReplyCodeMode::Required) {
        if (!alertedHere.isEmpty()) {
            result.outcome = HistoryStore::kNoCode;
            result.alarmKeys = alertedHere;
        }
        return result;
    }
    // By the number alone: the room named, else the latest alarm that had
    // reached this number when the reply left the phone (the centre's
    // stamp counts whole seconds).
    const qint64 repliedAtSecs = (message.centreTime.isValid() ? message.centreTime : QDateTime::currentDateTime())
                                     .toSecsSinceEpoch();
    for (auto alarm = alarms.crbegin(); alarm != alarms.crend(); ++alarm) {
        if (!named.isEmpty()) {
            if (!RoomKey::same(alarm->alert.reportedRoom, named) || !alertedHere.contains(alarm->key()))
                continue;
        } else {
            const QDateTime reached = sentAt(alarm->key(), key);
            if (!reached.isValid() || reached.toSecsSinceEpoch() > repliedAtSecs)
                continue;
        }
        return acknowledgeAlarm(message, *alarm, settings);
    }
    return result;
}

PhoneReplies::Handled PhoneReplies::acknowledgeAlarm(const ConcatenatedMessages::Message& message, const Alarm& alarm,
                                                     const DutySettings& settings)
{
    Handled result = ignored(message);
    result.outcome = HistoryStore::kAcknowledgedByReply;
    result.alarmKeys = {alarm.key()};
    if (!m_desk.acknowledgeByReply(result.alarmKeys, result)) {
        // The stop button was quicker: nothing left to acknowledge.
        result.outcome = HistoryStore::kReplyIgnored;
        result.alarmKeys.clear();
        return result;
    }
    result.journaledWithAcknowledgement = true;
    const QDateTime at = QDateTime::currentDateTime();
    const QString key = numberKey(message.originator);
    if (alarm.escalatedAt.isValid()) {
        QStringList others;
        for (const QString& number : dutyNumbersOf(alarm, settings)) {
            if (numberKey(number) != key)
                others.append(number);
        }
        tellOtherDutyNumbers(alarm.alert.reportedRoom, message.originator, at, others);
    }
    confirmToTheNumber(storedNumber(alertedNumbers(alarm, settings), key), {alarm.alert.reportedRoom}, at, settings);
    return result;
}

PhoneReplies::Handled PhoneReplies::acknowledgeAll(const ConcatenatedMessages::Message& message, const QString& code,
                                                   const DutySettings& settings)
{
    Handled result = ignored(message);
    if (settings.replyCode == DutySettings::ReplyCodeMode::Off)
        return result;
    if (settings.dutyCodeHash.isEmpty() || !DutyCode::matches(code, settings.dutyCodeHash)) {
        result.outcome = HistoryStore::kWrongCode;
        return result;
    }
    const QList<Alarm> alarms = m_desk.unacknowledged();
    QStringList rooms;
    for (const Alarm& alarm : alarms) {
        result.alarmKeys.append(alarm.key());
        rooms.append(alarm.alert.reportedRoom);
    }
    if (result.alarmKeys.isEmpty())
        return result;
    result.outcome = HistoryStore::kAcknowledgedByReply;
    result.journaledWithAcknowledgement = m_desk.acknowledgeByReply(result.alarmKeys, result);
    if (result.journaledWithAcknowledgement)
        confirmToTheNumber(storedNumber(settings.numbers, numberKey(message.originator)), rooms,
                           QDateTime::currentDateTime(), settings);
    return result;
}

// The real owner of the number hears of it; a forger who used the number does not.
void PhoneReplies::confirmToTheNumber(const QString& number, const QStringList& rooms, const QDateTime& at,
                                      const DutySettings& settings)
{
    const QString whom = settings.deskPhone.isEmpty()
                             ? QStringLiteral("แจ้งสถานี %1").arg(m_station)
                             : QStringLiteral("โทร %1 (สถานี %2)").arg(settings.deskPhone, m_station);
    m_sender.enqueueNotice(number,
                           QStringLiteral("รับทราบห้อง %1 แล้ว เวลา %2 หากไม่ได้ตอบเอง %3")
                               .arg(rooms.join(QStringLiteral(", ")), clockTime(at), whom),
                           kNoticeCaption);
}

void PhoneReplies::tellOfGuesses(const QString& number, const QStringList& dutyNumbers)
{
    const QString text = QStringLiteral("มีการตอบรหัสผิดจาก %1 %2 ครั้ง").arg(number).arg(ReplyTries::kMostTries);
    for (const QString& duty : dutyNumbers)
        m_sender.enqueueNotice(duty, text, kNoticeCaption);
}

void PhoneReplies::forgetSentOfAcknowledged(const QList<Alarm>& unacknowledged)
{
    QSet<QString> waiting;
    for (const Alarm& alarm : unacknowledged)
        waiting.insert(alarm.key());
    for (auto it = m_sentAt.begin(); it != m_sentAt.end();)
        it = waiting.contains(it.key()) ? std::next(it) : m_sentAt.erase(it);
}

void PhoneReplies::tellOtherDutyNumbers(const QString& room, const QString& by, const QDateTime& at,
                                        const QStringList& dutyNumbers)
{
    const QString text = QStringLiteral("ห้อง %1 รับทราบแล้วโดย %2 เวลา %3").arg(room, by, clockTime(at));
    for (const QString& number : dutyNumbers)
        m_sender.enqueueNotice(number, text, kNoticeCaption);
}

QList<PhoneReplies::Handled> PhoneReplies::recent() const
{
    QMutexLocker lock(&m_recentMutex);
    return m_recent;
}

QString PhoneReplies::statusText() const
{
    const QList<Alarm> alarms = m_desk.unacknowledged();
    QStringList lines{QStringLiteral("สถานี %1").arg(m_station)};
    if (alarms.isEmpty()) {
        lines.append(QStringLiteral("ไม่มีสัญญาณเตือนค้าง"));
    } else {
        lines.append(QStringLiteral("สัญญาณเตือนค้าง %1 ห้อง:").arg(alarms.size()));
        for (const Alarm& alarm : alarms) {
            const Alert& found = alarm.alert;
            lines.append(alarm.repeats > 0 ? QStringLiteral("%1 %2 ซ้ำ %3").arg(found.reportedRoom, clockTime(found.readAt))
                                                 .arg(alarm.repeats)
                                           : QStringLiteral("%1 %2").arg(found.reportedRoom, clockTime(found.readAt)));
        }
    }
    const ModemStatus modem = m_sender.modemStatus();
    lines.append(modem.signal >= 0 ? QStringLiteral("สัญญาณโมเด็ม %1/31 %2").arg(modem.signal).arg(ModemStatus::signalText(modem.signal))
                                   : QStringLiteral("สัญญาณโมเด็ม: ไม่ทราบ"));
    lines.append(QStringLiteral("ข้อความรอส่ง %1").arg(m_sender.waitingAlerts().size()));
    return lines.join(QLatin1Char('\n'));
}
