#pragma once

#include <QAtomicInt>
#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

class QSqlQuery;
struct sqlite3;

// The station's journal file: a SQLite file in WAL mode with
// synchronous=FULL, whose commits are on the disk when they return. It
// knows nothing of what its tables hold; each part of the journal makes
// its own tables through the preparation given to open().
//
// Any thread may use it; each thread has a connection of its own, made on
// first use and used by no other, and this process's writers take turns.
// A file found damaged at open is set aside and a new one started; a file
// deleted or replaced while the station runs is made again from what the
// open connections still read.
class JournalFile {
public:
    // Makes the tables it needs (IF NOT EXISTS) and brings an older file's
    // up to date; false when the file refuses.
    using Preparation = std::function<bool(QSqlDatabase&, QSqlQuery&)>;

    JournalFile();
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // Opens (or makes, mode 0600) the file at path.
    bool open(const QString& path, const Preparation& prepare);
    bool isOpen() const { return m_open; }
    QString path() const { return m_path; }
    // Names this file's entries in the history: made once with the file.
    QString id() const { return m_id; }

    // A file found damaged at open() is renamed aside and a new one
    // started: where the old one went and why, empty when it was sound.
    struct SetAside {
        QString path;
        QString reason;
    };
    SetAside setAside() const { return m_setAside; }
    // The file was deleted or replaced while the station ran, and made
    // again at the next commit: when (and where a replacement went); empty
    // when it never was.
    QString remade() const;

    QString lastError() const;
    void setError(const QString& error);
    // Why the latest commit failed, empty once one succeeds.
    QString failing() const;

    // This thread's connection.
    QSqlDatabase connection();
    // Runs fill inside one write transaction; commits when it returns true.
    // A commit that is not durable survives a crash of the program, not a
    // power cut: for what can be done again without harm.
    bool commit(const std::function<bool(QSqlQuery&)>& fill, bool durable = true);

    // Copies the log's commits into the file once the log holds
    // kCheckpointLogBytes, so that it does not grow without end. Commits
    // never do it themselves: the database thread calls this.
    void checkpoint();
    static constexpr qint64 kCheckpointLogBytes = 4 * 1024 * 1024;

private:
    QString thisThreadsConnectionName() const;
    // False with *damage set when the file is no database or a broken one.
    bool openFile(QString* damage);
    void closeThisThreadsConnection();
    bool remakeIfGone();

    QString m_connectionName;
    QString m_path;
    QString m_id;
    Preparation m_prepare;
    bool m_open = false;
    SetAside m_setAside;
    QMutex m_writeMutex; // one write transaction at a time in this process
    mutable QMutex m_mutex;
    QString m_lastError; // guarded by m_mutex
    QString m_failing;   // guarded by m_mutex
    // Each connection, by name: the file's making it was opened on, and
    // its SQLite handle. Guarded by m_mutex.
    struct Connection {
        int generation = 0;
        sqlite3* handle = nullptr;
    };
    QHash<QString, Connection> m_connections;
    QAtomicInt m_generation;
    std::optional<std::pair<quint64, quint64>> m_fileId; // the open file's device and inode
    QString m_remade; // guarded by m_mutex
};
