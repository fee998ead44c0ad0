/*
 * Cuts modem text at every CR or LF and carries the unfinished tail over to the next call.
 */
#include "modem/line_splitter.h"

QStringList LineSplitter::take(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        m_pending += QStringView(text).mid(start, i - start);
        const QString line = m_pending.trimmed();
        // With CR LF, the CR completes the line and the LF an empty one, dropped here.
        if (!line.isEmpty())
            lines.append(line);
        m_pending.clear();
        start = i + 1;
    }
    m_pending += QStringView(text).mid(start);
    if (m_pending.size() > kMostLine)
        m_pending = m_pending.right(kMostLine);
    return lines;
}
