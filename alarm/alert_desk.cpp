#include "alarm/alert_desk.h"

#include "station/database_thread.h"
#include "core/alarm_trace.h"
#include "core/worker_thread.h"
#include "modem/sms_sender.h"

#include "core/room_key.h"

#include <QSet>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <algorithm>

AlertDesk::AlertDesk(DatabaseThread& database, SmsSender& sender, QObject* parent)
    : QObject(parent), m_database(database), m_sender(sender)
{
    // On a shared server every desk sees this station's waiting alarms.
    connect(this, &AlertDesk::changed, this, &AlertDesk::shareOpenAlarms);
    m_escalationTimer = new QTimer(this);
    m_escalationTimer->setInterval(kEscalationCheckMs);
    connect(m_escalationTimer, &QTimer::timeout, this, &AlertDesk::escalateDue);
    // How far the duty SMS got, for the intrusion display's mark.
    connect(&m_sender, &SmsSender::attemptRecorded, this, [this](const SmsSender::AttemptRecord& record) {
        if (record.alert.isEscalation() && record.report.state == NumberState::Sent)
            advanceDutyProgress(record.alert.key, Alarm::DutyProgress::Sent);
    });
    connect(&m_sender, &SmsSender::deliveryMatched, this, [this](const SendQueue::DeliveryMatch& match) {
        if (match.part.position >= Alert::kFirstDutyPosition && match.delivery == Delivery::Delivered)
            advanceDutyProgress(match.part.alarmKey, Alarm::DutyProgress::Delivered);
    });
    m_clock.start();
}

void AlertDesk::advanceDutyProgress(const QString& alarmKey, Alarm::DutyProgress progress)
{
    {
        QMutexLocker lock(&m_mutex);
        auto alarm = std::find_if(m_unacknowledged.begin(), m_unacknowledged.end(),
                                  [&](const Alarm& each) { return each.key() == alarmKey; });
        if (alarm == m_unacknowledged.end() || alarm->dutyProgress >= progress)
            return;
        alarm->dutyProgress = progress;
    }
    Q_EMIT changed();
}

void AlertDesk::setStationName(const QString& name)
{
    if (postToOwnThread(this, [this, name] { setStationName(name); }))
        return;
    m_station = name;
}

void AlertDesk::setEscalationMinute(int ms)
{
    if (postToOwnThread(this, [this, ms] { setEscalationMinute(ms); }))
        return;
    m_minuteMs = ms;
    // Checks ten times a minute, but not faster than every 10 ms nor slower than
    // kEscalationCheckMs. A minute of 60000 ms gives 1000, one of 500 ms gives 50, and one of 50
    // ms gives 10.
    m_escalationTimer->setInterval(std::min(kEscalationCheckMs, std::max(10, ms / 10)));
}

