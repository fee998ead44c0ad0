#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>

struct Station;

// The desks' commands on what the database holds (docs/protocol.md,
// "Members" and "History"): browse, find a room, add, change and delete
// members; the history's alarms as JSON or as CSV. Each runs on the database
// thread in its turn, never on the desks' thread, so that a long history
// holds no desk. A change to the members, once stored, is told to every
// desk as a "member" event, with who made it.
namespace DeskStoreCommands {

bool isOne(const QString& type);

// answer gets the result's fields ({} for a plain success) or the error
// (non-empty), on the database thread.
using Answer = std::function<void(const QJsonObject& fields, const QString& error)>;
// tell gets the event that every desk is to hear of a change (kind, body),
// on the database thread, before the answer. The caller publishes it where
// the station is sure to be there still: a command's work may outlast it.
using Tell = std::function<void(const QString& kind, const QJsonObject& body)>;
void run(Station& station, const QJsonObject& command, const QString& who, const Answer& answer, const Tell& tell);

// A history answer larger than this is refused: the desk narrows it.
constexpr qint64 kMostHistoryBytes = 4 * 1024 * 1024;
// The most alarms one "history-page" answers with.
constexpr int kMostPageRows = 1000;

} // namespace DeskStoreCommands
