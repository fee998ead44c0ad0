#pragma once

#include <cstdio>

// One figure of a benchmark beside its target.
inline void report(const char* what, double value, const char* unit, double limit)
{
    std::printf("%-44s %10.2f %-3s (target under %.1f %s) %s\n", what, value, unit, limit, unit,
                value < limit ? "ok" : "OVER");
}
