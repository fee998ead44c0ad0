#include "modem/duty_call.h"

#include "core/one_shot_timer.h"
#include "modem/modem_channel.h"

#include <QTimer>
#include <algorithm>

DutyCall::DutyCall(ModemChannel& channel, QObject* parent) : ModemJob(channel, parent)
{
    m_ringTimer = addOneShotTimer(this, "Timer_ring");
    connect(m_ringTimer, &QTimer::timeout, this, &DutyCall::hangUpNow);
}

void DutyCall::enter(State state)
{
    m_state = state;
    Q_EMIT stateChanged();
}

void DutyCall::queue(const CallRecord& call)
{
    m_calls.append(call);
    Q_EMIT wantsModem();
}

bool DutyCall::start()
{
    if (m_calls.isEmpty())
        return false;
    m_call = m_calls.takeFirst();
    m_call->startedAt = QDateTime::currentDateTime();
    m_endWanted = false;
    m_channel.open();
    enter(State::Dial);
    // ";": a voice call, and the modem stays in command mode.
    m_channel.ask(QStringLiteral("ATD%1;").arg(m_call->number), kDialAnswerMs);
    return true;
}

void DutyCall::alarmAcknowledged(const QString& alarmKey)
{
    m_calls.erase(std::remove_if(m_calls.begin(), m_calls.end(),
                                 [&](const CallRecord& call) { return call.alert.key == alarmKey; }),
                  m_calls.end());
    if (m_call && m_call->alert.key == alarmKey)
        urgentWaiting(); // nobody needs waking for it any more
}

void DutyCall::take(const ModemExchange::Answer& answer)
{
    switch (m_state) {
    case State::Dial:
        m_call->modemWords = answer.words;
        m_call->made = !answer.timedOut && answer.verdict == ModemReply::Verdict::Ok;
        if (!m_call->made) {
            // Busy, no carrier, or nothing: whatever the modem started ends here.
            enter(State::HangUpPlain);
            m_channel.ask(QStringLiteral("ATH"), kHangUpAnswerMs);
        } else if (std::exchange(m_endWanted, false)) {
            // Something more urgent came while it dialled: it rings no longer.
            enter(State::HangUp);
            m_channel.ask(QStringLiteral("AT+CHUP"), kHangUpAnswerMs);
        } else {
            enter(State::Ringing);
            m_ringTimer->start(m_call->alert.callSeconds * 1000);
        }
        return;
    case State::HangUp:
        // A modem without "AT+CHUP" hangs up with "ATH".
        if (answer.timedOut || answer.verdict != ModemReply::Verdict::Ok) {
            enter(State::HangUpPlain);
            m_channel.ask(QStringLiteral("ATH"), kHangUpAnswerMs);
            return;
        }
        return finish();
    case State::HangUpPlain: return finish();
    case State::Idle:
    case State::Ringing: return;
    }
}

void DutyCall::urgentWaiting()
{
    if (m_state == State::Dial)
        m_endWanted = true;
    hangUpNow();
}

void DutyCall::hangUpNow()
{
    if (m_state != State::Ringing)
        return;
    m_ringTimer->stop();
    enter(State::HangUp);
    m_channel.ask(QStringLiteral("AT+CHUP"), kHangUpAnswerMs);
}

void DutyCall::finish()
{
    m_endWanted = false;
    m_call->endedAt = QDateTime::currentDateTime();
    m_state = State::Idle;
    Q_EMIT recorded(*std::exchange(m_call, std::nullopt));
    Q_EMIT ended();
}

void DutyCall::abandon()
{
    const bool callUnderWay = m_state == State::Dial || m_state == State::Ringing;
    m_ringTimer->stop();
    m_state = State::Idle;
    m_call.reset();
    if (callUnderWay && m_channel.isOpen())
        m_channel.write(ModemChannel::command(QStringLiteral("ATH"))); // nobody is left ringing
}
