#include "modem/readiness_check.h"

#include "core/one_shot_timer.h"
#include "modem/modem_channel.h"
#include "modem/report_routing.h"

#include <QRegularExpression>
#include <QTimer>

ReadinessCheck::ReadinessCheck(ModemChannel& channel, QObject* parent) : ModemJob(channel, parent)
{
    m_intervalTimer = addOneShotTimer(this, "Timer_modem_check");
    m_intervalTimer->setInterval(kIntervalMs);
    connect(m_intervalTimer, &QTimer::timeout, this, &ReadinessCheck::want);
}

void ReadinessCheck::want()
{
    m_wanted = true;
    Q_EMIT wantsModem();
}

void ReadinessCheck::setInterval(int ms)
{
    m_intervalTimer->setInterval(ms);
    if (m_intervalTimer->isActive())
        m_intervalTimer->start();
}

void ReadinessCheck::ask(State state, const QString& command)
{
    m_state = state;
    Q_EMIT stateChanged();
    m_channel.ask(command, kCommandMs);
}

bool ReadinessCheck::start()
{
    // Comes after every first attempt and due retry; retries not yet due
    // wait for it, an exchange or a few.
    if (!m_wanted)
        return false;
    m_wanted = false;
    m_abandoned = false;
    m_words.clear();
    m_roaming = false;
    m_signal = -1;
    m_centre.clear();
    m_intervalTimer->stop();
    m_channel.open();
    m_channel.escape();
    ask(State::CheckAt, QStringLiteral("AT"));
    return true;
}

void ReadinessCheck::modemWentAway() { m_lastProbeMs = m_channel.now(); }

bool ReadinessCheck::startProbe(qint64* dueAtMs)
{
    const qint64 probeAtMs = m_lastProbeMs + m_probeEveryMs;
    if (m_channel.now() < probeAtMs) {
        *dueAtMs = probeAtMs;
        return false;
    }
    m_lastProbeMs = m_channel.now();
    m_channel.open();
    m_channel.escape();
    ask(State::Probe, QStringLiteral("AT"));
    return true;
}

void ReadinessCheck::urgentWaiting()
{
    if (m_state != State::Idle && m_state != State::Probe)
        m_abandoned = true; // the exchange under way ends it
}

void ReadinessCheck::takeProbeAnswer(const ModemExchange::Answer& answer)
{
    m_state = State::Idle;
    if (!answer.timedOut && answer.verdict == ModemReply::Verdict::Ok)
        Q_EMIT modemAnswered();
    else if (answer.timedOut)
        m_channel.countFault();
    Q_EMIT ended();
}

