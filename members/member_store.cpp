/*
 * Reads and writes the member table over one connection, to a SQLite file or to a server, and
 * keeps the list last read in m_lastRead. open() or openForReading() comes first; both begin with
 * useLocation(), which closes what was open. On a server a failed statement can lead through
 * failQuery() to goAway(), and writes are then refused until reconnect() succeeds. On a file, the
 * change log and m_changesSeen let rowsChangedElsewhere() name the rows other programs wrote. The
 * store's own writes gather in m_ownWrites until takeOwnWrites() hands them over, and m_lastError
 * holds the text of the last failure.
 */
#include "members/member_store.h"

#include "database/private_files.h"

#include "members/member_row.h"
#include "members/member_sql.h"
#include "core/room_key.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <utility>

namespace {

// The length is given because the closing zero byte belongs to the header.
const QByteArray kSqliteHeader("SQLite format 3\0", 16);

// A missing or empty file is not another program's: SQLite makes a new database of it. A file
// shorter than the header does count as one.
bool looksLikeOtherFile(const QString& path)
{
    QFile file(path);
    if (!file.exists() || file.size() == 0)
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return false; // the driver will report why it cannot be opened
    return file.read(kSqliteHeader.size()) != kSqliteHeader;
}

// What SQLite finds wrong in the file's structure; empty when nothing is,
// or when it cannot look now (a lock is no damage).
QString damageOf(QSqlDatabase db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA quick_check(1)"))) {
        // The low byte is the primary code: the extended code 267 gives 11, a corrupt database.
        const int code = query.lastError().nativeErrorCode().toInt() & 0xFF;
        constexpr int kCorrupt = 11, kNotADatabase = 26;
        return code == kCorrupt || code == kNotADatabase ? query.lastError().text() : QString();
    }
    const QString verdict = query.next() ? query.value(0).toString() : QString();
    return verdict == QLatin1String("ok") || verdict.isEmpty() ? QString() : verdict;
}

// SQLITE_BUSY and SQLITE_LOCKED, with their extended codes.
bool isLockError(const QSqlError& error)
{
    // For example, the extended code 517 gives 5, which is SQLITE_BUSY.
    const int code = error.nativeErrorCode().toInt();
    return (code & 0xFF) == 5 || (code & 0xFF) == 6;
}

// Binds in field order, which the placeholders of the insert, overwrite and update statements must
// follow.
void bindRecord(QSqlQuery& query, const MemberRecord& r)
{
    for (int i = 0; i < MemberRecord::kFieldCount; ++i)
        query.addBindValue(r.field(i));
}

// What a row showed, to compare with: a stored NULL read as an empty text and
// is compared as one, never as NULL (which equals nothing).
void bindShown(QSqlQuery& query, const MemberRecord& r)
{
    for (int i = 0; i < MemberRecord::kFieldCount; ++i)
        query.addBindValue(r.field(i).isNull() ? QStringLiteral("") : r.field(i));
}

} // namespace

MemberStore::MemberStore() : m_connection(QStringLiteral("members")) {}

MemberStore::~MemberStore() { close(); }

bool MemberStore::useLocation(const QString& location, bool readingOnly)
{
    // Comes before the address changes, because the connection and the copy's writer belong to the
    // old one.
    close();
    m_location = location;
    m_locked = false;
    m_away = false;
    m_readingOnly = readingOnly;
    m_readOnlyReason.clear();
    QString error;
    const auto address = DatabaseAddress::parse(location, &error);
    if (!address)
        return fail(QStringLiteral("cannot use the database"), error);
    m_address = *address;
    return true;
}

bool MemberStore::open(const QString& location)
{
    if (!useLocation(location, false))
        return false;
    return m_address.isServer() ? openServer() : openFile();
}

