// What the operator does while alarms come in never changes who an alert
// reaches: questions and messages open, editing, deleting, browsing, the stop
// button and leaving the main window, over the real windows and a simulated
// modem on a pseudo-terminal.
#include "alert_fixture.h"
#include "app/start_screen.h"
#include "alarm/alert_desk.h"
#include "registry/member_panel.h"
#include "support/typing.h"

#include <QAction>
#include <QFile>
#include <QStatusBar>
#include <QTableView>

using namespace AlertFixture;

namespace {

// The order counts: the list is compared with the numbers in the order the modem received them.
const QStringList kAlarmNumbers{"0831083108", "0831083109", "0191919191"};

MemberRecord alarmRoom()
{
    return named("3108", kAlarmNumbers[0], kAlarmNumbers[1], kAlarmNumbers[2], "Intruder 3108");
}

// Three members; the alarm comes for the last one.
QVector<MemberRecord> building()
{
    return {named("1", "0810000001", "0810000002"), named("2", "0820000001", "0820000002"),
            alarmRoom()};
}

// Waits up to three seconds for the desk to hold at least count unacknowledged alarms, then lets
// the windows catch up. The desk works on its own thread, so without the second step a test could
// look at a window that has not heard of the alarm yet.
bool alarmRaised(Program& program, int count = 1)
{
    if (!QTest::qWaitFor([&] { return program.station->desk.unacknowledged().size() >= count; }, 3000))
        return false;
    program.showWhatTheAlarmThreadSaid();
    return true;
}

void expectAlarmNumbersOnly(Program& program)
{
    QVERIFY(waitUntilIdle(program, 20000));
    QCOMPARE(sentTo(program), kAlarmNumbers);
    // The member's text, and one code for the alarm on each of its SMS.
    const QString code = replyCodeIn(program.modem.messages().first().decoded.text);
    QVERIFY(!code.isEmpty());
    for (const FakeModem::ReceivedSms& sms : program.modem.messages()) {
        QCOMPARE(withoutReplyLine(sms.decoded.text), QStringLiteral("Intruder 3108"));
        QCOMPARE(replyCodeIn(sms.decoded.text), code);
    }
}

} // namespace

// Each test builds its own Program and raises the alarm of room 3108, so the tests do not depend
// on one another's order.
class TestAlertCases : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void alarmWhileDeleteQuestionIsOpen();
    void alarmWhileDigitMessageIsOpen();
    void operatorActionsDuringRun_data();
    void operatorActionsDuringRun();
    void unfinishedRecordStaysThroughIntrusion_data();
    void unfinishedRecordStaysThroughIntrusion();
    void deleteDuringIntrusionThenSave();
    void memberAddedByAnotherProgramIsFound();
    void unreadableFileUsesMembersLastRead();
    void damagedMemberFileIsReadNeverWritten();
    void quittingWhileSendingAsksFirst();
};

// The question is about room 1, and the alarm for 3108 arrives before its answer. The deletion has
// to stay with the record that was chosen when the button was clicked, not with whatever the alarm
// brings up meanwhile.
void TestAlertCases::alarmWhileDeleteQuestionIsOpen()
{
    Program program(building());
    MainWindow* main = program.startMainWindow();
    QCOMPARE(main->shownMember().room, QStringLiteral("1"));
    // Runs inside the click below, while the box is open. MessageLog takes the hook out as it
    // runs, so a later box does not raise the alarm again.
    program.messages.whileOpen = [&](const OperatorMessage::Request&) {
        program.alarm.sendReport(3108);
        QVERIFY(alarmRaised(program));
    };
    click(main, "CommandDeleAll"); // Yes, after the alarm came
    const QVector<MemberRecord> left = program.file.read();
    QCOMPARE(left.size(), 2);
    QCOMPARE(left.value(0).room, QStringLiteral("2")); // the chosen record went
    QCOMPARE(left.value(1), alarmRoom());
    expectAlarmNumbersOnly(program);
}