void AlertDesk::raise(const QString& room)
{
    if (postToOwnThread(this, [this, room] { raise(room); }))
        return;
    if (!room.isEmpty()) {
        std::optional<Alarm> repeated;
        {
            QMutexLocker lock(&m_mutex);
            for (Alarm& alarm : m_unacknowledged) {
                if (RoomKey::of(alarm.alert.reportedRoom) == RoomKey::of(room)) {
                    ++alarm.repeats;
                    repeated = alarm;
                    break;
                }
            }
        }
        if (repeated) {
            Q_EMIT alarmRepeated(*repeated, QDateTime::currentDateTime());
            Q_EMIT changed();
            return;
        }
    }
    Alert alert;
    alert.id = ++m_lastId;
    alert.key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    alert.readAt = QDateTime::currentDateTime();
    alert.reportedRoom = room;
    // The database has a deadline: an alert to the numbers last read beats
    // an alert that waits for a server that does not answer.
    const DatabaseThread::RoomAnswer answer =
        room.isEmpty() ? DatabaseThread::RoomAnswer{} : m_database.findRoom(room);
    alert.member = answer.member;
    alert.fromLastRead = answer.fromLastRead;
    if (m_database.dutySettings().replyCode != DutySettings::ReplyCodeMode::Off)
        alert.replyCode = ReplyCode::fresh(takenCodes());
    AlarmTrace::roomFound(alert.key, room,
                          answer.fromLastRead ? QStringLiteral("members last read") : QStringLiteral("database"));
    m_readAtMs.insert(alert.key, m_clock.elapsed());
    const Alarm alarm{alert};
    Q_EMIT alarmRead(alarm, alert.isNamed());
    {
        QMutexLocker lock(&m_mutex);
        m_lookupProblem = answer.fromLastRead ? answer.problem : QString();
        m_unacknowledged.append(alarm);
    }
    if (alert.isNamed()) {
        m_sender.enqueue(alert);
        AlarmTrace::reached(alert.key, AlarmTrace::Stage::Queued);
    } else {
        AlarmTrace::finish(alert.key, 0, false);
    }
    m_escalationTimer->start();
    watchForAShowing(alarm);
    Q_EMIT alarmRaised(alarm);
    Q_EMIT changed();
}

void AlertDesk::watchForAShowing(const Alarm& alarm)
{
    // A station whose desks are all away alerts all the same; the duty
    // numbers hear that nobody at a screen has seen it.
    QTimer::singleShot(m_shownWithinMs, this, [this, key = alarm.key()] {
        if (m_shown.contains(key))
            return;
        for (const Alarm& waiting : unacknowledged()) {
            if (waiting.key() == key)
                Q_EMIT alarmUnseen(waiting);
        }
    });
}

void AlertDesk::shareOpenAlarms()
{
    QList<OpenAlarm> open;
    for (const Alarm& alarm : unacknowledged()) {
        open.append({alarm.key(), m_station, alarm.alert.reportedRoom, alarm.alert.caption(),
                     alarm.alert.readAt.toString(Qt::ISODateWithMs),
                     alarm.escalatedAt.isValid() ? OpenAlarm::kEscalated : OpenAlarm::kWaiting, {}, 0});
    }
    m_database.keepOpenAlarms(m_station, open);
}

void AlertDesk::noteShown(const QStringList& alarmKeys, const QString& desk)
{
    if (postToOwnThread(this, [this, alarmKeys, desk] { noteShown(alarmKeys, desk); }))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString& key : alarmKeys) {
        if (!m_shown.contains(key)) {
            m_shown.insert(key);
            Q_EMIT alarmShown(key, now, desk);
        }
    }
}

void AlertDesk::setShownWithin(int ms)
{
    if (postToOwnThread(this, [this, ms] { setShownWithin(ms); }))
        return;
    m_shownWithinMs = ms;
}

void AlertDesk::escalateDue()
{
    Q_ASSERT(QThread::currentThread() == thread());
    const DutySettings settings = m_database.dutySettings();
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 nowMs = m_clock.elapsed();
    const qint64 delayMs = qint64(settings.escalateMinutes) * m_minuteMs;
    QList<Alarm> escalated;
    {
        QMutexLocker lock(&m_mutex);
        bool anyLeft = false;
        for (Alarm& alarm : m_unacknowledged) {
            if (alarm.escalatedAt.isValid())
                continue;
            if (nowMs - m_readAtMs.value(alarm.key(), nowMs) < delayMs || settings.numbers.isEmpty()) {
                anyLeft = true;
                continue;
            }
            alarm.escalatedAt = now;
            alarm.escalatedTo = settings.numbers;
            escalated.append(alarm);
        }
        if (!anyLeft)
            m_escalationTimer->stop();
    }
    for (const Alarm& alarm : std::as_const(escalated))
        escalate(alarm, settings);
    if (!escalated.isEmpty())
        Q_EMIT changed();
}

