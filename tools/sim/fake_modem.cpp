#include "fake_modem.h"

#include <QSocketNotifier>
#include <QTimer>

namespace {
constexpr char kCarriageReturn = 13;
constexpr char kCtrlZ = 26;
constexpr char kEscape = 27;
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
    if (behaviour.echo && behaviour.answers && byte != kCtrlZ && byte != kEscape)
        m_pty.write(QByteArray(1, byte));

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
    if (byte != '\n')
        m_line += byte;
}

void FakeModem::runCommand(const QString& command)
{
    m_commands.append(command);
    const QString upper = command.toUpper();
    if (upper == QLatin1String("AT+CMGF=0")) {
        answer(behaviour.acceptPduMode ? "\r\nOK\r\n" : "\r\nERROR\r\n");
    } else if (upper.startsWith(QLatin1String("AT+CMGS="))) {
        m_announcedLength = upper.mid(8).toInt();
        if (behaviour.prompt) {
            m_enteringPdu = true;
            answer("\r\n> ");
        }
    } else if (upper == QLatin1String("AT")) {
        answer("\r\nOK\r\n");
    } else if (upper == QLatin1String("AT+CPIN?")) {
        answer(behaviour.pin.isEmpty() ? QByteArray("\r\n+CME ERROR: 10\r\n")
                                       : "\r\n+CPIN: " + behaviour.pin.toLatin1() + "\r\n\r\nOK\r\n");
    } else if (upper == QLatin1String("AT+CREG?")) {
        answer(QStringLiteral("\r\n+CREG: 0,%1\r\n\r\nOK\r\n").arg(behaviour.registration).toLatin1());
    } else if (upper == QLatin1String("AT+CSQ")) {
        answer(QStringLiteral("\r\n+CSQ: %1,99\r\n\r\nOK\r\n").arg(behaviour.signal).toLatin1());
    } else {
        answer("\r\nERROR\r\n");
    }
}

void FakeModem::takePdu(const QString& pdu)
{
    ReceivedSms sms{pdu, m_announcedLength, decodeSubmitPdu(pdu)};
    m_messages.append(sms);
    Q_EMIT smsReceived(sms);

    SubmitAnswer submitAnswer = behaviour.submitAnswer;
    if (behaviour.failures == 0)
        submitAnswer = SubmitAnswer::Ok;
    else if (behaviour.failures > 0)
        --behaviour.failures;
    if (submitAnswer == SubmitAnswer::None)
        return;
    m_busy = true;
    QTimer::singleShot(behaviour.submitDelayMs, this, [this, submitAnswer] {
        m_busy = false;
        switch (submitAnswer) {
        case SubmitAnswer::Ok:
            answer(QStringLiteral("\r\n+CMGS: %1\r\n\r\nOK\r\n").arg(m_nextReference++).toLatin1());
            break;
        case SubmitAnswer::Error: answer("\r\nERROR\r\n"); break;
        case SubmitAnswer::CmsError: answer("\r\n+CMS ERROR: 500\r\n"); break;
        case SubmitAnswer::None: break;
        }
    });
}

void FakeModem::answer(const QByteArray& text)
{
    if (!behaviour.answers)
        return;
    m_pty.write(behaviour.unsolicited + text);
}

void FakeModem::clearLog()
{
    m_received.clear();
    m_commands.clear();
    m_messages.clear();
}
