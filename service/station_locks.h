#pragma once

#include "serial/port_map.h"

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// Keeps a second copy of the program off what a station owns on this
// machine: its SQLite member file and its two serial ports. Two copies on
// one port alert nobody. Stations that share a PostgreSQL server share it on
// purpose: a server takes no lock here. A lock left by a copy that crashed
// is taken over.
class StationLocks {
public:
    // Who holds what this station wanted.
    struct Holder {
        QString what; // the file or the device
        qint64 pid = 0;
        QDateTime since;
        // The lock outlived its copy but cannot be removed (the lock folder
        // does not let this user); lockPath is the file to remove.
        bool cannotTakeOver = false;
        QString lockPath;
    };

    // lockFolder: where the locks lie.
    explicit StationLocks(const QString& lockFolder = defaultFolder());

    // Takes every lock; on the first that another copy holds, gives up all
    // and says who holds it.
    std::optional<Holder> acquire(const QString& databaseLocation, const PortMap& ports);

    // Who holds the file or device at path now, if a running copy does;
    // nothing stays locked.
    std::optional<Holder> holderOf(const QString& path);

    // The operator's words for a refused start, in Thai.
    static QString refusal(const Holder& holder);
    // What a check says of a port or file that a running copy holds, in Thai.
    static QString heldBy(const Holder& holder);
    // Where only this user can write, so that nobody else can plant a lock
    // that keeps the station from starting: $XDG_RUNTIME_DIR when it is this
    // user's own (0700), or else a folder in the program's data folder.
    static QString defaultFolder();

private:
    std::optional<Holder> take(const QString& what);
    QString lockPathOf(const QString& what) const;

    QString m_folder;
    std::vector<std::unique_ptr<QLockFile>> m_locks;
};
