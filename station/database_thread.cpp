#include "core/thread_share.h"
#include "station/database_thread.h"

#include "history/history_store.h"
#include "history/station_journal.h"
#include "members/database_watch.h"
#include "core/room_key.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStorageInfo>
#include <QSqlDatabase>
#include <algorithm>
#include <limits>
#include <QTimer>

// Each service is created on the thread that will use it, because Qt objects and their timers
// belong to the thread that made them. runAndWait makes sure they exist before the constructor
// returns. The clock starts first, since findRoom measures with it how long the search has been
// held.
DatabaseThread::DatabaseThread(QObject* parent)
    : QObject(parent), m_journal(std::make_unique<StationJournal>()), m_thread(QStringLiteral("kestravo database")),
      m_searchThread(QStringLiteral("kestravo room search"))
{
    m_clock.start();
    m_searchThread.runAndWait([this] { m_search = new RoomSearch; });
    m_thread.runAndWait([this] {
        // Reading 100,000 members or filtering the history never holds up
        // the alarm thread when the processors are busy.
        giveWayToOtherThreads(kNicenessSteps);
        m_store = new MemberStore;
        m_history = new HistoryStore;
        m_watch = new DatabaseWatch(*m_store);
        // The watch is also the context object of these connections, so the lambdas run on the
        // database thread and are disconnected when the watch is deleted.
        connect(m_watch, &DatabaseWatch::changed, m_watch, [this] { readMembersHere(); });
        connect(m_watch, &DatabaseWatch::rowsChanged, m_watch, [this](const QSet<qint64>& rowIds) {
            readRowsHere(rowIds);
        });
        connect(m_watch, &DatabaseWatch::fileChanged, m_watch, [this] {
            // No value means that it is not known which rows changed, so all are read. An empty
            // set means that there is nothing to read, and otherwise only the named rows are.
            const std::optional<QSet<qint64>> rows = m_store->rowsChangedElsewhere();
            if (!rows)
                readMembersHere();
            else if (!rows->isEmpty())
                readRowsHere(*rows);
        });
        // Makes up for a read that failed while the server was away. Being connected before the
        // history's slot for the same signal, it also runs before it.
        connect(m_watch, &DatabaseWatch::serverAnswered, m_watch, [this] {
            if (m_fullReadOwed)
                readMembersHere();
        });
        connect(m_watch, &DatabaseWatch::reachabilityChanged, m_watch, [this] { publishState(); });
        connect(m_watch, &DatabaseWatch::serverAnswered, m_history, &HistoryStore::serverAnswered);
        connect(m_history, &HistoryStore::problemChanged, m_history, [this] { publishState(); });
        connect(m_history, &HistoryStore::pendingChanged, m_history, [this] { publishState(); });
        // Both timers are children of the watch and are deleted with it on the right thread. The
        // settings timer is not started here; the first call of readDutySettingsHere does that.
        m_indexTimer = new QTimer(m_watch);
        m_indexTimer->setSingleShot(true);
        m_indexTimer->setInterval(kIndexDelayMs);
        connect(m_indexTimer, &QTimer::timeout, m_watch, [this] { indexLastRead(); });
        m_settingsTimer = new QTimer(m_watch);
        m_settingsTimer->setInterval(kSettingsReadMs);
        connect(m_settingsTimer, &QTimer::timeout, m_watch, [this] { readDutySettingsHere(); });
    });
}

// Waits without a limit. After a stop that succeeded, neither thread is running and this does
// nothing.
DatabaseThread::~DatabaseThread() { stop(-1); }

// Fails only when the member store cannot be opened; a journal that does not open is logged and
// the start goes on. The lambda may capture by reference because runAndWait holds the caller until
// it has finished.
bool DatabaseThread::open(const QString& location, const QString& journalPath, QString* error,
                          const QString& oldSpoolPath)
{
    const bool opened = m_thread.runAndWait([&] {
        // The journal first: an alarm is kept even when the members are not there.
        if (!journalPath.isEmpty() && !m_journal->isOpen() && !m_journal->open(journalPath, oldSpoolPath))
            qWarning("kestravo: cannot open the journal %s: %s", qPrintable(journalPath),
                     qPrintable(m_journal->lastError()));
        takeKeptDutySettings(); // until the database gives them
        if (!m_store->open(location)) {
            if (error)
                *error = m_store->lastError();
            return false;
        }
        // A read-only database still gets a history, opened as held with the reason.
        if (m_store->readOnlyReason().isEmpty())
            m_history->open(m_store->location(), m_journal.get());
        else
            m_history->openHeld(m_store->location(), m_journal.get(), m_store->readOnlyReason());
        m_watch->setOwnWriter(m_history->connectionName());
        // Fills the member list and publishes the first state before open returns. A failed read
        // here does not make open fail; it is owed and made up for later.
        readMembersHere();
        return true;
    });
    // The state already carries the read-only reason, because the read inside the call above
    // published it. The search gets its own address and connection, apart from the store's.
    if (opened)
        openRoomSearch(*DatabaseAddress::parse(location), !state().readOnlyReason.isEmpty());
    return opened;
}