// Creates no file or folder, and a missing file is a failure. On a server it neither reads the
// list nor sets up the station's copy.
bool MemberStore::openForReading(const QString& location)
{
    if (!useLocation(location, true))
        return false;
    if (!m_address.isServer()) {
        const QFileInfo info(m_address.path);
        if (!info.exists())
            return fail(QStringLiteral("no such file"), QStringLiteral("nothing was created"));
        if (looksLikeOtherFile(m_address.path))
            return fail(QStringLiteral("not a SQLite database"), QStringLiteral("file left untouched"));
        // The folder counts too, because SQLite puts its journal beside the file.
        if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())
            return openFileReadOnly(QStringLiteral("the file cannot be written"));
    }
    QSqlDatabase db = m_connection.add(m_address);
    // Connect options take effect only when the connection opens, so they are set before it.
    if (!m_address.isServer())
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open())
        return fail(m_address.isServer() ? QStringLiteral("cannot reach the server") : QStringLiteral("cannot open"),
                    db.lastError());
    const QString damage = m_address.isServer() ? QString() : damageOf(db);
    if (!damage.isEmpty()) {
        db.close();
        // Qt wants no handle left on a connection that is removed; openFileReadOnly() then adds it
        // anew.
        db = QSqlDatabase();
        m_connection.remove();
        return openFileReadOnly(QStringLiteral("the file is damaged: %1").arg(damage));
    }
    // No answer means the table could not be looked for, and opening fails. A database without the
    // table opens, but is not ready.
    const std::optional<bool> exists = tableExists();
    m_ready = exists.value_or(false);
    return exists.has_value();
}

// The order protects what is already there: a file that cannot be written is only read, and one of
// another format is refused before prepareFile() or SQLite can touch it.
bool MemberStore::openFile()
{
    const QString& path = m_address.path;
    const QFileInfo info(path);
    m_readOnlyReason.clear();
    if (info.exists() && (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable()))
        return openFileReadOnly(QStringLiteral("the file cannot be written"));
    if (!PrivateFiles::makeFolder(info.absolutePath()))
        return fail(QStringLiteral("cannot create the folder"), info.absolutePath());
    if (looksLikeOtherFile(path))
        return fail(QStringLiteral("not a SQLite database"), QStringLiteral("file left untouched"));
    if (!PrivateFiles::prepareFile(path))
        return fail(QStringLiteral("cannot create"), path);

    QSqlDatabase db = m_connection.add(m_address);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open())
        return fail(QStringLiteral("cannot open"), db.lastError());
    const QString damage = damageOf(db);
    // A file locked by another program still counts as opened: count(), loadAll() and the writes
    // call makeTableReady() again later.
    if (damage.isEmpty())
        return makeTableReady() || m_locked;
    db.close();
    db = QSqlDatabase();
    m_connection.remove();
    return openFileReadOnly(QStringLiteral("the file is damaged: %1").arg(damage));
}

bool MemberStore::openFileReadOnly(const QString& reason)
{
    QSqlDatabase db = m_connection.add(m_address);
    NamedConnection::readAsItLies(db, m_address.path);
    if (!db.open())
        return fail(QStringLiteral("cannot open"), db.lastError());
    m_readOnlyReason = reason;
    m_ready = tableExists().value_or(false);
    // Without a readable table an ordinary opening fails, while openForReading() accepts the file
    // as not ready.
    if (!m_ready && !m_readingOnly)
        return fail(QStringLiteral("cannot read table sms_1"), reason);
    return true;
}

bool MemberStore::openServer()
{
    // The connection must be added before reconnect() takes it, and the copy's writer must exist
    // by then, because the loadAll() inside hands it the list.
    m_connection.add(m_address);
    m_copy = MemberCopy::ofServer(m_address);
    m_copyWriter = std::make_unique<MemberCopyWriter>(m_copy);
    // A server that cannot be reached now does not keep the station from
    // starting: it works from the members it read last time and connects
    // when the server is back.
    if (!reconnect() && m_lastRead.isEmpty())
        m_lastRead = m_copy.load().value_or(QVector<StoredMember>{});
    return true;
}

