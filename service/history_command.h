#pragma once

struct StartOptions;

// kestravo --history: prints the history that the filter lets through as CSV,
// or writes it to --csv FILE, without opening a window. Returns the exit code.
int runHistoryCommand(const StartOptions& options);
