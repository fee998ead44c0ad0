// Writing a room number into an alarm device through a real pseudo-terminal,
// and handing the alarm line back to the main window.
#include "monitor/main_window.h"
#include "roomprog/room_number_window.h"
#include "core/room_frame.h"
#include "support/program.h"
#include "serial/serial_line.h"
#include "alarm/alert_desk.h"
#include "support/typing.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {
const QString kRecorded = QStringLiteral("การบันทึกหมายเลขห้องสำเร็จ");
// Usually the whole text of the message; when the port cannot be opened it is the beginning, with
// the port named after it.
const QString kNotRecorded = QStringLiteral("การบันทึกหมายเลขห้องผิดพลาด กรุณาบันทึกใหม่");
}

// Runs the program's windows inside the test process against a simulated alarm device, and checks
// the bytes that reach the device, the messages shown to the operator and who uses the alarm line
// afterwards.
class TestRoomNumber : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void programming_data();
    void programming();
    void wrongAnswers_data();
    void wrongAnswers();
    void textsThatWriteNothing_data();
    void textsThatWriteNothing();
    void typing_data();
    void typing();
    void okAgainRestartsTheWait();
    void closingDuringWaitShowsNothing();
    void everyWayOutReturnsTheLine_data();
    void everyWayOutReturnsTheLine();
    void alarmDuringProgrammingIsHandledAtOnce();
    void waitingAlarmsAreNamedWithAWayBack();
    void titleHasRoomBesideTheTitleBarButtons();
    void missingPortIsNamed();
    void deviceAnswersEveryFrame();

private:
    // Brings the program to the room number window as an operator would, through the main window's
    // menu. The constructor cannot fail a test itself, so form may be null if the window did not
    // open.
    struct Session {
        Session()
        {
            program.windows->showMainWindow();
            Program::child<QAction>(program.windows->loadedMainWindow(), "ID_ROOM")->trigger();
            (void)QTest::qWaitFor([this] { return !program.windows->loadedMainWindow(); }, 2000);
            // Fetched after the main window has been unloaded, as the two are not loaded together
            // while the alarm line is lent out.
            form = program.windows->loadedRoomNumberWindow();
        }
        QLineEdit* room() const { return Program::child<QLineEdit>(form, "Text_ID_Name"); }
        void ok() const { QTest::mouseClick(Program::child<QAbstractButton>(form, "Command2"), Qt::LeftButton); }
        // The text is entered through typeText() so that the field's own rules apply; typing()
        // depends on that.
        void enter(const QString& text) const
        {
            room()->clear();
            typeText(room(), text);
        }
        Program program;
        // Not owned. The pointer must not be used once the window has been closed, so the tests
        // then ask loadedRoomNumberWindow() instead.
        RoomNumberWindow* form = nullptr;
    };
    // Builds the array byte by byte because the frames contain 0x00, at which a plain C string
    // would end.
    static QByteArray frame(std::initializer_list<int> bytes)
    {
        QByteArray out;
        for (int b : bytes)
            out.append(char(b));
        return out;
    }
};

void TestRoomNumber::programming_data()
{
    QTest::addColumn<QString>("room");
    QTest::addColumn<QByteArray>("written");
    // The third and fourth bytes are the number, high byte first: 3108 is 0x0C24, that is 12 * 256
    // + 36.
    QTest::newRow("3108") << "3108" << frame({0xFE, 0xA1, 0x0C, 0x24, 0x00, 0xFD, 0xFA});
    QTest::newRow("5") << "5" << frame({0xFE, 0xA1, 0x00, 0x05, 0x00, 0xFD, 0xFA});
    QTest::newRow("9999") << "9999" << frame({0xFE, 0xA1, 0x27, 0x0F, 0x00, 0xFD, 0xFA});
    // The device holds a number: it answers 0138, which is 312 as typed.
    QTest::newRow("leading zero") << "0312" << frame({0xFE, 0xA1, 0x01, 0x38, 0x00, 0xFD, 0xFA});
}

