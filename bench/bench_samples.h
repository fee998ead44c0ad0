#pragma once

#include <QVector>
#include <algorithm>
#include <cstdio>

// The share-th smallest of values (0.5: the median, 0.99: the 99th percentile).
inline double percentile(QVector<double> values, double share)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(std::min<int>(values.size() - 1, int(share * (values.size() - 1) + 0.5)));
}

// The median and 99th percentile of samples beside a target for the 99th;
// fewer samples than wanted is a failure, never a figure. True when within.
inline bool reportSamples(const char* what, const QVector<double>& samples, int wanted, double target,
                          const char* unit)
{
    if (samples.size() < wanted) {
        std::printf("%-44s OVER: %d of %d samples came\n", what, int(samples.size()), wanted);
        return false;
    }
    const double median = percentile(samples, 0.5), p99 = percentile(samples, 0.99);
    const bool within = p99 <= target;
    std::printf("%-44s median %8.2f %s  p99 %8.2f %s  (%d samples; target %.1f %s) %s\n", what, median, unit, p99,
                unit, int(samples.size()), target, unit, within ? "ok" : "OVER");
    return within;
}
