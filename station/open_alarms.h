#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The alarms that wait at each station sharing a server (table
// "kestravo_open_alarm"), for every desk to see in one list, with who took
// each. A take is a lease: it holds until taken_until (the server's clock)
// unless the taking desk renews it, so that a desk that went away releases it.
struct OpenAlarm {
    QString key;
    QString station;
    QString room;
    QString member;   // the alarm's caption: room and member
    QString readAt;   // ISO 8601
    QString stage;    // kWaiting or kEscalated
    QString takenBy;  // empty while nobody holds it
    qint64 takenForSecs = 0; // how much longer the take holds

    static inline const QString kWaiting = QStringLiteral("waiting");
    static inline const QString kEscalated = QStringLiteral("escalated");
};

namespace OpenAlarms {

constexpr int kLeaseSecs = 2 * 60;
// How often a desk that shows the list reads it again: a change at any
// station is in sight within this and one reading.
constexpr int kReadEveryMs = 500;

// Makes the station's rows the alarms given: new ones added, gone ones
// removed, a take left as it is. False with error when the server refused.
bool keep(QSqlDatabase db, const QString& station, const QList<OpenAlarm>& open, QString* error);
// Every station's, oldest first, a take that lapsed read as none.
std::optional<QList<OpenAlarm>> readAll(QSqlDatabase db, QString* error);
// desk takes the alarm for leaseSecs, or renews its own take; false when
// another desk holds it (or it is gone), with error empty, or when the
// server refused, with error set.
bool take(QSqlDatabase db, const QString& alarmKey, const QString& desk, int leaseSecs, QString* error);

} // namespace OpenAlarms
