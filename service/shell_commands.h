#pragma once

#include "service/command_line.h"

#include <optional>

// The commands that do their work and end, with no station running: the
// history, an import, the check, the settings. Their exit code, or nothing
// when the options ask for a running station.
std::optional<int> runShellCommand(const StartOptions& options);
