#pragma once

// SIGTERM (a systemd stop, a logout), SIGINT and SIGHUP end the program as
// its quit command does, without a question that nobody may be there to
// answer: the event loop returns, and the station stops cleanly from there.
// Installed once, after the application is made.
void quitOnStopSignals();
