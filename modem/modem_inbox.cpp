#include "modem/modem_inbox.h"

#include "core/one_shot_timer.h"
#include "modem/modem_channel.h"
#include "pdu/deliver_pdu.h"

#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

ModemInbox::ModemInbox(ModemChannel& channel, QObject* parent) : ModemJob(channel, parent)
{
    m_listTimer = addOneShotTimer(this, "Timer_list_stored");
    m_listTimer->setInterval(kListIntervalMs);
    connect(m_listTimer, &QTimer::timeout, this, &ModemInbox::listSoon);
    connect(&m_channel, &ModemChannel::storedAnnounced, this, &ModemInbox::takeAnnouncement);
}

void ModemInbox::setListInterval(int ms)
{
    m_listTimer->setInterval(ms);
    if (m_listTimer->isActive())
        m_listTimer->start();
}

void ModemInbox::reportPassedOn()
{
    if (m_channel.setup().reportAckNeeded)
        ++m_acksDue; // the modem waits for it, whatever the report says
}

void ModemInbox::listSoon()
{
    m_listWanted = true;
    m_listTimer->start();
    Q_EMIT wantsModem();
}

void ModemInbox::ask(State state, const QString& command, ModemExchange::Limit limit)
{
    m_state = state;
    Q_EMIT stateChanged();
    m_channel.open();
    m_channel.ask(command, kCommandMs, ModemChannel::Wait::Command, false, limit);
}

void ModemInbox::takeAnnouncement(const QString& storage, int index)
{
    // Named only when it is not the check's choice, which the listing finds too.
    const QString chosen = m_channel.setup().chosenStorage;
    const Stored announced{chosen.isEmpty() || storage == chosen ? QString() : storage, index};
    if (m_toRead.contains(announced))
        return;
    m_toRead.append(announced);
    Q_EMIT messageAnnounced();
    Q_EMIT wantsModem();
}

// The modem stops passing reports and messages on until it has its
// acknowledgement: it goes right after the exchange under way.
bool ModemInbox::startAcknowledgement()
{
    if (m_acksDue == 0)
        return false;
    --m_acksDue;
    ask(State::Acknowledge, QStringLiteral("AT+CNMA"));
    return true;
}

// A message the modem announced is read before the next first attempt: a
// reply may acknowledge an alarm whose escalation waits in the queue.
bool ModemInbox::startAnnouncedRead()
{
    if (m_toRead.isEmpty())
        return false;
    if (startSelection(m_toRead.first()))
        return true;
    ask(State::ReadStored, QStringLiteral("AT+CMGR=%1").arg(m_toRead.first().index));
    return true;
}

// Whether the modem reads from this storage now. An empty name is the
// check's choice; a modem whose storage the check did not choose reads
// where it reads, and is not asked to change it.
bool ModemInbox::readsFrom(const QString& storage) const
{
    const ModemChannel::Setup& setup = m_channel.setup();
    return setup.chosenStorage.isEmpty() || storageOf({storage, 0}) == setup.readStorage;
}

QString ModemInbox::storageOf(const Stored& message) const
{
    return message.storage.isEmpty() ? m_channel.setup().chosenStorage : message.storage;
}

// A message in a storage other than the one the modem reads from: that
// storage is selected first ("AT+CPMS", its first storage only).
bool ModemInbox::startSelection(const Stored& next)
{
    if (readsFrom(next.storage))
        return false;
    m_storageAsked = storageOf(next);
    ask(State::SelectStorage, QStringLiteral("AT+CPMS=\"%1\"").arg(m_storageAsked));
    return true;
}

// What was read is deleted first, so that a full storage takes messages
// again; then what was announced is read, then the whole storage is listed
// when that is due.
bool ModemInbox::startWork()
{
    if (!m_toDelete.isEmpty()) {
        if (!startSelection(m_toDelete.first()))
            ask(State::DeleteStored, QStringLiteral("AT+CMGD=%1").arg(m_toDelete.first().index));
        return true;
    }
    if (!m_toRead.isEmpty())
        return startAnnouncedRead();
    if (!m_listWanted)
        return false;
    if (startSelection({}))
        return true;
    m_listWanted = false;
    // 4: all of them, read or not ("ALL" in text mode). A full storage of
    // long messages takes longer than any fixed limit at 19200 baud: the
    // listing is read to its end while it keeps coming, so that none of it
    // is left to answer the next command.
    ask(State::ListStored, QStringLiteral("AT+CMGL=4"), ModemExchange::Limit::Silence);
    return true;
}

