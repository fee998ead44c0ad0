// The SMS window's controls, placed as the window was drawn up (in twips).
#include "sms/modem/form3.h"

#include "platform/picture_button.h"
#include "platform/thai_fonts.h"
#include "platform/twips.h"
#include "platform/window_parts.h"
#include "platform/working_field.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolButton>
#include <QTimer>

namespace {

// Colour of a box that has no result yet; markRejected and reportNumber replace it.
const QColor kReportBackground(255, 224, 192);

// The three number frames differ only in name, caption and top. The tops lie 840 twips apart and a
// frame is 735 high, which leaves a gap of 105 between neighbours.
QGroupBox* numberFrame(QWidget* parent, const char* name, const QString& caption, int top)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(twipRect(120, top, 4575, 735));
    frame->setFont(ThaiFonts::sansSerif(8.25, true));
    ThaiFonts::setTextColour(frame, Qt::blue);
    return frame;
}

// The position is relative to the frame: 120 + 4335 leaves 120 twips free at the right of its
// 4575, the same as at the left.
QLineEdit* makeReportBox(QWidget* frame, const char* name)
{
    auto* box = new QLineEdit(frame);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(twipRect(120, 240, 4335, 405));
    box->setAlignment(Qt::AlignCenter);
    box->setReadOnly(true);
    box->setFont(ThaiFonts::sansSerif(8.25));
    ThaiFonts::setTextColour(box, Qt::black);
    ThaiFonts::setBackground(box, kReportBackground);
    return box;
}

} // namespace

void Form3::buildLayout()
{
    auto* menuBar = new QMenuBar(this);
    QAction* close = menuBar->addAction(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("close"));
    // The menu entry and the button below both end in close(), so closeEvent stops the run
    // whichever is used.
    connect(close, &QAction::triggered, this, &Form3::close_Click);

    QWidget* client = addMenuAndClientArea(this, menuBar, twipSize(5010, 4665));

    // Being a child of client, the group is placed relative to that area and not to the whole
    // window.
    auto* report = new QGroupBox(QStringLiteral("รายงานผลการส่ง SMS"), client);
    report->setObjectName(QStringLiteral("Frame2"));
    report->setGeometry(twipRect(120, 120, 4815, 4455));
    report->setFont(ThaiFonts::sansSerif(9.75, true));
    ThaiFonts::setTextColour(report, Qt::red);

    // The order in m_reports must match the phones array in Command_chk_len_sms_1_Click, because
    // one index selects both the number and its box. Swapping two boxes would show a result under
    // the wrong caption.
    m_reports[0] = makeReportBox(numberFrame(report, "Frame3", QStringLiteral("เบอร์โทรศัพท์ <1>"), 360),
                             "Text_Phone_1");
    m_reports[1] = makeReportBox(numberFrame(report, "Frame6", QStringLiteral("เบอร์โทรศัพท์ <2>"), 1200),
                             "Text_Phone_2");
    m_reports[2] = makeReportBox(
        numberFrame(report, "Frame7", QStringLiteral("เบอร์โทรศัพท์สถานีตำรวจท้องที่"), 2040),
        "Text_Phone_3");

    m_status = new QLabel(report);
    m_status->setObjectName(QStringLiteral("Label_sus"));
    m_status->setGeometry(twipRect(120, 2760, 4455, 615));
    m_status->setAlignment(Qt::AlignCenter);
    // The window opens with the "sending" text, since the run starts in the constructor.
    // showFinished later replaces both text and colour.
    ThaiFonts::setFittedText(m_status, QStringLiteral("กำลังทำการส่งข้อความ SMS"),
                             ThaiFonts::angsana(24, true));
    ThaiFonts::setTextColour(m_status, Qt::red);

    QToolButton* closeButton =
        addPictureButton(report, "Command2", QStringLiteral("Close"), QStringLiteral(":/icons/exit.bmp"),
                         twipRect(120, 3480, 4575, 855), {32, 28});
    connect(closeButton, &QToolButton::clicked, this, &Form3::Command2_Click);
}

// These fields carry the run's intermediate values, and later steps read several of them back: the
// PDU is sent from m_sendSmsOk and its length comes from m_sendSms3_3. Changing a field's text
// therefore changes what is sent.
void Form3::buildWorkingControls()
{
    // The pointers to these two fields are not kept; the dialogue takes its commands from kPduMode
    // and kSendCommand.
    addWorkingField(this, "Text_send_sms1", QStringLiteral("At+cmgf=0"));
    addWorkingField(this, "Text_send_sms3", QStringLiteral("AT+CMGS="));
    m_text1P = addWorkingField(this, "Text1_P");
    m_phoneSms1 = addWorkingField(this, "Text_phone_sms_1");
    m_phoneChk = addWorkingField(this, "Text_Phone_chk");
    m_phoneSms3 = addWorkingField(this, "Text_phone_sms_3");
    m_lenSms1 = addWorkingField(this, "Text_len_sms_1");
    m_sendSms2 = addWorkingField(this, "Text_send_sms2");
    m_sendSmsOk = addWorkingField(this, "Text_send_sms_ok");
    m_sendSms3_3 = addWorkingField(this, "Text_send_sms3_3");
    m_chkSms1 = addWorkingField(this, "Text_chksms_1");
    m_chkSms2 = addWorkingField(this, "Text_chksms_2");
    m_chkComplete = addWorkingField(this, "Text_Chk_sms_complete");

    // Each encoder timer's timeout calls the method that starts the next timer, and the third one
    // leads into the modem dialogue.
    m_hexTimer1 = addOneShotTimer(this, "Timer_Chk_Hex_1");
    connect(m_hexTimer1, &QTimer::timeout, this, &Form3::Command_PDU8_Click);
    m_hexTimer = addOneShotTimer(this, "Timer_Chk_Hex");
    connect(m_hexTimer, &QTimer::timeout, this, &Form3::Command_PDU9_Click);
    m_hexTimer3 = addOneShotTimer(this, "Timer_Chk_Hex_3");
    connect(m_hexTimer3, &QTimer::timeout, this, &Form3::Command_PDU11_Click);
    // The modem's answer timers: ModemExchange starts and stops them.
    m_smsTimer1 = addOneShotTimer(this, "Timer_sms_1");
    // Each awaited answer has its own timer: m_smsTimer1 limits the answer to the PDU mode
    // command, this one the prompt and m_smsTimer3 the result of the submission.
    m_smsTimer2 = addOneShotTimer(this, "Timer_sms_2");
    m_smsTimer3 = addOneShotTimer(this, "Timer_sms_3");
    // Runs between two numbers; its timeout enters the recipient check again with m_phoneIndex
    // already moved on.
    m_smsEndTimer = addOneShotTimer(this, "Timer_sms_end");
    connect(m_smsEndTimer, &QTimer::timeout, this, &Form3::Timer_sms_end_Timer);
}