// Opens the server connection afresh, prepares the table and reads the whole list. True means the
// server was still there after the reading.
bool MemberStore::reconnect()
{
    QSqlDatabase db = m_connection.database();
    db.close();
    m_ready = false;
    if (!db.open()) {
        goAway(QStringLiteral("cannot reach the server"), db.lastError().text());
        return false;
    }
    // Cleared before the reading, because failQuery() checks for a lost server only while m_away
    // is false.
    m_away = false;
    if (!makeTableReady()) {
        goAway(QStringLiteral("cannot prepare table sms_1"), m_lastError);
        return false;
    }
    loadAll(); // what alarms are answered from should the server go again
    return !m_away;
}

// While away it answers false without asking: only reconnect() ends that state. A file always
// answers true.
bool MemberStore::ping()
{
    if (!m_address.isServer())
        return true;
    if (m_away)
        return false;
    QSqlQuery query(m_connection.database());
    if (query.exec(QStringLiteral("SELECT 1")))
        return true;
    goAway(QStringLiteral("the server does not answer"), query.lastError().text());
    return false;
}

// Closes the connection but leaves it registered, so that reconnect() can open it again.
// m_lastRead is kept for answering meanwhile.
void MemberStore::goAway(const QString& what, const QString& reason)
{
    m_away = true;
    m_ready = false;
    fail(what, reason);
    m_connection.database().close();
}