void DatabaseThread::openRoomSearch(const DatabaseAddress& address, bool readOnly)
{
    // Connected at once, but not waited for: a server that does not answer
    // holds the search's thread, not the start.
    m_searchThread.post([this, address, readOnly] {
        m_search->setAddress(address);
        m_search->setReadOnly(readOnly);
        if (address.isServer() && state().away)
            return; // connected by the check below once the server is back
        onSearchThread([this] { return m_search->connect(); })();
    });
    if (!address.isServer())
        return;
    // Posted after the address was set, so the check finds it in place. The timer is created
    // inside the posted work so that its ticks run on the search thread. A database in a file has
    // returned above and gets no check.
    m_searchThread.post([this] {
        m_searchCheck = new QTimer;
        connect(m_searchCheck, &QTimer::timeout, m_searchCheck, onSearchThread([this] {
                    // Connected again only once the station's watch found the server.
                    const bool answers = !state().away && (m_search->ping() || m_search->connect());
                    if (answers)
                        noteSlow(false); // a search would answer in time again
                    return answers;
                }));
        m_searchCheck->start(kSearchPingMs);
    });
}

void DatabaseThread::start()
{
    m_thread.post([this] { m_watch->start(); });
}

void DatabaseThread::giveUpOutageClaim(const StationBeat& silent, const QString& own)
{
    m_thread.post([this, silent, own] {
        QString error;
        // The false keeps QSqlDatabase from opening a closed connection as a side effect of asking
        // for it.
        if (m_store->address().isServer())
            StationRoll::giveUp(QSqlDatabase::database(m_store->connectionName(), false), silent, own, &error);
    });
}

void DatabaseThread::beatOnServer(const StationBeat& own, bool mayTell, const QStringList& givenUp)
{
    m_thread.post([this, own, mayTell, givenUp] {
        if (!m_store->address().isServer())
            return;
        QString error;
        const std::optional<StationRoll::Round> round =
            StationRoll::beat(QSqlDatabase::database(m_store->connectionName(), false), own, m_silentSecs, mayTell,
                              givenUp, &error);
        if (!round)
            return; // the server is away: the others as last read stay
        {
            // The new list is stored before the signals go out, so a slot that calls
            // otherStations() sees this round. The lock ends before them, as a slot called
            // directly would otherwise wait for a mutex its own thread holds.
            QMutexLocker lock(&m_mutex);
            m_otherStations = round->others;
        }
        Q_EMIT stationsRead();
        for (const StationBeat& silent : round->silentToTell)
            Q_EMIT stationSilent(silent);
        for (const StationBeat& back : round->backToTell)
            Q_EMIT stationBack(back);
    });
}

void DatabaseThread::keepOpenAlarms(const QString& station, const QList<OpenAlarm>& open)
{
    m_thread.post([this, station, open] {
        if (!m_store->address().isServer())
            return;
        QString error;
        // A server away: the next change or beat keeps them all again.
        OpenAlarms::keep(QSqlDatabase::database(m_store->connectionName(), false), station, open, &error);
    });
}

void DatabaseThread::readOpenAlarms()
{
    m_thread.post([this] {
        if (!m_store->address().isServer())
            return;
        QString error;
        const auto open = OpenAlarms::readAll(QSqlDatabase::database(m_store->connectionName(), false), &error);
        if (!open)
            return; // as last read, with the time of that reading
        {
            QMutexLocker lock(&m_mutex);
            m_openAlarms = *open;
            m_openAlarmsReadAt = QDateTime::currentDateTime();
        }
        Q_EMIT openAlarmsRead();
    });
}

