/*
 * Programs a typed room number into a device over serial port 1, on a line borrowed from the alarm
 * watch. Command2_Click refuses an empty field, Command3_Click splits the number into two byte
 * fields, and Command4_Click sends the frame built from them and starts the reply timer.
 * Command1_Click stops that timer, collects the reply, hands it to the watch as well and tells the
 * operator the result. The line is lent in the constructor and given back on each way out of the
 * window.
 */
#include "roomprog/form2.h"

#include "monitor/alarm_watch.h"
#include "monitor/hex_text.h"
#include "platform/navigator.h"
#include "platform/operator_message.h"
#include "platform/serial_line.h"
#include "registry/digit_check.h"
#include "roomprog/room_frame.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QTimer>

namespace {
const QString kLineSettings = QStringLiteral("9600,n,8,1");
const QString kFillInRoom = QStringLiteral("กรุณากรอกหมายเลขห้อง");
const QString kRecorded = QStringLiteral("การบันทึกหมายเลขห้องสำเร็จ");
const QString kNotRecorded = QStringLiteral("การบันทึกหมายเลขห้องผิดพลาด กรุณาบันทึกใหม่");
const QString kLineClosed = QStringLiteral("ไม่สามารถเปิดพอร์ตอนุกรม 1 (%1)");
const QString kSuccessTitle = QStringLiteral("Kestravo");
const QString kEmptyFieldTitle = QStringLiteral("Erorr : Kestravo");
constexpr int kReplyWaitMs = 2000;
constexpr int kMaxRoomLength = 4;
} // namespace

Form2::Form2(AlarmWatch& watch, Navigator& navigator, QWidget* parent)
    : QWidget(parent), m_watch(watch), m_navigator(navigator)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("บันทึกหมายเลขห้อง"));
    // Closing destroys the object, so the destructor runs after closeEvent without anyone deleting
    // the window.
    setAttribute(Qt::WA_DeleteOnClose);
    buildLayout();
    m_line = m_watch.lendLine();
    m_room->clear(); // Form_Load
}

// On the Close path this is the third giveLineBack, after returnToMainWindow and closeEvent, so
// that call has to tolerate being repeated.
Form2::~Form2() { m_watch.giveLineBack(); }

void Form2::Text_ID_Name_Change()
{
    if (m_room->text().size() > kMaxRoomLength)
        m_room->setText(m_room->text().left(kMaxRoomLength));
}

void Form2::checkDigits()
{
    if (lastCharacterPassesDigitCheck(m_room->text()))
        return;
    OperatorMessage::error(this, OperatorMessage::kErrorTitle, kDigitsOnlyMessage);
    m_room->clear();
}

void Form2::Command2_Click()
{
    if (m_room->text().isEmpty()) {
        OperatorMessage::error(this, kEmptyFieldTitle, kFillInRoom);
        return;
    }
    Command3_Click();
}

void Form2::Command3_Click()
{
    // Emptied before the check, so a refused text leaves no bytes of an earlier room behind.
    m_convest16->clear();
    m_text1->clear();
    m_text2->clear();
    // A text that is not a plain number would make a malformed frame or
    // program a room the operator did not type: nothing is written for it.
    const auto room = RoomFrame::roomNumberOf(m_room->text());
    if (!room) {
        OperatorMessage::error(this, OperatorMessage::kErrorTitle, kNotRecorded);
        return;
    }
    const QString hex = QString::number(*room, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    m_convest16->setText(hex.right(2));
    // High byte here, low byte below: room 1234 is 0x04D2, which gives "4" and "210". The hex
    // field above shows only the low byte, "D2".
    m_text1->setText(QString::number(*room >> 8));
    m_text2->setText(QString::number(*room & 0xFF));
    Command4_Click();
}

void Form2::openLine()
{
    m_line->setPortNumber(1);
    m_line->setSettings(kLineSettings);
    m_line->open();
}

void Form2::Command4_Click()
{
    openLine();
    // Puts the two byte fields together again: 4 * 256 + 210 = 1234.
    m_line->writeBytes(RoomFrame::frameFor(m_text1->text().toInt() * 256 + m_text2->text().toInt()));
    m_replyTimer->start(kReplyWaitMs); // pressing OK again restarts the wait
}

void Form2::Command1_Click()
{
    m_replyTimer->stop();
    openLine();
    const QString reply = m_line->readAll();
    m_watch.takeBorrowedRead(reply); // an alarm that came meanwhile is not lost
    m_text3->setText(hexTextToDecimalText(reply));
    m_line->writeByte(RoomFrame::kAcknowledge);
    // The reply is judged before the state of the line, so a confirming reply counts as success
    // even if the line has closed since.
    if (RoomFrame::replyConfirms(reply, m_room->text()))
        OperatorMessage::inform(this, kSuccessTitle, kRecorded);
    else if (!m_line->isOpen()) // the cable, not the device: say which line and why
        OperatorMessage::error(this, OperatorMessage::kErrorTitle,
                               kNotRecorded + QLatin1Char('\n') + kLineClosed.arg(m_line->lastError()));
    else
        OperatorMessage::error(this, OperatorMessage::kErrorTitle, kNotRecorded);
}

void Form2::Back_Click() { returnToMainWindow(); }

void Form2::Command5_Click() { returnToMainWindow(); }

void Form2::returnToMainWindow()
{
    // Stopped before the line goes back, so that a late timeout cannot use a line this window no
    // longer holds.
    m_replyTimer->stop();
    m_watch.giveLineBack();
    m_room->clear();
    m_navigator.mainWindow(); // loads it, and its load opens the alarm line
    // Runs closeEvent, which repeats the clean-up harmlessly for the timer and the field and then
    // shows the main window.
    close();
}

void Form2::closeEvent(QCloseEvent* event)
{
    m_replyTimer->stop();
    m_watch.giveLineBack();
    m_room->clear();
    event->accept();
    m_navigator.showMainWindow();
}
