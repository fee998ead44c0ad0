/*
 * Builds the advice shown when a user lacks the rights to a serial device. It looks up the
 * device's group and mode on disk and names either the group to join or, when the group has no
 * access, the need for an administrator.
 */
#include "serial/port_permission.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The group whose members may read and write the device, when there is one.
std::optional<QString> groupOf(const QString& device)
{
    // The device itself, not a link to it (/dev/serial/by-id/...).
    const QString target = QFileInfo(device).canonicalFilePath();
    struct stat info {};
    if (::stat(QFile::encodeName(target.isEmpty() ? device : target).constData(), &info) != 0)
        return QStringLiteral("dialout");
    // Both bits are needed: mode 0660 passes, while 0640 does not, as joining the group would
    // still not allow writing.
    if ((info.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return std::nullopt;
    const group* owner = ::getgrgid(info.st_gid);
    // A group id without a name is given as its number.
    return owner ? QString::fromLocal8Bit(owner->gr_name) : QString::number(info.st_gid);
}

QString userName()
{
    const passwd* user = ::getpwuid(::getuid());
    // Without an account entry, the shell fills in $USER when the command is run.
    return user ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("$USER");
}

} // namespace

QString portPermissionAdvice(const QString& device)
{
    const std::optional<QString> group = groupOf(device);
    if (!group)
        return QStringLiteral("ผู้ใช้ %1 ไม่มีสิทธิ์ใช้พอร์ต %2: พอร์ตนี้เปิดได้เฉพาะเจ้าของ "
                              "(ให้ผู้ดูแลระบบตั้งสิทธิ์ของอุปกรณ์ให้กลุ่ม dialout)")
            .arg(userName(), device);
    return QStringLiteral("ผู้ใช้ %1 ไม่มีสิทธิ์ใช้พอร์ต %2: ต้องเป็นสมาชิกกลุ่ม %3 "
                          "(สั่ง sudo usermod -aG %3 %1 แล้วออกจากระบบและเข้าใหม่)")
        .arg(userName(), device, *group);
}
