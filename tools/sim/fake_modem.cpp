#include "fake_modem.h"

#include <utility>

#include "status_report_pdu.h"

#include <QSocketNotifier>
#include <QTimer>
#include <utility>

namespace {
constexpr char kCarriageReturn = 13;
constexpr char kCtrlZ = 26;
constexpr char kEscape = 27;

// What the modem tells of itself, as SMS tools ask for it (3GPP TS 27.007 5).
const QMap<QString, QByteArray>& identity()
{
    // Keys are in capitals because runCommand looks them up with the command in upper case.
    static const QMap<QString, QByteArray> answers{
        {QStringLiteral("ATI"), "Kestravo simulated GSM modem"},
        {QStringLiteral("AT+CGMI"), "Kestravo"},
        {QStringLiteral("AT+CGMM"), "KSIM-1"},
        {QStringLiteral("AT+CGMR"), "1.0"},
        {QStringLiteral("AT+CGSN"), "356938035643809"},
        {QStringLiteral("AT+CIMI"), "520031234567890"},
        {QStringLiteral("AT+CSCA?"), "+CSCA: \"+66890000000\",145"},
        {QStringLiteral("AT+CFUN?"), "+CFUN: 1"},
        {QStringLiteral("AT+CFUN=?"), "+CFUN: (0,1,4),(0,1)"},
    };
    return answers;
}
} // namespace

FakeModem::FakeModem(QObject* parent) : QObject(parent)
{
    if (!m_pty.isValid())
        return;
    m_notifier = new QSocketNotifier(m_pty.masterFd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FakeModem::readLine);
}

void FakeModem::readLine()
{
    const QByteArray bytes = m_pty.readAvailable();
    // Logged before anything is interpreted, so received() also holds bytes that a dead modem
    // ignores or a busy one puts aside.
    m_received += bytes;
    if (!bytes.isEmpty())
        Q_EMIT bytesReceived();
    for (const char byte : bytes)
        takeByte(byte);
}

void FakeModem::takeByte(char byte)
{
    if (m_busy)
        ++m_bytesWhileBusy;
    if (m_busy && behaviour.holdsCommandsWhileSending && !m_enteringPdu) {
        m_heldBytes += byte; // taken, echo and all, once the message's answer is out
        return;
    }
    // The echo is written straight to the terminal, so behaviour.unsolicited does not come between
    // typed characters. It also precedes the command's effect: "ATE0" is itself still echoed.
    if (behaviour.echo && behaviour.answers && byte != kCtrlZ && byte != kEscape)
        m_pty.write(QByteArray(1, byte));

    // In text entry only Escape and Ctrl-Z have a meaning; a carriage return becomes part of the
    // PDU text.
    if (m_enteringPdu) {
        if (byte == kEscape) {
            m_enteringPdu = false;
            m_line.clear();
            answer("\r\nOK\r\n");
        } else if (byte == kCtrlZ) {
            m_enteringPdu = false;
            const QString pdu = QString::fromLatin1(m_line);
            m_line.clear();
            takePdu(pdu);
        } else {
            m_line += byte;
        }
        return;
    }
    if (byte == kEscape) {
        m_line.clear(); // outside text entry an escape only drops what was typed
        return;
    }
    if (byte == kCarriageReturn) {
        const QString command = QString::fromLatin1(m_line).trimmed();
        m_line.clear();
        if (!command.isEmpty())
            runCommand(command);
        return;
    }
    // Line feeds are dropped, so commands ended by CR LF work like those ended by CR alone.
    if (byte != '\n')
        m_line += byte;
}

