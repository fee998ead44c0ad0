/*
 * Drives the SMS window from loading to closing: it finds the next number of the right length,
 * encodes the message and hands over to the modem dialogue after timed stages. m_phoneIndex
 * carries the place among the three numbers from step to step, and the recipient check is entered
 * again for each later number. The controls must exist before the run starts, because its first
 * step already writes to them.
 */
#include "sms/modem/form3.h"

#include "platform/serial_line.h"
#include "platform/thai_fonts.h"
#include "sms/encode/recipient_check.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {
const QColor kRejected(255, 192, 128);
const QColor kFinished(0, 192, 0);
const QColor kLockedBackground(255, 255, 192);
const QString kWrongLength =
    QStringLiteral("ข้อมูลผิดพลาด : เนื่องจากหมายเลขโทรศัพท์ไม่ครบ 10 หลัก");
const QString kNoNumber = QStringLiteral("ไม่มีหมายเลขโทรศัพท์ที่ต้องการส่ง");
const QString kFinishedText = QStringLiteral("การส่งข้อความ SMS เสร็จสิ้น");
constexpr int kEncoderStageMs = 200;
} // namespace

Form3::Form3(const PortMap& ports, std::function<MemberRecord()> currentMember, QWidget* parent)
    : QWidget(parent), m_currentMember(std::move(currentMember))
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("ส่งข้อความ SMS"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    // The window deletes itself when closed, so it must be created with new and its pointer not
    // used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    buildLayout();
    buildWorkingControls();

    m_line = new SerialLine(ports, this);
    m_line->setObjectName(QStringLiteral("MSComm2"));
    m_exchange = new ModemExchange(*m_line, this);

    // Form_Load: one run over the three numbers starts by itself.
    m_phoneIndex = 0;
    Command_chk_len_sms_1_Click();
}

QLineEdit* Form3::reportBox(int index) const { return m_reports[index]; }

void Form3::Command_chk_len_sms_1_Click()
{
    m_smsEndTimer->stop();
    for (QLineEdit* field : {m_text1P, m_sendSms2, m_phoneSms1, m_phoneSms3, m_lenSms1,
                             m_sendSmsOk, m_chkSms1, m_sendSms3_3, m_chkSms2, m_chkComplete})
        field->clear();

    // The panel is read again for each number, so a message or number changed during the run
    // counts from the next number on.
    const MemberRecord member = m_currentMember();
    m_text1P->setText(member.message);
    const QString phones[3] = {member.phone1, member.phone2, member.phone3};
    const RecipientCheck::Outcome outcome = RecipientCheck::check(m_phoneIndex, phones);
    // From index 0 with "--", a 9-character number and a 10-character one, boxes 0 and 1 are
    // marked and the run goes on at index 2.
    for (const RecipientCheck::Rejected& r : outcome.rejected)
        markRejected(r.index, r.reason == RecipientCheck::Rejection::NoNumber);
    m_phoneIndex = outcome.phoneIndex;
    if (m_phoneIndex == RecipientCheck::kDone) {
        showFinished();
        return;
    }
    m_phoneSms1->setText(phones[m_phoneIndex]);
    // This copy is for the report, as Command_send_sms5_Click clears m_phoneSms1 before the modem
    // answers.
    m_phoneChk->setText(phones[m_phoneIndex]);
    Command_PDU1_Click();
}

void Form3::markRejected(int index, bool noNumber)
{
    QLineEdit* box = reportBox(index);
    box->setText(noNumber ? kNoNumber : kWrongLength);
    ThaiFonts::setBackground(box, kRejected);
}

void Form3::showFinished()
{
    ThaiFonts::setFittedText(m_status, kFinishedText, ThaiFonts::angsana(24, true));
    ThaiFonts::setTextColour(m_status, kFinished);
}

// The encoder works in three stages 200 ms apart, as the window always has.
void Form3::Command_PDU1_Click()
{
    m_message = SubmitPdu::encode(m_phoneSms1->text(), m_text1P->text(),
                                  SubmitPdu::nextReference());
    m_partIndex = 0;
    m_lenSms1->setText(m_message.parts.first().userDataLength);
    // Three timers follow one another, through Command_PDU8_Click and Command_PDU9_Click to
    // Command_PDU11_Click, so the modem dialogue begins about 600 ms after encoding.
    m_hexTimer1->start(kEncoderStageMs);
}

void Form3::Command_PDU8_Click() { m_hexTimer->start(kEncoderStageMs); }

void Form3::Command_PDU9_Click() { m_hexTimer3->start(kEncoderStageMs); }

void Form3::Command_PDU11_Click()
{
    m_sendSms2->setText(m_message.parts.first().userData);
    // The text is already encoded in m_message, and the next recipient check fills the field
    // again.
    m_text1P->clear();
    Command_send_sms5_Click();
}

void Form3::clearReport()
{
    m_phoneIndex = 0;
    for (QLineEdit* box : m_reports) {
        box->clear();
        ThaiFonts::setBackground(box, kLockedBackground);
    }
    ThaiFonts::setTextColour(m_status, Qt::red);
}

void Form3::close_Click() { close(); }

void Form3::Command2_Click() { close(); }

void Form3::closeEvent(QCloseEvent* event)
{
    // The run ends where it stands: no further command reaches the modem.
    m_closing = true;
    // Cancelling emits no finished signal, so no report follows from it.
    m_exchange->cancel();
    // The search covers the encoder stages and the pause between numbers, either of which would
    // otherwise carry the run on.
    for (QTimer* timer : findChildren<QTimer*>())
        timer->stop();
    m_line->close();
    clearReport();
    event->accept();
}
