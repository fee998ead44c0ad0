#include "modem/modem_channel.h"

#include "core/one_shot_timer.h"
#include "serial/serial_line.h"

#include <QTimer>

namespace {
constexpr char kCarriageReturn = 13;
constexpr char kEscape = 27;
} // namespace

QByteArray ModemChannel::command(const QString& text) { return text.toLatin1() + kCarriageReturn; }

ModemChannel::ModemChannel(const PortMap& ports, QObject* parent) : QObject(parent)
{
    m_line = new SerialLine(ports, this);
    m_line->setObjectName(QStringLiteral("MSComm2"));
    m_exchange = new ModemExchange(*m_line, this);
    connect(m_exchange, &ModemExchange::finished, this, &ModemChannel::answered);
    connect(m_exchange, &ModemExchange::statusReportArrived, this, &ModemChannel::statusReportArrived);
    connect(m_exchange, &ModemExchange::storedAnnounced, this, &ModemChannel::storedAnnounced);
    connect(m_exchange, &ModemExchange::strayAnswer, this, &ModemChannel::strayAnswer);
    const char* answerNames[] = {"Timer_sms_1", "Timer_sms_2", "Timer_sms_3"};
    for (int i = 0; i < 3; ++i)
        m_answerTimers[i] = addOneShotTimer(this, answerNames[i]);
    m_clock.start();
}

void ModemChannel::open()
{
    if (m_line->isOpen() && m_line->lastError().isEmpty())
        return;
    m_line->close();
    m_line->setPortNumber(PortMap::kModemPort);
    m_line->setSettings(PortMap::kModemLineSettings);
    m_line->open();
}

void ModemChannel::close() { m_line->close(); }

bool ModemChannel::isOpen() const { return m_line->isOpen(); }

QString ModemChannel::lastError() const { return m_line->lastError(); }

void ModemChannel::escape() { m_line->writeByte(kEscape); }

void ModemChannel::write(const QByteArray& bytes) { m_line->writeBytes(bytes); }

QTimer* ModemChannel::timerFor(Wait wait) const { return m_answerTimers[int(wait)]; }

void ModemChannel::ask(const QString& text, int limitMs, Wait wait, bool prompt, ModemExchange::Limit limit)
{
    m_exchange->start(command(text), text, prompt, timerFor(wait), limitMs, limit);
    Q_EMIT asked();
}

void ModemChannel::askBytes(const QByteArray& bytes, const QString& echo, int limitMs, Wait wait, bool prompt)
{
    m_exchange->start(bytes, echo, prompt, timerFor(wait), limitMs);
    Q_EMIT asked();
}

void ModemChannel::cancel()
{
    m_exchange->cancel();
    for (QTimer* timer : m_answerTimers)
        timer->stop();
}

int ModemChannel::msLeft() const
{
    for (const QTimer* timer : m_answerTimers) {
        if (timer->isActive())
            return timer->remainingTime();
    }
    return 0;
}

void ModemChannel::countFault()
{
    const ModemRecovery::Step step = m_recovery.fault(now());
    if (step != ModemRecovery::Step::None)
        m_stepDue = step;
}

void ModemChannel::worked()
{
    m_recovery.worked();
    m_stepDue = ModemRecovery::Step::None;
    if (m_status.recovery.isEmpty())
        return;
    ModemStatus recovered = m_status;
    recovered.recovery.clear();
    recovered.shownRecovery.clear();
    setStatus(recovered);
}

void ModemChannel::setStatus(const ModemStatus& status)
{
    const ModemStatus previous = std::exchange(m_status, status);
    Q_EMIT statusChanged(m_status, previous);
}
