/*
 * Reads the lists of values a modem offers into sets of numbers, one set per parenthesised group.
 */
#include "modem/offered_values.h"

#include <QRegularExpression>
#include <QStringList>

namespace OfferedValues {

namespace {

// "0-2" or "0,1,3": the values offered for one parameter.
QSet<int> valuesOf(const QString& group)
{
    QSet<int> values;
    for (const QString& item : group.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList range = item.trimmed().split(QLatin1Char('-'));
        bool firstOk = false, lastOk = false;
        const int first = range.value(0).toInt(&firstOk);
        const int last = range.size() > 1 ? range.value(1).toInt(&lastOk) : first;
        // An item that is not a number or a range of numbers is passed over; the rest of its group
        // still counts.
        if (!firstOk || (range.size() > 1 && !lastOk))
            continue;
        // At most 16 values are taken from a range: "0-100" gives 0 to 15, and "3-1" gives none.
        for (int v = first; v <= last && v - first < 16; ++v)
            values.insert(v);
    }
    return values;
}

} // namespace

QVector<QSet<int>> groups(const QString& answer, const QString& prefix)
{
    const int start = answer.indexOf(prefix);
    if (start < 0)
        return {};
    QVector<QSet<int>> found;
    static const QRegularExpression parenthesised(QStringLiteral("\\(([^)]*)\\)"));
    auto it = parenthesised.globalMatch(answer.mid(start + prefix.size()));
    // A group without numbers is kept as an empty set, so that an index still matches the
    // parameter's position.
    while (it.hasNext())
        found.append(valuesOf(it.next().captured(1)));
    return found;
}

} // namespace OfferedValues
