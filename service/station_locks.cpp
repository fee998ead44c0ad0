#include "service/station_locks.h"

#include "database/database_address.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// When the process began, from its start in clock ticks after boot.
QDateTime startOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return {};
    // The command may hold blanks and brackets: the fields count from its last ')'.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double bootedSecsAgo = uptime.readAll().split(' ').value(0).toDouble();
    if (fields.size() < 20 || bootedSecsAgo <= 0)
        return {};
    const double startedSecsAfterBoot = fields.at(19).toDouble() / double(::sysconf(_SC_CLK_TCK));
    return QDateTime::currentDateTime().addMSecs(qint64((startedSecsAfterBoot - bootedSecsAgo) * 1000));
}

QString userOf(qint64 pid)
{
    struct stat status {};
    if (::stat(QFile::encodeName(QStringLiteral("/proc/%1").arg(pid)).constData(), &status) != 0)
        return {};
    const passwd* entry = ::getpwuid(status.st_uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(status.st_uid);
}

// The process that holds a flock on the file at path, from /proc/locks:
// "1: FLOCK  ADVISORY  WRITE 4242 00:19:1234 0 EOF".
qint64 flockHolderOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    const QString id = QStringLiteral("%1:%2:%3")
                           .arg(major(status.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(minor(status.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(quint64(status.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    // Read whole: a /proc file tells no size, and reads as ended at once line by line.
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A waiter's line has "->" after the number; it holds nothing.
        if (fields.size() >= 6 && fields.at(1) == QLatin1String("FLOCK") && fields.at(3) == QLatin1String("WRITE") &&
            fields.at(5).compare(id, Qt::CaseInsensitive) == 0)
            return fields.at(4).toLongLong();
    }
    return 0;
}

StationLocks::Holder holderNamed(const QString& what, qint64 pid)
{
    StationLocks::Holder holder;
    holder.what = what;
    holder.pid = pid;
    if (pid > 0) {
        holder.user = userOf(pid);
        holder.since = startOf(pid);
    }
    return holder;
}

} // namespace

StationLocks::~StationLocks() { releaseAll(); }

void StationLocks::releaseAll()
{
    for (const int fd : m_fds)
        ::close(fd); // the lock goes with its file
    m_fds.clear();
}

QString StationLocks::lockPathOfMemberFile(const QString& memberFile)
{
    const QFileInfo file(canonical(memberFile));
    return QDir(file.absolutePath()).filePath(QStringLiteral(".%1.kestravo-lock").arg(file.fileName()));
}

std::optional<StationLocks::Holder> StationLocks::acquire(const QString& databaseLocation, const PortMap& ports)
{
    struct Wanted {
        QString what;
        QString lockPath;
        bool isDevice;
    };
    QList<Wanted> wanted;
    const auto address = DatabaseAddress::parse(databaseLocation);
    if (address && !address->isServer()) {
        // A first start: the member file's folder is made here, as the
        // database would make it, so that its lock has a place.
        QDir().mkpath(QFileInfo(address->path).absolutePath());
        const QString file = canonical(address->path);
        wanted.append({file, lockPathOfMemberFile(file), false});
    }
    for (const QString& device : {canonical(ports.alarmDevice), canonical(ports.modemDevice)}) {
        // One line given for both ports is this station's own.
        if (std::none_of(wanted.cbegin(), wanted.cend(), [&](const Wanted& w) { return w.what == device; }))
            wanted.append({device, device, true});
    }
    for (const Wanted& each : std::as_const(wanted)) {
        if (auto holder = take(each.what, each.lockPath, each.isDevice)) {
            releaseAll();
            return holder;
        }
    }
    return std::nullopt;
}

std::optional<StationLocks::Holder> StationLocks::take(const QString& what, const QString& lockPath, bool isDevice)
{
    const QByteArray path = QFile::encodeName(lockPath);
    // A device is only opened, never made; no blocking on a modem's carrier.
    int fd = isDevice ? ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)
                      : ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    bool lockedItself = isDevice;
    if (fd < 0 && !isDevice && (errno == EACCES || errno == EROFS) && !QFileInfo::exists(lockPath)) {
        // A member file in a folder nobody here may write (it is used
        // read-only): the file itself is locked. Its descriptor stays open
        // until the database is closed, so that SQLite's own locks stay.
        fd = ::open(QFile::encodeName(what).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        lockedItself = true;
    }
    if (fd < 0) {
        const int error = errno;
        if (isDevice) {
            // In another program's exclusive use (TIOCEXCL): a station's
            // holds its flock too; any other is the line's to say.
            const qint64 pid = error == EBUSY ? flockHolderOf(lockPath) : 0;
            return pid > 0 ? std::optional<Holder>(holderNamed(what, pid)) : std::nullopt;
        }
        Holder holder = holderNamed(what, 0);
        holder.problem = QStringLiteral("%1: %2").arg(lockPath, QString::fromLocal8Bit(::strerror(error)));
        return holder;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_fds.push_back(fd);
        // A station that could not make the lock file has locked the member file itself.
        if (const qint64 pid = lockedItself ? 0 : flockHolderOf(what); pid > 0)
            return holderNamed(what, pid);
        return std::nullopt;
    }
    const int error = errno;
    ::close(fd);
    Holder holder = holderNamed(what, error == EWOULDBLOCK ? flockHolderOf(lockedItself ? what : lockPath) : 0);
    if (error != EWOULDBLOCK)
        holder.problem = QStringLiteral("%1: %2").arg(lockPath, QString::fromLocal8Bit(::strerror(error)));
    return holder;
}

std::optional<StationLocks::Holder> StationLocks::holderOf(const QString& path)
{
    // A device, or a member file that locked itself, holds its own lock; a
    // member file's is beside it.
    const QString what = canonical(path);
    qint64 pid = flockHolderOf(what);
    if (pid <= 0)
        pid = flockHolderOf(lockPathOfMemberFile(what));
    if (pid <= 0)
        return std::nullopt;
    return holderNamed(what, pid);
}

QString StationLocks::heldBy(const Holder& holder)
{
    return QStringLiteral("%1 ถูกใช้อยู่โดย Kestravo ที่กำลังทำงาน (หมายเลขโปรเซส %2 ผู้ใช้ %3 เริ่มทำงานเมื่อ %4)")
        .arg(holder.what)
        .arg(holder.pid)
        .arg(holder.user, holder.since.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QString StationLocks::refusal(const Holder& holder)
{
    if (!holder.problem.isEmpty()) {
        return QStringLiteral("ใช้ %1 ไม่ได้: ล็อกไม่ได้ (%2) ให้ตรวจว่าผู้ใช้นี้อ่านและเขียนโฟลเดอร์ของไฟล์นั้นได้ "
                              "แล้วเริ่มโปรแกรมใหม่")
            .arg(holder.what, holder.problem);
    }
    if (holder.pid <= 0)
        return QStringLiteral("Kestravo อีกชุดหนึ่งกำลังใช้ %1 อยู่ จึงไม่เริ่มทำงานซ้ำ").arg(holder.what);
    return QStringLiteral("Kestravo อีกชุดหนึ่งกำลังใช้ %1 อยู่ (หมายเลขโปรเซส %2 ผู้ใช้ %3 เริ่มทำงานเมื่อ %4) "
                          "จึงไม่เริ่มทำงานซ้ำ")
        .arg(holder.what)
        .arg(holder.pid)
        .arg(holder.user, holder.since.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}
