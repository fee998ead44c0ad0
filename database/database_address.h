#pragma once

#include <QString>
#include <optional>

class QSqlDatabase;

// Where the members and the history are stored: a SQLite file of this station's
// own, or a PostgreSQL server that several stations share, written as
// postgresql://user@host:port/dbname. The password never appears here: the
// server's client library takes it from PGPASSWORD or ~/.pgpass, so that it
// is neither on a command line nor in a log.
struct DatabaseAddress {
    enum class Kind { File, Server };

    Kind kind = Kind::File;
    QString path; // the file
    QString host, user, databaseName;
    int port = 5432;

    bool isServer() const { return kind == Kind::Server; }

    // A location that is no address fills error and gives nothing.
    static std::optional<DatabaseAddress> parse(const QString& location, QString* error = nullptr);
    // The SQLite file at path, whatever its name looks like.
    static DatabaseAddress ofFile(const QString& path)
    {
        DatabaseAddress file;
        file.path = path;
        return file;
    }

    // For messages and the status bar: the file, or the server without any secret.
    QString display() const;

    // A new connection of this address's driver, named connectionName, not yet open.
    QSqlDatabase addConnection(const QString& connectionName) const;

    // A server that cannot be reached is given up on after this long, so
    // that a cut network holds the database thread no longer.
    static constexpr int kConnectTimeoutS = 2;
    // A statement on the server ends after this long, and a wait for a lock
    // after that long, so that no station is held by a stuck query.
    static constexpr int kStatementTimeoutMs = 5000;
    static constexpr int kLockTimeoutMs = 3000;
};
