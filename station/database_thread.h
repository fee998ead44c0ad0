#pragma once

#include <memory>

#include "core/member_record.h"
#include "settings/duty_settings.h"
#include "members/member_store.h"
#include "members/room_search.h"
#include "station/open_alarms.h"
#include "station/station_roll.h"
#include "core/worker_thread.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QVector>
#include <atomic>
#include <optional>

class HistoryStore;
class StationJournal;
class QTimer;
class DatabaseWatch;

// What the station's database is doing, as plain values for any thread.
struct DatabaseState {
    bool server = false;
    QString display;       // where the members are, without a password
    bool away = false;     // the server cannot be reached
    bool locked = false;   // another program holds the file
    bool slow = false;     // the latest room search did not answer in time, and the server has not answered since
    bool membersReadable = false; // the latest reading of all the members succeeded
    QString readOnlyReason; // the member file is damaged or cannot be written: nothing is written
    QString lastError;
    QString historyProblem;
    int historyPending = 0;
    int historyRefused = 0;
    bool diskLow = false; // the journal's disk has less than kLeastFreeDisk left
    // The journal was found damaged at start and set aside (where to), or
    // its last write failed (why); empty while it keeps what it is given.
    QString journalSetAside;
    QString journalFailing;
    QString journalRemade; // deleted or replaced while the station ran, and made again
    // Records the journal refused, waiting to be written again in order.
    int journalWaiting = 0;
    static constexpr double kLeastFreeDisk = 0.05;
};

// The database thread: the member store, the history and the following of
// changes made elsewhere live here with connections of their own. Connecting,
// probing, reloading, writing history and reading it for a window all happen
// on it, never on the GUI thread or the alarm thread, so that a server that
// is slow, stuck or away holds neither. What it read is handed out as values.
// An alarm's room search runs on a second thread with a connection of its
// own, so that it never queues behind a reading of all the members or of the
// history; on a server that connection is asked every kSearchPingMs whether
// it still answers, so that a stuck server is known before an alarm comes.
class DatabaseThread : public QObject {
    Q_OBJECT
public:
    // The answer to an alarm's room search.
    struct RoomAnswer {
        std::optional<StoredMember> member;
        bool fromLastRead = false; // the database did not answer in time, or failed
        QString problem;           // why, when it did not answer
    };

    static constexpr int kRoomSearchDeadlineMs = 300;
    // How far the database thread gives way to the others (nice steps); the
    // room search, on the alarm's path, does not.
    static constexpr int kNicenessSteps = 10;
    // After a change of the members, how soon their rooms are indexed for
    // the alarms that the database does not answer.
    static constexpr int kIndexDelayMs = 50;
    static constexpr int kSearchPingMs = 1000;

    explicit DatabaseThread(QObject* parent = nullptr);
    ~DatabaseThread() override;

    // Opens the members and their history at location (on the database
    // thread, waiting for it); false with the reason when the members cannot
    // be used at all. What the station reads and does is kept in the journal
    // at journalPath (see StationJournal), which takes over the history
    // waiting file of an earlier version at oldSpoolPath, if there is one.
    bool open(const QString& location, const QString& journalPath, QString* error,
              const QString& oldSpoolPath = {});
    // The station's journal: open once open() returned, usable from any thread.
    StationJournal& journal() { return *m_journal; }
    // Starts following changes made elsewhere and the server's reachability.
    void start();
    // Ends the threads; false when one is held in a driver call past limitMs
    // (forever when negative, as the destructor does).
    bool stop(int limitMs);

    // Any thread. The room as the database has it now, when it answers
    // within kRoomSearchDeadlineMs; otherwise from the members last read.
    // When the search's connection has been held longer than the deadline
    // already (a search or a check that the server does not answer), the
    // members last read answer at once.
    RoomAnswer findRoom(const QString& room);
    void setRoomSearchDeadline(int ms) { m_searchDeadlineMs = ms; }

