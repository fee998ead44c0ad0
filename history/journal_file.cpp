#include "history/journal_file.h"

#include "database/private_files.h"
#include "history/journal_sql.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <sqlite3.h>
#include <sys/stat.h>

using JournalSql::run;

namespace {

QAtomicInt connectionCounter;
QAtomicInteger<quint64> threadCounter;

// A number of this thread's own, never given to another, where a thread
// id may be given again once its thread has ended.
quint64 thisThreadsNumber()
{
    thread_local const quint64 number = threadCounter.fetchAndAddRelaxed(1);
    return number;
}

std::optional<std::pair<quint64, quint64>> fileIdOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return std::pair<quint64, quint64>(status.st_dev, status.st_ino);
}

} // namespace

JournalFile::JournalFile()
    : m_connectionName(QStringLiteral("journal-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

JournalFile::~JournalFile()
{
    QStringList names;
    {
        QMutexLocker lock(&m_mutex);
        names = m_connections.keys();
    }
    // Each connection closes with its removal; its thread may be gone.
    for (const QString& name : names)
        QSqlDatabase::removeDatabase(name);
}

QString JournalFile::lastError() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastError;
}

void JournalFile::setError(const QString& error)
{
    QMutexLocker lock(&m_mutex);
    m_lastError = error;
}

QString JournalFile::failing() const
{
    QMutexLocker lock(&m_mutex);
    return m_failing;
}

QString JournalFile::remade() const
{
    QMutexLocker lock(&m_mutex);
    return m_remade;
}

QString JournalFile::thisThreadsConnectionName() const
{
    return QStringLiteral("%1-%2").arg(m_connectionName).arg(thisThreadsNumber());
}

QSqlDatabase JournalFile::connection()
{
    const QString name = thisThreadsConnectionName();
    if (QSqlDatabase::contains(name)) {
        {
            QMutexLocker lock(&m_mutex);
            if (m_connections.value(name).generation == m_generation.loadRelaxed())
                return QSqlDatabase::database(name, false);
        }
        // The file was made again since (remakeIfGone): this one is the old file's.
        closeThisThreadsConnection();
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(m_path);
    // Another thread's commit takes a few milliseconds at most.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (db.open()) {
        QSqlQuery query(db);
        // A commit is on the disk when it returns: a power cut loses nothing committed.
        query.exec(QStringLiteral("PRAGMA synchronous = FULL"));
        // No commit copies the log into the file on its way (that syncs the
        // file too): checkpoint() does, off the alarm path.
        query.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    }
    const QVariant handle = db.driver()->handle();
    QMutexLocker lock(&m_mutex);
    m_connections.insert(name, {m_generation.loadRelaxed(),
                                handle.isValid() ? *static_cast<sqlite3* const*>(handle.data()) : nullptr});
    return db;
}

void JournalFile::closeThisThreadsConnection()
{
    const QString name = thisThreadsConnectionName();
    {
        QMutexLocker lock(&m_mutex);
        m_connections.remove(name);
    }
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

bool JournalFile::open(const QString& path, const Preparation& prepare)
{
    m_path = path;
    m_prepare = prepare;
    PrivateFiles::prepareFile(path); // the driver says why, when it cannot
    QString damage;
    m_open = openFile(&damage);
    if (!m_open && !damage.isEmpty()) {
        // What cannot be read cannot be resumed: set aside for a person to
        // look at, and a new file keeps what the station reads from now.
        const QString aside = QStringLiteral("%1.damaged-%2")
                                  .arg(path, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        closeThisThreadsConnection();
        bool moved = QFile::rename(path, aside);
        for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            if (QFile::exists(path + suffix))
                moved = QFile::rename(path + suffix, aside + suffix) && moved;
        }
        if (moved) {
            PrivateFiles::prepareFile(path);
            m_open = openFile(nullptr);
            if (m_open)
                m_setAside = {aside, damage};
        }
    }
    if (m_open) {
        m_fileId = fileIdOf(path);
    } else {
        // Said until the station stops: nothing it reads survives a stop.
        QMutexLocker lock(&m_mutex);
        m_failing = QStringLiteral("%1: %2").arg(path, m_lastError.isEmpty() ? QStringLiteral("?") : m_lastError);
    }
    return m_open;
}

bool JournalFile::openFile(QString* damage)
{
    QSqlDatabase db = connection();
    QSqlQuery query(db);
    bool open = db.isOpen() && query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    // A file that is no database, or one whose pages are broken.
    const auto damaged = [](const QSqlError& error) {
        return error.nativeErrorCode() == QLatin1String("26") || error.nativeErrorCode() == QLatin1String("11");
    };
    if (open && query.exec(QStringLiteral("PRAGMA quick_check")) && query.next() &&
        query.value(0).toString() != QLatin1String("ok")) {
        setError(query.value(0).toString());
        if (damage)
            *damage = query.value(0).toString();
        return false;
    }
    query.finish();
    open = open && query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS meta (name TEXT PRIMARY KEY, value TEXT)"));
    open = open && (!m_prepare || m_prepare(db, query));
    if (open && run(query, QStringLiteral("SELECT value FROM meta WHERE name = 'id'")) && query.next()) {
        m_id = query.value(0).toString();
    } else if (open) {
        m_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        open = run(query, QStringLiteral("INSERT INTO meta (name, value) VALUES ('id', ?)"), {m_id});
    }
    if (open)
        return true;
    const QSqlError error = query.lastError().isValid() ? query.lastError() : db.lastError();
    setError(error.text());
    if (damage && damaged(error))
        *damage = error.text();
    return false;
}

// The file at the journal's path is no longer the one the station writes
// (deleted, or replaced by another): whatever the station commits from now
// on would be lost at a kill. The file is made again from what the open
// connection still reads, a replacement set aside, and every commit goes to
// the new file. Called under the write mutex.
bool JournalFile::remakeIfGone()
{
    if (fileIdOf(m_path) == m_fileId)
        return true;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString made = m_path + QStringLiteral(".remaking");
    QFile::remove(made);
    QSqlQuery copy(connection());
    copy.prepare(QStringLiteral("VACUUM INTO ?"));
    copy.addBindValue(made);
    if (!copy.exec()) {
        setError(copy.lastError().text());
        return false; // the old file keeps the commits, and this is tried again at the next
    }
    copy.finish();
    const bool replaced = QFile::exists(m_path);
    const QString aside = m_path + (replaced ? QStringLiteral(".replaced-") : QStringLiteral(".deleted-")) + stamp;
    if (replaced)
        QFile::rename(m_path, aside);
    // The old file's log would be the new file's: it goes aside too, and no
    // connection to the old file removes the log by its name when it closes.
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFile::exists(m_path + suffix))
            QFile::rename(m_path + suffix, aside + suffix);
    }
    {
        QMutexLocker lock(&m_mutex);
        int keepLog = 1;
        for (const Connection& connection : std::as_const(m_connections)) {
            if (connection.handle)
                sqlite3_file_control(connection.handle, "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);
        }
    }
    if (!QFile::rename(made, m_path)) {
        setError(QStringLiteral("the journal could not be made again at %1").arg(m_path));
        return false;
    }
    PrivateFiles::prepareFile(m_path);
    m_generation.fetchAndAddRelaxed(1);
    if (!openFile(nullptr))
        return false;
    m_fileId = fileIdOf(m_path);
    QMutexLocker lock(&m_mutex);
    m_remade = replaced ? QStringLiteral("%1 (%2)").arg(stamp, aside) : stamp;
    return true;
}

bool JournalFile::commit(const std::function<bool(QSqlQuery&)>& fill, bool durable)
{
    if (!m_open)
        return false;
    // This process's writers take turns here, each woken the moment the
    // other is done; SQLite's own wait for the file's lock polls in sleeps
    // of up to 100 ms, which the alarm path cannot afford.
    QMutexLocker writing(&m_writeMutex);
    remakeIfGone();
    QSqlDatabase db = connection();
    QSqlQuery query(db);
    // WAL with NORMAL still keeps the commit through a crash of the program.
    query.exec(durable ? QStringLiteral("PRAGMA synchronous = FULL") : QStringLiteral("PRAGMA synchronous = NORMAL"));
    const auto fail = [&] {
        const QString error = query.lastError().text();
        setError(error);
        QMutexLocker lock(&m_mutex);
        m_failing = error.isEmpty() ? QStringLiteral("?") : error;
    };
    // Immediate: the write lock is taken first, so that two threads never
    // both read and then both wait to write.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        fail();
        return false;
    }
    if (fill(query) && query.exec(QStringLiteral("COMMIT"))) {
        QMutexLocker lock(&m_mutex);
        m_failing.clear();
        return true;
    }
    fail();
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return false;
}

void JournalFile::checkpoint()
{
    // Not at every call: the first commit after a checkpoint starts the log
    // afresh, which syncs its header once more.
    if (!m_open || QFileInfo(m_path + QStringLiteral("-wal")).size() < kCheckpointLogBytes)
        return;
    // Passive: copies what no reader still needs, and never waits for a writer.
    QSqlQuery(connection()).exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}
