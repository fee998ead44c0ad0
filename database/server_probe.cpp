/*
 * Tries a TCP connection and gives one answered() for each probe it starts. Connection, error and
 * timeout all end in finish(), where m_probing lets the first one through and drops the rest.
 */
#include "database/server_probe.h"

#include <QTcpSocket>
#include <QTimer>

ServerProbe::ServerProbe(QObject* parent) : QObject(parent)
{
    m_socket = new QTcpSocket(this);
    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    connect(m_socket, &QTcpSocket::connected, this, [this] { finish(true); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] { finish(false); });
    connect(m_timeout, &QTimer::timeout, this, [this] { finish(false); });
}

void ServerProbe::probe(const QString& host, int port)
{
    if (m_probing)
        return;
    // A local socket's folder cannot be probed this way: the driver's own
    // attempt is quick there.
    if (host.startsWith(QLatin1Char('/'))) {
        // Sent from the event loop, so the caller hears it after probe() has returned.
        QTimer::singleShot(0, this, [this] { Q_EMIT answered(true); });
        return;
    }
    // Set before connecting, because finish() ignores any outcome that arrives while the flag is
    // down.
    m_probing = true;
    m_timeout->start(kTimeoutMs);
    m_socket->connectToHost(host, quint16(port));
}

void ServerProbe::finish(bool reachable)
{
    if (!m_probing)
        return;
    // The flag falls and the socket is freed before the signal, so a slot of answered() can start
    // the next probe at once.
    m_probing = false;
    m_timeout->stop();
    m_socket->abort();
    Q_EMIT answered(reachable);
}