    // Any thread: the members the latest reading found.
    QVector<StoredMember> lastRead() const;
    DatabaseState state() const;

    // Runs fn(store) on the database thread and waits at most limitMs for
    // its result: none when it did not come. For the windows' own reading
    // and writing of members.
    template <typename F>
    auto withMembers(int limitMs, F fn) -> std::optional<std::invoke_result_t<F, MemberStore&>>
    {
        return m_thread.runWithin(limitMs, [this, fn]() mutable {
            auto result = fn(*m_store);
            afterMemberWork();
            return result;
        });
    }
    // Runs fn(history) on the database thread and waits at most limitMs.
    template <typename F>
    auto withHistory(int limitMs, F fn) -> std::optional<std::invoke_result_t<F, HistoryStore&>>
    {
        return m_thread.runWithin(limitMs, [this, fn]() mutable { return fn(*m_history); });
    }

    // The same without waiting, for a caller that must not be held (the
    // desks' thread): fn runs on the database thread, in its turn, and
    // hands its result on by itself.
    template <typename F>
    void postMemberWork(F fn)
    {
        m_thread.post([this, fn]() mutable {
            fn(*m_store);
            afterMemberWork();
        });
    }
    template <typename F>
    void postHistoryWork(F fn)
    {
        m_thread.post([this, fn]() mutable { fn(*m_history); });
    }

    // Reads the members now and waits at most limitMs for them; none when
    // they cannot be read (the state says why) or did not come in time.
    // membersRead() brings them too.
    std::optional<QVector<StoredMember>> readMembers(int limitMs = kWindowWaitMs);
    // Reads the members soon, without waiting: membersRead() brings them.
    void readMembersLater();
    // From the journal's thread: how many records wait to be written again.
    void journalWaiting(int records);

    // Any thread: the duty numbers and the escalation delay as last read,
    // at open, with every reading of the members, and every kSettingsReadMs
    // for the changes another station makes.
    DutySettings dutySettings() const;
    // Stores the settings given by name and reads them back; false with
    // error set when the database refused them or did not answer in limitMs.
    bool saveDutySettings(const QMap<QString, QString>& values, QString* error,
                          int limitMs = kWindowWaitMs);
    static constexpr int kSettingsReadMs = 30000;

    // Thread-safe itself: recording posts to the database thread.
    HistoryStore& history() { return *m_history; }
    WorkerThread& workerThread() { return m_thread; }

    static constexpr int kWindowWaitMs = 5000; // how long a window waits for the database

    // Stations that share a server: writes this station's heartbeat and
    // reads the others' (StationRoll), on the database thread, without
    // waiting. Nothing on a member file, which one station uses.
    // Claims to tell of the others only when mayTell (it has duty numbers
    // and a modem that can send), and never an outage it gave up (givenUp,
    // by StationRoll::outageKey).
    void beatOnServer(const StationBeat& own, bool mayTell, const QStringList& givenUp = {});
    // This station could not tell of silent's outage: another may.
    void giveUpOutageClaim(const StationBeat& silent, const QString& own);
    // On a shared server, every station's waiting alarms in one list
    // (OpenAlarms); nothing on a member file. Any thread; the work is the
    // database thread's. keep: this station's alarms, as they are now.
    void keepOpenAlarms(const QString& station, const QList<OpenAlarm>& open);
    // Reads them again: openAlarmsRead() follows when the server answered.
    void readOpenAlarms();
    QList<OpenAlarm> openAlarms() const;
    QDateTime openAlarmsReadAt() const; // invalid until a reading succeeded
    // A desk takes an alarm, or renews its take: takeAnswered() follows.
    void takeOpenAlarm(const QString& alarmKey, const QString& desk);
    void setTakeLease(int secs) { m_takeLeaseSecs = secs; } // for tests

