#pragma once

#include "database/database_address.h"
#include "database/named_connection.h"
#include "members/member_copy.h"
#include "members/member_copy_writer.h"
#include "core/member_record.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

struct MemberSql;
class QSqlQuery;

// The member table "sms_1", in a SQLite file or on a PostgreSQL server that
// several stations share. Every write is committed before it returns; a
// refused write returns false and leaves its reason in lastError().
// Another program may hold the file locked for a while: the store waits for
// it a little (the busy timeout) and otherwise says so through isLocked(), so
// that the caller can try again instead of giving up. A server that cannot be
// reached makes the store away (isAway()): searches answer from the rows last
// read (copied to a local file too, for a start without the server), writes
// are refused, and reconnect() tries again.
class MemberStore {
public:
    MemberStore();
    ~MemberStore();
    MemberStore(const MemberStore&) = delete;
    MemberStore& operator=(const MemberStore&) = delete;

    // Opens the file, creating its folder, the file and the table when missing.
    // A file that is not a SQLite database, or that cannot be opened, is refused
    // and left untouched. A file that another program holds locked is not
    // refused: the store opens, isReady() stays false and makeTableReady() tries again.
    // A location of the form postgresql://user@host:port/dbname opens the
    // server instead; a server that cannot be reached now leaves the store away.
    bool open(const QString& location);
    // Opens only to read, for the commands that print: nothing is made or
    // changed, on a file or on a server (no file, table, index or column),
    // and no copy is made. A missing file is refused; a file without the
    // table opens with isReady() false.
    bool openForReading(const QString& location);
    void close();

    // Makes sure the table is there; true once the store can be used.
    bool makeTableReady();
    bool isReady() const { return m_ready; }
    // The last failure was another program's lock on the file.
    bool isLocked() const { return m_locked; }
    // The server cannot be reached; the store works from the rows last read.
    bool isAway() const { return m_away; }
    // A member file that is damaged, or that cannot be written (a read-only
    // mount, no write permission), is opened read-only: its members answer
    // alarms, and nothing is written to it. Empty when it is writable.
    QString readOnlyReason() const { return m_readOnlyReason; }
    // Connects to the server again after it was away; true when it answers.
    bool reconnect();
    // Asks the server whether it is still there; false makes the store away.
    bool ping();
    // Makes what a server's table still lacks (its trigger, its indexes)
    // when an earlier try could not have the table at once.
    void completeServerTable();
    // SQLite's count of commits by other connections; it changes whenever
    // another program (or the history) writes to the file. None on a server.
    std::optional<qint64> dataVersion();

    // How many rows the table holds.
    std::optional<qint64> count();
    // All rows in the order the table holds them.
    std::optional<QVector<StoredMember>> loadAll();
    // The rows loadAll() read last; on a server reached at no time since the
    // start, the station's copy of what it read before.
    const QVector<StoredMember>& lastRead() const { return m_lastRead; }

    // The rows this store wrote since the last call: read them again with
    // readRows() so that lastRead() holds what was stored. all: a write too
    // large to name its rows (insertAll), to be followed by loadAll().
    struct OwnWrites {
        bool all = false;
        QSet<qint64> rows;
        bool isEmpty() const { return !all && rows.isEmpty(); }
    };
    OwnWrites takeOwnWrites();
    // The rows rowIds name (in rising order), as the table holds them now;
    // none when they cannot be read. A row no longer there is left out.
    std::optional<QVector<StoredMember>> readRows(const QVector<qint64>& rowIds);
    // On a file that another program wrote: the rows it changed since the
    // last reading, from the file's change log (FileChangeLogSql); none when
    // every row must be read (no log, too many changes, or the table no
    // longer holds the rows read, as after a VACUUM that renumbered them).
    std::optional<QSet<qint64>> rowsChangedElsewhere();
    // Puts what readRows(rowIds) found in lastRead() in place of what it held
    // of those rows, and in the station's copy. lastRead() is changed in
    // place: the rows are copied only when something else shares them.
    void putRows(const QVector<qint64>& rowIds, const QVector<StoredMember>& found);

    std::optional<qint64> insert(const MemberRecord& record);
    // All of them in one transaction: every record is stored, or none is.
    // progress is told the records stored so far, now and then.
    bool insertAll(const QVector<MemberRecord>& records,
                   const std::function<void(int stored)>& progress = {});
    // Stores record over the row, unless someone changed the row since it
    // read as shown: another station, another program.
    enum class WriteResult { Stored, ChangedElsewhere, Gone, Failed };
    WriteResult update(qint64 rowId, const MemberRecord& shown, const MemberRecord& record);
    // Stores record over the row whatever it holds now.
    bool overwrite(qint64 rowId, const MemberRecord& record);
    std::optional<StoredMember> read(qint64 rowId);
    bool remove(qint64 rowId);

    QString lastError() const { return m_lastError; }
    // Where the members are, as given to open(): for the history, which is stored beside them.
    QString location() const { return m_location; }
    const DatabaseAddress& address() const { return m_address; }
    QString connectionName() const { return m_connection.name(); }

    // The room search's statement (one bound value: RoomKey::of(room)),
    // for a connection of another thread's.
    static QString roomSearchSql(const DatabaseAddress& address);

    static constexpr int kBusyTimeoutMs = 1500;
    // How long a change to a server's table waits for the table.
    static constexpr int kTableChangeLockWaitMs = 1000;

private:
    // Forgets what was open and takes location's address; false when it is none.
    bool useLocation(const QString& location, bool readingOnly);
    bool openFile();
    bool openFileReadOnly(const QString& reason);
    bool openServer();
    bool ensureTable();
    bool ensureServerExtras();
    void goAway(const QString& what, const QString& reason);
    void ensureRoomIndex();
    void ensureChangeLog();
    bool changeLogThere();
    std::optional<qint64> newestChange();
    bool tableHoldsLastRead();
    void useWriteAheadLog();
    std::optional<bool> tableExists();
    void noteWritten(qint64 rowId) { m_ownWrites.rows.insert(rowId); }
    bool selectRow(QSqlQuery& query, qint64 rowId) const;
    const MemberSql& sql() const;
    bool refuseWhileAway(const QString& what);
    bool failQuery(const QString& what, const class QSqlError& error);
    bool fail(const QString& what, const class QSqlError& error);
    bool fail(const QString& what, const QString& reason);

    NamedConnection m_connection;
    QString m_location;
    DatabaseAddress m_address;
    QString m_lastError;
    bool m_ready = false;
    bool m_locked = false;
    bool m_away = false;
    bool m_readingOnly = false; // opened by openForReading()
    QString m_readOnlyReason;
    bool m_serverExtrasMissing = false;
    QVector<StoredMember> m_lastRead; // in the order of their rowId
    OwnWrites m_ownWrites;
    bool m_changeLog = false;             // the file has its change log
    std::optional<qint64> m_changesSeen; // the log's latest number when the rows were read
    MemberCopy m_copy; // on a server only
    std::unique_ptr<MemberCopyWriter> m_copyWriter;
};
