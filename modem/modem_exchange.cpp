/*
 * Carries one command at a time over the serial line. Arriving text goes two ways: to the scan for
 * what the modem sends by itself, and to the reply reader while a command waits. The final line or
 * the timer, whichever is first, ends the wait and emits the answer. The waiting flag decides
 * whether text belongs to a command, so the order in which it changes matters.
 */
#include "modem/modem_exchange.h"

#include "serial/serial_line.h"

#include <QRegularExpression>
#include <QTimer>

ModemExchange::ModemExchange(SerialLine& line, QObject* parent) : QObject(parent), m_line(line)
{
    connect(&m_line, &SerialLine::bytesArrived, this, &ModemExchange::takeArrivedText);
}

void ModemExchange::start(const QByteArray& bytes, const QString& echo, bool promptAwaited,
                          QTimer* timer, int timeoutMs, Limit limit)
{
    // Ends an earlier wait without emitting finished, and must precede the scan: a leftover
    // "+CMGS:" is then seen as a stray answer.
    cancel();
    scanUnsolicited(m_line.readAll()); // what came before this command does not answer it
    m_reply.expect(echo, promptAwaited);
    m_timer = timer;
    // The timer is the caller's and serves many commands; without this, every start would add one
    // more call of giveUp.
    m_timer->disconnect(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ModemExchange::giveUp);
    m_waiting = true;
    m_silenceLimitMs = limit == Limit::Silence ? timeoutMs : 0;
    m_timer->start(timeoutMs);
    m_line.writeBytes(bytes);
    if (!m_line.isOpen())
        giveUp(); // nothing can answer a command that was never sent
}

void ModemExchange::cancel()
{
    m_waiting = false;
    if (m_timer)
        m_timer->stop();
}

void ModemExchange::takeArrivedText()
{
    const QString text = m_line.readAll();
    // Scanned first, because takeText may end the wait, and our own "+CMGS:" would then pass for a
    // stray answer.
    scanUnsolicited(text);
    takeText(text);
}

void ModemExchange::takeText(const QString& text)
{
    if (!m_waiting)
        return; // late or unsolicited text answers nothing we asked
    const bool receiptBefore = m_reply.referenceSeen();
    const auto final = m_reply.feed(text);
    if (!final) {
        if (m_silenceLimitMs > 0 && !text.isEmpty())
            m_timer->start(m_silenceLimitMs);
        // The wait is only ever shortened here: 30000 ms left become 2000, 1500 stay.
        if (!receiptBefore && m_reply.referenceSeen() && m_timer->remainingTime() > kOkAfterReceiptMs)
            m_timer->start(kOkAfterReceiptMs);
        return;
    }
    // Done before emitting, so that a slot may start the next command at once.
    cancel();
    Q_EMIT finished({false, final->verdict, final->messageReferenceSeen, m_reply.words(), m_reply.lines()});
}

void ModemExchange::scanUnsolicited(const QString& text)
{
    static const QRegularExpression stored(
        QStringLiteral("^\\+C(?:DSI|MTI):\\s*\"?([^\",]*)\"?\\s*,\\s*(\\d+)"));
    for (const QString& line : m_scanned.take(text)) {
        if (!m_waiting &&
            (line.startsWith(QLatin1String("+CMGS:")) || line.startsWith(QLatin1String("+CMS ERROR:"))))
            Q_EMIT strayAnswer();
        if (m_reportPduFollows) {
            m_reportPduFollows = false;
            Q_EMIT statusReportArrived(line);
        } else if (line.startsWith(QLatin1String("+CDS:"))) {
            m_reportPduFollows = true;
        } else if (line.startsWith(QLatin1String("+CDSI:")) || line.startsWith(QLatin1String("+CMTI:"))) {
            if (const auto match = stored.match(line); match.hasMatch())
                Q_EMIT storedAnnounced(match.captured(1), match.captured(2).toInt());
        }
    }
}

void ModemExchange::giveUp()
{
    if (!m_waiting)
        return;
    cancel();
    Answer answer;
    answer.timedOut = true;
    answer.messageReferenceSeen = m_reply.referenceSeen();
    answer.words = m_reply.words();
    answer.lines = m_reply.lines();
    Q_EMIT finished(answer);
}
