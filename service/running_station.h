#pragma once

#include "service/command_line.h"
#include "service/server_name_keeper.h"
#include "service/station_locks.h"

#include <QString>
#include <memory>

class DatabaseThread;
struct Station;

// A station as a program runs it, the service or the desk that holds one:
// what it owns taken first (its member file and ports), then its database
// thread, then the station on them; ended in the reverse order.
class RunningStation {
public:
    RunningStation();
    ~RunningStation();
    RunningStation(const RunningStation&) = delete;
    RunningStation& operator=(const RunningStation&) = delete;

    // Takes the locks and opens the database. False with problem() and
    // exitCode() when another station holds what this one needs (3: a
    // port, the member file, or the station's name on a shared server) or
    // the database cannot be used (1).
    bool open(const StartOptions& options);
    QString problem() const { return m_problem; }
    int exitCode() const { return m_exitCode; }
    // Another copy holds what this one needs: problem() names it.
    bool refused() const { return m_exitCode == kRefused; }
    // The process on this machine that holds a port or the member file this
    // one needed (0: none, or one elsewhere, as on a shared server).
    qint64 holderPid() const { return m_holderPid; }

    // Makes the station on the open database; its start() is the caller's,
    // once whatever shows it is connected.
    Station& make();

    // The station stops cleanly (the attempt under way ends, everything is in
    // the journal), then the database thread. A database thread held by a
    // server that does not answer is left behind: the process ends at once
    // with exitCode, every history entry not yet written being in the journal.
    int stop(int exitCode);

    static constexpr int kRefused = 3;
    static constexpr int kDatabaseUnusable = 1;
    // How long the end waits for the database thread.
    static constexpr int kDatabaseEndMs = 3000;

private:
    void keepServerName();

    StartOptions m_options;
    StationLocks m_locks;
    ServerNameKeeper m_serverName; // a station's name on a shared server
    std::unique_ptr<DatabaseThread> m_database;
    std::unique_ptr<Station> m_station;
    QString m_problem;
    int m_exitCode = 0;
    qint64 m_holderPid = 0;
};
