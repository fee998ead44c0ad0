#pragma once

#include "core/worker_thread.h"

#include <QString>
#include <memory>

class DeskSockets;
struct Station;

// Where the desks reach the station: a local socket (mode 0660, so that the
// station's user and group may connect), one line of JSON each way per
// message (docs/protocol.md). A desk says after which event it wants to
// hear; it gets every later event from the journal, in order, then the new
// ones as they come. The sockets live on a thread of their own: a desk that
// is slow, hostile or gone never holds the alarm thread or another desk.
class DeskServer {
public:
    explicit DeskServer(Station& station);
    ~DeskServer();
    DeskServer(const DeskServer&) = delete;
    DeskServer& operator=(const DeskServer&) = delete;

    // Listens at path (a socket left there by a station that ended is made
    // anew); false with error when it cannot.
    bool listen(const QString& path, QString* error);
    int connectionCount();

    // Where a station's desks find it: in the runtime folder, by station name.
    static QString socketPathFor(const QString& runtimeFolder, const QString& stationName);

    static constexpr int kMostConnections = 64;

private:
    WorkerThread m_thread;
    std::unique_ptr<DeskSockets> m_sockets; // made, used and destroyed on m_thread
};
