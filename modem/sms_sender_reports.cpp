// The status reports and messages that the modem passes on: each report is
// matched to its message and acknowledged when the modem asks for it; what
// the modem stored is read and deleted between alerts, a message only once
// the keeper has it.
#include "modem/sms_sender.h"

#include "pdu/deliver_pdu.h"

#include <QRegularExpression>
#include <algorithm>

void SmsSender::takeStatusReport(const QString& pdu)
{
    if (m_state == State::ShutDown)
        return;
    if (const std::optional<StatusReport> report = StatusReport::decode(pdu)) {
        if (const std::optional<SendQueue::DeliveryMatch> match = m_queue.takeStatusReport(*report)) {
            // A part of the attempt under way is recorded with that attempt:
            // its report follows it.
            const bool ofAttemptUnderWay = std::any_of(
                m_awaitedThisAttempt.begin(), m_awaitedThisAttempt.end(), [&](const SendQueue::AwaitedPart& p) {
                    return p.alarmKey == match->part.alarmKey && p.position == match->part.position &&
                           p.attempt == match->part.attempt && p.part == match->part.part;
                });
            if (ofAttemptUnderWay && attempting())
                m_reportsAfterAttempt.append(*match);
            else
                Q_EMIT deliveryMatched(*match);
        } else {
            keepEarlyReport(*report);
        }
        publish();
        Q_EMIT changed();
    }
    scheduleNext();
}

// A report can come before the receipt of its part is read: in the same
// read, or while the modem's OK is awaited. It waits here, a while, for the
// part it is about.
void SmsSender::keepEarlyReport(const StatusReport& report)
{
    m_earlyReports.append({report, now()});
    while (m_earlyReports.size() > kMostEarlyReports ||
           (!m_earlyReports.isEmpty() && now() - m_earlyReports.first().atMs > kEarlyReportMs))
        m_earlyReports.removeFirst();
}

void SmsSender::takeEarlyReports(const SendQueue::AwaitedPart& part)
{
    for (int i = 0; i < m_earlyReports.size(); ++i) {
        const StatusReport& report = m_earlyReports.at(i).report;
        if (QString::number(report.reference) != part.reference ||
            StatusReport::numberKey(report.recipient) != part.numberKey)
            continue;
        if (const std::optional<SendQueue::DeliveryMatch> match = m_queue.takeStatusReport(report))
            m_reportsAfterAttempt.append(*match); // recorded after its attempt
        m_earlyReports.removeAt(i);
        return;
    }
}

void SmsSender::takeStoredAnnouncement(const QString& storage, int index)
{
    // Named only when it is not the check's choice, which the listing finds too.
    const StoredMessage announced{m_chosenStorage.isEmpty() || storage == m_chosenStorage ? QString() : storage,
                                  index};
    if (m_state == State::ShutDown || m_storedToRead.contains(announced))
        return;
    m_storedToRead.append(announced);
    endCallSoon(); // a reply may end what the call is for
    scheduleNext();
}

// The modem stops passing reports and messages on until it has its
// acknowledgement: it goes right after the exchange under way.
bool SmsSender::startAcknowledgement()
{
    if (m_acksDue == 0)
        return false;
    --m_acksDue;
    openModemLine();
    exchange(State::Acknowledge, QStringLiteral("AT+CNMA"), m_answerTimers[0], kCheckCommandMs);
    return true;
}

// A message the modem announced is read before the next first attempt: a
// reply may acknowledge an alarm whose escalation waits in the queue.
bool SmsSender::startAnnouncedRead()
{
    if (m_storedToRead.isEmpty())
        return false;
    if (startStorageSelection(m_storedToRead.first()))
        return true;
    openModemLine();
    exchange(State::ReadStored, QStringLiteral("AT+CMGR=%1").arg(m_storedToRead.first().index), m_answerTimers[0],
             kCheckCommandMs);
    return true;
}

// Whether the modem reads from this storage now. An empty name is the
// check's choice; a modem whose storage the check did not choose reads
// where it reads, and is not asked to change it.
bool SmsSender::readsFrom(const QString& storage) const
{
    return m_chosenStorage.isEmpty() || storageOf({storage, 0}) == m_readStorage;
}

QString SmsSender::storageOf(const StoredMessage& message) const
{
    return message.storage.isEmpty() ? m_chosenStorage : message.storage;
}

// A message in a storage other than the one the modem reads from: that
// storage is selected first ("AT+CPMS", its first storage only).
bool SmsSender::startStorageSelection(const StoredMessage& next)
{
    if (readsFrom(next.storage))
        return false;
    openModemLine();
    m_storageAsked = storageOf(next);
    exchange(State::SelectStorage, QStringLiteral("AT+CPMS=\"%1\"").arg(m_storageAsked), m_answerTimers[0],
             kCheckCommandMs);
    return true;
}

