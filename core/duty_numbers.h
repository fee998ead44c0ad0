#pragma once

#include <QStringList>
#include <optional>

// The duty numbers as the operator types them, comma separated: each must
// be a number an SMS can go to, ten digits, as a member's number, and given
// once.
namespace DutyNumbers {

// The numbers, or nothing with problem set (in Thai) naming the first bad one.
std::optional<QStringList> parse(const QString& text, QString* problem);

} // namespace DutyNumbers