void TestAlertCases::alarmWhileDigitMessageIsOpen()
{
    Program program(building());
    MainWindow* main = program.startMainWindow();
    click(main, "CommandAddUP");
    auto* phone = Program::child<QLineEdit>(main, "Text_Phone_1");
    program.messages.whileOpen = [&](const OperatorMessage::Request&) {
        program.alarm.sendReport(3108);
        QVERIFY(alarmRaised(program));
    };
    phone->clear();
    typeText(phone, "08x");
    QCOMPARE(program.messages.last().text, QStringLiteral("กรุณาใส่ข้อความตัวเลข"));
    // The check took the wrong key back, in the record being edited.
    QCOMPARE(phone->text(), QStringLiteral("08"));
    QCOMPARE(main->shownMember().room, QStringLiteral("1"));
    QVERIFY(main->memberPanel()->isEditing());
    expectAlarmNumbersOnly(program);
}

void TestAlertCases::operatorActionsDuringRun_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("stop button") << "stop";
    QTest::newRow("leave the main window") << "leave";
    QTest::newRow("add, Yes") << "add";
    QTest::newRow("browse") << "browse";
    QTest::newRow("edit and save another record") << "edit";
}

void TestAlertCases::operatorActionsDuringRun()
{
    QFETCH(QString, action);
    Program program(building());
    MainWindow* main = program.startMainWindow();
    program.alarm.sendReport(3108);
    // The action has to fall in the middle of the run: one SMS has arrived and two numbers are
    // still to come.
    QTRY_COMPARE_WITH_TIMEOUT(program.modem.messages().size(), 1, 5000);

    if (action == "stop") {
        click(main, "Command_Stop");
    } else if (action == "leave") {
        Program::child<QAction>(main, "Exit")->trigger();
        // Waits until the window is really gone. The sender belongs to the station and not to the
        // window, so the remaining numbers are still expected.
        QTRY_VERIFY(!program.windows->loadedMainWindow());
    } else if (action == "add") {
        // The question this raises gets its Yes from the empty queue of answers.
        click(main, "CommandAdd");
        QVERIFY(main->memberPanel()->isEditing());
    } else if (action == "browse") {
        // From the alarm's record, the last of the three, the first step wraps to "1" and the
        // second goes on to "2".
        click(main, "CommandNext");
        click(main, "CommandNext");
    } else if (action == "edit") {
        click(main, "CommandBack"); // from the alarm's record to "2"
        click(main, "CommandAddUP");
        auto* phone = Program::child<QLineEdit>(main, "Text_Phone_2");
        phone->clear();
        typeText(phone, "0899999999");
        click(main, "CommandAddData");
        // Record "2" is the second row. Were the edit saved over the alarm's record instead, this
        // check and the one on row three at the end would fail.
        QCOMPARE(program.file.read().value(1).phone2, QStringLiteral("0899999999"));
    }
    expectAlarmNumbersOnly(program);
    QCOMPARE(program.file.read().value(2), alarmRoom());
}

void TestAlertCases::unfinishedRecordStaysThroughIntrusion_data()
{
    QTest::addColumn<bool>("adding");
    QTest::newRow("edit") << false;
    QTest::newRow("addition") << true;
}

