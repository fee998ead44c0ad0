#pragma once

#include <QSqlDatabase>
#include <QString>

struct DatabaseAddress;

// One owner's connection to a database. Qt keeps connections by name, and a
// connection belongs to the thread that uses it: each owner (a store, a
// search, a watch) has a name no other owner has, made from what it is for,
// and its connection is closed and forgotten with it. The owner must end on
// the thread that used the connection.
class NamedConnection {
public:
    // The name is purpose and a number, "members-3".
    explicit NamedConnection(const QString& purpose);
    ~NamedConnection() { remove(); }
    NamedConnection(const NamedConnection&) = delete;
    NamedConnection& operator=(const NamedConnection&) = delete;

    const QString& name() const { return m_name; }
    // A connection of address's driver under the name, not yet open; one
    // added before is replaced.
    QSqlDatabase add(const DatabaseAddress& address) const;
    bool isAdded() const { return QSqlDatabase::contains(m_name); }
    // The connection added last, as it is: nothing is opened here.
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }
    bool isOpen() const { return isAdded() && database().isOpen(); }
    // Closes the connection and forgets it; nothing when there is none.
    void remove();

    // Sets db up to read the SQLite file at path as it lies, writing
    // nothing: no -wal, -shm or journal beside it either.
    static void readAsItLies(QSqlDatabase db, const QString& path);

private:
    QString m_name;
};
