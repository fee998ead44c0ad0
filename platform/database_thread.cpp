/*
 * Keeps the member store, the history store and the change watcher on a thread of their own and
 * lets other threads ask them with a time limit. Work goes to that thread through m_thread;
 * results come back as return values, as signals, or as the copies m_lastRead and m_state, which
 * m_mutex guards. When a room search takes too long, findRoom() answers from m_lastRead instead of
 * waiting. The three objects are created and deleted on the database thread.
 */
#include "platform/database_thread.h"

#include "platform/history_store.h"
#include "platform/member_changes.h"
#include "platform/room_key.h"

DatabaseThread::DatabaseThread(QObject* parent)
    : QObject(parent), m_thread(QStringLiteral("kestravo database"))
{
    // Created on the database thread, so that the objects belong to it. Each connection names a
    // receiver living there, which makes the slots run there too.
    m_thread.runAndWait([this] {
        m_store = new MemberStore;
        m_history = new HistoryStore;
        m_changes = new MemberChanges(*m_store);
        connect(m_changes, &MemberChanges::changed, m_changes, [this] { readMembersHere(); });
        connect(m_changes, &MemberChanges::reachabilityChanged, m_changes, [this] { publishState(); });
        connect(m_changes, &MemberChanges::serverAnswered, m_history, &HistoryStore::serverAnswered);
        connect(m_history, &HistoryStore::problemChanged, m_history, [this] { publishState(); });
    });
}

DatabaseThread::~DatabaseThread()
{
    if (!m_thread.isRunning())
        return; // held in a driver call at exit: the process ends around it
    // m_changes was built on *m_store and goes before it.
    m_thread.runAndWait([this] {
        delete m_changes;
        delete m_history;
        delete m_store;
    });
    m_thread.stop();
}

bool DatabaseThread::open(const QString& location, const QString& spoolPath, QString* error)
{
    return m_thread.runAndWait([&] {
        if (!m_store->open(location)) {
            if (error)
                *error = m_store->lastError();
            return false;
        }
        // Opened after the store, whose location it takes. Its result does not decide open():
        // trouble with the history shows in the state's historyProblem.
        m_history->open(m_store->location(), spoolPath);
        m_changes->setOwnWriter(m_history->connectionName());
        readMembersHere();
        return true;
    });
}

void DatabaseThread::start()
{
    m_thread.post([this] { m_changes->start(); });
}

bool DatabaseThread::stop(int limitMs)
{
    if (!m_thread.isRunning())
        return true;
    // The pointers are cleared because a refresh posted by afterMemberWork() tests m_store before
    // reading. When the deletion does not finish within the limit, the thread is left running and
    // the caller gets false.
    if (!m_thread.runWithin(limitMs, [this] {
            delete m_changes;
            delete m_history;
            delete m_store;
            m_changes = nullptr;
            m_history = nullptr;
            m_store = nullptr;
            return true;
        }))
        return false;
    return m_thread.stop(limitMs);
}

DatabaseThread::RoomAnswer DatabaseThread::findRoom(const QString& room)
{
    RoomAnswer answer;
    // One search at a time may be outstanding. The count falls only when the search itself has
    // run, so after a timeout later calls skip the wait and answer from memory at once, until the
    // database has caught up.
    if (m_searchesUnanswered.loadAcquire() == 0) {
        m_searchesUnanswered.ref();
        // room is captured by value, so the task does not depend on the caller's string.
        const auto found = m_thread.runWithin(m_searchDeadlineMs, [this, room] {
            const MemberStore::Lookup lookup = m_store->findRoom(room);
            m_searchesUnanswered.deref();
            RoomAnswer a{lookup.member, lookup.fromMemory,
                         lookup.fromMemory ? m_store->lastError() : QString()};
            publishState();
            return a;
        });
        if (found) {
            QMutexLocker lock(&m_mutex);
            if (m_state.slow) {
                m_state.slow = false;
                // Unlocked before the signal, because a directly connected slot may call state(),
                // which takes the same mutex.
                lock.unlock();
                Q_EMIT stateChanged();
            }
            return *found;
        }
        answer.problem = QStringLiteral("the database did not answer within %1 ms").arg(m_searchDeadlineMs);
    } else {
        answer.problem = QStringLiteral("the database has not yet answered an earlier search");
    }
    // The database is slow or stuck: the members last read answer at once.
    answer.fromLastRead = true;
    {
        // The lock covers both the search through m_lastRead and the slow flag; it ends with this
        // block, before the signal goes out.
        QMutexLocker lock(&m_mutex);
        for (const StoredMember& row : m_lastRead) {
            if (RoomKey::same(row.record.room, room)) {
                answer.member = row;
                break;
            }
        }
        m_state.slow = true;
    }
    Q_EMIT stateChanged();
    return answer;
}

QVector<StoredMember> DatabaseThread::lastRead() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastRead;
}

DatabaseState DatabaseThread::state() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

std::optional<QVector<StoredMember>> DatabaseThread::readMembers(int limitMs)
{
    // Two layers of optional: the outer is empty when the time ran out, the inner when the read
    // itself failed. The caller sees both as nothing.
    const auto read = m_thread.runWithin(limitMs, [this] { return readMembersHere(); });
    return read ? *read : std::nullopt;
}

std::optional<QVector<StoredMember>> DatabaseThread::readMembersHere()
{
    // Cleared before reading, so that a write finishing later can post a new refresh.
    m_refreshPosted = false;
    const auto rows = m_store->loadAll();
    {
        QMutexLocker lock(&m_mutex);
        // A failed read keeps the members read earlier; only when there are none does the store's
        // own copy stand in.
        if (rows)
            m_lastRead = *rows;
        else if (m_lastRead.isEmpty())
            m_lastRead = m_store->lastRead(); // the copy of a server's members
    }
    publishState();
    if (rows)
        Q_EMIT membersRead(*rows);
    return rows;
}

// Has to run on the database thread, since publishState() reads the stores directly. Several
// writes in a row share one posted refresh through m_refreshPosted.
void DatabaseThread::afterMemberWork()
{
    publishState();
    // A window's write changes what alarms are answered from when the
    // database is slow: read the members again once the write is done.
    if (m_refreshPosted)
        return;
    m_refreshPosted = true;
    m_thread.post([this] {
        if (m_refreshPosted && m_store)
            readMembersHere();
    });
}

void DatabaseThread::publishState()
{
    DatabaseState next;
    next.server = m_store->address().isServer();
    next.display = m_store->address().display();
    next.away = m_store->isAway();
    next.locked = m_store->isLocked();
    next.lastError = m_store->lastError();
    next.historyProblem = m_history->problem();
    next.historyPending = m_history->pendingCount();
    next.historyRefused = m_history->refusedCount();
    {
        QMutexLocker lock(&m_mutex);
        // Slowness is set and cleared by findRoom() alone; it is carried over here, or the new
        // state would reset it.
        next.slow = m_state.slow;
        if (next.server == m_state.server && next.display == m_state.display &&
            next.away == m_state.away && next.locked == m_state.locked &&
            next.lastError == m_state.lastError && next.historyProblem == m_state.historyProblem &&
            next.historyPending == m_state.historyPending &&
            next.historyRefused == m_state.historyRefused)
            return;
        // Reached only when something differs, so stateChanged() is not sent for an unchanged
        // state.
        m_state = next;
    }
    Q_EMIT stateChanged();
}
