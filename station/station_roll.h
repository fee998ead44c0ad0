#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// One station's heartbeat on a shared server (table "kestravo_station"):
// who it is and how it stands, and when it last beat, by the server's clock.
struct StationBeat {
    QString name;
    QString host;
    QString modem; // the modem's state in words
    bool modemReady = false;
    int signal = -1; // 0..31, -1 when unknown
    int unacknowledged = 0;
    qint64 beatAt = 0;  // seconds since the epoch, the server's clock
    qint64 ageSecs = 0; // how long ago, the server's clock
    bool silent = false; // it stopped beating
};

// The stations that share a server watch each other through it. Each one
// writes its heartbeat, reads the others', and tells the duty numbers of one
// that went silent (no beat for silentSecs) and of its return. Exactly one
// live station tells each: the one whose claim, a row keyed by the silent
// station and its last beat (table "kestravo_station_outage"), the server
// took.
namespace StationRoll {

constexpr int kSilentSecs = 3 * 60;
// A station silent this long is taken for one that was taken out of use.
constexpr int kForgottenDays = 7;

struct Round {
    QList<StationBeat> others;      // by name
    QList<StationBeat> silentToTell; // this station won the claim to tell
    QList<StationBeat> backToTell;
};

// An outage, by the silent station's name and its last beat.
QString outageKey(const StationBeat& silent);

// Writes own's beat, reads the others and, when this station has duty
// numbers to tell (mayTell), makes the claims: a station that could tell
// nobody leaves them to one that can, and so does one that gave up an
// outage (givenUp, by outageKey): it claims that one no more. Nothing when
// the server did not answer, with error set.
std::optional<Round> beat(QSqlDatabase db, const StationBeat& own, int silentSecs, bool mayTell,
                          const QStringList& givenUp, QString* error);

// Own's claim to tell of silent's outage is given up: the next live station
// to beat takes it.
bool giveUp(QSqlDatabase db, const StationBeat& silent, const QString& own, QString* error);

} // namespace StationRoll
