#include "monitor/alert_desk.h"

#include "platform/member_store.h"
#include "sms/modem/sms_sender.h"

#include <QUuid>

AlertDesk::AlertDesk(MemberStore& store, SmsSender& sender, QObject* parent)
    : QObject(parent), m_store(store), m_sender(sender)
{
}

void AlertDesk::raise(const QString& room)
{
    Alert alert;
    alert.id = ++m_lastId;
    alert.key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    alert.readAt = QDateTime::currentDateTime();
    alert.reportedRoom = room;
    // An alert to the numbers last read beats no alert when the file cannot
    // be read now.
    const MemberStore::Lookup lookup = m_store.findRoom(room);
    alert.member = lookup.member;
    m_lookupProblem = lookup.fromMemory ? m_store.lastError() : QString();

    Q_EMIT alarmDecided(alert);
    m_unacknowledged.append(alert);
    if (alert.isNamed())
        m_sender.enqueue(alert);
    Q_EMIT alarmRaised(alert);
    Q_EMIT changed();
}

void AlertDesk::acknowledgeAll()
{
    if (m_unacknowledged.isEmpty())
        return;
    const QList<Alert> alerts = std::exchange(m_unacknowledged, {});
    Q_EMIT acknowledged(alerts);
    Q_EMIT changed();
}