QList<OpenAlarm> DatabaseThread::openAlarms() const
{
    QMutexLocker lock(&m_mutex);
    return m_openAlarms;
}

QDateTime DatabaseThread::openAlarmsReadAt() const
{
    QMutexLocker lock(&m_mutex);
    return m_openAlarmsReadAt;
}

void DatabaseThread::takeOpenAlarm(const QString& alarmKey, const QString& desk)
{
    m_thread.post([this, alarmKey, desk] {
        QString error;
        const bool taken = m_store->address().isServer() &&
                           OpenAlarms::take(QSqlDatabase::database(m_store->connectionName(), false), alarmKey, desk,
                                            m_takeLeaseSecs, &error);
        Q_EMIT takeAnswered(alarmKey, taken, error);
    });
    readOpenAlarms();
}

QList<StationBeat> DatabaseThread::otherStations() const
{
    QMutexLocker lock(&m_mutex);
    return m_otherStations;
}

namespace {

// Destroys a thread's services on it and ends it; false when the thread is
// held past the time left.
template <typename Left, typename Destroy>
bool endThread(WorkerThread& thread, Left left, Destroy destroy)
{
    // A thread that has already ended counts as success, which lets stop be called again.
    if (!thread.isRunning())
        return true;
    // The objects are destroyed on their own thread, because a running timer cannot be stopped
    // from another. left() is asked again for the stop below, which so gets only the time that
    // remains.
    if (!thread.runWithin(left(), [destroy]() mutable {
            destroy();
            return true;
        }))
        return false;
    return thread.stop(left());
}

} // namespace

// With a limit of 5000 ms, a search thread that takes 1200 leaves 3800 for the database thread. If
// the search thread does not end in time, the && skips the database thread and the result is
// false.
bool DatabaseThread::stop(int limitMs)
{
    // One limit for both threads, none when negative: a thread held in a
    // driver call is left behind.
    const QDeadlineTimer deadline =
        limitMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(limitMs);
    auto left = [&deadline] {
        // remainingTime() is -1 for a deadline without end, and the max below would turn that into
        // no time at all.
        return deadline.isForever() ? std::numeric_limits<int>::max()
                                    : int(std::max<qint64>(0, deadline.remainingTime()));
    };
    return endThread(m_searchThread, left,
                     [this] {
                         // The timer goes before the search, which its slot uses.
                         delete m_searchCheck;
                         delete m_search;
                         m_searchCheck = nullptr;
                         m_search = nullptr;
                     }) &&
           endThread(m_thread, left, [this] {
               // The watch goes first because it holds a reference to the store, and takes its
               // timers and slots with it. The null pointers afterwards let work that tests
               // m_store see that it is gone.
               delete m_watch;
               delete m_history;
               delete m_store;
               m_watch = nullptr;
               m_history = nullptr;
               m_store = nullptr;
           });
}

// Answers within the search limit, by a live search if possible and otherwise from the members
// last read. The second field of the answer tells which: false for live, true for last read.
DatabaseThread::RoomAnswer DatabaseThread::findRoom(const QString& room)
{
    // Zero stands for a search thread that is not held. Time already spent held is taken off the
    // wait: with a limit of 2000 ms and 500 held, this call waits 1500, and from 2000 on it does
    // not wait at all.
    const qint64 heldSince = m_searchHeldSinceMs.loadAcquire();
    const qint64 heldMs = heldSince ? m_clock.elapsed() - heldSince : 0;
    if (heldMs >= m_searchDeadlineMs)
        return fromLastRead(room, QStringLiteral("the database has not answered for %1 ms").arg(heldMs), true);
    const bool mayConnect = !state().away;
    const auto found = m_searchThread.runWithin(
        int(m_searchDeadlineMs - heldMs),
        onSearchThread([this, room, mayConnect] { return m_search->find(room, mayConnect); }));
    if (!found)
        return fromLastRead(room, QStringLiteral("the database did not answer within %1 ms")
                                      .arg(m_searchDeadlineMs), true);
    // An error that came in time is not slowness, so the slow mark is cleared while the answer
    // still comes from the last read.
    if (!found->answered)
        return fromLastRead(room, found->error, false);
    noteSlow(false);
    return {found->member, false, {}};
}

