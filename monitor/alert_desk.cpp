/*
 * raise() looks up the member for a room, puts the alert on the unacknowledged list, hands a named
 * one to the sender and then emits the signals; acknowledgeAll() empties that list.
 */
#include "monitor/alert_desk.h"

#include "platform/database_thread.h"
#include "platform/worker_thread.h"
#include "sms/modem/sms_sender.h"

#include <QUuid>

AlertDesk::AlertDesk(DatabaseThread& database, SmsSender& sender, QObject* parent)
    : QObject(parent), m_database(database), m_sender(sender)
{
}

void AlertDesk::raise(const QString& room)
{
    // A call from another thread is passed on to the desk's own thread, so m_lastId needs no lock.
    if (postToOwnThread(this, [this, room] { raise(room); }))
        return;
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
        // Held only for the two shared members: a slot run by the signals below may call
        // unacknowledged(), which would deadlock on a mutex still held here.
        QMutexLocker lock(&m_mutex);
        m_lookupProblem = answer.fromLastRead ? answer.problem : QString();
        m_unacknowledged.append(alert);
    }
    if (alert.isNamed())
        m_sender.enqueue(alert);
    Q_EMIT alarmDecided(alert);
    Q_EMIT alarmRaised(alert);
    Q_EMIT changed();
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
        // Copied and emptied under one lock, so an alarm raised meanwhile is either in this batch
        // or left for the next.
        alerts = std::exchange(m_unacknowledged, {});
    }
    if (alerts.isEmpty())
        return;
    Q_EMIT acknowledged(alerts);
    Q_EMIT changed();
}
