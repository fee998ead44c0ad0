#pragma once

#include "core/alert.h"

#include <QDateTime>
#include <QStringList>
#include <utility>

// One alarm on the desk, from its report until it is acknowledged: the alert
// decided when its report was read, and what happened to the alarm since.
struct Alarm {
    Alarm() = default;
    explicit Alarm(Alert found) : alert(std::move(found)) {}

    Alert alert;
    // Reports of the same room that came while the alarm was not acknowledged.
    int repeats = 0;
    // When the alarm went to the duty numbers, and to which; invalid and
    // empty until then (the numbers are not kept across a restart).
    QDateTime escalatedAt;
    QStringList escalatedTo;
    // Once escalated: how far the duty SMS got, the furthest of them.
    enum class DutyProgress { Queued, Sent, Delivered };
    DutyProgress dutyProgress = DutyProgress::Queued;

    const QString& key() const { return alert.key; }
};
