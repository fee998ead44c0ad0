#pragma once

#include "history/history_write.h"

#include <QList>
#include <QString>

class JournalFile;
class QSqlDatabase;
class QSqlQuery;

// The journal's part that keeps the history entries the member database
// has not taken yet, in the order they were made, and those it refused
// whatever was tried, for a person to look at.
class HistoryOutbox {
public:
    explicit HistoryOutbox(JournalFile& file) : m_file(file) {}

    static bool prepare(QSqlDatabase& db, QSqlQuery& query);
    // Adds the entry inside a commit of another part of the journal: the
    // decision and its history entry are one commit.
    static bool appendIn(QSqlQuery& query, const HistoryWrite& entry);

    // One commit of its own; false when the disk refused it.
    bool append(const HistoryWrite& entry);
    // The entries the member database has not taken, oldest first, each
    // with its journalId and key.
    QList<HistoryWrite> waiting(int limit);
    // The database has them. Not durable: an entry that comes back after a
    // power cut is written again, and its key makes that change nothing.
    bool remove(const QList<qint64>& journalIds);
    // Moves an entry that the database refuses, whatever is tried, to the
    // refused part.
    bool refuse(const HistoryWrite& write, const QString& reason);
    int waitingCount();
    int refusedCount();
    // Takes over, in their order, the entries an earlier version left in
    // its waiting file at path, and removes that file.
    bool takeOver(const QString& oldSpoolPath);

private:
    JournalFile& m_file;
};
