#include "alarm/alert_desk.h"

#include "storage/database_thread.h"
#include "core/worker_thread.h"
#include "modem/sms_sender.h"

#include "core/room_key.h"

#include <QTimer>
#include <QUuid>

AlertDesk::AlertDesk(DatabaseThread& database, SmsSender& sender, QObject* parent)
    : QObject(parent), m_database(database), m_sender(sender)
{
    m_escalationTimer = new QTimer(this);
    m_escalationTimer->setInterval(kEscalationCheckMs);
    connect(m_escalationTimer, &QTimer::timeout, this, &AlertDesk::escalateDue);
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
    m_escalationTimer->setInterval(std::min(kEscalationCheckMs, std::max(10, ms / 10)));
}

void AlertDesk::raise(const QString& room)
{
    if (postToOwnThread(this, [this, room] { raise(room); }))
        return;
    if (!room.isEmpty()) {
        std::optional<Alert> repeated;
        {
            QMutexLocker lock(&m_mutex);
            for (Alert& alarm : m_unacknowledged) {
                if (RoomKey::of(alarm.reportedRoom) == RoomKey::of(room)) {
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
    {
        QMutexLocker lock(&m_mutex);
        m_lookupProblem = answer.fromLastRead ? answer.problem : QString();
        m_unacknowledged.append(alert);
    }
    if (alert.isNamed())
        m_sender.enqueue(alert);
    m_escalationTimer->start();
    Q_EMIT alarmDecided(alert);
    Q_EMIT alarmRaised(alert);
    Q_EMIT changed();
}

void AlertDesk::escalateDue()
{
    const DutySettings settings = m_database.dutySettings();
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 delayMs = qint64(settings.escalateMinutes) * m_minuteMs;
    QList<Alert> escalated;
    {
        QMutexLocker lock(&m_mutex);
        bool anyLeft = false;
        for (Alert& alarm : m_unacknowledged) {
            if (alarm.escalatedAt.isValid())
                continue;
            if (alarm.readAt.msecsTo(now) < delayMs || settings.numbers.isEmpty()) {
                anyLeft = true;
                continue;
            }
            alarm.escalatedAt = now;
            escalated.append(alarm);
        }
        if (!anyLeft)
            m_escalationTimer->stop();
    }
    for (Alert& alarm : escalated)
        escalate(alarm, settings);
    if (!escalated.isEmpty())
        Q_EMIT changed();
}

void AlertDesk::escalate(Alert& alarm, const DutySettings& settings)
{
    const QString text = escalationMessage(alarm, m_station);
    for (int i = 0; i < settings.numbers.size(); ++i) {
        Alert duty;
        duty.id = ++m_lastId;
        duty.key = alarm.key;
        duty.readAt = alarm.readAt;
        duty.reportedRoom = alarm.reportedRoom;
        duty.isEscalation = true;
        duty.dutyIndex = i;
        duty.escalatedAt = alarm.escalatedAt;
        MemberRecord record = alarm.member ? alarm.member->record : MemberRecord{};
        record.phone1 = settings.numbers.at(i);
        record.phone2 = record.phone3 = QString();
        record.message = text;
        duty.member = StoredMember{alarm.member ? alarm.member->rowId : 0, record};
        m_sender.enqueue(duty);
    }
    Q_EMIT alarmEscalated(alarm, settings.numbers);
}

QString AlertDesk::escalationMessage(const Alert& alarm, const QString& station)
{
    const QString who = alarm.member ? QStringLiteral("%1 %2").arg(alarm.member->record.name,
                                                                    alarm.member->record.surname).trimmed()
                                     : QString();
    return QStringLiteral("ไม่มีผู้รับทราบสัญญาณเตือน ห้อง %1%2 เวลา %3 สถานี %4")
        .arg(alarm.reportedRoom, who.isEmpty() ? QString() : QLatin1Char(' ') + who,
             alarm.readAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), station);
}

QList<Alert> AlertDesk::unacknowledged() const
{
    QMutexLocker lock(&m_mutex);
    return m_unacknowledged;
}

QString AlertDesk::lookupProblem() const
{
    QMutexLocker lock(&m_mutex);
    return m_lookupProblem;
}

void AlertDesk::acknowledgeAll()
{
    QList<Alert> alerts;
    {
        QMutexLocker lock(&m_mutex);
        alerts = std::exchange(m_unacknowledged, {});
    }
    if (alerts.isEmpty())
        return;
    Q_EMIT acknowledged(alerts);
    Q_EMIT changed();
}
