#include "service/station_locks.h"

#include "database/database_address.h"
#include "database/private_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The same resource by whatever path it is named: a link to a device, a
// file given relative to another folder.
QString canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    if (!resolved.isEmpty())
        return resolved;
    // A member file not made yet: its folder's real path and its name.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : QDir(folder).filePath(info.fileName());
}

// The copy that wrote a lock is running still: its process is there and
// is this program, not another that took its number since.
bool isRunningCopy(qint64 pid)
{
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno != EPERM))
        return false;
    const QString program = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
    // Another user's process does not show its program: it may be a copy.
    return program.isEmpty() || program.startsWith(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

bool isOwnPrivateFolder(const QString& path)
{
    struct stat status {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0 &&
           S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

} // namespace

StationLocks::StationLocks(const QString& lockFolder) : m_folder(lockFolder) {}

QString StationLocks::defaultFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isOwnPrivateFolder(runtime))
        return runtime;
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                               .filePath(QStringLiteral("locks"));
    PrivateFiles::makeFolder(folder);
    return folder;
}

std::optional<StationLocks::Holder> StationLocks::acquire(const QString& databaseLocation,
                                                          const PortMap& ports)
{
    QStringList wanted{canonical(ports.alarmDevice), canonical(ports.modemDevice)};
    const auto address = DatabaseAddress::parse(databaseLocation);
    if (address && !address->isServer())
        wanted.prepend(canonical(address->path));
    wanted.removeDuplicates(); // one line given for both ports is this copy's own
    for (const QString& what : wanted) {
        if (auto holder = take(what)) {
            m_locks.clear();
            return holder;
        }
    }
    return std::nullopt;
}

QString StationLocks::lockPathOf(const QString& what) const
{
    const QByteArray key = QCryptographicHash::hash(what.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    return QDir(m_folder).filePath(QStringLiteral("kestravo-%1.lock").arg(QString::fromLatin1(key)));
}

std::optional<StationLocks::Holder> StationLocks::take(const QString& what)
{
    const QString path = lockPathOf(what);
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0); // stale only when its process is gone
    if (lock->tryLock(0)) {
        m_locks.push_back(std::move(lock));
        return std::nullopt;
    }
    Holder holder;
    holder.what = what;
    holder.lockPath = path;
    QString host, application;
    lock->getLockInfo(&holder.pid, &host, &application);
    holder.since = QFileInfo(path).lastModified();
    // QLockFile removes the lock of a copy that is gone, but not for 30 s
    // after another start was killed while it removed one (the empty
    // ".rmlock" it leaves): the copy is gone all the same, and its lock goes.
    if (lock->error() == QLockFile::LockFailedError && holder.pid > 0 && !isRunningCopy(holder.pid)) {
        QFile::remove(path + QStringLiteral(".rmlock"));
        if (lock->removeStaleLockFile() && lock->tryLock(0)) {
            m_locks.push_back(std::move(lock));
            return std::nullopt;
        }
    }
    // One that is still there could not be removed.
    holder.cannotTakeOver = lock->error() != QLockFile::LockFailedError || !isRunningCopy(holder.pid);
    return holder;
}

std::optional<StationLocks::Holder> StationLocks::holderOf(const QString& path)
{
    // Only read: a check never takes, nor removes, a station's lock.
    const QString lockPath = lockPathOf(canonical(path));
    QLockFile lock(lockPath);
    Holder holder;
    holder.what = canonical(path);
    holder.lockPath = lockPath;
    QString host, application;
    if (!lock.getLockInfo(&holder.pid, &host, &application) || !isRunningCopy(holder.pid))
        return std::nullopt;
    holder.since = QFileInfo(lockPath).lastModified();
    return holder;
}

QString StationLocks::heldBy(const Holder& holder)
{
    return QStringLiteral("%1 ถูกใช้อยู่โดย Kestravo ที่กำลังทำงาน (หมายเลขโปรเซส %2 เริ่มทำงานเมื่อ %3)")
        .arg(holder.what)
        .arg(holder.pid)
        .arg(holder.since.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QString StationLocks::refusal(const Holder& holder)
{
    if (holder.cannotTakeOver && holder.pid <= 0) {
        return QStringLiteral("ใช้ %1 ไม่ได้: สร้างไฟล์ล็อก %2 ไม่ได้ "
                              "ให้ตรวจว่าผู้ใช้นี้เขียนโฟลเดอร์ %3 ได้ แล้วเริ่มโปรแกรมใหม่")
            .arg(holder.what, holder.lockPath, QFileInfo(holder.lockPath).absolutePath());
    }
    if (holder.cannotTakeOver) {
        return QStringLiteral("ใช้ %1 ไม่ได้: มีไฟล์ล็อก %2 ค้างอยู่จาก Kestravo ที่ไม่ได้ทำงานแล้ว "
                              "(หมายเลขโปรเซส %3) และผู้ใช้นี้ลบไฟล์นั้นไม่ได้ "
                              "ให้ผู้ดูแลเครื่องลบไฟล์นั้น (เช่น sudo rm \"%2\") แล้วเริ่มโปรแกรมใหม่")
            .arg(holder.what, holder.lockPath)
            .arg(holder.pid);
    }
    return QStringLiteral("Kestravo อีกชุดหนึ่งกำลังใช้ %1 อยู่ (หมายเลขโปรเซส %2 เริ่มทำงานเมื่อ %3) "
                          "จึงไม่เริ่มทำงานซ้ำ")
        .arg(holder.what)
        .arg(holder.pid)
        .arg(holder.since.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}
