// Calls that wake the duty staff: an escalation that asks for it calls its
// number once its SMS is sent, rings for a while and hangs up. A call never
// holds an alert up, and an acknowledgement stops the calls not yet made.
#include "modem/sms_sender.h"

#include "serial/serial_line.h"

#include <QTimer>

namespace {
constexpr int kDialAnswerMs = 10000;
constexpr int kHangUpAnswerMs = 5000;
} // namespace

void SmsSender::queueCall(const AlertRun& run, int index)
{
    CallRecord call;
    call.alert = run.alert;
    call.number = run.numbers[index].number;
    call.attempt = run.numbers[index].attempt + 1;
    m_calls.append(call);
}

bool SmsSender::startCall()
{
    if (m_calls.isEmpty())
        return false;
    m_call = m_calls.takeFirst();
    m_call->startedAt = QDateTime::currentDateTime();
    openModemLine();
    // ";": a voice call, and the modem stays in command mode.
    exchange(State::Dial, QStringLiteral("ATD%1;").arg(m_call->number), m_answerTimers[0], kDialAnswerMs);
    return true;
}

void SmsSender::takeCallAnswer(const ModemExchange::Answer& answer)
{
    if (!m_call)
        return;
    switch (m_state) {
    case State::Dial:
        m_call->modemWords = answer.words;
        m_call->made = !answer.timedOut && answer.verdict == ModemReply::Verdict::Ok;
        if (m_call->made && std::exchange(m_callEndWanted, false)) {
            // Something more urgent came while it dialled: it rings no longer.
            exchange(State::HangUp, QStringLiteral("AT+CHUP"), m_answerTimers[0], kHangUpAnswerMs);
            return;
        }
        if (!m_call->made) {
            // Busy, no carrier, or nothing: whatever the modem started ends here.
            exchange(State::HangUpPlain, QStringLiteral("ATH"), m_answerTimers[0], kHangUpAnswerMs);
            return;
        }
        enter(State::Ringing);
        m_ringTimer->start(m_call->alert.callSeconds * 1000);
        return;
    case State::HangUp:
        // A modem without "AT+CHUP" hangs up with "ATH".
        if (answer.timedOut || answer.verdict != ModemReply::Verdict::Ok)
            return exchange(State::HangUpPlain, QStringLiteral("ATH"), m_answerTimers[0], kHangUpAnswerMs);
        return finishCall();
    case State::HangUpPlain:
        return finishCall();
    default:
        return;
    }
}

// A first attempt, an acknowledgement or a phone's message is more urgent
// than a call: a ringing call hangs up now, a dial as soon as it is answered.
void SmsSender::endCallSoon()
{
    if (m_state == State::Dial)
        m_callEndWanted = true;
    hangUpNow();
}

void SmsSender::hangUpNow()
{
    if (m_state != State::Ringing)
        return;
    m_ringTimer->stop();
    exchange(State::HangUp, QStringLiteral("AT+CHUP"), m_answerTimers[0], kHangUpAnswerMs);
}

void SmsSender::finishCall()
{
    m_callEndWanted = false;
    m_call->endedAt = QDateTime::currentDateTime();
    Q_EMIT callRecorded(*std::exchange(m_call, std::nullopt));
    enter(State::Idle);
    scheduleNext();
}
