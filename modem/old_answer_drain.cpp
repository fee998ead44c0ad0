#include "modem/old_answer_drain.h"

#include "core/one_shot_timer.h"
#include "modem/modem_channel.h"

#include <QTimer>
#include <algorithm>

OldAnswerDrain::OldAnswerDrain(ModemChannel& channel, QObject* parent) : ModemJob(channel, parent)
{
    m_pauseTimer = addOneShotTimer(this, "Timer_drain_pause");
    connect(m_pauseTimer, &QTimer::timeout, this, [this] {
        if (m_state != State::Pausing)
            return;
        m_state = State::Idle;
        Q_EMIT wantsModem();
    });
    connect(&m_channel, &ModemChannel::strayAnswer, this, &OldAnswerDrain::strayAnswerSeen);
}

void OldAnswerDrain::oldAnswerDue(qint64 sinceMs, int limitMs)
{
    m_dueUntilMs = std::max(m_dueUntilMs, m_channel.now() + limitMs - sinceMs);
}

void OldAnswerDrain::strayAnswerSeen()
{
    if (m_dueUntilMs == 0)
        return;
    m_oldAnswerSeen = true;
    if (m_state != State::Pausing)
        return;
    m_pauseTimer->stop();
    m_state = State::Idle;
    Q_EMIT wantsModem();
}

bool OldAnswerDrain::start()
{
    if (m_dueUntilMs == 0)
        return false;
    if (m_state != State::Idle)
        return true; // nothing else goes to the modem before the drain is over
    const qint64 leftMs = m_dueUntilMs - m_channel.now();
    if (leftMs <= 0) {
        over();
        return false;
    }
    m_channel.open();
    m_channel.escape();
    m_state = State::Asking;
    Q_EMIT stateChanged();
    m_channel.ask(QStringLiteral("AT"), int(leftMs), ModemChannel::Wait::Command, false,
                  ModemExchange::Limit::Silence);
    return true;
}

void OldAnswerDrain::take(const ModemExchange::Answer& answer)
{
    m_channel.setWakeUpNeeded(true);
    const bool oldAnswer = answer.messageReferenceSeen || answer.verdict != ModemReply::Verdict::Ok;
    if (answer.timedOut || m_oldAnswerSeen) {
        over(); // quiet to the limit, or the old answer and then our own
    } else if (oldAnswer) {
        m_oldAnswerSeen = true; // our "AT" once more, for its own answer
        m_state = State::Idle;
    } else {
        m_state = State::Pausing;
        m_pauseTimer->start(int(std::min<qint64>(kPauseMs, m_dueUntilMs - m_channel.now())));
    }
    Q_EMIT ended();
}

void OldAnswerDrain::over()
{
    m_dueUntilMs = 0;
    m_state = State::Idle;
}

void OldAnswerDrain::abandon()
{
    m_pauseTimer->stop();
    over();
}