void AlertDesk::escalate(const Alarm& alarm, const DutySettings& settings)
{
    const Alert& found = alarm.alert;
    const QString text = escalationMessage(found, m_station);
    QList<Alert> duties;
    for (int i = 0; i < settings.numbers.size(); ++i) {
        Alert duty;
        duty.id = ++m_lastId;
        duty.kind = Alert::Kind::Escalation;
        duty.key = found.key;
        duty.readAt = found.readAt;
        duty.reportedRoom = found.reportedRoom;
        duty.dutyIndex = i;
        duty.replyCode = found.replyCode;
        duty.callSeconds = settings.escalateCall ? settings.callSeconds : 0;
        MemberRecord record = found.member ? found.member->record : MemberRecord{};
        record.phone1 = settings.numbers.at(i);
        record.phone2 = record.phone3 = QString();
        record.message = text;
        duty.member = StoredMember{found.member ? found.member->rowId : 0, record};
        duties.append(duty);
    }
    Q_EMIT alarmEscalated(alarm, duties);
    for (const Alert& duty : std::as_const(duties))
        m_sender.enqueue(duty);
}

QString AlertDesk::escalationMessage(const Alert& alarm, const QString& station)
{
    const QString who = alarm.member ? QStringLiteral("%1 %2").arg(alarm.member->record.name,
                                                                    alarm.member->record.surname).trimmed()
                                     : QString();
    // All four values go into one arg() call, so a percent sign followed by a digit in a name is
    // not taken for a placeholder. The name brings its own leading space, so that an alarm without
    // a name leaves no gap.
    return QStringLiteral("ไม่มีผู้รับทราบสัญญาณเตือน ห้อง %1%2 เวลา %3 สถานี %4")
        .arg(alarm.reportedRoom, who.isEmpty() ? QString() : QLatin1Char(' ') + who,
             alarm.readAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), station);
}

QSet<QString> AlertDesk::takenCodes() const
{
    QMutexLocker lock(&m_mutex);
    QSet<QString> taken;
    for (const Alarm& alarm : m_unacknowledged) {
        taken.insert(alarm.alert.replyCode);
        taken.insert(RoomKey::of(alarm.alert.reportedRoom));
        taken.insert(alarm.alert.reportedRoom);
    }
    return taken;
}

QList<Alarm> AlertDesk::unacknowledged() const
{
    QMutexLocker lock(&m_mutex);
    return m_unacknowledged;
}

AlertDesk::Resumed AlertDesk::resumed() const
{
    QMutexLocker lock(&m_mutex);
    return m_resumed;
}

QString AlertDesk::lookupProblem() const
{
    QMutexLocker lock(&m_mutex);
    return m_lookupProblem;
}

void AlertDesk::acknowledgeAll()
{
    QStringList keys;
    for (const Alarm& alarm : unacknowledged())
        keys.append(alarm.key());
    acknowledge(keys);
}

QList<Alarm> AlertDesk::takeOffTheDesk(const QStringList& alarmKeys)
{
    QList<Alarm> alarms;
    {
        QMutexLocker lock(&m_mutex);
        for (int i = m_unacknowledged.size() - 1; i >= 0; --i) {
            if (alarmKeys.contains(m_unacknowledged.at(i).key()))
                alarms.prepend(m_unacknowledged.takeAt(i));
        }
    }
    if (!alarms.isEmpty())
        Q_EMIT changed(); // the desk is quiet now: the sound stops with the button
    return alarms;
}

void AlertDesk::acknowledge(const QStringList& alarmKeys, const QString& by)
{
    // Off the desk at once, for the view that asked; recorded and withdrawn
    // on the alarm thread, after the alarm itself.
    const QList<Alarm> alarms = takeOffTheDesk(alarmKeys);
    if (alarms.isEmpty())
        return;
    if (postToOwnThread(this, [this, alarms, by] { finishAcknowledging(alarms, {}, by); }))
        return;
    finishAcknowledging(alarms, {}, by);
}