void FakeModem::runCommand(const QString& command)
{
    m_commands.append(command);
    const QString upper = command.toUpper();
    if (const auto known = identity().constFind(upper); known != identity().constEnd()) {
        answer("\r\n" + *known + "\r\n\r\nOK\r\n");
    } else if (upper == QLatin1String("ATE0") || upper == QLatin1String("ATE1")) {
        behaviour.echo = upper.endsWith(QLatin1Char('1'));
        answer("\r\nOK\r\n");
    } else if (upper.startsWith(QLatin1String("ATD"))) {
        m_call = Call{command.mid(3).remove(QLatin1Char(';')).trimmed(), QDateTime::currentDateTime()};
        m_calls.append(m_call->number);
        if (behaviour.dialAnswer != "OK")
            m_call.reset(); // over before it rang
        const QByteArray dialAnswer = "\r\n" + behaviour.dialAnswer + "\r\n";
        if (behaviour.dialAnswerDelayMs > 0)
            QTimer::singleShot(behaviour.dialAnswerDelayMs, this, [this, dialAnswer] { answer(dialAnswer); });
        else
            answer(dialAnswer);
    } else if (upper == QLatin1String("ATH") || upper == QLatin1String("AT+CHUP")) {
        if (m_call)
            m_hangUps.append(QStringLiteral("%1 %2").arg(m_call->number).arg(m_call->since.secsTo(QDateTime::currentDateTime())));
        m_call.reset();
        answer("\r\nOK\r\n");
    } else if (upper == QLatin1String("AT+CFUN=1,1")) {
        // A restart: whatever held the modem stuck is gone.
        ++m_restarts;
        behaviour.prompt = true;
        answer("\r\nOK\r\n");
    } else if (upper.startsWith(QLatin1String("AT+CFUN="))) {
        answer("\r\nOK\r\n"); // full functionality, the only one simulated
    } else if (upper == QLatin1String("AT+CHUP=?")) {
        answer("\r\nOK\r\n");
    } else if (upper == QLatin1String("AT+CLCC")) {
        // Outgoing, ringing at the far end (alerting), voice.
        answer(m_call ? QStringLiteral("\r\n+CLCC: 1,0,3,0,0,\"%1\",129\r\n\r\nOK\r\n").arg(m_call->number).toLatin1()
                      : QByteArray("\r\nOK\r\n"));
    } else if (upper == QLatin1String("AT+CMGF=0")) {
        answer(behaviour.acceptPduMode ? "\r\nOK\r\n" : "\r\nERROR\r\n");
    } else if (upper.startsWith(QLatin1String("AT+CMGS="))) {
        m_announcedLength = upper.mid(8).toInt();
        if (behaviour.prompt) {
            m_enteringPdu = true;
            answer("\r\n> ");
        }
    } else if (upper == QLatin1String("AT") || upper == QLatin1String("AT+CMEE=1")) {
        answer("\r\nOK\r\n");
    } else if (upper == QLatin1String("AT+CPIN?")) {
        answer(behaviour.pin.isEmpty() ? QByteArray("\r\n+CME ERROR: 10\r\n")
                                       : "\r\n+CPIN: " + behaviour.pin.toLatin1() + "\r\n\r\nOK\r\n");
    } else if (upper == QLatin1String("AT+CREG?")) {
        answer(QStringLiteral("\r\n+CREG: 0,%1\r\n\r\nOK\r\n").arg(behaviour.registration).toLatin1());
    } else if (upper == QLatin1String("AT+CSQ")) {
        answer(QStringLiteral("\r\n+CSQ: %1,99\r\n\r\nOK\r\n").arg(behaviour.signal).toLatin1());
    } else if (upper == QLatin1String("AT+CNMI=?") && behaviour.reports != Reports::Off) {
        answer(behaviour.reports == Reports::Direct ? "\r\n+CNMI: (0-2),(0-3),(0,2),(0,1),(0,1)\r\n\r\nOK\r\n"
                                                   : "\r\n+CNMI: (0-2),(0-3),(0,2),(0,2),(0,1)\r\n\r\nOK\r\n");
    } else if (upper.startsWith(QLatin1String("AT+CNMI=")) && behaviour.reports != Reports::Off) {
        m_messagesRouted = upper.mid(8).split(QLatin1Char(',')).value(1).toInt();
        m_reportsRouted = upper.mid(8).split(QLatin1Char(',')).value(3).toInt();
        answer("\r\nOK\r\n");
    } else if (upper == QLatin1String("AT+CPMS=?")) {
        answer(behaviour.reportStorage == QLatin1String("SR")
                   ? "\r\n+CPMS: (\"SM\",\"ME\",\"SR\"),(\"SM\",\"ME\"),(\"SM\",\"ME\")\r\n\r\nOK\r\n"
                   : "\r\n+CPMS: (\"SM\",\"ME\"),(\"SM\",\"ME\"),(\"SM\",\"ME\")\r\n\r\nOK\r\n");
    } else if (upper.startsWith(QLatin1String("AT+CPMS="))) {
        // The first storage is the one read, listed and deleted from.
        const QString memory = upper.mid(8).section(QLatin1Char(','), 0, 0).remove(QLatin1Char('"'));
        if (memory != QLatin1String("SM") && memory != QLatin1String("ME") &&
            (memory != QLatin1String("SR") || behaviour.reportStorage != QLatin1String("SR"))) {
            answer("\r\n+CMS ERROR: 302\r\n");
            return;
        }
        m_readStorage = memory;
        const QString used = QStringLiteral("%1,%2").arg(readStorage().size()).arg(behaviour.storageSize);
        answer(QStringLiteral("\r\n+CPMS: %1,%1,%1\r\n\r\nOK\r\n").arg(used).toLatin1());
    } else if (upper == QLatin1String("AT+CMGL=4")) {
        QList<QByteArray> listing{"\r\n"};
        for (auto it = readStorage().begin(); it != readStorage().end(); ++it) {
            listing.append(storedLine("+CMGL", it.key()));
            it->status = 1;
        }
        listing.append("\r\nOK\r\n");
        if (behaviour.listingMsPerMessage <= 0) {
            answer(listing.join());
        } else {
            // Still answering: what the station sends before the end is
            // sent while the modem is busy.
            m_busy = true;
            for (int i = 0; i < listing.size(); ++i) {
                const bool last = i + 1 == listing.size();
                QTimer::singleShot(i * behaviour.listingMsPerMessage, this, [this, piece = listing.at(i), last] {
                    answer(piece);
                    if (last)
                        m_busy = false;
                });
            }
        }
    } else if (upper == QLatin1String("AT+CSMS?")) {
        answer(behaviour.acknowledgementNeeded ? "\r\n+CSMS: 1,1,1,1\r\n\r\nOK\r\n"
                                               : "\r\n+CSMS: 0,1,1,1\r\n\r\nOK\r\n");
    } else if (upper == QLatin1String("AT+CNMA")) {
        answer("\r\nOK\r\n");
    } else if (upper.startsWith(QLatin1String("AT+CMGR="))) {
        const int index = upper.mid(8).toInt();
        if (!readStorage().contains(index)) {
            answer("\r\n+CMS ERROR: 321\r\n");
        } else {
            const QByteArray read = "\r\n" + storedLine("+CMGR", index) + "\r\nOK\r\n";
            if (behaviour.lateReads > 0 && behaviour.answers) {
                --behaviour.lateReads;
                answerLate(read);
            } else {
                answer(read);
            }
            readStorage()[index].status = 1;
        }
    } else if (upper.startsWith(QLatin1String("AT+CMGD=")) && behaviour.deleteRefused) {
        answer("\r\n+CMS ERROR: 321\r\n");
    } else if (upper.startsWith(QLatin1String("AT+CMGD="))) {
        readStorage().remove(upper.mid(8).toInt());
        answer("\r\nOK\r\n");
        // Room again: the network passes on what it held.
        while (!m_heldByNetwork.isEmpty() && m_stored.size() < behaviour.storageSize)
            storeIncoming(m_heldByNetwork.takeFirst(), true);
    } else {
        answer("\r\nERROR\r\n");
    }
}

