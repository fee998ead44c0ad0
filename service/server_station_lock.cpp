#include "service/server_station_lock.h"

#include "database/database_address.h"
#include "database/private_files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QHostInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

// The lock's two keys: this program's, and the station's name.
constexpr int kProgramKey = 0x4b455354; // "KEST"

} // namespace

ServerStationLock::Outcome ServerStationLock::keep()
{
    if (!m_address)
        return Outcome::ServerAway;
    if (m_held && m_connection.isOpen() && QSqlQuery(m_connection.database()).exec(QStringLiteral("SELECT 1")))
        return Outcome::Taken;
    m_connection.remove(); // a session of its own again
    return take(*m_address, m_stationName, 0);
}

ServerStationLock::Outcome ServerStationLock::take(const DatabaseAddress& address, const QString& stationName,
                                                   int waitMs)
{
    m_address = address;
    m_stationName = stationName;
    m_held = false;
    m_holder.clear();
    QSqlDatabase db = m_connection.add(address);
    // Named so that a refused station can say who holds the name.
    const QString who = QStringLiteral("kestravo:%1:pid-%2@%3")
                            .arg(PrivateFiles::fileNamePart(stationName))
                            .arg(QCoreApplication::applicationPid())
                            .arg(PrivateFiles::fileNamePart(QHostInfo::localHostName()));
    db.setConnectOptions(db.connectOptions().replace(QStringLiteral("application_name=kestravo"),
                                                     QStringLiteral("application_name=") + who));
    if (!db.open()) {
        m_lastError = db.lastError().text();
        return Outcome::ServerAway;
    }
    const QString name = QStringLiteral("kestravo station ") + stationName;
    const QDeadlineTimer deadline(waitMs);
    QSqlQuery query(db);
    do {
        query.prepare(QStringLiteral("SELECT pg_try_advisory_lock(?, hashtext(?))"));
        query.addBindValue(kProgramKey);
        query.addBindValue(name);
        if (!query.exec() || !query.next()) {
            m_lastError = query.lastError().text();
            return Outcome::ServerAway;
        }
        if (query.value(0).toBool()) {
            m_held = true;
            return Outcome::Taken;
        }
        QThread::msleep(200);
    } while (!deadline.hasExpired());
    // The two-key form keeps the keys as class and object, its object sub-id 2.
    query.prepare(QStringLiteral(
        "SELECT a.application_name, COALESCE(host(a.client_addr), 'local'), a.backend_start "
        "FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
        "WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 2 AND l.classid = ? "
        "AND l.objid = (hashtext(?)::bigint & 4294967295)::oid"));
    query.addBindValue(kProgramKey);
    query.addBindValue(name);
    if (query.exec() && query.next()) {
        m_holder = QStringLiteral("%1 จาก %2 เริ่มเมื่อ %3")
                       .arg(query.value(0).toString(), query.value(1).toString(),
                            query.value(2).toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    return Outcome::HeldByAnother;
}
