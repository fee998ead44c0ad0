// The sender's readiness check: does the modem answer, is its SIM ready, is
// it registered, how good is the signal; then it is set up to pass status
// reports on. Between alerts, and every few minutes while nothing is sent.
#include "modem/sms_sender.h"

#include "modem/report_routing.h"
#include "serial/serial_line.h"

#include <QRegularExpression>
#include <QTimer>

bool SmsSender::startDueCheck()
{
    // Comes after every first attempt and due retry; retries not yet due wait
    // for it, an exchange or a few.
    if (!m_checkWanted)
        return false;
    m_checkWanted = false;
    m_checkAbandoned = false;
    m_checkWords.clear();
    m_checkRoaming = false;
    m_checkSignal = -1;
    m_checkCentre.clear();
    m_checkTimer->stop();
    openModemLine();
    m_line->writeByte(kEscape);
    exchange(State::CheckAt, QStringLiteral("AT"), m_answerTimers[0], kCheckCommandMs);
    return true;
}

void SmsSender::takeCheckAnswer(const ModemExchange::Answer& answer)
{
    if (!answer.words.isEmpty())
        m_checkWords.append(answer.words);
    if (answer.timedOut)
        m_wakeUpNeeded = true;
    if (m_checkAbandoned) {
        // An alert came: it goes first, the check comes again afterwards.
        m_checkWanted = true;
        enter(State::Idle);
        scheduleNext();
        return;
    }
    using Status = ModemStatus::State;
    switch (m_state) {
    case State::CheckAt:
        if (answer.timedOut) {
            countFault();
            return finishCheck(Status::NoAnswer);
        }
        // Errors as numbers: a modem's words for them differ. One that
        // refuses is read in words all the same.
        return exchange(State::CheckErrorMode, QStringLiteral("AT+CMEE=1"), m_answerTimers[0], kCheckCommandMs);
    case State::CheckErrorMode:
        if (answer.timedOut)
            return finishCheck(Status::NoAnswer);
        return exchange(State::CheckPin, QStringLiteral("AT+CPIN?"), m_answerTimers[0], kCheckCommandMs);
    case State::CheckPin: {
        const Status status = ModemStatus::fromPin(answer.words, !answer.timedOut);
        if (status != Status::Ready)
            return finishCheck(status);
        return exchange(State::CheckRegistration, QStringLiteral("AT+CREG?"), m_answerTimers[0],
                        kCheckCommandMs);
    }
    case State::CheckRegistration: {
        const Status status = answer.timedOut
                                  ? Status::NoAnswer
                                  : ModemStatus::fromRegistration(answer.words, &m_checkRoaming);
        if (status != Status::Ready)
            return finishCheck(status);
        return exchange(State::CheckSignal, QStringLiteral("AT+CSQ"), m_answerTimers[0], kCheckCommandMs);
    }
    case State::CheckSignal: {
        const Status status = answer.timedOut ? Status::NoAnswer
                                              : ModemStatus::fromSignal(answer.words, &m_checkSignal);
        if (status != Status::Ready)
            return finishCheck(status);
        // The centre the messages go through: a wrong one is refused by the network.
        return exchange(State::CheckServiceCentre, QStringLiteral("AT+CSCA?"), m_answerTimers[0], kCheckCommandMs);
    }
    case State::CheckServiceCentre: {
        static const QRegularExpression centre(QStringLiteral("\\+CSCA:\\s*\"([^\"]*)\""));
        m_checkCentre = centre.match(answer.words).captured(1);
        // A modem that was away, or plugged in again, forgot where to keep
        // messages and how to pass reports on.
        return exchange(State::CheckStorageOffered, QStringLiteral("AT+CPMS=?"), m_answerTimers[0],
                        kCheckCommandMs);
    }
    case State::CheckStorageOffered: {
        const auto storage = answer.timedOut || answer.verdict != ModemReply::Verdict::Ok
                                 ? std::nullopt
                                 : ReportRouting::storageCommandFor(answer.words);
        if (storage) {
            // "AT+CPMS=\"SM\",...": the first is the storage read from.
            m_storageAsked =
                storage->section(QLatin1Char('='), 1).section(QLatin1Char(','), 0, 0).remove(QLatin1Char('"'));
            return exchange(State::CheckStorage, *storage, m_answerTimers[0], kCheckCommandMs);
        }
        m_chosenStorage.clear();
        m_readStorage.clear();
        // The modem's own choice of storage serves.
        return exchange(State::CheckReportsOffered, QStringLiteral("AT+CNMI=?"), m_answerTimers[0],
                        kCheckCommandMs);
    }
    case State::CheckStorage: {
        const bool chosen = !answer.timedOut && answer.verdict == ModemReply::Verdict::Ok;
        m_chosenStorage = chosen ? m_storageAsked : QString();
        m_readStorage = m_chosenStorage;
        return exchange(State::CheckReportsOffered, QStringLiteral("AT+CNMI=?"), m_answerTimers[0],
                        kCheckCommandMs);
    }
    case State::CheckReportsOffered: {
        const auto routing = answer.timedOut || answer.verdict != ModemReply::Verdict::Ok
                                 ? std::nullopt
                                 : ReportRouting::commandFor(answer.words);
        if (!routing) {
            m_reportsOn = false;
            return finishCheck(Status::Ready);
        }
        return exchange(State::CheckReportsOn, *routing, m_answerTimers[0], kCheckCommandMs);
    }
    case State::CheckReportsOn:
        m_reportsOn = !answer.timedOut && answer.verdict == ModemReply::Verdict::Ok;
        if (!m_reportsOn)
            return finishCheck(Status::Ready);
        return exchange(State::CheckService, QStringLiteral("AT+CSMS?"), m_answerTimers[0], kCheckCommandMs);
    case State::CheckService:
        m_reportAckNeeded = ReportRouting::acknowledgementNeeded(answer.words);
        return finishCheck(Status::Ready);
    default:
        return;
    }
}

