// The modem dialogue of the SMS window: for each accepted number "At+cmgf=0",
// then per part "AT+CMGS=" and the PDU, each answer awaited in full.
#include "sms/modem/form3.h"

#include "platform/serial_line.h"
#include "platform/thai_fonts.h"
#include "sms/encode/recipient_check.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {
const QString kModemSettings = QStringLiteral("19200, n , 8 , 1");
const QString kPduMode = QStringLiteral("At+cmgf=0");
const QString kSendCommand = QStringLiteral("AT+CMGS=");
const QString kSent = QStringLiteral("สามารถส่งข้อความ SMS ไปยังหมายเลข");
const QString kNotSent = QStringLiteral("ไม่สามารถส่งข้อความ SMS ไปยังหมายเลข");
const QColor kSentBackground(128, 255, 128);
const QColor kNotSentBackground(255, 192, 128);
constexpr char kCarriageReturn = 13;
constexpr char kCtrlZ = 26;
constexpr char kEscape = 27;
constexpr int kPauseBeforeNextMs = 500;
constexpr int kModemPort = 2;

// Ends a command line with a carriage return. The PDU does not pass through here, as it ends with
// Ctrl-Z instead.
QByteArray command(const QString& text) { return text.toLatin1() + kCarriageReturn; }

// One set of limits is shared by all windows. A change applies to exchanges started afterwards,
// while a timer already running keeps its time.
Form3::AnswerLimits& answerLimits()
{
    static Form3::AnswerLimits limits;
    return limits;
}
} // namespace

void Form3::setAnswerLimits(const AnswerLimits& limits) { answerLimits() = limits; }

void Form3::Command_send_sms5_Click()
{
    m_phoneSms3->setText(SubmitPdu::swapDigitPairs(m_phoneSms1->text()));
    m_phoneSms1->clear();
    Command_send_sms6_Click();
}

void Form3::Command_send_sms6_Click()
{
    const SubmitPdu::Part& part = m_message.parts.at(m_partIndex);
    m_sendSmsOk->setText(part.pdu);
    m_sendSms3_3->setText(QString::number(part.commandLength));
    // PDU mode is set once per number, before its first part. A message of two parts gives mode,
    // command, PDU, then command, PDU.
    if (m_partIndex == 0)
        Command_send_sms1_Click();
    else
        Command_chk_send_sms_wait_Click();
}

void Form3::Command_send_sms1_Click()
{
    // The port is closed and opened afresh for each number, so every dialogue begins with these
    // settings.
    m_line->close();
    m_line->setPortNumber(kModemPort);
    m_line->setSettings(kModemSettings);
    m_line->open();
    m_chkSms1->clear();
    // All steps share the one finished signal, so the previous step's handler must go first, or it
    // would receive this answer too. The new handler must be connected before start(), which
    // reports at once when the port is not open.
    m_exchange->disconnect(this);
    connect(m_exchange, &ModemExchange::finished, this, &Form3::Command_send_sms22_Click);
    m_exchange->start(command(kPduMode), kPduMode, false, m_smsTimer1, answerLimits().pduModeMs);
}

void Form3::Command_send_sms22_Click(const ModemExchange::Answer& answer)
{
    m_chkSms1->setText(answer.words);
    // Without PDU mode the PDU would go out as a text message: stop here.
    if (answer.timedOut || answer.verdict != ModemReply::Verdict::Ok) {
        reportNumber(Outcome::NotSent, answer.words);
        return;
    }
    Command_chk_send_sms_wait_Click();
}

void Form3::Command_chk_send_sms_wait_Click()
{
    const QString sendCommand = kSendCommand + m_sendSms3_3->text();
    m_chkSms2->clear();
    m_exchange->disconnect(this);
    connect(m_exchange, &ModemExchange::finished, this, &Form3::Command_send_sms33_Click);
    m_exchange->start(command(sendCommand), sendCommand, true, m_smsTimer2, answerLimits().promptMs);
}

void Form3::Command_send_sms33_Click(const ModemExchange::Answer& answer)
{
    m_chkSms2->setText(answer.words);
    // Only the prompt lets the PDU go out; even a plain OK counts as a failure here.
    if (answer.timedOut || answer.verdict != ModemReply::Verdict::Prompt) {
        m_line->writeByte(kEscape); // leave the modem's text entry, if it is in it
        reportNumber(Outcome::NotSent, answer.words);
        return;
    }
    Command_Send_sms_Click();
}

void Form3::Command_Send_sms_Click()
{
    m_exchange->disconnect(this);
    connect(m_exchange, &ModemExchange::finished, this, &Form3::Command_Send_sms_OK_Click);
    const QString pdu = m_sendSmsOk->text();
    // Ctrl-Z tells the modem that the PDU is complete; until then it keeps taking text.
    m_exchange->start(pdu.toLatin1() + kCtrlZ, pdu, false, m_smsTimer3, answerLimits().submitMs);
}

void Form3::Command_Send_sms_OK_Click(const ModemExchange::Answer& answer)
{
    m_chkComplete->setText(answer.words);
    // OK alone is not enough: a "+CMGS:" line must have come before it.
    const bool sent = !answer.timedOut && answer.verdict == ModemReply::Verdict::Ok &&
                      answer.messageReferenceSeen;
    if (!sent) {
        reportNumber(Outcome::NotSent, answer.words);
        return;
    }
    // With three parts, indexes 0 and 1 lead on to the next part and index 2 reports Sent. A
    // failure at any part reports the whole number as not sent, even if earlier parts went out.
    if (m_partIndex + 1 < m_message.parts.size()) {
        ++m_partIndex;
        Command_send_sms6_Click();
        return;
    }
    reportNumber(Outcome::Sent, answer.words);
}

void Form3::reportNumber(Outcome outcome, const QString& modemWords)
{
    if (m_closing)
        return;
    QLineEdit* box = reportBox(m_phoneIndex);
    const bool sent = outcome == Outcome::Sent;
    box->setText((sent ? kSent : kNotSent) + QLatin1Char(' ') + m_phoneChk->text());
    // With no words from the modem and the port not open, the tooltip gives the line's own error
    // instead.
    box->setToolTip(modemWords.isEmpty() && !m_line->isOpen() ? m_line->lastError() : modemWords);
    ThaiFonts::setBackground(box, sent ? kSentBackground : kNotSentBackground);

    // Moved on only after the box was chosen. After the third number it becomes 3, which ends the
    // run without another pause.
    ++m_phoneIndex;
    if (m_phoneIndex < RecipientCheck::kDone)
        m_smsEndTimer->start(kPauseBeforeNextMs);
    else
        showFinished();
}

void Form3::Timer_sms_end_Timer() { Command_chk_len_sms_1_Click(); }
