#pragma once

#include "history/event_journal.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <memory>

class DeskRoomProgramming;
class QLocalSocket;
struct Station;

// One desk on the station's socket: who it is (the socket's peer), what it
// asks, and the events it is sent, from the journal until it has caught up,
// then as they come. Bounded both ways: a line longer than kMostLineBytes,
// or more than kMostQueuedBytes waiting to be read by a desk that does not
// read, ends the connection; the desk catches up when it connects again.
class DeskConnection : public QObject {
    Q_OBJECT
public:
    // Takes socket, already connected.
    DeskConnection(QLocalSocket* socket, Station& station, EventJournal& events, DeskRoomProgramming& rooms,
                   QObject* parent = nullptr);

    // Who is at the other end, from the socket's credentials.
    struct Peer {
        qint64 pid = 0;
        uint uid = 0;
        QString user;
        bool allowed = false; // this station's user, root, or in its group
    };
    const Peer& peer() const { return m_peer; }
    // "guard at desk 4242", as the history and the other desks name it.
    QString who() const;

    // A new event of the station, for a desk that has caught up.
    void announce(const EventJournal::Event& event);
    // Tells a desk that has caught up that the station is there.
    void beat();
    static constexpr int kBeatMs = 500;

    static constexpr int kMostLineBytes = 64 * 1024;
    static constexpr qint64 kMostQueuedBytes = 8 * 1024 * 1024;
    static constexpr int kReplayBatch = 500;

Q_SIGNALS:
    void ended();

private:
    void readLines();
    void handle(const QByteArray& line);
    void hello(const QJsonObject& message);
    void command(const QJsonObject& message);
    void replayMore();
    void sendSnapshot();
    void answerFromDatabase(const QJsonObject& command, const QJsonValue& id);
    void programRoom(const QJsonObject& command, const QJsonValue& id);
    void send(const QJsonObject& message);
    // A command's result, with the fields it answers with.
    void sendResult(const QJsonValue& id, const QJsonObject& fields, const QString& error = {});
    void sendEvent(const EventJournal::Event& event);
    void refuse(const QString& why); // says why and ends the connection

    QLocalSocket* m_socket;
    Station& m_station;
    EventJournal& m_events;
    DeskRoomProgramming& m_rooms;
    Peer m_peer;
    QByteArray m_input;
    bool m_greeted = false;
    bool m_caughtUp = false;
    bool m_replaying = false;
    qint64 m_lastSent = 0; // the latest event number sent
    std::shared_ptr<QObject> m_answers; // on this connection's thread
};
