#include "alarm/phone_replies.h"

#include "alarm/alert_desk.h"
#include "core/reply_reading.h"
#include "core/room_key.h"
#include "modem/sms_sender.h"
#include "pdu/number_key.h"
#include "station/database_thread.h"
#include "history/history_store.h"

#include <QSet>
#include <QTimer>

namespace {
const QString kNoticeCaption = QStringLiteral("SMS ตอบกลับ");

QString clockTime(const QDateTime& at) { return at.toString(QStringLiteral("HH:mm")); }

bool holdsNumber(const QStringList& numbers, const QString& key)
{
    for (const QString& number : numbers) {
        if (!number.isEmpty() && numberKey(number) == key)
            return true;
    }
    return false;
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
    m_clock.start();
    m_overdueTimer = new QTimer(this);
    m_overdueTimer->setInterval(kOverdueCheckMs);
    connect(m_overdueTimer, &QTimer::timeout, this, &PhoneReplies::takeOverdue);
}

void PhoneReplies::setStationName(const QString& name) { m_station = name; }

void PhoneReplies::resumeSent(const QList<QPair<QString, QString>>& alarmKeyAndNumber)
{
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
    QDateTime& kept = m_sentAt[alarmKey][key];
    if (!kept.isValid() || at < kept)
        kept = at;
}

QDateTime PhoneReplies::sentAt(const QString& alarmKey, const QString& numberKey) const
{
    return m_sentAt.value(alarmKey).value(numberKey);
}

void PhoneReplies::takePart(qint64 id, const QString& pdu, const QDateTime& readAt)
{
    // Not inside the modem's reading: what a reply does may queue SMS.
    QMetaObject::invokeMethod(this, [this, id, pdu, readAt] {
        const std::optional<DeliverPdu> part = DeliverPdu::decode(pdu);
        if (!part) {
            Q_EMIT handled({{id}, QString(), readAt, pdu, HistoryStore::kReplyIgnored, {}});
            return;
        }
        // A part read before a restart waits no longer for the rest than it would have.
        const qint64 readAtMs = m_clock.elapsed() - std::max<qint64>(0, readAt.msecsTo(QDateTime::currentDateTime()));
        if (const std::optional<ConcatenatedMessages::Message> message = m_joiner.add(*part, readAtMs, id))
            handle(*message);
        else
            m_overdueTimer->start();
    }, Qt::QueuedConnection);
}

void PhoneReplies::takeOverdue()
{
    for (const ConcatenatedMessages::Message& message : m_joiner.takeOverdue(m_clock.elapsed()))
        handle(message);
    if (m_joiner.waitingMessages() == 0)
        m_overdueTimer->stop();
}

void PhoneReplies::handle(const ConcatenatedMessages::Message& message)
{
    Handled result{message.tags, message.originator, message.centreTime, message.text,
                   HistoryStore::kReplyIgnored, {}};
    // A network's notice, or no sender to answer: never answered, so that
    // two machines cannot answer each other for ever.
    if (message.namedOriginator || numberKey(message.originator).isEmpty()) {
        Q_EMIT handled(result);
        return;
    }
    const DutySettings settings = m_database.dutySettings();
    const QString key = numberKey(message.originator);
    const bool isDuty = holdsNumber(settings.numbers, key);
    const ReplyReading::Reading reading = ReplyReading::read(message.text, settings.ackWords);
    switch (reading.kind) {
    case ReplyReading::Kind::Acknowledge:
        result = acknowledge(message, reading.room);
        break;
    case ReplyReading::Kind::AcknowledgeAll:
        if (isDuty) {
            result.outcome = HistoryStore::kAcknowledgedByReply;
            for (const Alarm& alarm : m_desk.unacknowledged())
                result.alarmKeys.append(alarm.key());
            result.journaledWithAcknowledgement = !result.alarmKeys.isEmpty() && m_desk.acknowledgeByReply(result.alarmKeys, result);
        }
        break;
    case ReplyReading::Kind::Status:
        if (isDuty) {
            const qint64 now = m_clock.elapsed();
            const auto last = m_statusAnsweredAtMs.constFind(key);
            if (last != m_statusAnsweredAtMs.constEnd() && now - *last < kStatusEveryMs) {
                result.outcome = HistoryStore::kStatusNotAnswered;
            } else {
                m_statusAnsweredAtMs.insert(key, now);
                m_sender.enqueueNotice(message.originator, statusText(), kNoticeCaption);
                result.outcome = HistoryStore::kStatusAnswered;
            }
        }
        break;
    case ReplyReading::Kind::Other:
        break;
    }
    Q_EMIT handled(result);
}

PhoneReplies::Handled PhoneReplies::acknowledge(const ConcatenatedMessages::Message& message, const QString& room)
{
    Handled result{message.tags, message.originator, message.centreTime, message.text,
                   HistoryStore::kReplyIgnored, {}};
    const QString key = numberKey(message.originator);
    const DutySettings settings = m_database.dutySettings();
    const QList<Alarm> alarms = m_desk.unacknowledged();
    forgetSentOfAcknowledged(alarms);
    // When the reply left the phone; the centre's stamp counts whole seconds.
    const qint64 repliedAtSecs = (message.centreTime.isValid() ? message.centreTime : QDateTime::currentDateTime())
                                     .toSecsSinceEpoch();
    for (auto alarm = alarms.crbegin(); alarm != alarms.crend(); ++alarm) {
        if (!room.isEmpty()) {
            if (RoomKey::of(alarm->alert.reportedRoom) != RoomKey::of(room))
                continue;
            QStringList alerted{alarm->alert.number(0), alarm->alert.number(1), alarm->alert.number(2)};
            if (alarm->escalatedAt.isValid())
                alerted += alarm->escalatedTo.isEmpty() ? settings.numbers : alarm->escalatedTo;
            if (!holdsNumber(alerted, key))
                continue;
        } else {
            const QDateTime reached = sentAt(alarm->key(), key);
            if (!reached.isValid() || reached.toSecsSinceEpoch() > repliedAtSecs)
                continue;
        }
        result.outcome = HistoryStore::kAcknowledgedByReply;
        result.alarmKeys = {alarm->key()};
        if (!m_desk.acknowledgeByReply(result.alarmKeys, result)) {
            // The stop button was quicker: nothing left to acknowledge.
            result.outcome = HistoryStore::kReplyIgnored;
            result.alarmKeys.clear();
            return result;
        }
        result.journaledWithAcknowledgement = true;
        if (alarm->escalatedAt.isValid()) {
            QStringList others;
            for (const QString& number : alarm->escalatedTo.isEmpty() ? settings.numbers : alarm->escalatedTo) {
                if (numberKey(number) != key)
                    others.append(number);
            }
            tellOtherDutyNumbers(alarm->alert.reportedRoom, message.originator, QDateTime::currentDateTime(), others);
        }
        return result;
    }
    return result;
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