// The number has a meaning only beside an earlier one from the same connection; a change between
// the two tells of another connection's commit.
std::optional<qint64> MemberStore::dataVersion()
{
    if (m_address.isServer())
        return std::nullopt;
    QSqlQuery query(m_connection.database());
    if (!query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

void MemberStore::close()
{
    m_ready = false;
    m_changeLog = false;
    m_changesSeen.reset();
    m_copyWriter.reset(); // waits for a copy being written
    m_copy = MemberCopy();
    m_connection.remove();
}

std::optional<qint64> MemberStore::count()
{
    QSqlQuery query(m_connection.database());
    if (!makeTableReady() || !query.exec(QStringLiteral("SELECT count(*) FROM sms_1")) || !query.next()) {
        // With the table ready, the query itself failed. Otherwise an error already noted is kept,
        // and the general text is used only when there is none.
        if (m_ready)
            failQuery(QStringLiteral("cannot read table sms_1"), query.lastError());
        else if (m_lastError.isEmpty())
            fail(QStringLiteral("no table sms_1"), QStringLiteral("not a member database"));
        return std::nullopt;
    }
    return query.value(0).toLongLong();
}

// On failure m_lastRead and m_changesSeen stay as they were. putRows() searches m_lastRead by
// halves, so the statement has to give the rows in ascending rowId.
std::optional<QVector<StoredMember>> MemberStore::loadAll()
{
    // The log's number first: a change made during the reading is read again.
    const std::optional<qint64> changesSeen = newestChange();
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(true);
    if (!makeTableReady() || !query.exec(sql().all)) {
        if (m_ready)
            failQuery(QStringLiteral("cannot read table sms_1"), query.lastError());
        return std::nullopt;
    }
    QVector<StoredMember> rows;
    while (query.next())
        rows.append(storedMemberFrom(query));
    // If the log stood at 40 before the reading and change 41 came during it, 40 is kept and 41 is
    // reported next time.
    m_changesSeen = changesSeen;
    // An unchanged list is not written again. Only a server has a copy's writer.
    if (m_copyWriter && rows != m_lastRead)
        m_copyWriter->saveLater(rows);
    m_lastRead = rows;
    return rows;
}

std::optional<qint64> MemberStore::newestChange()
{
    if (!m_changeLog)
        return std::nullopt;
    QSqlQuery query(m_connection.database());
    if (!query.exec(FileChangeLogSql::statements().newest) || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

// Returns the rows to read again, or an empty set when the members are unchanged. No value means
// that the rows cannot be named and the caller must read the whole list.
std::optional<QSet<qint64>> MemberStore::rowsChangedElsewhere()
{
    if (!m_changeLog || !m_changesSeen)
        return std::nullopt;
    const FileChangeLogSql& log = FileChangeLogSql::statements();
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(true);
    query.prepare(log.since);
    query.addBindValue(*m_changesSeen);
    if (!changeLogThere() || !query.exec()) {
        // Another program took the log or its triggers away (with the table
        // it rebuilt, say): made again, and every row read.
        ensureChangeLog();
        return std::nullopt;
    }
    QSet<qint64> rows;
    // The log comes oldest first, so the last number is the highest. After 40, the entries 41 for
    // row 7, 42 for row 7 and 43 for row 9 give the rows 7 and 9, three changes and latest 43.
    qint64 latest = *m_changesSeen;
    int changes = 0;
    while (query.next()) {
        latest = query.value(0).toLongLong();
        rows.insert(query.value(1).toLongLong());
        ++changes;
    }
    query.finish();
    // Changes are counted, not rows: 201 changes of one row also ask for a full reading.
    // m_changesSeen does not move here; loadAll() sets it.
    if (changes > MemberSql::kMostRowsNamed || (changes == 0 && !tableHoldsLastRead()))
        return std::nullopt;
    if (changes == 0)
        return rows;
    m_changesSeen = latest;
    // What is read is forgotten, when the file lets it be now; else later.
    QSqlQuery forget(m_connection.database());
    // With no waiting time the delete gives up at once if another program holds the file. A
    // failure does no harm, since m_changesSeen is already past these entries.
    forget.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    forget.prepare(log.forgetUpTo);
    forget.addBindValue(latest);
    forget.exec();
    // The setting belongs to the connection, which the reads and writes share, so the usual
    // waiting time is put back.
    forget.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs));
    return rows;
}

// Compares the number of rows and the highest rowid, not the values. If the rows 1, 2 and 5 were
// renumbered 1, 2 and 3, the count still fits but 3 is not 5. An empty table gives 0 and 0, like
// an empty list.
bool MemberStore::tableHoldsLastRead()
{
    // Rows that another program gave new rowids without a trigger firing.
    QSqlQuery query(m_connection.database());
    if (!query.exec(QStringLiteral("SELECT count(*), COALESCE(max(rowid), 0) FROM sms_1")) || !query.next())
        return false;
    const qint64 lastRowId = m_lastRead.isEmpty() ? 0 : m_lastRead.constLast().rowId;
    return query.value(0).toLongLong() == m_lastRead.size() && query.value(1).toLongLong() == lastRowId;
}

MemberStore::OwnWrites MemberStore::takeOwnWrites()
{
    // Leaves an empty record behind, so each write is handed over once.
    return std::exchange(m_ownWrites, OwnWrites{});
}

// Brings m_lastRead up to date for rowIds, where found holds those that still exist, in ascending
// rowId. With 4 and 7 in memory, 4, 7 and 9 asked for and 4 and 9 found, 7 is removed, 9 is
// inserted at index 1, and 4 is replaced only if its record differs.
void MemberStore::putRows(const QVector<qint64>& rowIds, const QVector<StoredMember>& found)
{
    const auto byRowId = [](const StoredMember& row, qint64 rowId) { return row.rowId < rowId; };
    QVector<StoredMember> changed;
    QVector<qint64> gone;
    for (const qint64 rowId : rowIds) {
        const auto there = std::lower_bound(found.cbegin(), found.cend(), rowId, byRowId);
        const bool isThere = there != found.cend() && there->rowId == rowId;
        // Searched anew for each row, because inserting and removing move the later ones.
        // Inserting at the place found keeps the list in order.
        const auto at = std::lower_bound(m_lastRead.cbegin(), m_lastRead.cend(), rowId, byRowId);
        const int index = int(at - m_lastRead.cbegin());
        const bool known = at != m_lastRead.cend() && at->rowId == rowId;
        if (isThere && known && at->record == there->record)
            continue;
        if (isThere) {
            changed.append(*there);
            if (known)
                m_lastRead[index] = *there;
            else
                m_lastRead.insert(index, *there);
        } else if (known) {
            gone.append(rowId);
            m_lastRead.remove(index);
        }
    }
    if (m_copyWriter && (!changed.isEmpty() || !gone.isEmpty()))
        m_copyWriter->changeLater(changed, gone);
}

// 1200 identities take three statements, of 500, 500 and 200. Rows that are gone are simply absent
// from the result, and one failed slice gives up the whole reading. The slices follow the order of
// rowIds, so these must ascend if the result is to be searched as putRows() does.
std::optional<QVector<StoredMember>> MemberStore::readRows(const QVector<qint64>& rowIds)
{
    // In slices, each one statement: the numbers are the rows' own, never text.
    constexpr int kSlice = 500;
    QVector<StoredMember> rows;
    for (int from = 0; from < rowIds.size(); from += kSlice) {
        QStringList ids;
        for (int i = from; i < std::min<int>(rowIds.size(), from + kSlice); ++i)
            ids.append(QString::number(rowIds[i]));
        QSqlQuery query(m_connection.database());
        query.setForwardOnly(true);
        if (!makeTableReady() || !query.exec(sql().some.arg(ids.join(QLatin1Char(','))))) {
            if (m_ready)
                failQuery(QStringLiteral("cannot read table sms_1"), query.lastError());
            return std::nullopt;
        }
        while (query.next())
            rows.append(storedMemberFrom(query));
    }
    return rows;
}

QString MemberStore::roomSearchSql(const DatabaseAddress& address)
{
    return MemberSql::of(address.isServer()).room;
}

const MemberSql& MemberStore::sql() const
{
    return MemberSql::of(m_address.isServer());
}

// True means that the caller must stop. It is asked before each write, and also makes the table
// ready for it.
bool MemberStore::refuseWhileAway(const QString& what)
{
    if (!m_away && makeTableReady())
        return false;
    if (m_away)
        fail(what, QStringLiteral("the server cannot be reached"));
    return true;
}

std::optional<qint64> MemberStore::insert(const MemberRecord& record)
{
    const QString what = QStringLiteral("the record was not stored");
    if (refuseWhileAway(what))
        return std::nullopt;
    QSqlQuery query(m_connection.database());
    query.prepare(sql().insert);
    bindRecord(query, record);
    if (!query.exec()) {
        failQuery(what, query.lastError());
        return std::nullopt;
    }
    // SQLite's driver knows the new rowid; on a server the insert statement itself must return it
    // as a row.
    std::optional<qint64> rowId;
    if (!m_address.isServer())
        rowId = query.lastInsertId().toLongLong();
    else if (query.next())
        rowId = query.value(0).toLongLong();
    if (rowId)
        noteWritten(*rowId);
    else
        m_ownWrites.all = true; // stored, but where is not known: everything is read again
    return rowId;
}

// One transaction holds all the records: if number 150 fails, none is stored, though progress has
// already reported 100.
bool MemberStore::insertAll(const QVector<MemberRecord>& records,
                            const std::function<void(int stored)>& progress)
{
    constexpr int kProgressEvery = 100;
    const QString what = QStringLiteral("the records were not stored");
    if (refuseWhileAway(what))
        return false;
    QSqlDatabase db = m_connection.database();
    if (!db.transaction())
        return failQuery(what, db.lastError());
    QSqlQuery query(db);
    query.prepare(sql().insert);
    for (int i = 0; i < records.size(); ++i) {
        bindRecord(query, records[i]);
        if (!query.exec()) {
            const QSqlError error = query.lastError();
            db.rollback();
            return failQuery(what, error);
        }
        // For 250 records this reports 100 and 200; the end is told by the return value.
        if (progress && (i + 1) % kProgressEvery == 0)
            progress(i + 1);
    }
    if (!db.commit()) {
        // Taken before the rollback, which may replace the connection's last error.
        const QSqlError error = db.lastError();
        db.rollback();
        return failQuery(what, error);
    }
    // Set only after the commit. The new rows' identities are not collected, so the whole list has
    // to be read again.
    m_ownWrites.all = true;
    return true;
}

bool MemberStore::selectRow(QSqlQuery& query, qint64 rowId) const
{
    query.setForwardOnly(true);
    if (!query.prepare(sql().one))
        return false;
    query.addBindValue(rowId);
    return query.exec();
}

// Returns nothing both when the query fails and when the row is gone; only a failure sets
// m_lastError.
std::optional<StoredMember> MemberStore::read(qint64 rowId)
{
    QSqlQuery query(m_connection.database());
    if (!selectRow(query, rowId)) {
        failQuery(QStringLiteral("cannot read table sms_1"), query.lastError());
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    return storedMemberFrom(query);
}

// Stores the record only if the row still holds what was shown. The statement compares and writes
// in one step, so no other program's change can slip in between.
MemberStore::WriteResult MemberStore::update(qint64 rowId, const MemberRecord& shown,
                                             const MemberRecord& record)
{
    const QString what = QStringLiteral("the record was not stored");
    if (refuseWhileAway(what))
        return WriteResult::Failed;
    QSqlQuery query(m_connection.database());
    query.prepare(sql().update);
    bindRecord(query, record);
    // The values go in as the statement takes them: seven new fields, the row's identity, then the
    // seven fields shown.
    query.addBindValue(rowId);
    bindShown(query, shown);
    if (!query.exec()) {
        failQuery(what, query.lastError());
        return WriteResult::Failed;
    }
    noteWritten(rowId); // stored, or found changed elsewhere or gone: read it again either way
    if (query.numRowsAffected() == 1)
        return WriteResult::Stored;
    // Nothing matched: the row went, or it no longer holds what was shown.
    QSqlQuery check(m_connection.database());
    // This second look only finds the reason to report; nothing is written after it.
    if (!selectRow(check, rowId)) {
        failQuery(what, check.lastError());
        return WriteResult::Failed;
    }
    if (!check.next()) {
        fail(what, QStringLiteral("it is no longer in the table"));
        return WriteResult::Gone;
    }
    fail(what, QStringLiteral("it was changed elsewhere since it was shown"));
    return WriteResult::ChangedElsewhere;
}

// Unlike update(), it does not compare with what was shown, so another station's change to the row
// is replaced.
bool MemberStore::overwrite(qint64 rowId, const MemberRecord& record)
{
    const QString what = QStringLiteral("the record was not stored");
    if (refuseWhileAway(what))
        return false;
    QSqlQuery query(m_connection.database());
    query.prepare(sql().overwrite);
    bindRecord(query, record);
    query.addBindValue(rowId);
    if (!query.exec())
        return failQuery(what, query.lastError());
    // Noted before the count is checked, so that a row found gone is read again too.
    noteWritten(rowId);
    if (query.numRowsAffected() != 1)
        return fail(what, QStringLiteral("it is no longer in the table"));
    return true;
}

bool MemberStore::remove(qint64 rowId)
{
    const QString what = QStringLiteral("the record was not deleted");
    if (refuseWhileAway(what))
        return false;
    QSqlQuery query(m_connection.database());
    query.prepare(sql().remove);
    query.addBindValue(rowId);
    if (!query.exec())
        return failQuery(what, query.lastError());
    // Deleting a row that is already gone counts as done, since the number of rows affected is not
    // checked.
    noteWritten(rowId);
    return true;
}

bool MemberStore::failQuery(const QString& what, const QSqlError& error)
{
    fail(what, error);
    // A failed statement on a server may mean the server went: find out, so
    // that the next search answers from memory at once instead of waiting.
    if (m_address.isServer() && !m_away) {
        QSqlQuery query(m_connection.database());
        if (!query.exec(QStringLiteral("SELECT 1")))
            goAway(what, error.text());
    }
    return false;
}

// Sets m_locked anew for each database error, and openFile() relies on it to tell a lock from a
// real failure. The overload with a plain text leaves it alone.
bool MemberStore::fail(const QString& what, const QSqlError& error)
{
    m_locked = !m_address.isServer() && isLockError(error);
    return fail(what, error.text());
}

bool MemberStore::fail(const QString& what, const QString& reason)
{
    // All three texts go in with one arg() call, so a percent sign inside a reason is not taken
    // for a marker.
    m_lastError = QStringLiteral("%1: %2 (%3)").arg(m_address.display(), what, reason);
    return false;
}
