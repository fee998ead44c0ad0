#include "monitor/alert_desk.h"

#include "platform/member_store.h"
#include "sms/modem/sms_sender.h"

AlertDesk::AlertDesk(MemberStore& store, SmsSender& sender, QObject* parent)
    : QObject(parent), m_store(store), m_sender(sender)
{
}

void AlertDesk::raise(const QString& room)
{
    Alert alert;
    alert.id = ++m_lastId;
    alert.readAt = QDateTime::currentDateTime();
    alert.reportedRoom = room;
    // An alert to the numbers last read beats no alert when the file cannot
    // be read now.
    const MemberStore::Lookup lookup = m_store.findRoom(room);
    alert.member = lookup.member;
    m_lookupProblem = lookup.fromMemory ? m_store.lastError() : QString();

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
    m_unacknowledged.clear();
    Q_EMIT changed();
}