bool AlertDesk::acknowledgeByReply(const QStringList& alarmKeys, const HandledReply& reply)
{
    Q_ASSERT(QThread::currentThread() == thread());
    const QList<Alarm> alarms = takeOffTheDesk(alarmKeys);
    if (alarms.isEmpty())
        return false;
    {
        QMutexLocker lock(&m_mutex);
        m_lastReply = ReplyAcknowledgement{alarms.last().alert.reportedRoom, reply.originator, QDateTime::currentDateTime()};
    }
    finishAcknowledging(alarms, reply);
    return true;
}

std::optional<AlertDesk::ReplyAcknowledgement> AlertDesk::lastReplyAcknowledgement() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastReply;
}

void AlertDesk::finishAcknowledging(const QList<Alarm>& alarms, const std::optional<HandledReply>& reply,
                                    const QString& by)
{
    Q_ASSERT(QThread::currentThread() == thread()); // withdraws from the sender, on its thread
    Acknowledgement acknowledgement{alarms, QDateTime::currentDateTime(), {}, reply, by};
    if (acknowledgement.reply) {
        acknowledgement.reply->alarmKeys.clear();
        for (const Alarm& alarm : alarms)
            acknowledgement.reply->alarmKeys.append(alarm.key());
    }
    for (const Alarm& alarm : alarms) {
        m_readAtMs.remove(alarm.key());
        acknowledgement.withdrawn += m_sender.alarmAcknowledged(alarm.key());
    }
    Q_EMIT acknowledged(acknowledgement);
}

void AlertDesk::resume(const QList<Alarm>& unacknowledged, QList<SendQueue::KeptAlert> queued,
                       const QList<SendQueue::AwaitedPart>& awaited)
{
    if (postToOwnThread(this, [this, unacknowledged, queued, awaited] { resume(unacknowledged, queued, awaited); }))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    QHash<QString, int> ids;
    QList<Alarm> alarms = unacknowledged;
    for (Alarm& alarm : alarms) {
        alarm.alert.id = ++m_lastId;
        ids.insert(alarm.key(), alarm.alert.id);
        // The escalation delay runs from when the alarm was read, before the restart.
        m_readAtMs.insert(alarm.key(), m_clock.elapsed() - std::max<qint64>(0, alarm.alert.readAt.msecsTo(now)));
    }
    // An escalated alarm's duty SMS went before the stop unless one is still queued.
    QSet<QString> dutyQueued;
    for (const SendQueue::KeptAlert& kept : std::as_const(queued)) {
        for (const SendQueue::KeptNumber& n : kept.numbers) {
            if (kept.alert.isEscalation() && (n.underWay || !NumberReport::isFinalState(n.state)))
                dutyQueued.insert(kept.alert.key);
        }
    }
    for (Alarm& alarm : alarms) {
        alarm.dutyProgress = dutyQueued.contains(alarm.key()) ? Alarm::DutyProgress::Queued
                                                            : Alarm::DutyProgress::Sent;
    }
    for (SendQueue::KeptAlert& kept : queued) {
        const auto shown = ids.constFind(kept.alert.key);
        kept.alert.id = !kept.alert.isEscalation() && shown != ids.constEnd() ? *shown : ++m_lastId;
    }
    int sms = 0;
    for (const SendQueue::KeptAlert& kept : std::as_const(queued)) {
        for (const SendQueue::KeptNumber& n : kept.numbers)
            sms += n.underWay || !NumberReport::isFinalState(n.state);
    }
    {
        QMutexLocker lock(&m_mutex);
        m_unacknowledged = alarms + m_unacknowledged;
        m_resumed = {int(alarms.size()), sms};
    }
    m_sender.resume(queued, awaited);
    if (!alarms.isEmpty()) {
        m_escalationTimer->start();
        Q_EMIT alarmRaised(alarms.last());
    }
    Q_EMIT changed();
}