void FakeModem::takePdu(const QString& pdu)
{
    // The message is logged and signalled before its answer is chosen, so failed submissions are
    // in messages() too, and a directly connected slot can still change behaviour for this very
    // message.
    ReceivedSms sms{pdu, m_announcedLength, decodeSubmitPdu(pdu)};
    m_messages.append(sms);
    Q_EMIT smsReceived(sms);

    SubmitAnswer submitAnswer = behaviour.submitAnswer;
    // With okBeforeFailures 2 and failures 1, messages one and two succeed, the third gets
    // submitAnswer, and from the fourth on all succeed. A negative failures is never counted down.
    if (behaviour.okBeforeFailures > 0) {
        --behaviour.okBeforeFailures;
        submitAnswer = SubmitAnswer::Ok;
    } else if (behaviour.failures == 0)
        submitAnswer = SubmitAnswer::Ok;
    else if (behaviour.failures > 0)
        --behaviour.failures;
    // No timer is started and the modem does not become busy: it goes on taking commands, but this
    // message stays unanswered.
    if (submitAnswer == SubmitAnswer::None)
        return;
    m_busy = true;
    // The kind of answer is fixed here, while cmsError and fixedReference are read when the timer
    // fires.
    QTimer::singleShot(behaviour.submitDelayMs, this, [this, submitAnswer, decoded = sms.decoded] {
        m_busy = false;
        switch (submitAnswer) {
        case SubmitAnswer::Ok:
        case SubmitAnswer::ReceiptWithoutOk: {
            // The reference is one octet, so the running number goes from 255 to 0.
            const int reference = behaviour.fixedReference >= 0 ? behaviour.fixedReference
                                                                 : m_nextReference++ % 256;
            answer(QStringLiteral("\r\n+CMGS: %1\r\n%2").arg(reference)
                       .arg(submitAnswer == SubmitAnswer::Ok ? QStringLiteral("\r\nOK\r\n") : QString())
                       .toLatin1());
            // Also done for ReceiptWithoutOk: the message counts as taken although the station
            // never sees the OK.
            if (decoded.statusReportRequested)
                reportLater(reference, decoded.number);
            break;
        }
        case SubmitAnswer::Error: answer("\r\nERROR\r\n"); break;
        case SubmitAnswer::CmsError: answer("\r\n+CMS ERROR: " + behaviour.cmsError + "\r\n"); break;
        case SubmitAnswer::None: break;
        }
        // Replayed only after the answer is out and m_busy is cleared. The buffer is emptied first
        // because a replayed PDU can make the modem busy again, and the bytes after it are then
        // collected anew.
        for (const char held : std::exchange(m_heldBytes, {}))
            takeByte(held);
    });
}

