#pragma once

#include "history/history_write.h"

#include <QDateTime>
#include <QList>
#include <QString>

class JournalFile;
class QSqlDatabase;
class QSqlQuery;

// The journal's part that keeps the messages read from the modem: each one
// before the modem's copy goes, until it is handled, and each one's
// identity for kInboxSeenDays, so that a message listed again (its delete
// failed, or a kill came first) changes nothing twice.
class InboxJournal {
public:
    explicit InboxJournal(JournalFile& file) : m_file(file) {}

    static bool prepare(QSqlDatabase& db, QSqlQuery& query);

    struct Received {
        bool kept = false;       // false: the disk refused it, the modem keeps it
        bool seenBefore = false; // nothing more to do than delete the modem's copy
        qint64 id = 0;           // a new message's part, to hand on
    };
    Received keep(const QString& pdu, const QDateTime& readAt);
    // The whole PDU names the message: originator, the centre's time stamp,
    // the concatenation reference and part, and the text.
    static QString identity(const QString& pdu);
    static constexpr int kInboxSeenDays = 7;

    struct Part {
        qint64 id = 0;
        QString pdu;
        QDateTime readAt;
    };
    // The messages kept and not yet handled, in the order they were read.
    QList<Part> unhandled();
    // The message these parts make was handled: they go, and its history entry comes.
    bool finish(const QList<qint64>& ids, const HistoryWrite& entry);
    // The same inside a commit of another part of the journal: a message's
    // effect and its "handled" mark are one commit.
    static bool finishIn(QSqlQuery& query, const QList<qint64>& ids);

private:
    JournalFile& m_file;
};
