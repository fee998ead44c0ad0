#include "roomprog/room_number_window.h"
#include "core/shown_text.h"
#include "ui/desk_texts.h"

#include "core/digit_check.h"
#include "core/hex_text.h"
#include "core/room_frame.h"
#include "roomprog/room_programming_line.h"
#include "ui/operator_message.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {
const ShownText kFillInRoom = QT_TRANSLATE_NOOP("Kestravo", "กรุณากรอกหมายเลขห้อง");
const ShownText kRecorded = QT_TRANSLATE_NOOP("Kestravo", "การบันทึกหมายเลขห้องสำเร็จ");
const ShownText kNotRecorded = QT_TRANSLATE_NOOP("Kestravo", "การบันทึกหมายเลขห้องผิดพลาด กรุณาบันทึกใหม่");
const QString kSuccessTitle = QStringLiteral("Kestravo");
const ShownText kEmptyFieldTitle = QT_TRANSLATE_NOOP("Kestravo", "Erorr : Kestravo");
constexpr int kReplyWaitMs = 2000;
const ShownText kAlarmsWaiting = QT_TRANSLATE_N_NOOP("Kestravo", "มีสัญญาณเตือนรอรับทราบ %n ห้อง");
constexpr int kMaxRoomLength = 4;
} // namespace

RoomNumberWindow::RoomNumberWindow(RoomProgrammingLine* line, std::function<void()> showMainWindow,
                                   QWidget* parent)
    : QWidget(parent), m_line(line), m_showMainWindow(std::move(showMainWindow)) {
    m_line->setParent(this);
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QCoreApplication::translate("Kestravo", "บันทึกหมายเลขห้อง"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildLayout();
    connect(m_line, &RoomProgrammingLine::answered, this, &RoomNumberWindow::showAnswer);
    connect(m_line, &RoomProgrammingLine::waitingRoomsChanged, this, &RoomNumberWindow::showWaitingAlarms);
    connect(m_line, &RoomProgrammingLine::stationAwayChanged, this, &RoomNumberWindow::showStationAway);
    m_room->clear();
    showWaitingAlarms();
    showStationAway();
}

void RoomNumberWindow::showStationAway()
{
    const QString away = m_line->stationAway();
    m_stationAway->setText(away);
    if (m_stationAway->isHidden() == away.isEmpty())
        return;
    m_stationAway->setVisible(!away.isEmpty());
    adjustSize();
}

void RoomNumberWindow::showWaitingAlarms()
{
    const QList<RoomProgrammingLine::WaitingRoom> alarms = m_line->waitingRooms();
    QStringList rooms;
    QStringList captions;
    for (const RoomProgrammingLine::WaitingRoom& alarm : alarms) {
        rooms.append(alarm.room);
        captions.append(alarm.caption);
    }
    m_waitingHeading->setText(kAlarmsWaiting.counted(int(alarms.size())));
    // The rooms, oldest first, as many as the line holds; who they are under the pointer.
    m_waitingRooms->setText(m_waitingRooms->fontMetrics().elidedText(
        rooms.join(QStringLiteral(", ")), Qt::ElideRight, m_waitingRooms->width()));
    m_waitingRooms->setToolTip(captions.join(QLatin1Char('\n')));
    if (m_waitingStrip->isHidden() == alarms.isEmpty())
        return;
    m_waitingStrip->setVisible(!alarms.isEmpty());
    adjustSize(); // the window grows by the strip, and shrinks back
}

RoomNumberWindow::~RoomNumberWindow() { m_line->cancel(); }

void RoomNumberWindow::Text_ID_Name_Change()
{
    // setText emits textChanged again and so re-enters this slot once; by then the text has four
    // characters and the test ends it.
    if (m_room->text().size() > kMaxRoomLength)
        m_room->setText(m_room->text().left(kMaxRoomLength));
}

void RoomNumberWindow::checkDigits()
{
    if (lastCharacterPassesDigitCheck(m_room->text()))
        return;
    OperatorMessage::error(this, OperatorMessage::kErrorTitle, kDigitsOnlyMessage);
    m_room->clear();
}

void RoomNumberWindow::writeTypedRoom()
{
    if (m_room->text().isEmpty()) {
        OperatorMessage::error(this, kEmptyFieldTitle, kFillInRoom);
        return;
    }
    splitRoomIntoBytes();
}

void RoomNumberWindow::splitRoomIntoBytes()
{
    // Emptied before the check, so a refused text leaves no bytes of an earlier room in the
    // fields.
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
    // Padded to four digits so that the last two are always there: room 7 gives "0007" and shows
    // "07", room 1234 gives "04D2" and shows "D2".
    const QString hex = QString::number(*room, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    m_convest16->setText(hex.right(2));
    // The high byte, then the low byte below: 1234 >> 8 is 4 and 1234 & 0xFF is 210. sendRoomFrame
    // reads both fields back and gets 4 * 256 + 210 = 1234.
    m_text1->setText(QString::number(*room >> 8));
    m_text2->setText(QString::number(*room & 0xFF));
    sendRoomFrame();
}

void RoomNumberWindow::sendRoomFrame()
{
    // The alarm thread writes the frame on the line it owns and goes on
    // reading alarms meanwhile.
    m_line->writeFrame(m_text1->text().toInt() * 256 + m_text2->text().toInt());
    m_replyTimer->start(kReplyWaitMs); // pressing OK again restarts the wait
}

void RoomNumberWindow::askForDeviceAnswer()
{
    m_replyTimer->stop();
    m_awaitingAnswer = true;
    m_line->askAnswer();
}

void RoomNumberWindow::showAnswer(const QString& reply, const QString& problem)
{
    if (!m_awaitingAnswer)
        return;
    m_awaitingAnswer = false;
    m_text3->setText(hexTextToDecimalText(reply));
    if (RoomFrame::replyConfirms(reply, m_room->text()))
        OperatorMessage::inform(this, kSuccessTitle, kRecorded);
    else if (!problem.isEmpty()) // the cable or the station, not the device: say why
        OperatorMessage::error(this, OperatorMessage::kErrorTitle, kNotRecorded + QLatin1Char('\n') + problem);
    else
        OperatorMessage::error(this, OperatorMessage::kErrorTitle, kNotRecorded);
}

void RoomNumberWindow::returnToMainWindow()
{
    m_replyTimer->stop();
    m_awaitingAnswer = false;
    m_line->cancel();
    m_room->clear();
    m_showMainWindow(); // before this window goes, so that a window is always left
    close();
}

void RoomNumberWindow::closeEvent(QCloseEvent* event)
{
    m_replyTimer->stop();
    m_awaitingAnswer = false;
    m_line->cancel();
    m_room->clear();
    event->accept();
    m_showMainWindow();
}
