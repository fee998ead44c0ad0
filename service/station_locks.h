#pragma once

#include "serial/port_map.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// Keeps a second station off what a station owns on this machine, whoever
// runs it and whatever its runtime folder: its two serial ports and its
// SQLite member file. Two stations on one port alert nobody. Each lock is a
// flock(2) on the thing itself: the device, by whatever path or link it is
// named, and for a member file a lock file beside it (".NAME.kestravo-lock",
// where only who may change the member file can make one). A lock ends with
// its process, so that nothing is left stale. Stations that share a
// PostgreSQL server share it on purpose: a server takes no lock here.
class StationLocks {
public:
    // Who holds what this station wanted.
    struct Holder {
        QString what; // the file or the device
        qint64 pid = 0; // 0: unknown (another machine's process, another namespace)
        QString user;
        QDateTime since;
        // The lock itself could not be used (problem says why): nothing was
        // found holding it.
        QString problem;
    };

    StationLocks() = default;
    ~StationLocks();
    StationLocks(const StationLocks&) = delete;
    StationLocks& operator=(const StationLocks&) = delete;

    // Takes every lock; on the first that another station holds, gives up
    // all and says who holds it. A device that is not there yet, or that
    // this user may not open, is not locked: the station's line says why
    // when it opens it, and the device's own exclusive mode then keeps
    // others off.
    std::optional<Holder> acquire(const QString& databaseLocation, const PortMap& ports);
    // Gives every lock back: a station that will not run after all.
    void release() { releaseAll(); }

    // Who holds the file or device at path now, if a station does; nothing
    // is taken.
    static std::optional<Holder> holderOf(const QString& path);

    // The operator's words for a refused start, in Thai.
    static QString refusal(const Holder& holder);
    // What a check says of a port or file that a running station holds, in Thai.
    static QString heldBy(const Holder& holder);
    // The lock file of a member file.
    static QString lockPathOfMemberFile(const QString& memberFile);

private:
    std::optional<Holder> take(const QString& what, const QString& lockPath, bool isDevice);
    void releaseAll();

    std::vector<int> m_fds;
};