void TestRoomNumber::programming()
{
    QFETCH(QString, room);
    QFETCH(QByteArray, written);
    Session s;
    QVERIFY(s.form);
    QVERIFY(!s.program.windows->loadedMainWindow());
    s.enter(room);
    QTest::keyClick(s.room(), Qt::Key_Return); // Enter in the field is OK
    QTRY_COMPARE_WITH_TIMEOUT(s.program.messages.count(), 1, 4000);
    QCOMPARE(s.program.alarm.received(), written);
    const OperatorMessage::Request message = s.program.messages.last();
    QCOMPARE(message.kind, OperatorMessage::Kind::Information);
    QCOMPARE(message.title, QStringLiteral("Kestravo"));
    QCOMPARE(message.text, kRecorded);
}

void TestRoomNumber::wrongAnswers_data()
{
    QTest::addColumn<QString>("room");
    QTest::addColumn<QByteArray>("reply"); // sent by hand; empty: none
    QTest::newRow("no reply") << "3108" << QByteArray();
    // The right number, but with a line end behind it, is refused: the reply has to match exactly.
    QTest::newRow("reply with line end") << "3108" << QByteArray("0C24\r\n");
    // 0x0C25 is 3109, one more than the room that was typed.
    QTest::newRow("another number") << "3108" << QByteArray("0C25");
    QTest::newRow("leading zeros, another number") << "0005" << QByteArray("0006");
}

void TestRoomNumber::wrongAnswers()
{
    QFETCH(QString, room);
    QFETCH(QByteArray, reply);
    Session s;
    // Silences the device's own answer, so the reply from the row is all the window gets.
    s.program.alarm.frameAnswer = FakeAlarmDevice::FrameAnswer::None;
    s.enter(room);
    s.ok();
    // OK sends six of the frame's seven bytes. The closing 0xFA comes later, which is why the test
    // looks for it after the message.
    QTRY_COMPARE(s.program.alarm.received().size(), 6);
    s.program.alarm.send(reply);
    QTRY_COMPARE_WITH_TIMEOUT(s.program.messages.count(), 1, 4000);
    QCOMPARE(s.program.messages.last().kind, OperatorMessage::Kind::Error);
    QCOMPARE(s.program.messages.last().title, QStringLiteral("Erorr : Kestravo "));
    QCOMPARE(s.program.messages.last().text, kNotRecorded);
    QTRY_COMPARE(s.program.alarm.received().right(1), QByteArray("\xFA"));
}

void TestRoomNumber::textsThatWriteNothing_data()
{
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The titles are compared to the last blank: the one for an empty field has none at its end,
    // the others do.
    QTest::newRow("empty") << "" << "Erorr : Kestravo" << "กรุณากรอกหมายเลขห้อง";
    QTest::newRow("minus") << "1-2" << "Erorr : Kestravo " << kNotRecorded;
    QTest::newRow("blank") << "1 2" << "Erorr : Kestravo " << kNotRecorded;
    QTest::newRow("dot") << "3.5" << "Erorr : Kestravo " << kNotRecorded;
}

void TestRoomNumber::textsThatWriteNothing()
{
    QFETCH(QString, room);
    QFETCH(QString, title);
    QFETCH(QString, text);
    Session s;
    s.enter(room);
    s.ok();
    // Compared without waiting, as the refusal has to come within the click itself.
    QCOMPARE(s.program.messages.count(), 1);
    QCOMPARE(s.program.messages.last().title, title);
    QCOMPARE(s.program.messages.last().text, text);
    // Gives bytes sent by mistake time to arrive, so that the empty comparison below means
    // something. The idle timer then shows that no late verdict is on its way.
    QTest::qWait(300);
    QCOMPARE(s.program.alarm.received(), QByteArray());
    QVERIFY(!Program::child<QTimer>(s.form, "Timer1")->isActive());
}

void TestRoomNumber::typing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("messages");
    QTest::newRow("fifth character cut") << "31089" << "3108" << 0;
    QTest::newRow("letter empties") << "31a" << "" << 1;
    QTest::newRow("Thai empties") << "1ก" << "" << 1;
    // The field lets through characters that sort below the colon. That covers the digits, but
    // also "-" and ".", which are turned down when OK is pressed.
    QTest::newRow("signs below colon stay") << "1-." << "1-." << 0;
}

