#include "serial/port_users.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace PortUsers {

namespace {

const QString kModemManager = QStringLiteral("ModemManager");

QString programOf(const QString& pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
}

QStringList processes()
{
    QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    pids.erase(std::remove_if(pids.begin(), pids.end(), [](const QString& name) {
                   bool number = false;
                   name.toLongLong(&number);
                   return !number;
               }),
               pids.end());
    return pids;
}

} // namespace

QList<User> of(const QString& device)
{
    const QString target = QFileInfo(device).canonicalFilePath();
    if (target.isEmpty())
        return {};
    // A pseudo-terminal's far end (the simulator, a test) holds its master:
    // it is the other end of the line, not another user of it.
    const QString ptyIndex = target.startsWith(QLatin1String("/dev/pts/")) ? target.mid(9) : QString();
    const QString own = QString::number(QCoreApplication::applicationPid());
    QList<User> users;
    for (const QString& pid : processes()) {
        if (pid == own)
            continue;
        bool holds = false;
        bool farEnd = false;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
            const QString opened = fd.symLinkTarget();
            holds |= opened == target;
            if (!ptyIndex.isEmpty() && (opened == QLatin1String("/dev/ptmx") || opened == QLatin1String("/dev/pts/ptmx"))) {
                QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid, fd.fileName()));
                farEnd |= info.open(QIODevice::ReadOnly) &&
                          info.readAll().contains("tty-index:\t" + ptyIndex.toLatin1() + "\n");
            }
        }
        if (holds && !farEnd)
            users.append({pid.toLongLong(), programOf(pid)});
    }
    return users;
}

bool modemManagerRuns()
{
    const QStringList pids = processes();
    return std::any_of(pids.cbegin(), pids.cend(), [](const QString& pid) { return programOf(pid) == kModemManager; });
}

// What udev keeps of the device ("E:NAME=value" lines); none for a device
// udev does not know, as a pseudo-terminal, which ModemManager never probes.
std::optional<QList<QByteArray>> udevDataOf(const QString& device)
{
    struct stat status {};
    if (::stat(QFile::encodeName(device).constData(), &status) != 0 || !S_ISCHR(status.st_mode))
        return std::nullopt;
    QFile data(QStringLiteral("/run/udev/data/c%1:%2").arg(major(status.st_rdev)).arg(minor(status.st_rdev)));
    if (!data.open(QIODevice::ReadOnly))
        return std::nullopt;
    return data.readAll().split('\n');
}

bool ignoredByModemManager(const QString& device)
{
    const auto data = udevDataOf(device);
    return data && data->contains("E:ID_MM_DEVICE_IGNORE=1");
}

QString warningFor(const QString& device)
{
    const auto data = udevDataOf(device);
    const bool mayProbe = data && !data->contains("E:ID_MM_DEVICE_IGNORE=1") && modemManagerRuns();
    return warning(device, of(device), mayProbe);
}

QString warning(const QString& device, const QList<User>& users, bool modemManagerMayProbe)
{
    QStringList parts;
    if (!users.isEmpty()) {
        QStringList named;
        for (const User& user : users)
            named.append(QStringLiteral("%1 (หมายเลขโปรเซส %2)").arg(user.program).arg(user.pid));
        parts.append(QStringLiteral("%1 ถูกโปรแกรมอื่นเปิดอยู่ด้วย: %2").arg(device, named.join(QStringLiteral(", "))));
    }
    if (modemManagerMayProbe) {
        parts.append(QStringLiteral("ModemManager ทำงานอยู่ในเครื่องนี้ และอาจเข้ามาคุยกับโมเด็มระหว่างส่ง SMS: "
                                    "ติดตั้งกฎ udev ของ Kestravo (ดู README หัวข้อ ModemManager) "
                                    "หรือหยุด ModemManager (sudo systemctl disable --now ModemManager)"));
    }
    return parts.join(QLatin1Char('\n'));
}

} // namespace PortUsers
