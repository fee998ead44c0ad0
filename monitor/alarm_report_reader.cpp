/*
 * Keeps an unfinished tail between calls, so a report cut between two reads is still found.
 */
#include "monitor/alarm_report_reader.h"

#include "monitor/hex_text.h"

AlarmReportReader::Result AlarmReportReader::take(const QString& read)
{
    Result result;
    result.examined = m_carry + read;
    if (!result.examined.endsWith(QLatin1String("FD"))) {
        // An unfinished report has at most seven of its eight characters.
        m_carry = result.examined.right(kReportLength - 1);
        return result;
    }
    m_carry.clear();
    const QString roomDigits = result.examined.right(kReportLength).left(4);
    result.room = hexTextToDecimalText(roomDigits);
    return result;
}