void FakeModem::answer(const QByteArray& text)
{
    if (!behaviour.answers)
        return;
    if (m_lateAnswers) {
        m_late += behaviour.unsolicited + text; // in order, after the late one
        return;
    }
    m_pty.write(behaviour.unsolicited + text);
}

void FakeModem::answerLate(const QByteArray& text)
{
    m_pty.write("\r\nOK\r\n"); // someone else's
    ++m_lateAnswers;
    m_late += text;
    QTimer::singleShot(300, this, [this] {
        if (--m_lateAnswers == 0)
            m_pty.write(std::exchange(m_late, {}));
    });
}

void FakeModem::reportLater(int reference, const QString& recipient)
{
    const QDateTime taken = QDateTime::currentDateTime();
    QTimer::singleShot(behaviour.deliveryDelayMs, this, [this, reference, recipient, taken] {
        // Routing is looked up when the report is due, so "AT+CNMI" sent after the message still
        // decides what happens to it.
        if (m_reportsRouted == 0 || !behaviour.answers)
            return; // a modem that is away passes nothing on, and says nothing of it
        const QString pdu = StatusReportPdu::build(
            reference, recipient, behaviour.deliveryFails ? StatusReportPdu::kFailed : StatusReportPdu::kDelivered,
            taken, QDateTime::currentDateTime());
        if (m_reportsRouted == 1) {
            // The first octet gives the size of the service-centre address; it and that address
            // are not counted. A PDU of 66 digits beginning "07" gives 33 - 1 - 7 = 25.
            const int length = pdu.size() / 2 - 1 - QByteArray::fromHex(pdu.left(2).toLatin1()).at(0);
            answer(QStringLiteral("\r\n+CDS: %1\r\n%2\r\n").arg(length).arg(pdu).toLatin1());
        } else if (const int index = store(pdu, behaviour.reportStorage); index > 0) {
            answer(QStringLiteral("\r\n+CDSI: \"%1\",%2\r\n").arg(behaviour.reportStorage).arg(index).toLatin1());
        }
        Q_EMIT statusReportSent(recipient, !behaviour.deliveryFails);
    });
}

