#pragma once

struct StartOptions;

// kestravo --database FILE --import-mdb OLD.mdb: imports the members of a Jet 4
// member file, prints what it did and returns the exit code: 0 when any row
// was imported, 1 when none could be.
int runImportCommand(const StartOptions& options);
