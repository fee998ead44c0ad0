#pragma once

#include <QString>
#include <QStringList>

// A station's options in a file, one "name = value" a line ('#' begins a
// comment): database, alarm-port, modem-port, station and trace (yes/no),
// as on the command line. The service reads /etc/kestravo/STATION.conf.
namespace StationConfig {

constexpr const char* kFolder = "/etc/kestravo";

// The file of the station named, in kFolder.
QString pathFor(const QString& station);

// The file's options as command-line arguments ("--database=..."), to go in
// front of the command line's own, which then win. A line that is not one of
// the options, or a file that cannot be read, gives error and no arguments.
QStringList argumentsFrom(const QString& path, QString* error);

} // namespace StationConfig