// Between alerts: what was read is deleted first, so that a full storage
// takes messages again; then what was announced is read, then the whole
// storage is listed when that is due.
bool SmsSender::startReportWork()
{
    if (!m_storedToDelete.isEmpty()) {
        if (startStorageSelection(m_storedToDelete.first()))
            return true;
        openModemLine();
        exchange(State::DeleteStored, QStringLiteral("AT+CMGD=%1").arg(m_storedToDelete.first().index),
                 m_answerTimers[0], kCheckCommandMs);
    } else if (!m_storedToRead.isEmpty()) {
        return startAnnouncedRead();
    } else if (m_listWanted) {
        if (startStorageSelection({}))
            return true;
        m_listWanted = false;
        openModemLine();
        // 4: all of them, read or not ("ALL" in text mode). A full storage
        // of long messages takes longer than any fixed limit at 19200
        // baud: the listing is read to its end while it keeps coming, so
        // that none of it is left to answer the next command.
        exchange(State::ListStored, QStringLiteral("AT+CMGL=4"), m_answerTimers[0], kCheckCommandMs, false,
                 ModemExchange::Limit::Silence);
    } else {
        return false;
    }
    return true;
}

void SmsSender::takeReportWorkAnswer(const ModemExchange::Answer& answer)
{
    static const QRegularExpression readHeader(QStringLiteral("^\\+CMGR:\\s*(\\d+)"));
    static const QRegularExpression listHeader(QStringLiteral("^\\+CMGL:\\s*(\\d+)\\s*,\\s*(\\d+)"));
    switch (m_state) {
    case State::SelectStorage: {
        if (!answer.timedOut && answer.verdict == ModemReply::Verdict::Ok) {
            m_readStorage = m_storageAsked;
        } else {
            // A storage the modem will not read from: what waits there is
            // left to it, and the listing goes on where the check chose.
            const auto inRefused = [this](const StoredMessage& m) { return storageOf(m) == m_storageAsked; };
            m_storedToRead.erase(std::remove_if(m_storedToRead.begin(), m_storedToRead.end(), inRefused),
                                 m_storedToRead.end());
            m_storedToDelete.erase(std::remove_if(m_storedToDelete.begin(), m_storedToDelete.end(), inRefused),
                                   m_storedToDelete.end());
            if (m_storageAsked == m_chosenStorage)
                m_chosenStorage.clear(); // read from wherever the modem reads, as before the check chose
        }
        break;
    }
    case State::ReadStored: {
        // One that cannot be read now is not tried for ever: the listing finds it.
        const StoredMessage read = m_storedToRead.takeFirst();
        for (int i = 0; !answer.timedOut && i + 1 < answer.lines.size(); ++i) {
            const QRegularExpressionMatch header = readHeader.match(answer.lines.at(i));
            if (!header.hasMatch())
                continue;
            if (takeStoredPdu(header.captured(1).toInt(), answer.lines.at(i + 1)))
                m_storedToDelete.append(read);
            break;
        }
        break;
    }
    case State::ListStored:
        for (int i = 0; i + 1 < answer.lines.size(); ++i) {
            const QRegularExpressionMatch header = listHeader.match(answer.lines.at(i));
            if (!header.hasMatch())
                continue;
            const StoredMessage listed{QString(), header.captured(1).toInt()};
            if (takeStoredPdu(header.captured(2).toInt(), answer.lines.at(++i)) && !m_storedToDelete.contains(listed))
                m_storedToDelete.append(listed);
            m_storedToRead.removeAll(listed);
        }
        break;
    case State::DeleteStored:
        // Deleted, or left for the next listing to find and delete.
        m_storedToDelete.removeFirst();
        break;
    default:
        break;
    }
    enter(State::Idle);
    scheduleNext();
}

bool SmsSender::takeStoredPdu(int status, const QString& pdu)
{
    // 0 and 1: received, unread or read; 2 and 3 are messages stored to
    // send, not the station's to delete.
    constexpr int kReceivedRead = 1;
    if (status > kReceivedRead)
        return false;
    switch (storedPduKind(pdu)) {
    case StoredPduKind::StatusReport:
        takeStatusReport(pdu);
        return true;
    case StoredPduKind::Deliver:
        return !m_keepIncoming || m_keepIncoming(pdu);
    case StoredPduKind::Other:
        return true; // nothing anybody can read: it would only fill the storage
    }
    return false;
}
