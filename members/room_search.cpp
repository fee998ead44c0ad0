/*
 * Answers a room search over a private database connection that is added on first use, opened when
 * allowed and then kept open. Searching and connecting share one opening step; a server connection
 * that fails a query or a ping is closed, so the next search that may connect opens it afresh.
 */
#include "members/room_search.h"

#include "members/member_row.h"
#include "members/member_store.h"
#include "core/room_key.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

RoomSearch::RoomSearch() : m_connection(QStringLiteral("room-search")) {}

RoomSearch::~RoomSearch() = default;

bool RoomSearch::ensureOpen(bool mayConnect, QString* error)
{
    // The address and the read-only choice reach the connection only here, once, so both must be
    // set before the first search; Qt applies connect options only when a connection opens.
    if (!m_connection.isAdded()) {
        QSqlDatabase db = m_connection.add(m_address);
        if (m_readOnly)
            NamedConnection::readAsItLies(db, m_address.path);
        else if (!m_address.isServer())
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    }
    QSqlDatabase db = m_connection.database();
    if (db.isOpen())
        return true;
    if (!mayConnect) {
        *error = QStringLiteral("the server cannot be reached");
        return false;
    }
    if (db.open())
        return true;
    *error = QStringLiteral("%1: cannot open (%2)").arg(m_address.display(), db.lastError().text());
    return false;
}

RoomSearch::Result RoomSearch::find(const QString& room, bool mayConnect)
{
    Result result;
    if (!ensureOpen(mayConnect, &result.error))
        return result;
    QSqlDatabase db = m_connection.database();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (query.prepare(MemberStore::roomSearchSql(m_address))) {
        query.addBindValue(RoomKey::of(room));
        if (query.exec()) {
            result.answered = true;
            // No matching row still counts as answered, with member left empty, which sets an
            // unknown room apart from a failed search.
            if (query.next())
                result.member = storedMemberFrom(query);
            return result;
        }
    }
    // A failed prepare and a failed exec both end here.
    result.error = QStringLiteral("%1: cannot search table sms_1 (%2)")
                       .arg(m_address.display(), query.lastError().text());
    if (m_address.isServer())
        db.close(); // connected afresh next time: the server may have gone
    return result;
}

bool RoomSearch::connect()
{
    QString error;
    return ensureOpen(true, &error);
}

bool RoomSearch::ping()
{
    QSqlDatabase db = m_connection.database();
    if (!db.isOpen())
        return false;
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT 1")))
        return true;
    db.close();
    return false;
}