DatabaseThread::RoomAnswer DatabaseThread::fromLastRead(const QString& room, const QString& problem,
                                                        bool slow)
{
    RoomAnswer answer{std::nullopt, true, problem};
    if (!room.isEmpty()) {
        QMutexLocker lock(&m_mutex);
        // The index may not have been built yet, since indexLastRead waits for its timer. It is
        // then built here under the lock, so an alarm soon after a change still gets its answer.
        // An empty room is not looked up and gives no member.
        if (m_lastReadRooms.isEmpty() && !m_lastRead.isEmpty())
            m_lastReadRooms = roomsOf(m_lastRead);
        const auto found = m_lastReadRooms.constFind(RoomKey::of(room));
        if (found != m_lastReadRooms.constEnd())
            answer.member = m_lastRead.at(*found);
    }
    // Called after the block above has released the mutex, because noteSlow takes it again.
    noteSlow(slow);
    return answer;
}

void DatabaseThread::noteSlow(bool slow)
{
    {
        QMutexLocker lock(&m_mutex);
        // Only a change is announced, so repeated slow answers give one signal.
        if (m_state.slow == slow)
            return;
        m_state.slow = slow;
    }
    Q_EMIT stateChanged();
}

QHash<QString, int> DatabaseThread::roomsOf(const QVector<StoredMember>& rows)
{
    QHash<QString, int> rooms;
    rooms.reserve(rows.size());
    // For rooms A, B, A the loop writes A=2, then B=1, then A=0, and A ends at row 0. Rows without
    // a room are left out of the index.
    for (int i = rows.size() - 1; i >= 0; --i) { // backwards: the first row in table order wins
        if (!rows[i].record.room.isEmpty())
            rooms[RoomKey::of(rows[i].record.room)] = i;
    }
    return rooms;
}

void DatabaseThread::keepLastRead(QVector<StoredMember> rows)
{
    {
        QMutexLocker lock(&m_mutex);
        // The lock is released before lastReadChanged, which takes it again.
        m_lastRead = std::move(rows);
    }
    lastReadChanged();
}

void DatabaseThread::lastReadChanged()
{
    {
        QMutexLocker lock(&m_mutex);
        // The index holds positions in the list, so it is dropped when the rows change, and the
        // counter tells indexLastRead that its copy is out of date.
        m_lastReadRooms.clear();
        ++m_lastReadChanges;
    }
    // Once the changes of a moment are in: one index for several reads.
    if (!m_indexTimer->isActive())
        m_indexTimer->start();
}

void DatabaseThread::indexLastRead()
{
    QVector<StoredMember> rows;
    quint64 changes = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Copying the vector only shares its data, so the lock is held briefly even for a large
        // list.
        rows = m_lastRead;
        changes = m_lastReadChanges;
    }
    QHash<QString, int> rooms = roomsOf(rows); // outside the lock: an alarm may look meanwhile
    rows.clear(); // this thread's share goes before the next change
    QMutexLocker lock(&m_mutex);
    // The index is kept only if it fits the present rows: copied at change 7 and finished at
    // change 8, it is dropped. One that a lookup has built meanwhile also stays as it is.
    if (changes == m_lastReadChanges && m_lastReadRooms.isEmpty())
        m_lastReadRooms = std::move(rooms);
}

QVector<StoredMember> DatabaseThread::lastRead() const
{
    QMutexLocker lock(&m_mutex);
    // The copy shares its data with the list. A caller that keeps it long makes the next change of
    // rows copy them all.
    return m_lastRead;
}

DatabaseState DatabaseThread::state() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

std::optional<QVector<StoredMember>> DatabaseThread::readMembers(int limitMs)
{
    const auto read = m_thread.runWithin(limitMs, [this] { return readMembersHere(); });
    // A wait that ran out and a read that failed both come back as no value.
    return read ? *read : std::nullopt;
}

void DatabaseThread::journalWaiting(int records)
{
    // Atomic, because the caller's thread stores it while publishState loads it on the database
    // thread.
    m_journalWaiting.storeRelaxed(records);
    m_thread.post([this] { publishState(); });
}

void DatabaseThread::readMembersLater()
{
    m_thread.post([this] {
        // The store is null once stop has deleted it.
        if (m_store)
            readMembersHere();
    });
}

