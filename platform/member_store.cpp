/*
 * Reads and writes member rows over a named Qt SQLite connection that each method looks up again
 * by name. open() checks the file, opens it and calls prepare(), which finds or creates the table
 * and then tries to add the room index and the write-ahead log. Reads go through prepare() again,
 * so a store that met a lock at opening can become ready later; the write methods do not, so they
 * need a ready store. Failures pass through fail(), which keeps the text for lastError(), and for
 * SQL errors also the lock state.
 */
#include "platform/member_store.h"

#include "platform/room_key.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const QString kCreateTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS sms_1 ("
    "\"id room\" TEXT, \"name\" TEXT, \"sername\" TEXT, \"phone1\" TEXT, "
    "\"phone2\" TEXT, \"phone3\" TEXT, \"data sms\" TEXT)");
const QString kTableExists =
    QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sms_1'");
// rowOf() reads these columns by position, with rowid at 0, so a change of order here has to be
// made there too. It must also stay above the statements built from it, since constants in a file
// are initialised from top to bottom.
const QString kColumns = QStringLiteral(
    "rowid, \"id room\", \"name\", \"sername\", \"phone1\", \"phone2\", \"phone3\", \"data sms\"");
const QString kSelectAll = QStringLiteral("SELECT %1 FROM sms_1 ORDER BY rowid").arg(kColumns);
const QString kInsert = QStringLiteral(
    "INSERT INTO sms_1 (\"id room\", \"name\", \"sername\", \"phone1\", \"phone2\", \"phone3\", "
    "\"data sms\") VALUES (?, ?, ?, ?, ?, ?, ?)");
const QString kUpdate = QStringLiteral(
    "UPDATE sms_1 SET \"id room\" = ?, \"name\" = ?, \"sername\" = ?, \"phone1\" = ?, "
    "\"phone2\" = ?, \"phone3\" = ?, \"data sms\" = ? WHERE rowid = ?");
const QString kDelete = QStringLiteral("DELETE FROM sms_1 WHERE rowid = ?");

// RoomKey::of in SQL: digits without their leading zeros, any other text as
// it is. The index and the search use the very same expression, so that
// SQLite answers the search from the index.
const QString kRoomKey = QStringLiteral(
    "(CASE WHEN \"id room\" <> '' AND \"id room\" NOT GLOB '*[^0-9]*' "
    "THEN (CASE WHEN ltrim(\"id room\", '0') = '' THEN '0' ELSE ltrim(\"id room\", '0') END) "
    "ELSE \"id room\" END)");
// The outer parentheses of kRoomKey serve as the index's column list here and as plain grouping in
// kFindRoom. A room stored as "007" is indexed as "7", and "000" as "0".
const QString kCreateRoomIndex =
    QStringLiteral("CREATE INDEX IF NOT EXISTS sms_1_room_key ON sms_1 %1").arg(kRoomKey);
const QString kFindRoom =
    QStringLiteral("SELECT %1 FROM sms_1 WHERE %2 = ? AND \"id room\" <> '' ORDER BY rowid LIMIT 1")
        .arg(kColumns, kRoomKey);

// The length is given because the 16th byte is a zero: without it the array would end after 15
// characters and the comparison would miss that byte.
const QByteArray kSqliteHeader("SQLite format 3\0", 16);

QAtomicInt connectionCounter;

// Tells whether the file has content that does not begin with the SQLite header. A file shorter
// than 16 bytes gives a short read, which differs from the header and so counts as another file.
bool looksLikeOtherFile(const QString& path)
{
    QFile file(path);
    // SQLite makes a new database out of a missing or empty file, so neither is refused.
    if (!file.exists() || file.size() == 0)
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return false; // the driver will report why it cannot be opened
    return file.read(kSqliteHeader.size()) != kSqliteHeader;
}

// SQLITE_BUSY and SQLITE_LOCKED, with their extended codes.
bool isLockError(const QSqlError& error)
{
    // The low byte of an extended code is its primary code: 261 is 256 + 5, so it counts as busy.
    // A code that is not a number becomes 0, which is no lock.
    const int code = error.nativeErrorCode().toInt();
    return (code & 0xFF) == 5 || (code & 0xFF) == 6;
}

// Binds by position, so field(i) must follow the column order of kInsert and kUpdate. The row id
// of an update is the eighth value and has to be bound after this call.
void bindRecord(QSqlQuery& query, const MemberRecord& r)
{
    for (int i = 0; i < MemberRecord::kFieldCount; ++i)
        query.addBindValue(r.field(i));
}

