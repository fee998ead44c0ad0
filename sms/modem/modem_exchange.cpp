/*
 * Sends one command and turns the arriving bytes, or the lack of them, into a single finished
 * signal. m_waiting guards both ways to the end, arriving text and timeout, so whichever comes
 * first settles the exchange and the other is ignored.
 */
#include "sms/modem/modem_exchange.h"

#include "platform/serial_line.h"

#include <QTimer>

ModemExchange::ModemExchange(SerialLine& line, QObject* parent) : QObject(parent), m_line(line)
{
    connect(&m_line, &SerialLine::bytesArrived, this, &ModemExchange::takeArrivedText);
}

void ModemExchange::start(const QByteArray& bytes, const QString& echo, bool promptAwaited,
                          QTimer* timer, int timeoutMs)
{
    cancel();
    m_line.readAllBytes(); // what came before this command does not answer it
    m_reply.expect(echo, promptAwaited);
    m_timer = timer;
    // The same timer serves many exchanges; without this, giveUp would be connected once more at
    // each start.
    m_timer->disconnect(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ModemExchange::giveUp);
    m_waiting = true;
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
    if (!m_waiting)
        return; // late or unsolicited text answers nothing we asked
    const auto final = m_reply.feed(text);
    if (!final)
        return;
    // Cancelling comes before the signal because a receiver may start the next exchange from
    // within it, and a later cancel would stop that one.
    cancel();
    Q_EMIT finished({false, final->verdict, final->messageReferenceSeen, m_reply.words()});
}

void ModemExchange::giveUp()
{
    if (!m_waiting)
        return;
    cancel();
    Answer answer;
    answer.timedOut = true;
    answer.words = m_reply.words();
    Q_EMIT finished(answer);
}
