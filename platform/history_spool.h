#pragma once

#include "platform/history_write.h"

#include <QList>
#include <QString>
#include <optional>

// A SQLite file of this station's own where history entries wait, in order,
// while the shared server cannot take them, so that neither a server that is
// away nor a restart of the station meanwhile loses one.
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

    // The entry's place in the file, or none when the file refused it.
    std::optional<qint64> append(const HistoryWrite& write);
    bool remove(qint64 spoolId);
    // Everything waiting, oldest first.
    QList<HistoryWrite> waiting();

private:
    QString m_connectionName;
    QString m_path;
    QString m_lastError;
    bool m_open = false;
};
