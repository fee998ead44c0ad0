/*
 * Opens a second connection to a SQLite file and holds an exclusive transaction on it from
 * construction to release().
 */
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Another program holding a SQLite file locked, readers and writers alike,
// until release() or the end of the scope.
class FileLock {
public:
    explicit FileLock(const QString& path)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
            db.setDatabaseName(path);
            db.open();
        }
        // Fails when the file is already locked or did not open, so a test should check isLocked()
        // before it relies on the lock.
        m_locked = QSqlQuery(database()).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~FileLock()
    {
        release();
        QSqlDatabase::database(kConnection, false).close();
        QSqlDatabase::removeDatabase(kConnection);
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
    static QSqlDatabase database() { return QSqlDatabase::database(kConnection, false); }
    // The name is fixed, so only one FileLock can exist at a time in a process.
    static inline const QString kConnection = QStringLiteral("another program");
    bool m_locked = false;
};
