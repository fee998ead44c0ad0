#include "modem/modem_reply.h"

#include <QRegularExpression>
#include <utility>

namespace {
constexpr QChar kCtrlZ(0x1A);
constexpr QChar kEscape(0x1B);

// Result codes a modem sends of its own accord, between a command and its answer.
bool isUnsolicited(const QString& line)
{
    static const QStringList codes = {"RING", "+CRING:", "+CMTI:", "+CMT:", "+CDS:", "+CDSI:",
                                      "+CBM:", "+CLIP:", "+CUSD:"};
    for (const QString& code : codes) {
        if (line.startsWith(code))
            return true;
    }
    // "+CREG: stat" or "+CREG: stat,\"lac\",..." on a change of registration; the
    // answer to AT+CREG? starts with the mode and then the state, both numbers.
    if (line.startsWith(QLatin1String("+CREG:"))) {
        const QStringList fields = line.mid(6).split(QLatin1Char(','));
        return fields.size() < 2 || fields.at(1).trimmed().startsWith(QLatin1Char('"'));
    }
    return false;
}

bool isFinalError(const QString& line)
{
    // A dial's own ends (V.250 result codes) are final too: the call is over.
    static const QStringList dialEnds = {"BUSY", "NO CARRIER", "NO ANSWER", "NO DIALTONE", "NO DIAL TONE"};
    return line == QLatin1String("ERROR") || line.startsWith(QLatin1String("+CMS ERROR:")) ||
           line.startsWith(QLatin1String("+CME ERROR:")) || dialEnds.contains(line);
}
} // namespace

void ModemReply::expect(const QString& echo, bool promptAwaited)
{
    m_echo = echo.trimmed();
    m_promptAwaited = promptAwaited;
    m_referenceSeen = false;
    m_reportPduFollows = false;
    m_splitter.clear();
    m_lines.clear();
}

std::optional<ModemReply::Final> ModemReply::feed(const QString& text)
{
    for (const QString& line : m_splitter.take(text)) {
        if (auto final = takeLine(line))
            return final; // what came after it answers nothing asked
    }
    // The prompt is not ended by a line end.
    if (m_promptAwaited && m_splitter.pending().trimmed().startsWith(QLatin1Char('>'))) {
        m_lines.append(QStringLiteral(">"));
        m_splitter.clear();
        return Final{Verdict::Prompt, false};
    }
    return std::nullopt;
}

std::optional<ModemReply::Final> ModemReply::takeLine(const QString& line)
{
    if (line.isEmpty() || isEcho(line))
        return std::nullopt;
    if (std::exchange(m_reportPduFollows, false))
        return std::nullopt;
    if (isUnsolicited(line)) {
        m_reportPduFollows = line.startsWith(QLatin1String("+CDS:"));
        return std::nullopt;
    }
    m_lines.append(line);
    if (m_lines.size() > kMostLines)
        m_lines.removeFirst();
    if (line == QLatin1String("OK"))
        return Final{Verdict::Ok, m_referenceSeen};
    if (isFinalError(line))
        return Final{Verdict::Error, m_referenceSeen};
    if (line.startsWith(QLatin1String("+CMGS:")))
        m_referenceSeen = true;
    return std::nullopt;
}

bool ModemReply::isEcho(QString line) const
{
    // A modem echoes the PDU after its prompt, ended by Ctrl-Z.
    if (line.startsWith(QLatin1Char('>')))
        line = line.mid(1).trimmed();
    line.remove(kCtrlZ);
    line.remove(kEscape);
    return !m_echo.isEmpty() && line.trimmed() == m_echo;
}
