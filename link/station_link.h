#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

class QLocalSocket;
class QTimer;

// A desk's line to its station, over the station's socket (docs/protocol.md):
// it connects, says after which event it wants to hear, and hands on every
// event once and in order; it connects again by itself after a loss and
// catches up from the last event it handled. It holds what the desk shows
// first of all: the alarms not yet acknowledged. A station that says nothing
// for kSilenceMs (a beat comes every 0.5 s) counts as gone, as one whose
// socket closed.
class StationLink : public QObject {
    Q_OBJECT
public:
    explicit StationLink(const QString& socketPath, QObject* parent = nullptr);

    // Connects, and connects again after every loss, until the link goes.
    void open();

    bool isConnected() const { return m_connected; }
    // The last event handled, and when the station was last heard.
    qint64 lastSeq() const { return m_lastSeq; }
    qint64 msSinceHeard() const { return m_heard.isValid() ? m_heard.elapsed() : -1; }
    QString stationName() const { return m_station; }

    // The alarms not yet acknowledged, oldest first, as the station wrote
    // them (docs/protocol.md, ALARM).
    QList<QJsonObject> alarms() const;
    // What the station last said of its modem and its alarm line
    // (docs/protocol.md, MODEM and LINE); empty until it said.
    QJsonObject modem() const { return m_modem; }
    QJsonObject alarmLine() const { return m_alarmLine; }
    // How far an escalated alarm's duty SMS got: "queued", "sent" or
    // "delivered" (the furthest of them), as the alarm's "dutyProgress".

    // Sends a command; its result comes with the id returned. An empty id,
    // with nothing sent, while the link is down.
    QString send(const QString& type, const QJsonObject& arguments = {});
    QString acknowledge(const QStringList& alarmKeys);
    // Sends a command and waits for its result at most limitMs: the events
    // that come meanwhile are handled, the operator's input waits. None when
    // the link is down, goes down, or no result came in time.
    std::optional<QJsonObject> askAndWait(const QString& type, const QJsonObject& arguments, int limitMs);

    static constexpr int kSilenceMs = 2000;
    static constexpr int kReconnectMs = 500;

Q_SIGNALS:
    void connectionChanged(bool connected);
    // Each event once, in order (seq 0: one the station could not keep).
    void eventArrived(const QJsonObject& event);
    void alarmsChanged();
    void modemChanged();
    void alarmLineChanged();
    // Alarms left the waiting list: by a desk ("guard at desk 4242") or a
    // phone's reply (its number); rooms as the alarms named them.
    void acknowledged(const QStringList& rooms, const QString& by, bool byReply, const QDateTime& at);
    void resultArrived(const QString& id, bool ok, const QString& error);
    // The same result whole, with the fields a command answers with.
    void answered(const QString& id, const QJsonObject& result);

private:
    void connectNow();
    void readLines();
    void handle(const QJsonObject& message);
    void apply(const QJsonObject& event);
    bool applyToAlarm(const QString& kind, const QJsonObject& body);
    void applyAcknowledgement(const QJsonObject& body);
    void lost();
    void setConnected(bool connected);

    QString m_path;
    QLocalSocket* m_socket = nullptr;
    QTimer* m_reconnect = nullptr;
    QTimer* m_silence = nullptr;
    QByteArray m_input;
    bool m_open = false;
    bool m_connected = false;
    qint64 m_lastSeq = -1; // -1: none yet, the first hello asks for a snapshot
    QElapsedTimer m_heard;
    QString m_station;
    int m_nextId = 0;
    QMap<QString, QJsonObject> m_alarms; // by key
    QStringList m_order;                 // the keys, oldest first
    QJsonObject m_modem;
    QJsonObject m_alarmLine;
};
