#pragma once

#include "database/named_connection.h"

#include <QObject>
#include <QSet>
#include <QSqlDriver>
#include <optional>

class MemberStore;
class ServerProbe;
class QTimer;

// Watches the member database, for two things:
// - the members changed by someone else: another station on the shared
//   server (its notification, through a connection that only listens, names
//   the rows it changed), or another program writing the SQLite file (the
//   file's data version, which SQLite changes for every commit of another
//   connection, says only that something changed);
// - on a server, the connection itself: every kServerCheckMs it asks the
//   server; while the server is away it probes its port, reconnects the store
//   when it is back, and tells the others (the history) by serverAnswered().
class DatabaseWatch : public QObject {
    Q_OBJECT
public:
    explicit DatabaseWatch(MemberStore& store, QObject* parent = nullptr);
    ~DatabaseWatch() override;

    // A connection of this program's own to the same file (the history's)
    // whose commits do not change the members: they are told apart from
    // another program's, which every connection to the file sees.
    void setOwnWriter(const QString& connectionName) { m_ownWriter = connectionName; }

    void start();
    bool isServerAway() const;

    static constexpr int kFilePollMs = 1000;
    static constexpr int kServerCheckMs = 2000;

Q_SIGNALS:
    // The members may differ anywhere from what was last read: read them all.
    void changed();
    // These rows may differ from what was last read, and nothing else.
    void rowsChanged(const QSet<qint64>& rowIds);
    // Another program wrote the member file: its change log says what
    // (MemberStore::rowsChangedElsewhere()).
    void fileChanged();
    // The server went away or came back.
    void reachabilityChanged(bool reachable);
    // The server answered a check: whatever lost it may connect again.
    void serverAnswered();

private:
    void checkFile();
    void checkServer();
    void onProbeAnswered(bool reachable);
    void noteReachability();
    void listen();
    void onNotification(const QString& channel, QSqlDriver::NotificationSource, const QVariant& payload);

    MemberStore& m_store;
    QTimer* m_timer = nullptr;
    ServerProbe* m_probe = nullptr;
    NamedConnection m_listenConnection;
    std::optional<qint64> ownWriterVersion() const;

    QString m_ownWriter;
    std::optional<qint64> m_dataVersion;
    std::optional<qint64> m_ownWriterVersion;
    bool m_wasAway = false;
    bool m_listening = false;
};
