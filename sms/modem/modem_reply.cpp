/*
 * Gathers the modem's text, however it is split on arrival, into lines and decides when the answer
 * is final. expect() must come before each command, as it clears the lines and the reference mark
 * of the previous one. feed() then returns nothing until a line or the prompt settles the answer.
 */
#include "sms/modem/modem_reply.h"

#include <QRegularExpression>

namespace {
constexpr QChar kCtrlZ(0x1A);
constexpr QChar kEscape(0x1B);

bool isFinalError(const QString& line)
{
    return line == QLatin1String("ERROR") || line.startsWith(QLatin1String("+CMS ERROR:")) ||
           line.startsWith(QLatin1String("+CME ERROR:"));
}
} // namespace

void ModemReply::expect(const QString& echo, bool promptAwaited)
{
    m_echo = echo.trimmed();
    m_promptAwaited = promptAwaited;
    m_referenceSeen = false;
    m_pending.clear();
    m_lines.clear();
}

std::optional<ModemReply::Final> ModemReply::feed(const QString& text)
{
    m_pending += text;
    for (;;) {
        // CR and LF each end a line, so "\r\nOK\r\n" also yields empty lines, which takeLine
        // skips. An unfinished "+CM" waits in m_pending for its rest.
        const int end = m_pending.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (end < 0)
            break;
        const QString line = m_pending.left(end).trimmed();
        m_pending.remove(0, end + 1);
        if (auto final = takeLine(line))
            return final;
    }
    // The prompt is not ended by a line end.
    if (m_promptAwaited && m_pending.trimmed().startsWith(QLatin1Char('>'))) {
        m_lines.append(QStringLiteral(">"));
        m_pending.clear();
        return Final{Verdict::Prompt, false};
    }
    return std::nullopt;
}

std::optional<ModemReply::Final> ModemReply::takeLine(const QString& line)
{
    if (line.isEmpty() || isEcho(line))
        return std::nullopt;
    m_lines.append(line);
    if (line == QLatin1String("OK"))
        return Final{Verdict::Ok, m_referenceSeen};
    if (isFinalError(line))
        return Final{Verdict::Error, m_referenceSeen};
    // Not final by itself: it is only remembered until OK or an error follows.
    if (line.startsWith(QLatin1String("+CMGS:")))
        m_referenceSeen = true;
    return std::nullopt;
}

bool ModemReply::isEcho(QString line) const
{
    // A modem echoes the PDU after its prompt, ended by Ctrl-Z.
    if (line.startsWith(QLatin1Char('>')))
        line = line.mid(1).trimmed();
    // "> 0011" followed by Ctrl-Z is thus reduced to "0011" and matches that echo.
    line.remove(kCtrlZ);
    line.remove(kEscape);
    return !m_echo.isEmpty() && line.trimmed() == m_echo;
}
