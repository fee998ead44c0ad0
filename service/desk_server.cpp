#include "service/desk_server.h"

#include "link/station_sockets.h"
#include "service/desk_connection.h"
#include "service/desk_room_programming.h"
#include "service/station.h"
#include "station/database_thread.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <sys/stat.h>

// The server's side on its thread: the listening socket and the desks.
class DeskSockets : public QObject {
public:
    explicit DeskSockets(Station& station) : m_station(station), m_rooms(station.watch)
    {
        connect(&m_server, &QLocalServer::newConnection, this, &DeskSockets::accept);
        connect(&m_beat, &QTimer::timeout, this, [this] {
            for (DeskConnection* desk : std::as_const(m_desks))
                desk->beat();
        });
        // Each event as the journal numbered it, to every desk that caught up.
        connect(&station.events(), &StationEvents::appended, this, [this](const EventJournal::Event& event) {
            for (DeskConnection* desk : std::as_const(m_desks))
                desk->announce(event);
        });
    }

    bool listen(const QString& path, QString* error)
    {
        // A desk that hears nothing for a while knows the station is stuck or gone.
        m_beat.start(DeskConnection::kBeatMs);
        QLocalServer::removeServer(path); // one a station that ended left behind
        m_server.setSocketOptions(QLocalServer::UserAccessOption | QLocalServer::GroupAccessOption);
        if (!m_server.listen(path)) {
            *error = m_server.errorString();
            return false;
        }
        return true;
    }

    int count() const { return int(m_desks.size()); }

private:
    void accept()
    {
        Q_ASSERT(QThread::currentThread() == thread());
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            if (m_desks.size() >= DeskServer::kMostConnections) {
                socket->write(R"({"type":"error","error":"too many desks"})" "\n");
                socket->disconnectFromServer();
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                continue;
            }
            auto* desk =
                new DeskConnection(socket, m_station, m_station.database.journal().events(), m_rooms, this);
            m_desks.append(desk);
            connect(desk, &DeskConnection::ended, this, [this, desk] {
                m_desks.removeOne(desk);
                m_rooms.left(desk);
                desk->deleteLater();
            });
        }
    }

    Station& m_station;
    DeskRoomProgramming m_rooms;
    QLocalServer m_server;
    QTimer m_beat;
    QList<DeskConnection*> m_desks;
};

DeskServer::DeskServer(Station& station)
    : m_thread(QStringLiteral("kestravo desks")),
      m_sockets(m_thread.runAndWait([&] { return std::make_unique<DeskSockets>(station); }))
{
}

DeskServer::~DeskServer()
{
    m_thread.runAndWait([this] { m_sockets.reset(); });
    m_thread.stop();
}

bool DeskServer::listen(const QString& path, QString* error)
{
    return m_thread.runAndWait([&] { return m_sockets->listen(path, error); });
}

int DeskServer::connectionCount()
{
    return m_thread.runAndWait([this] { return m_sockets->count(); });
}

QString DeskServer::socketPathFor(const QString& runtimeFolder, const QString& stationName)
{
    return StationSockets::pathIn(runtimeFolder, stationName);
}
