/*
 * Creates missing folders and files with their owner-only mode passed at creation, so that no
 * separate step has to narrow it afterwards, and leaves existing ones untouched.
 */
#include "database/private_files.h"

#include <QFileDevice>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PrivateFiles {

namespace {
constexpr QFileDevice::Permissions kFolderMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
} // namespace

bool makeFolder(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).absolutePath();
    // The root folder is its own parent, which ends the recursion. Parents are made first because
    // mkdir makes one level only.
    if (parent != absolute && !makeFolder(parent))
        return false;
    // mkdir also fails when another process made the folder since the check above; the second look
    // counts that as success.
    return QDir().mkdir(absolute, kFolderMode) || QFileInfo(absolute).isDir();
}

bool prepareFile(const QString& path)
{
    if (!makeFolder(QFileInfo(path).absolutePath()))
        return false;
    if (QFileInfo::exists(path))
        return true;
    QFile file(path);
    // NewOnly: another process that made it meanwhile keeps its file.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kFileMode) || QFileInfo::exists(path);
}

QString fileNamePart(const QString& name)
{
    QString part = name;
    for (QChar& c : part) {
        // Letters and digits of any script stay, so "é" is kept, while "db.local/x" becomes
        // "db_local_x".
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    return part;
}

bool keepPrivate(QFileDevice& file)
{
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace PrivateFiles
