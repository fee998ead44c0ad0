#pragma once

// Makes the calling thread give way to the others when the processors are
// all busy: on Linux its nice value goes up by `steps` (a thread may always
// lower its own share; raising it needs privileges). It applies to this
// thread alone, and to threads it starts later. Elsewhere it does nothing.
void giveWayToOtherThreads(int steps);