void TestRoomNumber::typing()
{
    QFETCH(QString, typed);
    QFETCH(QString, left);
    QFETCH(int, messages);
    Session s;
    s.enter(typed);
    QCOMPARE(s.room()->text(), left);
    QCOMPARE(s.program.messages.count(), messages);
    if (messages)
        QCOMPARE(s.program.messages.last().text, QStringLiteral("กรุณาใส่ข้อความตัวเลข"));
}

void TestRoomNumber::okAgainRestartsTheWait()
{
    Session s;
    s.program.alarm.frameAnswer = FakeAlarmDevice::FrameAnswer::None;
    s.enter("3108");
    s.ok();
    // Half of the wait, roughly, so the second click falls while the first check is still to come.
    QTest::qWait(1000);
    s.ok();
    // Two frames of six bytes each; neither has its closing byte yet.
    QTRY_COMPARE(s.program.alarm.received().size(), 12);
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    QTRY_COMPARE_WITH_TIMEOUT(s.program.messages.count(), 1, 4000);
    // Had the first wait simply run on, the message would come about one second after the second
    // click. The limit lies a little under the full wait because the clock starts after the bytes
    // have arrived.
    QVERIFY(sinceSecond.elapsed() >= 1700);
    QTest::qWait(500);
    QCOMPARE(s.program.messages.count(), 1); // one check only
}

void TestRoomNumber::closingDuringWaitShowsNothing()
{
    Session s;
    s.enter("3108");
    s.ok();
    s.form->close();
    QTRY_VERIFY(s.program.windows->loadedMainWindow());
    // Longer than the wait for the answer, so a timer that outlived the window would have shown
    // its message by now.
    QTest::qWait(2500);
    QCOMPARE(s.program.messages.count(), 0);
}

void TestRoomNumber::everyWayOutReturnsTheLine_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("menu Close") << 0;
    QTest::newRow("Close button") << 1;
    QTest::newRow("close box") << 2;
    QTest::newRow("Escape") << 3;
}

void TestRoomNumber::everyWayOutReturnsTheLine()
{
    QFETCH(int, way);
    Session s;
    s.enter("12");
    s.ok();
    QTRY_COMPARE_WITH_TIMEOUT(s.program.messages.count(), 1, 4000);
    switch (way) {
    case 0: Program::child<QAction>(s.form, "Back")->trigger(); break;
    case 1: QTest::mouseClick(Program::child<QAbstractButton>(s.form, "Command5"), Qt::LeftButton); break;
    case 2: s.form->close(); break;
    case 3: QTest::keyClick(s.room(), Qt::Key_Escape); break;
    }
    QTRY_VERIFY(!s.program.windows->loadedRoomNumberWindow());
    MainWindow* main = s.program.windows->loadedMainWindow();
    QVERIFY(main && main->isVisible());
    QVERIFY(!s.program.windows->loadedStartScreen());
    QVERIFY(Program::child<QTimer>(&s.program.station->watch, "Timer_chk_get_data")->isActive());
    s.program.alarm.sendReport(3108);
    QTRY_COMPARE(Program::child<QLineEdit>(main, "Text_ID_SR")->text(), QStringLiteral("3108"));
}

void TestRoomNumber::alarmDuringProgrammingIsHandledAtOnce()
{
    Session s;
    s.enter("12");
    s.ok();
    QElapsedTimer sinceReport;
    sinceReport.start();
    s.program.alarm.sendReport(3108); // while the window waits for the device's answer
    // Handled by the next poll of the alarm line, not when the window is done.
    QTRY_COMPARE_WITH_TIMEOUT(s.program.station->desk.unacknowledged().size(), 1, 2000);
    QVERIFY(sinceReport.elapsed() < 1900);
    QCOMPARE(s.program.station->desk.unacknowledged().first().alert.reportedRoom, QStringLiteral("3108"));
    // The programming goes on to its answer, the alarm's report not mistaken for it.
    QTRY_COMPARE_WITH_TIMEOUT(s.program.messages.count(), 1, 4000);
    QCOMPARE(s.program.messages.last().text, kRecorded);
}

