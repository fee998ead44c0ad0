/*
 * Turns a location string into either a SQLite file path or the parts of a PostgreSQL address, and
 * builds a Qt connection of the matching driver from them. Input is checked in parse(); display()
 * and addConnection() take the fields as they stand and branch on isServer(). A connection is set
 * up here but not opened, so an unreachable host or an unusable file shows when the caller opens
 * it.
 */
#include "database/database_address.h"

#include <QSqlDatabase>
#include <QUrl>

namespace {

bool isServerLocation(const QString& location)
{
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

std::optional<DatabaseAddress> refuse(const QString& why, QString* error)
{
    if (error)
        *error = why;
    return std::nullopt;
}

} // namespace

std::optional<DatabaseAddress> DatabaseAddress::parse(const QString& location, QString* error)
{
    DatabaseAddress address;
    // Whatever lacks a server prefix is a file path, and only an empty one is refused; whether the
    // file exists is not looked at.
    if (!isServerLocation(location)) {
        if (location.isEmpty())
            return refuse(QStringLiteral("no database given"), error);
        address.path = location;
        return address;
    }
    // Strict mode makes a malformed address invalid, where the tolerant default would try to
    // correct it.
    const QUrl url(location, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return refuse(QStringLiteral("not a server address: write postgresql://user@host:port/dbname"),
                      error);
    if (!url.password().isEmpty())
        return refuse(QStringLiteral("a password does not belong in the address: "
                                     "put it in PGPASSWORD or ~/.pgpass"),
                      error);
    // Only host, user, port and path are copied below, so something like "?sslmode=disable" would
    // otherwise be dropped without a word.
    if (url.hasQuery() || url.hasFragment())
        return refuse(QStringLiteral("the server address takes no options"), error);
    address.kind = Kind::Server;
    address.host = url.host();
    address.user = url.userName();
    address.port = url.port(5432);
    address.databaseName = url.path().mid(1);
    if (address.databaseName.isEmpty() || address.databaseName.contains(QLatin1Char('/')))
        return refuse(QStringLiteral("the server address names no database: "
                                     "write postgresql://user@host:port/dbname"),
                      error);
    return address;
}

QString DatabaseAddress::display() const
{
    if (!isServer())
        return path;
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(user);
    url.setHost(host);
    url.setPort(port);
    url.setPath(QLatin1Char('/') + databaseName);
    return url.toString();
}

QSqlDatabase DatabaseAddress::addConnection(const QString& connectionName) const
{
    if (!isServer()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        return db;
    }
    // In the options below an idle link is probed after 5 seconds and given up after two
    // unanswered probes 2 seconds apart, about 9 seconds in all. The connect limit is in seconds,
    // the statement and lock limits in milliseconds.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(host);
    db.setPort(port);
    db.setUserName(user);
    db.setDatabaseName(databaseName);
    // Keep-alives and a user timeout notice a cut network within seconds
    // instead of the system's minutes; the server ends a statement that runs,
    // or waits for a lock, longer than a few seconds.
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=5;"
                                        "keepalives_interval=2;keepalives_count=2;"
                                        "tcp_user_timeout=4000;application_name=kestravo;"
                                        "options='-c client_min_messages=warning "
                                        "-c statement_timeout=%2 -c lock_timeout=%3'")
                             .arg(kConnectTimeoutS)
                             .arg(kStatementTimeoutMs)
                             .arg(kLockTimeoutMs));
    return db;
}