// The query must stand on a row selected with kColumns. A NULL column becomes an empty string.
StoredMember rowOf(const QSqlQuery& query)
{
    StoredMember row;
    row.rowId = query.value(0).toLongLong();
    MemberRecord& r = row.record;
    r.room = query.value(1).toString();
    r.name = query.value(2).toString();
    r.surname = query.value(3).toString();
    r.phone1 = query.value(4).toString();
    r.phone2 = query.value(5).toString();
    r.phone3 = query.value(6).toString();
    r.message = query.value(7).toString();
    return row;
}

} // namespace

// The counter gives each store a connection name of its own, "members-0", then "members-1", so two
// stores never replace each other's connection.
MemberStore::MemberStore()
    : m_connectionName(QStringLiteral("members-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

MemberStore::~MemberStore() { close(); }

// Both file checks come before the driver is touched, because opening would create a missing file.
// Calling this on an open store closes the earlier connection first.
bool MemberStore::open(const QString& path)
{
    close();
    m_path = path;
    // A refusal by the checks below does not set the lock flag, so a lock met on an earlier file
    // has to be cleared here.
    m_locked = false;
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("cannot create the folder"), info.absolutePath());
    if (looksLikeOtherFile(path))
        return fail(QStringLiteral("not a SQLite database"), QStringLiteral("file left untouched"));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    // The driver reads its options while opening, so the timeout must be set before open().
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open())
        return fail(QStringLiteral("cannot open"), db.lastError());
    // A lock met in prepare() still counts as opened, and the connection stays for a later try.
    // Any other failure there returns false.
    return prepare() || m_locked;
}

// May be called at any time, also twice or before open(): without a registered connection only the
// ready flag is reset.
void MemberStore::close()
{
    m_ready = false;
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    // The handle is a temporary, gone before removeDatabase(), which wants no handle of the
    // connection left in use. The false keeps the lookup from opening a closed connection just to
    // close it.
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// Once the table was found, further calls cost nothing until close() resets the flag; after a
// failure each call tries again.
bool MemberStore::prepare()
{
    if (!m_ready)
        m_ready = ensureTable();
    return m_ready;
}

// Three outcomes: true or false when the file could be read, and no value when it could not, with
// the error already recorded. ensureTable() must not take the last for a missing table.
std::optional<bool> MemberStore::tableExists()
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    if (!query.exec(kTableExists)) {
        fail(QStringLiteral("cannot read the database"), query.lastError());
        return std::nullopt;
    }
    return query.next();
}

bool MemberStore::ensureTable()
{
    // A table that is there is used as it is: nothing is written at start, so
    // that a lock held by another program costs no more than the read.
    const auto exists = tableExists();
    if (!exists)
        return false;
    if (!*exists) {
        QSqlQuery query(QSqlDatabase::database(m_connectionName));
        // IF NOT EXISTS covers another program creating the table between the check and this
        // statement.
        if (!query.exec(kCreateTable))
            return fail(QStringLiteral("cannot create table sms_1"), query.lastError());
    }
    // Neither step reports a failure, so the store becomes ready even if both are refused.
    ensureRoomIndex();
    useWriteAheadLog();
    m_locked = false;
    return true;
}

void MemberStore::useWriteAheadLog()
{
    // With a write-ahead log, readers never stop writers: the history window
    // reads page by page and leaves its reading open meanwhile, and the member
    // panel must still be able to save. It stays the file's mode once set; a
    // file that cannot take it now (locked, read-only) is used as it is.
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    query.exec(QStringLiteral("PRAGMA journal_mode"));
    if (query.next() && query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        return;
    // The switch may meet a lock, and with no timeout it gives up at once instead of holding up
    // the start. The next but one statement restores the normal wait, which later writes on this
    // connection rely on.
    query.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs));
}

void MemberStore::ensureRoomIndex()
{
    // The index only speeds the search up: a file that cannot take it now
    // (locked, read-only) is searched without it.
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    query.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND "
                              "name = 'sms_1_room_key'"));
    if (query.next())
        return;
    // Building the index needs a write lock, so the wait is switched off for this one statement
    // and must be put back afterwards.
    query.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    query.exec(kCreateRoomIndex);
    query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs));
}