// A failed read leaves the earlier members in place and marks a full read as owed, which the next
// answer of the server or the next refresh settles. Settings and state are brought up to date in
// either case, but membersRead is sent only for rows really read, and last, so that its slots find
// the new list and state.
std::optional<QVector<StoredMember>> DatabaseThread::readMembersHere()
{
    const auto rows = m_store->loadAll();
    m_membersReadable = rows.has_value();
    m_fullReadOwed = !rows;
    if (rows)
        keepLastRead(*rows);
    else if (lastRead().isEmpty())
        keepLastRead(m_store->lastRead()); // the copy of a server's members
    readDutySettingsHere();
    publishState();
    if (rows)
        Q_EMIT membersRead(*rows);
    return rows;
}

void DatabaseThread::readDutySettingsHere()
{
    if (!m_settingsTimer->isActive())
        m_settingsTimer->start();
    QString error;
    const std::optional<DutySettings> settings =
        DutySettings::read(QSqlDatabase::database(m_store->connectionName(), false), &error);
    if (!settings)
        return; // the ones last read stay
    {
        QMutexLocker lock(&m_mutex);
        // The flag matters for the first reading: settings taken from the journal may already
        // equal the database's, yet that reading is still written to the journal. Later equal
        // readings end here and write nothing.
        if (m_dutySettings == *settings && m_dutySettingsRead)
            return;
        m_dutySettings = *settings;
        m_dutySettingsRead = true;
    }
    // Kept for a start while the database is away: the duty staff still hear.
    // One value in one row: a stop never leaves old and new settings mixed,
    // nor does a reading beside a keeping.
    const QJsonObject kept{{DutySettings::kNumbersName, settings->numbers.join(QLatin1Char(','))},
                           {DutySettings::kMinutesName, QString::number(settings->escalateMinutes)},
                           {DutySettings::kAckWordsName, settings->ackWords.join(QLatin1Char(','))},
                           {DutySettings::kCallName, settings->escalateCall ? QStringLiteral("1") : QStringLiteral("0")},
                           {DutySettings::kCallSecondsName, QString::number(settings->callSeconds)},
                           {DutySettings::kTestTimeName, settings->testSmsTimeText()}};
    // The text form must match takeKeptDutySettings: lists are joined and split at commas, and
    // numbers are written as strings because it reads each value with toString(), which gives an
    // empty string for a JSON number.
    m_journal->values().keep(kKeptDutySettingsName,
                             QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)));
}

void DatabaseThread::takeKeptDutySettings()
{
    KeptValues& values = m_journal->values();
    const QJsonObject one = QJsonDocument::fromJson(values.kept(kKeptDutySettingsName).toUtf8()).object();
    // An earlier version kept each setting in a row of its own.
    const auto kept = [&](const QString& name) {
        return one.isEmpty() ? values.kept(name) : one.value(name).toString();
    };
    const QString minutes = kept(DutySettings::kMinutesName);
    // No minutes means that nothing was kept, and the settings stay at their defaults.
    if (minutes.isEmpty())
        return;
    DutySettings settings;
    settings.numbers = kept(DutySettings::kNumbersName).split(QLatin1Char(','), Qt::SkipEmptyParts);
    settings.escalateMinutes = minutes.toInt();
    settings.ackWords = kept(DutySettings::kAckWordsName).split(QLatin1Char(','), Qt::SkipEmptyParts);
    settings.escalateCall = kept(DutySettings::kCallName) == QLatin1String("1");
    settings.callSeconds = kept(DutySettings::kCallSecondsName).toInt();
    // A missing or unreadable value converts to 0, and like a negative one is replaced by the
    // default.
    if (settings.callSeconds <= 0)
        settings.callSeconds = DutySettings::kDefaultCallSeconds;
    settings.testSmsTime = DutySettings::readTime(kept(DutySettings::kTestTimeName)).value_or(QTime());
    // m_dutySettingsRead stays unset, so the first reading from the database counts as new.
    QMutexLocker lock(&m_mutex);
    m_dutySettings = settings;
}

DutySettings DatabaseThread::dutySettings() const
{
    QMutexLocker lock(&m_mutex);
    return m_dutySettings;
}

bool DatabaseThread::saveDutySettings(const QMap<QString, QString>& values, QString* error, int limitMs)
{
    // Three results come out of this: no value when time ran out, a text when the write failed,
    // and an empty text when it succeeded. error is written in each case and must not be null;
    // success leaves it empty.
    const auto saved = m_thread.runWithin(limitMs, [this, values] {
        QString problem;
        if (!DutySettings::write(QSqlDatabase::database(m_store->connectionName(), false), values, &problem))
            return problem;
        // Read back at once, so that dutySettings() gives the new values when this returns,
        // without waiting for the timer.
        readDutySettingsHere();
        return QString();
    });
    if (!saved) {
        *error = QStringLiteral("ฐานข้อมูลไม่ตอบภายในเวลา");
        return false;
    }
    *error = *saved;
    return saved->isEmpty();
}

