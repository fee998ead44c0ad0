#pragma once

#include <cstdio>

// A count that a figure rests on (messages sent, alarms read). When it falls
// short the figure means nothing: it is said so, loudly, and the bench
// exits non-zero.
inline bool precondition(const char* what, int got, int wanted)
{
    const bool met = got >= wanted;
    std::printf("%-44s %10d of %d%s\n", what, got, wanted, met ? "" : "  FAILED");
    return met;
}

// A figure that could not be measured, because its precondition failed.
inline void noFigure(const char* what)
{
    std::printf("%-44s %10s      (its precondition failed) OVER\n", what, "-");
}

// One figure of a benchmark beside its target.
inline void report(const char* what, double value, const char* unit, double limit)
{
    std::printf("%-44s %10.2f %-3s (target under %.1f %s) %s\n", what, value, unit, limit, unit,
                value < limit ? "ok" : "OVER");
}
