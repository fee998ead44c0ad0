// The status reports that the modem passes on: each one is matched to its
// message, acknowledged when the modem asks for it, and a stored one is read
// and deleted, between alerts.
#include "modem/sms_sender.h"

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

void SmsSender::takeStoredReport(int index)
{
    if (m_state == State::ShutDown || m_storedReports.contains(index))
        return;
    m_storedReports.append(index);
    scheduleNext();
}

// Reports come between alerts: an acknowledgement the modem waits for, then
// stored reports, each read and deleted.
bool SmsSender::startReportWork()
{
    if (m_acksDue == 0 && m_storedReports.isEmpty())
        return false;
    openModemLine();
    if (m_acksDue > 0) {
        --m_acksDue;
        exchange(State::Acknowledge, QStringLiteral("AT+CNMA"), m_answerTimers[0], kCheckCommandMs);
    } else {
        exchange(State::ReadStored, QStringLiteral("AT+CMGR=%1").arg(m_storedReports.first()),
                 m_answerTimers[0], kCheckCommandMs);
    }
    return true;
}

void SmsSender::takeReportWorkAnswer(const ModemExchange::Answer& answer)
{
    if (m_state == State::ReadStored) {
        const int header = answer.lines.indexOf(QRegularExpression(QStringLiteral("^\\+CMGR:.*")));
        if (header >= 0 && header + 1 < answer.lines.size())
            takeStatusReport(answer.lines.at(header + 1));
        if (!answer.timedOut)
            return exchange(State::DeleteStored, QStringLiteral("AT+CMGD=%1").arg(m_storedReports.first()),
                            m_answerTimers[0], kCheckCommandMs);
    }
    if ((m_state == State::DeleteStored || answer.timedOut) && !m_storedReports.isEmpty())
        m_storedReports.removeFirst(); // one that cannot be read is not tried for ever
    enter(State::Idle);
    scheduleNext();
}