// Record "2" is left half edited, or a new one half filled in, when the alarm comes. The
// operator's text has to outlast both the alarm and the stop button and then be saved to the right
// row.
void TestAlertCases::unfinishedRecordStaysThroughIntrusion()
{
    QFETCH(bool, adding);
    Program program(building());
    MainWindow* main = program.startMainWindow();
    click(main, "CommandNext"); // record "2"
    click(main, adding ? "CommandAdd" : "CommandAddUP");
    auto* name = Program::child<QLineEdit>(main, "Text_Name");
    name->clear();
    typeText(name, "Malee");
    if (adding)
        typeText(Program::child<QLineEdit>(main, "Text_Room"), "44");

    program.alarm.sendReport(3108);
    QVERIFY(alarmRaised(program));
    // The window still comes up in full size for the alarm, even though the panel may not move to
    // the alarm's record.
    QTRY_VERIFY(main->isMaximized());
    // The panel stays as the operator left it; the alarm is named beside it.
    QVERIFY(main->memberPanel()->isEditing());
    QCOMPARE(name->text(), QStringLiteral("Malee"));
    QVERIFY(Program::child<QLabel>(main, "Label_alarm_list")->text().contains("3108 Somchai"));

    // Stopping acknowledges the alarm; it must not cancel the edit or throw away the typed name.
    click(main, "Command_Stop");
    QVERIFY(main->memberPanel()->isEditing());
    QCOMPARE(name->text(), QStringLiteral("Malee"));
    click(main, "CommandAddData");
    QVERIFY(!main->memberPanel()->isEditing());

    const QVector<MemberRecord> stored = program.file.read();
    // An addition makes a fourth row, at index 3. An edit leaves three rows and changes the one at
    // index 1. The alarm's row stays at index 2 in both cases.
    QCOMPARE(stored.size(), adding ? 4 : 3);
    QCOMPARE(stored.value(adding ? 3 : 1).name, QStringLiteral("Malee"));
    QCOMPARE(stored.value(2), alarmRoom());
    expectAlarmNumbersOnly(program);
}

// Guards against a record being remembered by its row number. The rows start as 1, 2, 3108;
// deleting "1" moves "2" from index 1 to index 0, and the later save must follow it there and
// leave 3108 alone.
void TestAlertCases::deleteDuringIntrusionThenSave()
{
    Program program(building());
    MainWindow* main = program.startMainWindow();
    program.alarm.sendReport(3108);
    QVERIFY(alarmRaised(program));
    QCOMPARE(main->shownMember().room, QStringLiteral("3108"));

    click(main, "CommandNext"); // wraps to the first record
    QCOMPARE(main->shownMember().room, QStringLiteral("1"));
    click(main, "CommandDeleAll"); // rows move up
    QCOMPARE(main->shownMember().room, QStringLiteral("2"));
    click(main, "CommandAddUP");
    auto* name = Program::child<QLineEdit>(main, "Text_Name");
    name->clear();
    typeText(name, "Edited");
    // Pressed between typing and saving, so the save has to work after the alarm has been
    // acknowledged under an open edit.
    click(main, "Command_Stop");
    click(main, "CommandAddData");

    const QVector<MemberRecord> stored = program.file.read();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.value(0).room, QStringLiteral("2"));
    QCOMPARE(stored.value(0).name, QStringLiteral("Edited"));
    QCOMPARE(stored.value(1), alarmRoom());
    expectAlarmNumbersOnly(program);
}

void TestAlertCases::memberAddedByAnotherProgramIsFound()
{
    Program program({named("1")});
    program.startMainWindow();
    // Written over a separate connection once the main window is up, so the members read at the
    // start do not include 3108. The alert is right only if the file is looked at again when the
    // alarm comes.
    program.file.execute("INSERT INTO sms_1 VALUES ('3108', 'Somchai', 'Jaidee', '0831083108', "
                         "'0831083109', '0191919191', 'Intruder 3108')");
    program.alarm.sendReport(3108);
    QVERIFY(alarmRaised(program));
    QCOMPARE(program.windows->loadedMainWindow()->shownMember().room, QStringLiteral("3108"));
    expectAlarmNumbersOnly(program);
}

void TestAlertCases::unreadableFileUsesMembersLastRead()
{
    Program program(building());
    MainWindow* main = program.startMainWindow();
    // Another program takes the table away: the alarm goes to the numbers last read.
    program.file.execute("ALTER TABLE sms_1 RENAME TO sms_1_elsewhere");
    program.alarm.sendReport(3108);
    // The status bar is read after the first SMS, by which time the failed reading has been met
    // and the alert has gone ahead regardless.
    QVERIFY(QTest::qWaitFor([&] { return program.modem.messages().size() >= 1; }, 8000));
    // The operator is told which file could not be read, by its full path.
    QVERIFY(main->statusBar()->currentMessage().contains(program.file.path()));
    expectAlarmNumbersOnly(program);
}

