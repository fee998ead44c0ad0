#pragma once

#include "core/worker_thread.h"
#include "service/server_station_lock.h"

#include <functional>
#include <memory>

class QTimer;

// A station's name on a shared server, kept for the station's life. The
// lock lasts only as long as its session: a server that restarted, or a
// connection that dropped, ended it, and a station started meanwhile could
// run under the same name. Every kKeepEveryMs the keeper asks its session,
// and takes the name again when the session is gone; a station that finds
// its name taken by another by then is told. On a thread of its own: a
// server that does not answer holds nothing else.
class ServerNameKeeper {
public:
    ServerNameKeeper();
    ~ServerNameKeeper();
    ServerNameKeeper(const ServerNameKeeper&) = delete;
    ServerNameKeeper& operator=(const ServerNameKeeper&) = delete;

    // As ServerStationLock::take(), waiting for it.
    ServerStationLock::Outcome take(const DatabaseAddress& address, const QString& stationName);
    QString holder();
    QString lastError();

    // From now on, on the keeper's thread: changed(outcome, holder or error)
    // when what the station holds changes.
    using Changed = std::function<void(ServerStationLock::Outcome outcome, const QString& why)>;
    void keep(Changed changed);
    // False when its thread is held by a server that does not answer.
    bool stop(int limitMs);
    static constexpr int kStopMs = 3000;

    static constexpr int kKeepEveryMs = 30 * 1000;
    static void setKeepEveryMs(int ms); // tests

private:
    WorkerThread m_thread;
    std::unique_ptr<ServerStationLock> m_lock; // made, used and destroyed on m_thread
    std::unique_ptr<QTimer> m_timer;           // on m_thread
    ServerStationLock::Outcome m_outcome = ServerStationLock::Outcome::ServerAway;
    bool m_stopped = false;
};
