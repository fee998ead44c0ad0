/*
 * Gives each owner a connection name unique in the process and finds the connection again through
 * Qt's registry by that name, so the object itself holds no database handle.
 */
#include "database/named_connection.h"

#include "database/database_address.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QUrl>

namespace {
// One counter serves all purposes; relaxed order is enough because only the uniqueness of the
// number matters.
QAtomicInt connectionCounter;
}

NamedConnection::NamedConnection(const QString& purpose)
    : m_name(QStringLiteral("%1-%2").arg(purpose).arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

QSqlDatabase NamedConnection::add(const DatabaseAddress& address) const
{
    return address.addConnection(m_name);
}

void NamedConnection::remove()
{
    if (!isAdded())
        return;
    // The handle is a temporary that ends with this statement: Qt wants no handle left in use when
    // a connection is removed.
    database().close();
    QSqlDatabase::removeDatabase(m_name);
}

void NamedConnection::readAsItLies(QSqlDatabase db, const QString& path)
{
    // Full encoding turns a '?' or '%' in the path into an escape, so that SQLite does not read it
    // as part of the URI's syntax. With immutable=1 SQLite takes no locks and looks for no
    // changes, so the file must not change while it is open.
    db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                       QStringLiteral("?immutable=1"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
}
