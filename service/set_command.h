#pragma once

#include <QMap>
#include <QStringList>
#include <optional>

struct StartOptions;

// kestravo --set name=value ...: stores the shared settings (duty_numbers,
// escalate_minutes) in the member database, prints them as stored and
// exits; --set without a value only prints them.
int runSetCommand(const StartOptions& options);

namespace SetCommand {

// The "name=value" assignments as values by name, checked: nothing, with
// error set (in English, for the shell), when one is unknown or invalid.
std::optional<QMap<QString, QString>> parseAssignments(const QStringList& assignments, QString* error);

constexpr int kMostEscalateMinutes = 24 * 60;

} // namespace SetCommand
