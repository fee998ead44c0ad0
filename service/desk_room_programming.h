#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>

class AlarmWatch;

// The desks' room-number programming (docs/protocol.md, "Room numbers"):
// the alarm watch writes a room's frame to the devices and reads their
// answer on the line it owns, as it does for the station's own window. One
// desk at a time: the desk that wrote a frame holds the line until it has
// its answer, cancels, leaves, or kHoldMs have passed; another desk is
// refused meanwhile, so that no desk is given another's device answer.
// Lives on the desks' thread.
class DeskRoomProgramming : public QObject {
    Q_OBJECT
public:
    explicit DeskRoomProgramming(AlarmWatch& watch, QObject* parent = nullptr);

    static bool isOne(const QString& type);

    // answer gets the result's fields ({} for a plain success) or the error.
    using Answer = std::function<void(const QJsonObject& fields, const QString& error)>;
    // desk names the asking connection; who is what its refusals tell others.
    void run(const QObject* desk, const QString& who, const QJsonObject& command, const Answer& answer);
    // A desk that left holds nothing.
    void left(const QObject* desk);

    static constexpr int kHoldMs = 10000;

private:
    bool heldByAnother(const QObject* desk) const;
    void release();

    AlarmWatch& m_watch;
    const QObject* m_holder = nullptr;
    QString m_holderName;
    QElapsedTimer m_heldSince;
    Answer m_awaited; // the holder's "room-answer", until the watch answers
};
