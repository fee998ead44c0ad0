#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

// A relay in front of a PostgreSQL server that goes silent on each
// connection once the server has said "ready for query" a given number of
// times: the connection stays open, what the client sends is taken and
// dropped, and no answer comes, as behind a hung host or a network that
// holds what it carries. The client must speak plain protocol
// (PGSSLMODE=disable, PGGSSENCMODE=disable), so that the relay can count.
class FreezingRelay : public QObject {
public:
    FreezingRelay(quint16 serverPort, int readyBeforeFreezing)
        : m_serverPort(serverPort), m_readyBeforeFreezing(readyBeforeFreezing)
    {
        m_listener.listen(QHostAddress::LocalHost);
        connect(&m_listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = m_listener.nextPendingConnection())
                relay(client);
        });
    }

    quint16 port() const { return m_listener.serverPort(); }

private:
    struct Link {
        QByteArray fromServer; // what is not yet a whole message
        int readySeen = 0;
        bool frozen = false;
    };

    void relay(QTcpSocket* client)
    {
        auto* server = new QTcpSocket(client);
        auto* link = new Link;
        connect(client, &QObject::destroyed, [link] { delete link; });
        server->connectToHost(QHostAddress::LocalHost, m_serverPort);
        connect(client, &QTcpSocket::readyRead, server, [client, server, link] {
            const QByteArray data = client->readAll();
            if (!link->frozen)
                server->write(data);
        });
        connect(server, &QTcpSocket::readyRead, client, [this, client, server, link] {
            link->fromServer += server->readAll();
            // Whole messages only: a type byte, then a length that counts itself.
            while (!link->frozen && link->fromServer.size() >= 5) {
                const int length = int(qFromBigEndian<quint32>(link->fromServer.constData() + 1)) + 1;
                if (link->fromServer.size() < length)
                    break;
                const bool ready = link->fromServer.at(0) == 'Z';
                client->write(link->fromServer.left(length));
                link->fromServer.remove(0, length);
                if (ready && ++link->readySeen >= m_readyBeforeFreezing)
                    link->frozen = true;
            }
        });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }

    quint16 m_serverPort;
    int m_readyBeforeFreezing;
    QTcpServer m_listener;
};
