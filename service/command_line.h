#pragma once

#include "history/history_store.h"
#include "serial/port_map.h"

#include <QString>
#include <QStringList>
#include <optional>

struct StartOptions {
    QString databasePath;
    PortMap ports;
    QString station; // empty: the host name
    // --database, --alarm-port or --modem-port was given: this station's own
    // things, not only a name to find a running station by.
    bool thingsGiven = false;
    // --history: print or export the history instead of opening a window.
    bool history = false;
    HistoryStore::Filter historyFilter;
    QString csvPath;
    QString importPath; // --import-mdb: import members, then exit
    bool check = false; // --check: print what the station would use, then exit
    // --set: store these "name=value" settings (none: only print them), then exit.
    bool set = false;
    QStringList settings;
    bool json = false; // --history --json
    QString language;  // --language th|en; empty: the system's
    bool trace = false; // --trace: the alarm path's times on standard error
    QString configPath; // --config: the station's options in a file (the service's)
};

// Reads --database, --alarm-port, --modem-port, --station and the history
// options; --help and --version print and end the program. On a bad option,
// error holds what to tell the operator.
struct CommandLine {
    std::optional<StartOptions> options;
    QString error;
};

CommandLine parseCommandLine(const QStringList& arguments);

// Whether the program is asked for work that opens no window (help, the
// version, a check, the history, an import), which then needs no display.
bool needsNoDisplay(int argc, char* argv[]);

QString defaultDatabasePath();
PortMap defaultPorts();
