#pragma once

#include "platform/port_map.h"

#include <QString>
#include <QStringList>
#include <optional>

struct StartOptions {
    QString databasePath;
    PortMap ports;
};

// Reads --database, --alarm-port and --modem-port; --help and --version print
// and end the program. On a bad option, error holds what to tell the operator.
struct CommandLine {
    std::optional<StartOptions> options;
    QString error;
};

CommandLine parseCommandLine(const QStringList& arguments);

QString defaultDatabasePath();
PortMap defaultPorts();
