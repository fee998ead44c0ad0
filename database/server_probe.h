#pragma once

#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

// Finds out, without waiting, whether a server's port takes connections. A
// database connection is opened only once it does: opening one towards a
// server behind a cut network would hold the whole station, alarms included,
// until the driver gives up.
class ServerProbe : public QObject {
    Q_OBJECT
public:
    explicit ServerProbe(QObject* parent = nullptr);

    // Answers through answered(); a probe under way is not started again.
    void probe(const QString& host, int port);
    bool isProbing() const { return m_probing; }

    static constexpr int kTimeoutMs = 2000;

Q_SIGNALS:
    void answered(bool reachable);

private:
    void finish(bool reachable);

    QTcpSocket* m_socket = nullptr;
    QTimer* m_timeout = nullptr;
    bool m_probing = false;
};
