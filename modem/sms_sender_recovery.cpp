// A modem that keeps failing is reset without anyone at the desk: its port
// closed and opened again, and after a few of those the modem restarted and
// waited for until it is on the network again. The numbers waiting stay
// queued as they were: a reset is no attempt.
#include "modem/sms_sender.h"

#include "serial/serial_line.h"

#include <QTimer>

void SmsSender::countFault()
{
    const ModemRecovery::Step step = m_recovery.fault(now());
    if (step != ModemRecovery::Step::None)
        m_stepDue = step;
}

void SmsSender::modemWorked()
{
    m_recovery.worked();
    m_stepDue = ModemRecovery::Step::None;
    if (!m_status.recovery.isEmpty())
        showRecovery(QString());
}

void SmsSender::showRecovery(const QString& step)
{
    const ModemStatus previous = m_status;
    m_status.recovery = step;
    publish();
    Q_EMIT modemChecked(m_status, previous);
}

// Comes before anything else. A reopening is done at once, and the check
// that follows it tells whether the modem is back; a restart is a dialogue.
bool SmsSender::startRecoveryStep()
{
    if (m_stepDue == ModemRecovery::Step::None)
        return false;
    const ModemRecovery::Step step = std::exchange(m_stepDue, ModemRecovery::Step::None);
    const QString text = m_recovery.text(step);
    showRecovery(text);
    m_wakeUpNeeded = true;
    m_checkWanted = true;
    m_line->close();
    openModemLine();
    m_recordThisStep = m_recovery.worthRecording(now());
    if (step == ModemRecovery::Step::Reopen) {
        if (m_recordThisStep)
            Q_EMIT modemRecovering(text, m_line->lastError());
        return false;
    }
    m_line->writeByte(kEscape);
    exchange(State::RestartOffered, QStringLiteral("AT+CFUN=?"), m_answerTimers[0], kCheckCommandMs);
    return true;
}

void SmsSender::takeRecoveryAnswer(const ModemExchange::Answer& answer)
{
    const QString step = m_status.recovery;
    switch (m_state) {
    case State::RestartOffered:
        if (!answer.timedOut && ModemRecovery::restartOffered(answer.words)) {
            exchange(State::Restart, QStringLiteral("AT+CFUN=1,1"), m_answerTimers[0], kRestartAnswerMs);
            return;
        }
        // Nothing more to try than the reopening just done.
        if (m_recordThisStep)
            Q_EMIT modemRecovering(step + QStringLiteral(": โมเด็มไม่มีคำสั่งเริ่มใหม่"), answer.words);
        break;
    case State::Restart:
        if (m_recordThisStep)
            Q_EMIT modemRecovering(step, answer.words);
        m_registrationEndsMs = now() + kRegistrationWaitMs;
        m_registrationTimer->start(kRegistrationPollMs);
        enter(State::AwaitRegistration);
        return;
    case State::RegistrationPoll: {
        bool roaming = false;
        const bool registered = !answer.timedOut && ModemStatus::fromRegistration(answer.words, &roaming) ==
                                                        ModemStatus::State::Ready;
        if (!registered && now() < m_registrationEndsMs) {
            m_registrationTimer->start(kRegistrationPollMs);
            enter(State::AwaitRegistration);
            return;
        }
        break;
    }
    default:
        return;
    }
    // The readiness check comes next and says how the modem stands.
    enter(State::Idle);
    scheduleNext();
}

void SmsSender::pollRegistration()
{
    if (m_state != State::AwaitRegistration)
        return;
    openModemLine(); // a modem on USB leaves and comes back while it restarts
    exchange(State::RegistrationPoll, QStringLiteral("AT+CREG?"), m_answerTimers[0], kCheckCommandMs);
}
