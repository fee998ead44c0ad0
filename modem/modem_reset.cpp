#include "modem/modem_reset.h"

#include "core/one_shot_timer.h"
#include "modem/modem_channel.h"

#include <QTimer>

ModemReset::ModemReset(ModemChannel& channel, QObject* parent) : ModemJob(channel, parent)
{
    m_registrationTimer = addOneShotTimer(this, "Timer_registration_poll");
    connect(m_registrationTimer, &QTimer::timeout, this, &ModemReset::pollRegistration);
}

void ModemReset::enter(State state)
{
    m_state = state;
    Q_EMIT stateChanged();
}

void ModemReset::show(const QString& step, const QString& shownStep)
{
    ModemStatus status = m_channel.status();
    status.recovery = step;
    status.shownRecovery = shownStep;
    m_channel.setStatus(status);
}

bool ModemReset::start()
{
    const ModemRecovery::Step step = m_channel.takeStepDue();
    if (step == ModemRecovery::Step::None)
        return false;
    const QString text = m_channel.recovery().text(step);
    show(text, m_channel.recovery().text(step, true));
    m_channel.setWakeUpNeeded(true);
    Q_EMIT checkWanted();
    m_channel.close();
    m_channel.open();
    m_recordThisStep = m_channel.recovery().worthRecording(m_channel.now());
    if (step == ModemRecovery::Step::Reopen) {
        if (m_recordThisStep)
            Q_EMIT recovering(text, m_channel.lastError());
        return false;
    }
    m_channel.escape();
    enter(State::RestartOffered);
    m_channel.ask(QStringLiteral("AT+CFUN=?"), kCommandMs);
    return true;
}

void ModemReset::take(const ModemExchange::Answer& answer)
{
    const QString step = m_channel.status().recovery;
    switch (m_state) {
    case State::RestartOffered:
        if (!answer.timedOut && ModemRecovery::restartOffered(answer.words)) {
            enter(State::Restart);
            m_channel.ask(QStringLiteral("AT+CFUN=1,1"), kRestartAnswerMs);
            return;
        }
        // Nothing more to try than the reopening just done.
        if (m_recordThisStep)
            Q_EMIT recovering(step + QStringLiteral(": โมเด็มไม่มีคำสั่งเริ่มใหม่"), answer.words);
        return finish();
    case State::Restart:
        if (m_recordThisStep)
            Q_EMIT recovering(step, answer.words);
        m_registrationEndsMs = m_channel.now() + kRegistrationWaitMs;
        m_registrationTimer->start(kRegistrationPollMs);
        enter(State::AwaitRegistration);
        return;
    case State::RegistrationPoll: {
        bool roaming = false;
        const bool registered = !answer.timedOut && ModemStatus::fromRegistration(answer.words, &roaming) ==
                                                        ModemStatus::State::Ready;
        if (!registered && m_channel.now() < m_registrationEndsMs) {
            m_registrationTimer->start(kRegistrationPollMs);
            enter(State::AwaitRegistration);
            return;
        }
        return finish();
    }
    case State::Idle:
    case State::AwaitRegistration: return;
    }
}

void ModemReset::pollRegistration()
{
    if (m_state != State::AwaitRegistration)
        return;
    m_channel.open(); // a modem on USB leaves and comes back while it restarts
    enter(State::RegistrationPoll);
    m_channel.ask(QStringLiteral("AT+CREG?"), kCommandMs);
}

void ModemReset::finish()
{
    m_state = State::Idle;
    Q_EMIT ended(); // the readiness check comes next and says how the modem stands
}

void ModemReset::abandon()
{
    m_registrationTimer->stop();
    m_state = State::Idle;
}
