#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Another program holding a SQLite file locked, readers and writers alike,
// until release() or the end of the scope.
class FileLock {
public:
    explicit FileLock(const QString& path)
        : m_connection(QStringLiteral("another program %1").arg(++s_locks))
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
            db.setDatabaseName(path);
            db.open();
        }
        m_locked = QSqlQuery(database()).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~FileLock()
    {
        release();
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool isLocked() const { return m_locked; }
    void release()
    {
        // Makes a second call harmless, as the destructor calls release() again.
        if (m_locked)
            QSqlQuery(database()).exec(QStringLiteral("COMMIT"));
        m_locked = false;
    }

private:
    // Each lock its own connection: two files may be held at once.
    QSqlDatabase database() const { return QSqlDatabase::database(m_connection, false); }
    static inline int s_locks = 0;
    const QString m_connection;
    bool m_locked = false;
};
