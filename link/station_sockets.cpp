#include "link/station_sockets.h"

#include "database/private_files.h"

#include <QDir>
#include <QLocalSocket>
#include <sys/socket.h>

namespace {

constexpr int kAnswerMs = 500;
const QString kPattern = QStringLiteral("kestravo *.socket");
// Each service's runtime folder is /run/kestravo/NAME.
const QString kServiceFolders = QStringLiteral("/run/kestravo");

QStringList socketsIn(const QString& folder)
{
    QStringList found;
    for (const QFileInfo& file : QDir(folder).entryInfoList({kPattern}, QDir::System | QDir::Files))
        found.append(file.absoluteFilePath());
    return found;
}

// The process listening on path, or 0 when nothing answers there.
qint64 listenerOf(const QString& path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kAnswerMs))
        return 0;
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool known = ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    socket.abort();
    return known && peer.pid > 0 ? peer.pid : 0;
}

} // namespace

namespace StationSockets {

QString pathIn(const QString& folder, const QString& stationName)
{
    return QDir(folder).filePath(QStringLiteral("kestravo %1.socket").arg(PrivateFiles::fileNamePart(stationName)));
}

QStringList present()
{
    QStringList found;
    for (const QFileInfo& service : QDir(kServiceFolders).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        found += socketsIn(service.absoluteFilePath());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        found += socketsIn(runtime);
    return found;
}

QStringList answering()
{
    QStringList found;
    for (const QString& path : present()) {
        if (listenerOf(path) != 0)
            found.append(path);
    }
    return found;
}

QString stationNameOf(const QString& socketPath)
{
    QString name = QFileInfo(socketPath).fileName();
    name.remove(0, QStringLiteral("kestravo ").size());
    name.chop(QStringLiteral(".socket").size());
    return name;
}

QString ofStation(const QString& stationName)
{
    const QString fileName = QFileInfo(pathIn({}, stationName)).fileName();
    for (const QString& path : present()) {
        if (QFileInfo(path).fileName() == fileName && listenerOf(path) != 0)
            return path;
    }
    return {};
}

QString ofProcess(qint64 pid)
{
    if (pid <= 0)
        return {};
    for (const QString& path : present()) {
        if (listenerOf(path) == pid)
            return path;
    }
    return {};
}

} // namespace StationSockets