void DatabaseThread::readRowsHere(const QSet<qint64>& rowIds)
{
    QVector<qint64> wanted(rowIds.cbegin(), rowIds.cend());
    // A QSet has no fixed order; sorting gives the store the ids in ascending order.
    std::sort(wanted.begin(), wanted.end());
    const std::optional<QVector<StoredMember>> found = m_store->readRows(wanted);
    if (!found) {
        // Which rows changed is now forgotten: all of them are read when the
        // database answers again.
        m_fullReadOwed = true;
        publishState();
        return;
    }
    {
        // Let go of this thread's share first, so that the store changes its
        // rows in place instead of copying them all for a change of one.
        QMutexLocker lock(&m_mutex);
        // The lock is held from this clearing to the refilling, so no other thread finds the list
        // empty in between.
        m_lastRead.clear();
        m_store->putRows(wanted, *found);
        m_lastRead = m_store->lastRead();
    }
    lastReadChanged();
    publishState();
    Q_EMIT membersRead(m_store->lastRead());
}

// Runs on the database thread, since it uses the store and m_refreshPosted without a lock. Several
// pieces of work in a row post a single refresh, which reads the rows of all of them.
void DatabaseThread::afterMemberWork()
{
    publishState();
    // A window's write changes what alarms are answered from when the
    // database is slow: read what it wrote again once the write is done.
    if (m_refreshPosted)
        return;
    m_refreshPosted = true;
    m_thread.post([this] {
        // Cleared before the reading, so that work noted from here on posts a refresh of its own.
        m_refreshPosted = false;
        if (!m_store)
            return;
        const MemberStore::OwnWrites written = m_store->takeOwnWrites();
        // A full read that is owed covers the single rows too, so it takes the place of reading
        // them.
        if (written.all || m_fullReadOwed)
            readMembersHere();
        else if (!written.rows.isEmpty())
            readRowsHere(written.rows);
    });
}

// Gathers the state from the services on the database thread without the lock, then compares and
// stores it under the lock, so that state() does not wait for the disk query.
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
    if (m_journal->isOpen()) {
        const QStorageInfo disk(QFileInfo(m_journal->path()).absolutePath());
        // A disk whose size is unknown does not count as low. If the least share were 0.05, a disk
        // of 100 GB would be low below 5 GB free.
        next.diskLow = disk.isValid() && disk.bytesTotal() > 0 &&
                       double(disk.bytesAvailable()) < DatabaseState::kLeastFreeDisk * double(disk.bytesTotal());
    }
    next.journalSetAside = m_journal->setAside().path;
    next.journalFailing = m_journal->failing();
    next.journalRemade = m_journal->remade();
    next.journalWaiting = m_journalWaiting.loadRelaxed();
    next.membersReadable = m_membersReadable;
    next.readOnlyReason = m_store->readOnlyReason();
    {
        QMutexLocker lock(&m_mutex);
        // noteSlow sets this mark from other threads and nothing here can work it out, so it is
        // carried over; otherwise each publishing would clear it.
        next.slow = m_state.slow;
        // A field added to DatabaseState must also be compared here, or a change in it alone is
        // neither stored nor announced.
        if (next.server == m_state.server && next.display == m_state.display &&
            next.away == m_state.away && next.locked == m_state.locked &&
            next.lastError == m_state.lastError && next.historyProblem == m_state.historyProblem &&
            next.historyPending == m_state.historyPending &&
            next.membersReadable == m_state.membersReadable &&
            next.readOnlyReason == m_state.readOnlyReason &&
            next.historyRefused == m_state.historyRefused && next.diskLow == m_state.diskLow &&
            next.journalSetAside == m_state.journalSetAside && next.journalFailing == m_state.journalFailing &&
            next.journalRemade == m_state.journalRemade &&
            next.journalWaiting == m_state.journalWaiting)
            return;
        m_state = next;
    }
    // Sent after the lock is released, so a slot may call state() at once.
    Q_EMIT stateChanged();
}
