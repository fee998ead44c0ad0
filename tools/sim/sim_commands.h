#pragma once

#include <QString>

class FakeAlarmDevice;
class FakeModem;

// The simulator's commands ("alarm 3108", "modem cms 1", "device wrong", ...),
// typed on its standard input or given by its window.
namespace SimCommands {

// Carries out one command line; returns the help text for one it does not know.
QString runCommand(const QString& line, FakeAlarmDevice& device, FakeModem& modem);

} // namespace SimCommands