void ReadinessCheck::take(const ModemExchange::Answer& answer)
{
    if (m_state == State::Probe)
        return takeProbeAnswer(answer);
    if (!answer.words.isEmpty())
        m_words.append(answer.words);
    if (answer.timedOut)
        m_channel.setWakeUpNeeded(true);
    if (m_abandoned) {
        // An alert came: it goes first, the check comes again afterwards.
        m_wanted = true;
        m_state = State::Idle;
        Q_EMIT ended();
        return;
    }
    using Status = ModemStatus::State;
    ModemChannel::Setup& setup = m_channel.setup();
    switch (m_state) {
    case State::CheckAt:
        if (answer.timedOut) {
            m_channel.countFault();
            return finish(Status::NoAnswer);
        }
        // Errors as numbers: a modem's words for them differ. One that
        // refuses is read in words all the same.
        return ask(State::CheckErrorMode, QStringLiteral("AT+CMEE=1"));
    case State::CheckErrorMode:
        if (answer.timedOut)
            return finish(Status::NoAnswer);
        return ask(State::CheckPin, QStringLiteral("AT+CPIN?"));
    case State::CheckPin: {
        const Status status = ModemStatus::fromPin(answer.words, !answer.timedOut);
        if (status != Status::Ready)
            return finish(status);
        return ask(State::CheckRegistration, QStringLiteral("AT+CREG?"));
    }
    case State::CheckRegistration: {
        const Status status =
            answer.timedOut ? Status::NoAnswer : ModemStatus::fromRegistration(answer.words, &m_roaming);
        if (status != Status::Ready)
            return finish(status);
        return ask(State::CheckSignal, QStringLiteral("AT+CSQ"));
    }
    case State::CheckSignal: {
        const Status status = answer.timedOut ? Status::NoAnswer : ModemStatus::fromSignal(answer.words, &m_signal);
        if (status != Status::Ready)
            return finish(status);
        // The centre the messages go through: a wrong one is refused by the network.
        return ask(State::CheckServiceCentre, QStringLiteral("AT+CSCA?"));
    }
    case State::CheckServiceCentre: {
        static const QRegularExpression centre(QStringLiteral("\\+CSCA:\\s*\"([^\"]*)\""));
        m_centre = centre.match(answer.words).captured(1);
        // A modem that was away, or plugged in again, forgot where to keep
        // messages and how to pass reports on.
        return ask(State::CheckStorageOffered, QStringLiteral("AT+CPMS=?"));
    }
    case State::CheckStorageOffered: {
        const auto storage = answer.timedOut || answer.verdict != ModemReply::Verdict::Ok
                                 ? std::nullopt
                                 : ReportRouting::storageCommandFor(answer.words);
        if (storage) {
            // "AT+CPMS=\"SM\",...": the first is the storage read from.
            m_storageAsked =
                storage->section(QLatin1Char('='), 1).section(QLatin1Char(','), 0, 0).remove(QLatin1Char('"'));
            return ask(State::CheckStorage, *storage);
        }
        setup.chosenStorage.clear();
        setup.readStorage.clear();
        // The modem's own choice of storage serves.
        return ask(State::CheckReportsOffered, QStringLiteral("AT+CNMI=?"));
    }
    case State::CheckStorage: {
        const bool chosen = !answer.timedOut && answer.verdict == ModemReply::Verdict::Ok;
        setup.chosenStorage = chosen ? m_storageAsked : QString();
        setup.readStorage = setup.chosenStorage;
        return ask(State::CheckReportsOffered, QStringLiteral("AT+CNMI=?"));
    }
    case State::CheckReportsOffered: {
        const auto routing = answer.timedOut || answer.verdict != ModemReply::Verdict::Ok
                                 ? std::nullopt
                                 : ReportRouting::commandFor(answer.words);
        if (!routing) {
            setup.reportsOn = false;
            return finish(Status::Ready);
        }
        return ask(State::CheckReportsOn, *routing);
    }
    case State::CheckReportsOn:
        setup.reportsOn = !answer.timedOut && answer.verdict == ModemReply::Verdict::Ok;
        if (!setup.reportsOn)
            return finish(Status::Ready);
        return ask(State::CheckService, QStringLiteral("AT+CSMS?"));
    case State::CheckService:
        setup.reportAckNeeded = ReportRouting::acknowledgementNeeded(answer.words);
        return finish(Status::Ready);
    case State::Idle:
    case State::Probe: return;
    }
}

void ReadinessCheck::finish(ModemStatus::State state)
{
    m_state = State::Idle;
    if (state == ModemStatus::State::Ready)
        Q_EMIT foundReady(); // what failed before may work now: the reset's count is read first
    ModemStatus status = m_channel.status();
    status.state = state;
    status.signal = state == ModemStatus::State::Ready ? m_signal : -1;
    // A very weak signal is told once it has lasted (ModemStatus::isGood).
    const bool weak = status.signal >= 0 && status.signal <= ModemStatus::kWeakSignal;
    if (!weak)
        status.weakSince = QDateTime();
    else if (!status.weakSince.isValid())
        status.weakSince = QDateTime::currentDateTime();
    if (!m_centre.isEmpty())
        status.serviceCentre = m_centre;
    status.roaming = state == ModemStatus::State::Ready && m_roaming;
    status.checkedAt = QDateTime::currentDateTime();
    status.words = m_words.join(QStringLiteral(" | "));
    status.reportsOffered = state != ModemStatus::State::Ready || m_channel.setup().reportsOn;
    m_intervalTimer->start();
    m_channel.setStatus(status);
    Q_EMIT ended();
}

void ReadinessCheck::abandon()
{
    m_intervalTimer->stop();
    m_state = State::Idle;
}
