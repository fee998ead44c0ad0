#pragma once

struct StartOptions;

// kestravo --check: prints what the station would use (the database and
// whether it opens, each serial port and whether it opens, the modem's
// readiness answers) and the settings, without opening a window. Returns 0
// when all of it can be used, 1 otherwise: an installer starts here.
int runCheckCommand(const StartOptions& options);
