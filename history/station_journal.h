#pragma once

#include "core/alert.h"
#include "core/send_queue.h"
#include "history/history_write.h"

#include <QAtomicInt>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QSqlQuery;
struct sqlite3;

// What the station has read, kept on its own disk whatever the member
// database: the alarms not yet acknowledged, each alert's numbers with how
// far they got, the parts that await a status report, and the history
// entries that the member database has not taken yet. A SQLite file in WAL
// mode with synchronous=FULL: each decision (an alarm with its alert, an
// attempt, a report) is one commit, on disk before the call returns. At
// start the station reads it back and goes on where it stopped.
//
// Any thread may use it; each has its own connection, and the file's lock
// keeps their commits apart. The alarm thread records; the database thread
// takes the history entries out once the member database has them.
class StationJournal {
public:
    StationJournal();
    ~StationJournal();
    StationJournal(const StationJournal&) = delete;
    StationJournal& operator=(const StationJournal&) = delete;

    // Opens (or makes, mode 0600) the journal at path. Entries left in a
    // history waiting file of an earlier version at oldSpoolPath are taken
    // over, in their order, and that file removed.
    bool open(const QString& path, const QString& oldSpoolPath = {});
    bool isOpen() const { return m_open; }
    // Reads the journal at path without changing it: whether it is sound,
    // and what it holds or why it is not.
    static bool inspect(const QString& path, QString* verdict);
    // A journal found damaged at open() is renamed aside and a new one
    // started: where the old one went and why, empty when it was sound.
    struct SetAside {
        QString path;
        QString reason;
    };
    SetAside setAside() const { return m_setAside; }
    // The file at the journal's path was deleted or replaced while the
    // station ran, and made again from what the station held, at the next
    // commit: when (and where a replacement went); empty when it never was.
    QString remade() const;
    QString path() const { return m_path; }
    QString lastError() const;
    // Why the latest write failed, empty once one succeeds.
    QString failing() const;

    // What a station resumes at start.
    struct State {
        QList<Alert> unacknowledged;        // oldest first, marked resumed
        QList<SendQueue::KeptAlert> queued; // alerts with numbers still to send, in their order
        QList<SendQueue::AwaitedPart> awaited;
        // The numbers an alarm not yet acknowledged reached before the stop:
        // a reply from one of them may acknowledge it.
        struct SentNumber {
            QString alarmKey;
            QString number;
        };
        QList<SentNumber> sent;
    };
    State readBack();

    // Recording: each call is one commit, with the history entry given.
    // False when the disk refused it (lastError() says why).
    // The alarm, and its alert's numbers when it goes to the sender.
    bool recordAlarm(const Alert& alarm, bool queued, const HistoryWrite& entry);
    bool recordRepeat(const Alert& alarm, const HistoryWrite& entry);
    // A notice of the station's own, before it goes to the sender: it is
    // sent after a restart if it had not gone.
    bool recordNotice(const Alert& notice);
    // The alarm went to the duty numbers: one alert each.
    bool recordEscalation(const Alert& alarm, const QList<Alert>& duties, const HistoryWrite& entry);
    // Alarms acknowledged, with everything that follows from it in the same
    // commit: their escalation SMS not under way withdrawn, the phone's
    // message that acknowledged them handled, and the history's entries
    // (the acknowledgement, each withdrawal, the message).
    struct Acknowledged {
        QStringList alarmKeys;
        QList<qint64> receivedIds;
        QList<HistoryWrite> entries;
    };
    bool recordAcknowledged(const Acknowledged& acknowledged);
    // The attempt is about to speak to the modem: if the program stops before
    // its end, its message may have left, and it is made again at start.
    bool recordAttemptStart(const Alert& alert, int index, int attempt);
    // A part of the number's message in several was taken: with the
    // message's reference, so that a restart sends only the rest. Not durable:
    // lost in a power cut, the whole message goes again.
    bool recordParts(const Alert& alert, int index, const NumberReport& number);
    bool recordAttempt(const Alert& alert, int index, const NumberReport& number,
                       const QList<SendQueue::AwaitedPart>& awaited, const HistoryWrite& entry);
    bool recordDelivery(const SendQueue::DeliveryMatch& match, const HistoryWrite& entry);
    bool append(const HistoryWrite& entry);

    // A message read from the modem, kept before the modem's copy goes.
    // One seen before (its delete failed, or a kill came before it) is
    // not kept again: it has been handled, or waits to be, already.
    struct Received {
        bool kept = false;       // false: the disk refused it, the modem keeps it
        bool seenBefore = false; // nothing more to do than delete the modem's copy
        qint64 id = 0;           // a new message's part, to hand on
    };
    Received keepReceived(const QString& pdu, const QDateTime& readAt);
    static QString inboxIdentity(const QString& pdu);
    // How long a message's identity is kept.
    static constexpr int kInboxSeenDays = 7;
    struct ReceivedPart {
        qint64 id = 0;
        QString pdu;
        QDateTime readAt;
    };
    // The messages kept and not yet handled, in the order they were read.
    QList<ReceivedPart> receivedParts();
    // The message these parts make was handled: they go, and its history entry comes.
    bool finishReceived(const QList<qint64>& ids, const HistoryWrite& entry);

    // Small values the station keeps between runs (the duty settings last
    // read, for a start while the server is away); empty when none is kept.
    bool keep(const QString& name, const QString& value);
    // Several values in one commit: all of them kept, or none.
    bool keep(const QList<QPair<QString, QString>>& values);
    QString kept(const QString& name);

    // The history entries the member database has not taken, oldest first,
    // each with its journalId and key.
    QList<HistoryWrite> waiting(int limit);
    // The database has them. Not durable: an entry that comes back after a
    // power cut is written again, and its key makes that change nothing.
    bool remove(const QList<qint64>& journalIds);
    // Moves an entry that the database refuses, whatever is tried, to the
    // refused part, where it is kept for a person to look at.
    bool refuse(const HistoryWrite& write, const QString& reason);
    // Copies the log's commits into the file once the log holds
    // kCheckpointLogBytes, so that it does not grow without end. Commits
    // never do it themselves: the database thread calls this.
    void checkpoint();
    static constexpr qint64 kCheckpointLogBytes = 4 * 1024 * 1024;
    int waitingCount();
    int refusedCount();

    // A report not come after this long is not awaited any more.
    static constexpr int kAwaitedDays = 3;

private:
    QString thisThreadsConnectionName() const;
    QSqlDatabase connection();
    // False with *damage set when the file is no database or a broken one.
    bool openFile(QString* damage);
    void closeThisThreadsConnection();
    // Runs fill inside one write transaction; commits when it returns true.
    // A commit that is not durable survives a crash of the program, not a
    // power cut: for what can be done again without harm.
    bool commit(const std::function<bool(QSqlQuery&)>& fill, bool durable = true);
    bool appendEntry(QSqlQuery& query, const HistoryWrite& entry);
    bool forgetIfDone(QSqlQuery& query, const QString& alarmKey);
    bool insertAlert(QSqlQuery& query, const Alert& alert, int dutyIndex, int numbers);
    void setError(const QString& error);
    bool remakeIfGone();
    bool takeOver(const QString& oldSpoolPath);

    QString m_connectionName;
    QString m_path;
    QString m_id; // names this journal's entries in the history
    bool m_open = false;
    SetAside m_setAside;
    QMutex m_writeMutex; // one write transaction at a time in this process
    mutable QMutex m_mutex;
    QString m_lastError;             // guarded by m_mutex
    QString m_failing;               // guarded by m_mutex
    QStringList m_threadConnections; // guarded by m_mutex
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
