#include "core/alarm_report_reader.h"

#include "core/hex_text.h"

namespace {
const QLatin1String kEndMarker("FD");
constexpr int kRoomDigits = 4;
} // namespace

QStringList AlarmReportReader::scan(const QString& text, QString* rest, QString* between)
{
    QStringList rooms;
    int at = 0;
    while (at + kReportLength <= text.size()) {
        // "zz0C2401FD" has its first two characters passed over, then 0C24 gives room 3108.
        if (QStringView(text).mid(at + kReportLength - 2, 2) == kEndMarker) {
            rooms.append(hexTextToDecimalText(text.mid(at, kRoomDigits)));
            at += kReportLength;
        } else {
            if (between)
                between->append(text.at(at));
            ++at;
        }
    }
    if (rest)
        *rest = text.mid(at);
    return rooms;
}

QStringList AlarmReportReader::reportsIn(const QString& text) { return scan(text, nullptr); }

QString AlarmReportReader::withoutReports(const QString& text)
{
    QString between;
    QString rest;
    scan(text, &rest, &between);
    return between + rest;
}

AlarmReportReader::Result AlarmReportReader::take(const QString& read, qint64 nowMs)
{
    if (!m_fragment.isEmpty() && nowMs - m_fragmentSinceMs > kFragmentLifetimeMs)
        m_fragment.clear();
    Result result;
    result.examined = m_fragment + read;
    QString rest;
    result.rooms = scan(result.examined, &rest);
    // The fragment's age counts from its oldest character still held.
    const bool oldFragmentKept = !m_fragment.isEmpty() && rest.size() > read.size();
    m_fragment = rest;
    // A rest longer than the read reaches back into the old fragment, whose start time then
    // stands: 5 kept characters and a read of 2 leave 7.
    if (!oldFragmentKept)
        m_fragmentSinceMs = nowMs;
    return result;
}