void TestRoomNumber::waitingAlarmsAreNamedWithAWayBack()
{
    Session s;
    auto* strip = Program::child<QWidget>(s.form, "Frame_alarms_waiting");
    QVERIFY(!strip->isVisible());
    // The size without the strip, kept to show later that the window grew instead of squeezing its
    // fields.
    const QSize quiet = s.form->size();
    s.program.alarm.sendReport(3108);
    s.program.alarm.sendReport(1205);
    QTRY_COMPARE(s.program.station->desk.unacknowledged().size(), 2);
    // The desk already has both alarms, but the windows are checked only after this call has
    // passed the news on.
    s.program.showWhatTheAlarmThreadSaid();
    QTRY_VERIFY(strip->isVisible());
    QCOMPARE(Program::child<QLabel>(s.form, "Label_alarms_waiting")->text(),
             QStringLiteral("มีสัญญาณเตือนรอรับทราบ 2 ห้อง"));
    // The rooms stand in order of arrival, not sorted by number.
    QCOMPARE(Program::child<QLabel>(s.form, "Label_alarm_rooms")->text(),
             QStringLiteral("3108, 1205"));
    // The window grew by the strip: the room field and its buttons keep their place.
    QTRY_VERIFY(s.form->height() >= quiet.height() + strip->height());
    QVERIFY(s.form->rect().contains(strip->geometry()));

    // The way back closes this window and leads to the main one, where both the Stop button and
    // the waiting rooms have to be in view.
    QTest::mouseClick(Program::child<QAbstractButton>(s.form, "Command_show_alarms"),
                      Qt::LeftButton);
    QTRY_VERIFY(!s.program.windows->loadedRoomNumberWindow());
    MainWindow* main = s.program.windows->loadedMainWindow();
    QVERIFY(main && main->isVisible());
    QVERIFY(Program::child<QWidget>(main, "Command_Stop")->isVisible());
    QVERIFY(
        Program::child<QLabel>(main, "Label_alarm_list")->text().contains(QStringLiteral("1205")));
}

void TestRoomNumber::titleHasRoomBesideTheTitleBarButtons()
{
    Session s;
    QFont titleFont = s.form->font();
    titleFont.setBold(true);
    // Measured in bold, as title bars often draw it, with 120 pixels left over for the buttons.
    QVERIFY(s.form->width() >=
            QFontMetrics(titleFont).horizontalAdvance(s.form->windowTitle()) + 120);
    // The client area keeps its drawn-up size.
    QCOMPARE(Program::child<QWidget>(s.form, "Frame1")->parentWidget()->size(), QSize(198, 231));
}

void TestRoomNumber::missingPortIsNamed()
{
    // Session cannot be used here because it builds Program with its default ports.
    Program program({}, "/dev/no-such-alarm-line");
    program.windows->showMainWindow();
    Program::child<QAction>(program.windows->loadedMainWindow(), "ID_ROOM")->trigger();
    QTRY_VERIFY(program.windows->loadedRoomNumberWindow());
    RoomNumberWindow* form = program.windows->loadedRoomNumberWindow();
    auto* room = Program::child<QLineEdit>(form, "Text_ID_Name");
    typeText(room, "12");
    QTest::mouseClick(Program::child<QAbstractButton>(form, "Command2"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(program.messages.count(), 1, 4000);
    QVERIFY(program.messages.last().text.startsWith(kNotRecorded));
    QVERIFY(program.messages.last().text.contains("/dev/no-such-alarm-line"));
}

void TestRoomNumber::deviceAnswersEveryFrame()
{
    // The simulated device, cleared between frames as the simulator does.
    FakeAlarmDevice device;
    SerialLine line({device.devicePath(), QString()});
    line.open();
    QVERIFY(line.isOpen());
    for (const int roomNumber : {3108, 12}) {
        line.writeBytes(RoomFrame::frameFor(roomNumber));
        QString reply;
        // The expression is evaluated again at each try, so += gathers a reply that arrives in
        // pieces. 3108 has to give "0C24" and 12 "000C", padded to four digits.
        QTRY_COMPARE((reply += line.readAll()),
                     QString::number(roomNumber, 16).toUpper().rightJustified(4, '0'));
        // The second frame then starts from an empty buffer and cannot be mixed with the first.
        device.clearReceived();
    }
}

// These tests click and measure real windows, so they need the full GUI application and a platform
// to run on.
QTEST_MAIN(TestRoomNumber)
#include "test_room_number.moc"
