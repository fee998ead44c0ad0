#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What came of a message a phone sent the station.
struct HandledReply {
    QList<qint64> partIds; // its parts as the journal keeps them
    QString originator;
    QDateTime centreTime;
    QString text;
    QString outcome; // HistoryStore's kAcknowledgedByReply, kStatusAnswered, ...
    QStringList alarmKeys; // those it acknowledged, or that a failed try was about
    // Already journaled, with its effect, in the acknowledgement's commit.
    bool journaledWithAcknowledgement = false;
};