void SmsSender::finishCheck(ModemStatus::State status)
{
    const ModemStatus previous = m_status;
    m_status.state = status;
    m_status.signal = status == ModemStatus::State::Ready ? m_checkSignal : -1;
    // A very weak signal is told once it has lasted (ModemStatus::isGood).
    const bool weak = m_status.signal >= 0 && m_status.signal <= ModemStatus::kWeakSignal;
    if (!weak)
        m_status.weakSince = QDateTime();
    else if (!m_status.weakSince.isValid())
        m_status.weakSince = QDateTime::currentDateTime();
    if (!m_checkCentre.isEmpty())
        m_status.serviceCentre = m_checkCentre;
    m_status.roaming = status == ModemStatus::State::Ready && m_checkRoaming;
    m_status.checkedAt = QDateTime::currentDateTime();
    m_status.words = m_checkWords.join(QStringLiteral(" | "));
    m_status.reportsOffered = status != ModemStatus::State::Ready || m_reportsOn;
    m_checkTimer->start();
    if (status == ModemStatus::State::Ready) {
        // Ready with nothing to send: whatever failed before works now. With
        // something to send, only a message taken says so.
        if (!m_queue.isBusy())
            modemWorked();
        m_queue.modemAnswered(); // the numbers waiting for it go now
        // What came while nobody listened, or was never announced.
        m_listWanted = true;
        m_listTimer->start();
    }
    publish();
    Q_EMIT modemChecked(m_status, previous);
    enter(State::Idle);
    scheduleNext();
}

// What a send showed of the modem: the readiness verdict follows it at once,
// so that it never says "ready" while nothing goes out, or the opposite.
void SmsSender::seeModem(ModemStatus::State state, const QString& words)
{
    if (state == m_status.state || (state == ModemStatus::State::Ready && m_status.state == ModemStatus::State::Unknown))
        return;
    const ModemStatus previous = m_status;
    m_status.state = state;
    if (state != ModemStatus::State::Ready) {
        m_status.signal = -1;
        m_status.roaming = false;
    }
    m_status.checkedAt = QDateTime::currentDateTime();
    m_status.words = words;
    publish();
    Q_EMIT modemChecked(m_status, previous);
    if (state == ModemStatus::State::Ready)
        m_checkWanted = true; // its signal and reports, as soon as nothing is to be sent
}