std::optional<QVector<StoredMember>> MemberStore::loadAll()
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    query.setForwardOnly(true);
    if (!prepare() || !query.exec(kSelectAll)) {
        // If prepare() failed, the error is already recorded, and this query never ran and has
        // none to give.
        if (m_ready)
            fail(QStringLiteral("cannot read table sms_1"), query.lastError());
        return std::nullopt;
    }
    QVector<StoredMember> rows;
    while (query.next())
        rows.append(rowOf(query));
    // Kept for findInMemory(). A read that fails to start leaves the earlier rows in place, and
    // the write methods do not change them, so they may lag behind the file until the next
    // loadAll().
    m_lastRead = rows;
    return rows;
}

MemberStore::Lookup MemberStore::findRoom(const QString& room)
{
    Lookup lookup;
    // An empty room matches nobody; kFindRoom leaves out rows with an empty room as well.
    if (room.isEmpty())
        return lookup;
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    query.setForwardOnly(true);
    if (prepare() && query.prepare(kFindRoom)) {
        // The value must be reduced just as kRoomKey reduces the column: a search for "007" binds
        // "7" and finds a row stored as "07".
        query.addBindValue(RoomKey::of(room));
        if (query.exec()) {
            // No row is a valid answer from the file: member stays empty, fromMemory stays false,
            // and the rows in memory are not asked.
            if (query.next())
                lookup.member = rowOf(query);
            return lookup;
        }
    }
    if (m_ready)
        fail(QStringLiteral("cannot search table sms_1"), query.lastError());
    lookup.member = findInMemory(room);
    lookup.fromMemory = true;
    return lookup;
}

// Takes the first match, as the SQL search does, since loadAll() left the rows in rowid order.
std::optional<StoredMember> MemberStore::findInMemory(const QString& room) const
{
    for (const StoredMember& row : m_lastRead) {
        if (RoomKey::same(row.record.room, room))
            return row;
    }
    return std::nullopt;
}

std::optional<qint64> MemberStore::insert(const MemberRecord& record)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    query.prepare(kInsert);
    bindRecord(query, record);
    if (!query.exec()) {
        fail(QStringLiteral("the record was not stored"), query.lastError());
        return std::nullopt;
    }
    return query.lastInsertId().toLongLong();
}

// An empty list commits an empty transaction and returns true.
bool MemberStore::insertAll(const QVector<MemberRecord>& records,
                            const std::function<void(int stored)>& progress)
{
    constexpr int kProgressEvery = 100;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    if (!db.transaction())
        return fail(QStringLiteral("the records were not stored"), db.lastError());
    QSqlQuery query(db);
    // Prepared once for all records; each exec() makes the next binding start at the first
    // placeholder again.
    query.prepare(kInsert);
    for (int i = 0; i < records.size(); ++i) {
        bindRecord(query, records[i]);
        if (!query.exec()) {
            fail(QStringLiteral("the records were not stored"), query.lastError());
            db.rollback();
            return false;
        }
        // With 250 records progress hears 100 and 200, but not 250. These rows are still
        // uncommitted and vanish if a later one fails.
        if (progress && (i + 1) % kProgressEvery == 0)
            progress(i + 1);
    }
    if (!db.commit()) {
        fail(QStringLiteral("the records were not stored"), db.lastError());
        // A commit refused because of a lock leaves the transaction open, so it is ended here;
        // otherwise the next transaction() on this connection would fail.
        db.rollback();
        return false;
    }
    return true;
}

bool MemberStore::update(qint64 rowId, const MemberRecord& record)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    query.prepare(kUpdate);
    bindRecord(query, record);
    query.addBindValue(rowId);
    if (!query.exec())
        return fail(QStringLiteral("the record was not stored"), query.lastError());
    // SQLite counts the rows matched, even if their values stay the same, so saving an unchanged
    // record gives 1 and 0 means that the row is gone.
    if (query.numRowsAffected() != 1)
        return fail(QStringLiteral("the record was not stored"),
                    QStringLiteral("it is no longer in the table"));
    return true;
}

// Unlike update(), a row that is already gone counts as success.
bool MemberStore::remove(qint64 rowId)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    query.prepare(kDelete);
    query.addBindValue(rowId);
    if (!query.exec())
        return fail(QStringLiteral("the record was not deleted"), query.lastError());
    return true;
}

// Each SQL error sets the lock flag anew, so a failure of another kind clears it. The result is
// always false, so that callers can return it directly.
bool MemberStore::fail(const QString& what, const QSqlError& error)
{
    m_locked = isLockError(error);
    return fail(what, error.text());
}

bool MemberStore::fail(const QString& what, const QString& reason)
{
    // All three parts are filled in at once, so a path that itself contains "%2" is left as it is.
    m_lastError = QStringLiteral("%1: %2 (%3)").arg(m_path, what, reason);
    return false;
}