    // Any thread: the other stations as last read; empty on a member file.
    QList<StationBeat> otherStations() const;
    // For tests: how long a station may be silent before it is told of.
    void setSilentAfter(int secs) { m_silentSecs = secs; }

Q_SIGNALS:
    // The members as the database thread read them last.
    void membersRead(const QVector<StoredMember>& rows);
    void stateChanged();
    void stationsRead();
    void openAlarmsRead();
    void takeAnswered(const QString& alarmKey, bool taken, const QString& error);
    // This station won the claim to tell the duty numbers.
    void stationSilent(const StationBeat& station);
    void stationBack(const StationBeat& station);

private:
    std::optional<QVector<StoredMember>> readMembersHere();
    void readRowsHere(const QSet<qint64>& rowIds);
    static QHash<QString, int> roomsOf(const QVector<StoredMember>& rows);
    void readDutySettingsHere();
    void openRoomSearch(const DatabaseAddress& address, bool readOnly);
    RoomAnswer fromLastRead(const QString& room, const QString& problem, bool slow);
    void noteSlow(bool slow);
    void keepLastRead(QVector<StoredMember> rows);
    // m_lastRead changed: its rooms are indexed anew, on the database thread.
    void lastReadChanged();
    void indexLastRead();
    // Runs fn on the search thread, marking the search's connection held meanwhile.
    template <typename F>
    auto onSearchThread(F fn)
    {
        return [this, fn]() mutable {
            m_searchHeldSinceMs.storeRelease(std::max<qint64>(1, m_clock.elapsed()));
            auto result = fn();
            m_searchHeldSinceMs.storeRelease(0);
            return result;
        };
    }
    void afterMemberWork();
    void publishState();
    void takeKeptDutySettings();
    // The duty settings last read, kept in the journal as one value.
    static inline const QString kKeptDutySettingsName = QStringLiteral("duty settings");

    std::unique_ptr<StationJournal> m_journal; // outlives the threads that use it
    WorkerThread m_thread;
    MemberStore* m_store = nullptr;     // lives on m_thread
    HistoryStore* m_history = nullptr;  // lives on m_thread
    DatabaseWatch* m_watch = nullptr; // lives on m_thread
    int m_searchDeadlineMs = kRoomSearchDeadlineMs;
    WorkerThread m_searchThread;
    RoomSearch* m_search = nullptr; // lives on m_searchThread
    QTimer* m_searchCheck = nullptr; // lives on m_searchThread
    QElapsedTimer m_clock;
    QAtomicInteger<qint64> m_searchHeldSinceMs; // 0 while the search's connection is free
    bool m_refreshPosted = false; // database thread only
    bool m_membersReadable = false; // database thread only
    bool m_fullReadOwed = false; // database thread only: changed rows went unread

    mutable QMutex m_mutex;
    QVector<StoredMember> m_lastRead; // guarded by m_mutex
    // RoomKey::of(room) to its first row in m_lastRead, so that an alarm
    // answered from the members last read does not walk them all. Made on
    // the database thread soon after each change (indexLastRead), so that
    // an alarm seldom pays for it; emptied at each change.
    QHash<QString, int> m_lastReadRooms; // guarded by m_mutex
    quint64 m_lastReadChanges = 0;       // guarded by m_mutex
    QTimer* m_indexTimer = nullptr;      // lives on m_thread
    DatabaseState m_state;            // guarded by m_mutex
    DutySettings m_dutySettings;      // guarded by m_mutex
    bool m_dutySettingsRead = false;  // from the database; guarded by m_mutex
    QTimer* m_settingsTimer = nullptr; // lives on m_thread
    QAtomicInt m_silentSecs = StationRoll::kSilentSecs;
    QAtomicInt m_journalWaiting = 0;
    QList<StationBeat> m_otherStations; // guarded by m_mutex
    QList<OpenAlarm> m_openAlarms;      // guarded by m_mutex
    QDateTime m_openAlarmsReadAt;       // guarded by m_mutex
    std::atomic<int> m_takeLeaseSecs{OpenAlarms::kLeaseSecs};
};