void ModemInbox::take(const ModemExchange::Answer& answer)
{
    switch (m_state) {
    case State::SelectStorage: takeSelection(answer); break;
    case State::ReadStored: takeRead(answer); break;
    case State::ListStored: takeListing(answer); break;
    case State::DeleteStored:
        // Deleted, or left for the next listing to find and delete.
        m_toDelete.removeFirst();
        break;
    case State::Acknowledge:
    case State::Idle: break;
    }
    m_state = State::Idle;
    Q_EMIT ended();
}

void ModemInbox::takeSelection(const ModemExchange::Answer& answer)
{
    ModemChannel::Setup& setup = m_channel.setup();
    if (!answer.timedOut && answer.verdict == ModemReply::Verdict::Ok) {
        setup.readStorage = m_storageAsked;
        return;
    }
    // A storage the modem will not read from: what waits there is left to
    // it, and the listing goes on where the check chose.
    const auto inRefused = [this](const Stored& m) { return storageOf(m) == m_storageAsked; };
    m_toRead.erase(std::remove_if(m_toRead.begin(), m_toRead.end(), inRefused), m_toRead.end());
    m_toDelete.erase(std::remove_if(m_toDelete.begin(), m_toDelete.end(), inRefused), m_toDelete.end());
    if (m_storageAsked == setup.chosenStorage)
        setup.chosenStorage.clear(); // read from wherever the modem reads, as before the check chose
}

void ModemInbox::takeRead(const ModemExchange::Answer& answer)
{
    static const QRegularExpression readHeader(QStringLiteral("^\\+CMGR:\\s*(\\d+)"));
    // One that cannot be read now is not tried for ever: the listing finds it.
    const Stored read = m_toRead.takeFirst();
    for (int i = 0; !answer.timedOut && i + 1 < answer.lines.size(); ++i) {
        const QRegularExpressionMatch header = readHeader.match(answer.lines.at(i));
        if (!header.hasMatch())
            continue;
        const QString pdu = answer.lines.at(i + 1);
        if (!takeStoredPdu(header.captured(1).toInt(), pdu))
            return;
        // "+CMGR:" does not say which index it answers: an answer that came
        // late (a killed run's command answered first) is another index's
        // message, and deleting the index asked for would drop one nobody
        // read. A message leaves the modem by a listing, whose lines pair
        // each index with its PDU; the one just kept is found there as seen.
        if (storedPduKind(pdu) == StoredPduKind::Deliver)
            listSoon();
        else
            m_toDelete.append(read);
        return;
    }
}

void ModemInbox::takeListing(const ModemExchange::Answer& answer)
{
    static const QRegularExpression listHeader(QStringLiteral("^\\+CMGL:\\s*(\\d+)\\s*,\\s*(\\d+)"));
    for (int i = 0; i + 1 < answer.lines.size(); ++i) {
        const QRegularExpressionMatch header = listHeader.match(answer.lines.at(i));
        if (!header.hasMatch())
            continue;
        const Stored listed{QString(), header.captured(1).toInt()};
        if (takeStoredPdu(header.captured(2).toInt(), answer.lines.at(++i)) && !m_toDelete.contains(listed))
            m_toDelete.append(listed);
        m_toRead.removeAll(listed);
    }
}

bool ModemInbox::takeStoredPdu(int status, const QString& pdu)
{
    // 0 and 1: received, unread or read; 2 and 3 are messages stored to
    // send, not the station's to delete.
    constexpr int kReceivedRead = 1;
    if (status > kReceivedRead)
        return false;
    switch (storedPduKind(pdu)) {
    case StoredPduKind::StatusReport: Q_EMIT reportRead(pdu); return true;
    case StoredPduKind::Deliver: return !m_keep || m_keep(pdu);
    case StoredPduKind::Other: return true; // nothing anybody can read: it would only fill the storage
    }
    return false;
}

void ModemInbox::abandon()
{
    m_listTimer->stop();
    m_state = State::Idle;
    m_toRead.clear();
}
