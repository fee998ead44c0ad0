/*
 * Builds the modem's set-up commands for message and report delivery from what it says it offers.
 * Each parameter gets the first value in an order of preference that the modem lists, and no
 * command is returned when an essential one cannot be met. Two further checks read a command or an
 * answer to tell what the choice entails.
 */
#include "modem/report_routing.h"

#include "modem/offered_values.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QVector>

namespace ReportRouting {

namespace {

// The first of the preferred values that is offered; -1 when none is.
int firstOffered(const QSet<int>& offered, std::initializer_list<int> preferred)
{
    // The order of the list decides, not the order in which the modem offers the values.
    for (const int value : preferred) {
        if (offered.contains(value))
            return value;
    }
    return -1;
}

} // namespace

std::optional<QString> commandFor(const QString& offered)
{
    const QVector<QSet<int>> groups = OfferedValues::groups(offered, QStringLiteral("+CNMI:"));
    if (groups.size() < 4)
        return std::nullopt;
    // mode 2 buffers while the line is busy with a command, 1 drops.
    const int mode = firstOffered(groups.at(0), {2, 1});
    const int deliver = firstOffered(groups.at(1), {1, 0});
    const int broadcast = firstOffered(groups.at(2), {0});
    const int reports = firstOffered(groups.at(3), {1, 2});
    // Only mode and reports are essential. The other two are left empty when nothing suits, as in
    // "AT+CNMI=2,,0,1".
    if (mode < 0 || reports < 0)
        return std::nullopt;
    QString command = QStringLiteral("AT+CNMI=%1,%2,%3,%4")
                          .arg(mode)
                          .arg(deliver < 0 ? QString() : QString::number(deliver))
                          .arg(broadcast < 0 ? QString() : QString::number(broadcast))
                          .arg(reports);
    // An offer of "(0-2),(0,1),(0),(0-2),(0,1)" ends as "AT+CNMI=2,1,0,1,0".
    if (groups.size() > 4 && groups.at(4).contains(0))
        command += QStringLiteral(",0");
    return command;
}

bool announcesMessages(const QString& command)
{
    // Takes the second field after "=", the deliver value set by commandFor; an empty field counts
    // as no.
    return command.mid(command.indexOf(QLatin1Char('=')) + 1).section(QLatin1Char(','), 1, 1) == QLatin1String("1");
}

std::optional<QString> storageCommandFor(const QString& offered)
{
    const int start = offered.indexOf(QLatin1String("+CPMS:"));
    if (start < 0)
        return std::nullopt;
    static const QRegularExpression parenthesised(QStringLiteral("\\(([^)]*)\\)"));
    QStringList chosen;
    auto it = parenthesised.globalMatch(offered.mid(start + 6));
    while (it.hasNext() && chosen.size() < 3) {
        const QString group = it.next().captured(1);
        const QString memory = group.contains(QLatin1String("\"SM\"")) ? QStringLiteral("SM")
                               : group.contains(QLatin1String("\"ME\"")) ? QStringLiteral("ME")
                                                                         : QString();
        // One group with neither memory gives up the whole command, since leaving it out would
        // shift the later groups to the wrong parameter.
        if (memory.isEmpty())
            return std::nullopt;
        chosen.append(QLatin1Char('"') + memory + QLatin1Char('"'));
    }
    if (chosen.isEmpty())
        return std::nullopt;
    return QStringLiteral("AT+CPMS=") + chosen.join(QLatin1Char(','));
}

bool acknowledgementNeeded(const QString& serviceWords)
{
    static const QRegularExpression service(QStringLiteral("\\+CSMS:\\s*(\\d+)"));
    // Without a match the capture is empty, so an unreadable answer means no acknowledgement.
    return service.match(serviceWords).captured(1) == QLatin1String("1");
}

} // namespace ReportRouting
