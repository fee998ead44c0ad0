#pragma once

#include "storage/history_write.h"

#include <QList>
#include <QMutex>
#include <QSqlDatabase>
#include <QStringList>
#include <QString>
#include <optional>

// A SQLite file of this station's own where history entries wait, in order,
// while the shared server cannot take them, so that neither a server that is
// away nor a restart of the station meanwhile loses one. Entries that the
// database refuses for good are kept in a part of their own ("refused").
class HistorySpool {
public:
    HistorySpool();
    ~HistorySpool();
    HistorySpool(const HistorySpool&) = delete;
    HistorySpool& operator=(const HistorySpool&) = delete;

    bool open(const QString& path);
    bool isOpen() const { return m_open; }
    QString path() const { return m_path; }
    QString lastError() const { return m_lastError; }

    // The entry's place in the file, or none when the file refused it. Any
    // thread may append; everything else belongs to the thread that opened.
    std::optional<qint64> append(const HistoryWrite& write);
    bool remove(qint64 spoolId);
    // Moves an entry that the database refuses, whatever is tried, to the
    // file's refused part, where it is kept for a person to look at.
    bool refuse(const HistoryWrite& write, const QString& reason);
    int refusedCount();
    // Everything waiting, oldest first.
    QList<HistoryWrite> waiting();

private:
    QSqlDatabase connectionOfThisThread();

    QString m_connectionName;
    QThread* m_openedOn = nullptr;
    QMutex m_threadsMutex;
    QStringList m_threadConnections; // guarded by m_threadsMutex
    QString m_path;
    QString m_lastError;
    bool m_open = false;
};