void FakeModem::receiveSms(const QString& from, const QString& text, const DeliverPduBuilder::Options& options)
{
    // Parts are stored one by one, so a nearly full storage may take the first ones while the rest
    // wait at the network.
    for (const QString& pdu : DeliverPduBuilder::build(from, text, options))
        storeIncoming(pdu, behaviour.announceMessages);
}

void FakeModem::fillStorage()
{
    // Calls store directly, which passes by the announcement. The text is short enough for one
    // PDU, so first() is the whole message.
    while (m_stored.size() < behaviour.storageSize)
        store(DeliverPduBuilder::build("0800000000", QStringLiteral("โปรโมชั่น")).first());
}

void FakeModem::storeIncoming(const QString& pdu, bool announce)
{
    const int index = store(pdu);
    if (index < 0) {
        // Appended at the end, so waiting messages come in later in the order they arrived.
        m_heldByNetwork.append(pdu);
        return;
    }
    // Needs both the caller's consent and a routing of 1; otherwise the message is stored
    // silently. "SM" matches the default memory of store.
    if (announce && m_messagesRouted == 1)
        answer(QStringLiteral("\r\n+CMTI: \"SM\",%1\r\n").arg(index).toLatin1());
}

int FakeModem::store(const QString& pdu, const QString& memory)
{
    QMap<int, Stored>& storage = memory == QLatin1String("SR") ? m_reportStored : m_stored;
    // The limit applies to each of the two maps separately.
    if (storage.size() >= behaviour.storageSize)
        return -1;
    // Takes the lowest free index, so deleted places are used again: with 1, 2 and 4 occupied the
    // next is 3.
    int index = 1;
    while (storage.contains(index))
        ++index;
    storage.insert(index, {pdu, 0});
    return index;
}

QMap<int, FakeModem::Stored>& FakeModem::readStorage()
{
    // A reference, so callers mark and delete the stored entries themselves. "ME" shares the map
    // of "SM".
    return m_readStorage == QLatin1String("SR") ? m_reportStored : m_stored;
}

// "+CMGR: stat,,length" or "+CMGL: index,stat,,length", and the PDU; the
// length leaves out the service centre's address.
QByteArray FakeModem::storedLine(const char* command, int index)
{
    // The index must exist, since operator[] would otherwise insert an empty entry.
    const Stored& stored = readStorage()[index];
    const int length = stored.pdu.size() / 2 - 1 - QByteArray::fromHex(stored.pdu.left(2).toLatin1()).at(0);
    // A listing needs the index to tell messages apart, as in "+CMGL: 3,0,,25"; a single read
    // gives "+CMGR: 0,,25".
    const QString where = QByteArray(command) == "+CMGL" ? QStringLiteral("%1,").arg(index) : QString();
    return QStringLiteral("%1: %2%3,,%4\r\n%5\r\n")
        .arg(QLatin1String(command), where)
        .arg(stored.status)
        .arg(length)
        .arg(stored.pdu)
        .toLatin1();
}

void FakeModem::clearLog()
{
    // Clears only these logs; storage, calls, counters and the next reference carry on.
    m_received.clear();
    m_commands.clear();
    m_messages.clear();
}

QMap<QString, QString> FakeModem::textsByNumber(const QString& prefix) const
{
    QMap<QString, QString> texts;
    for (const ReceivedSms& sms : m_messages) {
        // An empty prefix matches every number. Separate messages to one number are joined as
        // well, not only the parts of a long one.
        if (sms.decoded.number.startsWith(prefix))
            texts[sms.decoded.number] += sms.decoded.text;
    }
    return texts;
}