void TestAlertCases::quittingWhileSendingAsksFirst()
{
    Program program(building());
    MainWindow* main = program.startMainWindow();
    program.alarm.sendReport(3108);
    QTRY_VERIFY(program.sender().isBusy());
    Program::child<QAction>(main, "Exit")->trigger();
    QTRY_VERIFY(program.windows->loadedStartScreen());
    StartScreen* start = program.windows->loadedStartScreen();

    program.messages.answers.enqueue(false);
    click(start, "CommandDeleAll");
    QCOMPARE(program.messages.last().kind, OperatorMessage::Kind::Question);
    QCOMPARE(program.messages.last().title, QStringLiteral("Kestravo "));
    QVERIFY(program.messages.last().text.contains(QStringLiteral("ห้อง 3108"))); // what waits, named
    QCOMPARE(program.messages.last().byDefault, OperatorMessage::Default::No); // Enter does not quit
    QVERIFY(program.windows->loadedStartScreen());
    expectAlarmNumbersOnly(program);

    // A new alarm acknowledged, its SMS still to go: the SMS are named.
    program.station->desk.acknowledgeAll();
    QTRY_VERIFY(program.station->desk.unacknowledged().isEmpty());
    program.modem.behaviour.answers = false;
    program.alarm.sendReport(3108);
    QTRY_VERIFY(program.sender().isBusy());
    program.station->desk.acknowledgeAll();
    QTRY_VERIFY(program.station->desk.unacknowledged().isEmpty());
    program.messages.answers.enqueue(false);
    click(start, "CommandDeleAll");
    QVERIFY(program.messages.last().text.contains("SMS"));
    QCOMPARE(program.messages.last().byDefault, OperatorMessage::Default::No);
    program.modem.behaviour.answers = true;
    QTRY_VERIFY_WITH_TIMEOUT(!program.sender().isBusy(), 60000);

    // Nothing left to send and nothing waiting: the usual question.
    click(start, "CommandDeleAll");
    QCOMPARE(program.messages.last().text, QStringLiteral("คุณต้องการออกจากโปรแกรมหรือไม่"));
    QCOMPARE(program.messages.last().byDefault, OperatorMessage::Default::Yes);
}

void TestAlertCases::damagedMemberFileIsReadNeverWritten()
{
    // A member file whose last pages are damaged: the station opens it
    // read-only, says so in red, still alerts the room it can read, and
    // writes nothing to the file, history included.
    MemberFile file;
    file.create({alarmRoom()});
    file.execute("CREATE TABLE filler (text TEXT)");
    file.execute("INSERT INTO filler WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                 "WHERE i < 400) SELECT hex(randomblob(200)) FROM n");
    file.execute("PRAGMA journal_mode = DELETE"); // whole in the file itself
    QFile bytes(file.path());
    QVERIFY(bytes.open(QIODevice::ReadWrite));
    QVERIFY(bytes.seek(bytes.size() - 3000));
    bytes.write(QByteArray(2000, '\xA5')); // inside the filler's last page
    bytes.close();
    QVERIFY(bytes.open(QIODevice::ReadOnly));
    const QByteArray before = bytes.readAll();
    bytes.close();

    Program program(Program::At{file.path(), {}});
    QVERIFY(program.database.state().readOnlyReason.contains("damaged"));
    MainWindow* main = program.startMainWindow();
    QVERIFY(main->statusBar()->currentMessage().contains(QStringLiteral("อ่านอย่างเดียว")));
    QCOMPARE(main->statusBar()->palette().color(QPalette::WindowText), QColor(Qt::red));
    program.alarm.sendReport(3108);
    QVERIFY(alarmRaised(program));
    QVERIFY(program.station->desk.unacknowledged().first().alert.isNamed());
    QTRY_VERIFY(program.sender().isBusy());
    expectAlarmNumbersOnly(program);
    QTRY_VERIFY(program.database.history().pendingCount() > 0); // kept aside, not written
    program.windows.reset();
    program.station.reset();
    QVERIFY(bytes.open(QIODevice::ReadOnly));
    QCOMPARE(bytes.readAll(), before);
    QVERIFY(!QFile::exists(file.path() + "-wal"));
}

QTEST_MAIN(TestAlertCases)
#include "test_alert_cases.moc"
