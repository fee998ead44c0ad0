#pragma once

#include <QString>
#include <QStringList>

// Where the desks find the stations that run on this machine: a service's
// socket in its runtime folder (/run/kestravo/NAME/), a station that a user
// runs in the user's ($XDG_RUNTIME_DIR). A socket counts only when a station
// answers on it: one left by a station that crashed is passed over.
namespace StationSockets {

// The socket of station stationName in folder: "kestravo NAME.socket", the
// name's blanks and other characters outside letters, digits, - and _ as _.
QString pathIn(const QString& folder, const QString& stationName);
// Every station socket file there is, whether or not anything answers.
QStringList present();
// The sockets on which a station answers.
QStringList answering();
// The station's name as its socket's file gives it (blanks and the like as _).
QString stationNameOf(const QString& socketPath);
// The socket of the station of this name that answers, or empty.
QString ofStation(const QString& stationName);
// The socket on which process pid answers (the station that holds a port
// or a member file), or empty.
QString ofProcess(qint64 pid);

} // namespace StationSockets
