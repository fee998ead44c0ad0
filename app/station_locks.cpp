#include "app/station_locks.h"

#include "storage/database_address.h"

#include <QCryptographicHash>
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>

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

} // namespace

StationLocks::StationLocks(const QString& lockFolder) : m_folder(lockFolder) {}

QString StationLocks::defaultFolder() { return QDir::tempPath(); }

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
    QString host, application;
    lock->getLockInfo(&holder.pid, &host, &application);
    holder.since = QFileInfo(path).lastModified();
    return holder;
}

std::optional<StationLocks::Holder> StationLocks::holderOf(const QString& path)
{
    // Only read: a check never takes, nor removes, a station's lock.
    const QString lockPath = lockPathOf(canonical(path));
    QLockFile lock(lockPath);
    Holder holder;
    holder.what = canonical(path);
    QString host, application;
    if (!lock.getLockInfo(&holder.pid, &host, &application) || holder.pid <= 0)
        return std::nullopt;
    // The copy that wrote it is still running.
    const bool alive = ::kill(pid_t(holder.pid), 0) == 0 || errno == EPERM;
    const QString program = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(holder.pid))).fileName();
    if (!alive || !program.startsWith(QFileInfo(QCoreApplication::applicationFilePath()).fileName()))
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
    return QStringLiteral("Kestravo อีกชุดหนึ่งกำลังใช้ %1 อยู่ (หมายเลขโปรเซส %2 เริ่มทำงานเมื่อ %3) "
                          "จึงไม่เริ่มทำงานซ้ำ")
        .arg(holder.what)
        .arg(holder.pid)
        .arg(holder.since.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}
