#pragma once

#include <QSet>
#include <QString>
#include <QVector>

// What a modem offers for a command's parameters, from its answer to the
// "=?" form (3GPP TS 27.007 4.1): "+CNMI: (0-2),(0,1,3)" gives one set of
// values per parenthesised group, in order.
namespace OfferedValues {

// The groups after prefix ("+CNMI:"); none when the answer lacks it.
QVector<QSet<int>> groups(const QString& answer, const QString& prefix);

} // namespace OfferedValues
