// The sender and its view, the SMS window, over a simulated GSM modem on a
// real pseudo-terminal: the dialogue and the report of each number.
#include "alert_fixture.h"
#include "monitor/history_window.h"
#include "monitor/main_window.h"

#include <QGroupBox>
#include <QAction>
#include <QScreen>
#include <QApplication>
#include <QMessageBox>

using namespace AlertFixture;

// Checks the sending of alerts from both ends: what the fake modem received, and what the SMS
// window says about it in text and colour. Each test builds its own Program, and all but one raise
// an alarm, through alarmFor or straight from the fake alarm device. Modem faults and the sender's
// shortened limits are set before the alarm, because sending starts with it. The tests then wait
// for the sender to fall idle, or for a certain state, before comparing. Slots ending in _data
// supply the rows for the test of the same name.
class TestSmsWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void threeNumbersSent();
    void windowsOpenCentredOnTheMainWindowAndWhole();
    void numbersAreSentOnlyAsStored_data();
    void numbersAreSentOnlyAsStored();
    void runWithoutAValidNumberIsRed();
    void dutyAndOwnMessagesAreNamedForWhatTheyAre();
    void textsGoWhole_data();
    void textsGoWhole();
    void noSmsWindow_data();
    void noSmsWindow();
    void roomsCompareAsNumbers();
    void recordWithoutRoomIsPassedOver();
    void modemFailures_data();
    void modemFailures();
    void slowNetworkIsAwaited();
    void modemAwayIsWaitedFor_data();
    void modemAwayIsWaitedFor();
    void missingModemLineIsReported();
    void alarmLeavesTheKeyboardWhereItWas();
    void closingTheWindowKeepsSending();
    void showingAgainStartsNothing();
    void comesBackWithTheMainWindowWhileAlertsAreQueued();
    void openedBeforeAnyAlertSaysNothingIsSent();
    void alertLeavesAnOpenQuestionInFront();
    void quittingMidExchangeLeavesTextEntry();
};

void TestSmsWindow::threeNumbersSent()
{
    Program program({named("12"), named("3108", "0123456789")});
    QVERIFY(withoutReplyCodes(program)); // the member's text alone, as the PDU below holds it
    SmsWindow* form = alarmFor(program, 3108);
    QVERIFY(form);
    QCOMPARE(status(form)->text(), QStringLiteral("กำลังทำการส่งข้อความ SMS"));
    QVERIFY(Program::child<QLabel>(form, "Label_alert")->text().contains("3108 Somchai"));
    QTRY_COMPARE_WITH_TIMEOUT(status(form)->text(), kFinished, 15000);
    QCOMPARE(status(form)->palette().color(QPalette::WindowText), kGreenText);

    const auto& sms = program.modem.messages();
    QCOMPARE(sms.size(), 3);
    QCOMPARE(sms[0].pdu, QStringLiteral("0011000a8110325476980000aa09C576597E2EBBC779"));
    QCOMPARE(sms[0].announcedLength, 21);
    QCOMPARE(sentTo(program), (QStringList{"0123456789", "0822222222", "0191919191"}));
    QCOMPARE(sms[2].decoded.text, QStringLiteral("Emergency"));
    // An alert begins by bringing the modem back to commands: escape, then "AT".
    QVERIFY(program.modem.received().startsWith("\x1B" "AT\r"));
    QCOMPARE(program.modem.commands().mid(0, 3), (QStringList{"AT", "At+cmgf=0", "AT+CMGS=21"}));
    QCOMPARE(program.modem.commands().size(), 7);

    const QString numbers[] = {"0123456789", "0822222222", "0191919191"};
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(report(form, i)->text(), kSent + numbers[i - 1]);
        QCOMPARE(background(report(form, i)), kGreenBox);
    }
    QCOMPARE(program.file.read().value(1), named("3108", "0123456789")); // reports never stored
}

void TestSmsWindow::numbersAreSentOnlyAsStored_data()
{
    QTest::addColumn<QString>("phone1");
    QTest::addColumn<QString>("shown");
    QTest::newRow("placeholder") << "--" << QStringLiteral("ไม่มีหมายเลขโทรศัพท์ที่ต้องการส่ง");
    QTest::newRow("nine digits") << "081234567" << kWrongNumber;
    QTest::newRow("eleven digits, never cut") << "66812345678" << kWrongNumber;
    // This row and the three after it are each exactly ten characters long, so a check of the
    // length alone would let them through.
    QTest::newRow("blanks") << "081 234 56" << kWrongNumber;
    QTest::newRow("dashes") << "081-234-56" << kWrongNumber;
    QTest::newRow("plus") << "+668123456" << kWrongNumber;
    // QChar::isDigit() accepts these too; only a test for the ASCII digits 0 to 9 turns them away.
    QTest::newRow("Thai digits") << QStringLiteral("๐๘๑๒๓๔๕๖๗๘") << kWrongNumber;
}

void TestSmsWindow::numbersAreSentOnlyAsStored()
{
    QFETCH(QString, phone1);
    QFETCH(QString, shown);
    Program program({named("7", phone1)});
    SmsWindow* form = alarmFor(program, 7);
    QVERIFY(form);
    QCOMPARE(report(form, 1)->text(), shown);
    QCOMPARE(background(report(form, 1)), kOrangeBox);
    QVERIFY(waitUntilIdle(program, 15000));
    QCOMPARE(sentTo(program), (QStringList{"0822222222", "0191919191"}));
    QCOMPARE(report(form, 1)->text(), shown); // rejected numbers are not retried
    QCOMPARE(status(form)->text(), phone1 == "--" ? kFinished
                                                  : QStringLiteral("ส่งไม่ได้ 1 หมายเลข: หมายเลขไม่ครบ 10 หลัก 1 (การส่งข้อความ SMS จบแล้ว)"));
    // Green says that everyone who should be alerted was: "--" is no number,
    // a malformed one is somebody missed.
    QCOMPARE(status(form)->palette().color(QPalette::WindowText),
             phone1 == "--" ? kGreenText : QColor(255, 0, 0));
}

void TestSmsWindow::runWithoutAValidNumberIsRed()
{
    // Two malformed numbers around a placeholder leave nothing to send. The run must still come to
    // an end, without one message reaching the modem, and must not look like a success.
    Program program({named("7", "0812", "--", "12345")});
    SmsWindow* form = alarmFor(program, 7);
    QVERIFY(form);
    QVERIFY(waitUntilIdle(program, 15000));
    QCOMPARE(program.modem.messages().size(), 0);
    QCOMPARE(status(form)->text(), kFinished + " (ไม่มีหมายเลขที่ส่งได้)");
    QCOMPARE(status(form)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

void TestSmsWindow::dutyAndOwnMessagesAreNamedForWhatTheyAre()
{
    Program program({named("5")});
    QVERIFY(setDutyNumbers(program));
    program.station->desk.setEscalationMinute(100);
    SmsWindow* form = alarmFor(program, 5);
    QVERIFY(form);
    auto* caption = Program::child<QLabel>(form, "Label_alert");
    auto* firstFrame = Program::child<QGroupBox>(form, "Frame3");
    auto* queue = Program::child<QLabel>(form, "Label_queue");
    // Both duty SMS of room 5 queued read as what they are, once.
    QTRY_VERIFY_WITH_TIMEOUT(caption->text().startsWith(QStringLiteral("ผู้ดูแล 0899990001")), 30000);
    QCOMPARE(queue->text(), QStringLiteral("รอส่งต่อ 1 รายการ: ห้อง 5 แจ้งผู้ดูแล"));
    QTRY_COMPARE_WITH_TIMEOUT(caption->text(), QStringLiteral("ผู้ดูแล 0899990002 (ห้อง 5)"), 30000);
    QCOMPARE(firstFrame->title(), QStringLiteral("ผู้ดูแล"));
    // One number: the member's two other frames are not shown empty.
    QVERIFY(!Program::child<QGroupBox>(form, "Frame6")->isVisible());
    QVERIFY(!Program::child<QGroupBox>(form, "Frame7")->isVisible());
    program.station->desk.acknowledgeAll();

    program.sender().enqueueTest("0811111111", "test");
    QTRY_COMPARE_WITH_TIMEOUT(caption->text(), QStringLiteral("SMS ทดสอบ"), 15000);
    QCOMPARE(firstFrame->title(), QStringLiteral("หมายเลขที่ส่ง"));
}

void TestSmsWindow::textsGoWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("parts");
    // One SMS holds 160 characters of the GSM 7-bit alphabet, so 150 fit in one. Thai and emoji
    // need UCS-2, with 70 units in a single message and 67 in each linked part. The 120 Thai
    // characters make 67 + 53, and 40 emoji, at two UTF-16 units each, are 80 units; both need two
    // parts.
    QTest::newRow("150 characters") << QString(150, QLatin1Char('a')) << 1;
    QTest::newRow("Thai, 120 characters")
        << QStringLiteral("มีผู้บุกรุกห้องพัก กรุณาตรวจสอบ").repeated(4).left(120) << 2;
    QTest::newRow("emoji") << QStringLiteral("🚨").repeated(40) << 2;
}

void TestSmsWindow::textsGoWhole()
{
    QFETCH(QString, text);
    QFETCH(int, parts);
    Program program({named("9", "0811111111", "--", "--", text)});
    QVERIFY(withoutReplyCodes(program)); // the member's text alone
    QVERIFY(alarmFor(program, 9));
    QVERIFY(waitUntilIdle(program, 15000));
    const auto& sms = program.modem.messages();
    QCOMPARE(sms.size(), parts);
    QString received;
    for (const FakeModem::ReceivedSms& part : sms)
        received += part.decoded.text;
    QCOMPARE(received, text);
}

void TestSmsWindow::noSmsWindow_data()
{
    QTest::addColumn<QVector<MemberRecord>>("records");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("shownRoom"); // empty: ran past the last record
    QTest::newRow("unknown room") << QVector<MemberRecord>{named("1"), named("2")} << 3 << "";
    QTest::newRow("empty table") << QVector<MemberRecord>{} << 3 << "";
    // Here the room is found and its record is shown, yet the empty name keeps the SMS window
    // away.
    QTest::newRow("no name") << QVector<MemberRecord>{MemberFile::member("3", "")} << 3 << "3";
}

void TestSmsWindow::noSmsWindow()
{
    QFETCH(QVector<MemberRecord>, records);
    QFETCH(int, room);
    QFETCH(QString, shownRoom);
    Program program(records);
    MainWindow* main = program.startMainWindow();
    program.alarm.sendReport(room);
    // The maximised main window is the sign that the alarm has been handled; only after it does
    // the absence of an SMS window mean anything.
    QTRY_VERIFY(main->isMaximized());
    QCOMPARE(Program::child<QLabel>(main, "Label2")->text(), QString::number(room));
    QVERIFY(Program::child<QAbstractButton>(main, "Command_Stop")->isVisible());
    // Something that must not happen cannot be waited for, so a window opened by mistake is given
    // 300 ms to appear.
    QTest::qWait(300);
    QVERIFY(!program.windows->loadedSmsWindow());
    QVERIFY(!program.sender().isBusy());
    QCOMPARE(main->shownMember().room, shownRoom);
}

void TestSmsWindow::roomsCompareAsNumbers()
{
    // Both rooms start out equal to 312 as numbers. The update below turns the first into x312,
    // which is no number, so the alarm must go to the second, stored as 0312. Its default first
    // number, 0811111111, then gets the first message, not 0899999999.
    Program program({named("312", "0899999999"), named("0312")});
    // The first record in table order that is the same number.
    program.file.execute("UPDATE sms_1 SET \"id room\" = 'x312' WHERE rowid = 1");
    SmsWindow* form = alarmFor(program, 312);
    QVERIFY(form);
    QCOMPARE(program.windows->loadedMainWindow()->shownMember().room, QStringLiteral("0312"));
    QVERIFY(waitUntilIdle(program, 15000));
    QCOMPARE(sentTo(program).value(0), QStringLiteral("0811111111"));
}

void TestSmsWindow::recordWithoutRoomIsPassedOver()
{
    // Placed between the two rooms, so the search meets it on the way to 3108 and must neither
    // take it nor stop there.
    const MemberRecord noRoom = MemberFile::member("", "Wrong Person", "0999999999");
    Program program({named("1"), noRoom, named("3108", "0811112222")});
    SmsWindow* form = alarmFor(program, 3108);
    QVERIFY(form);
    QCOMPARE(program.windows->loadedMainWindow()->shownMember().room, QStringLiteral("3108"));
    QTRY_VERIFY(!program.modem.messages().isEmpty());
    QCOMPARE(program.modem.messages().first().decoded.number, QStringLiteral("0811112222"));
}

void TestSmsWindow::modemFailures_data()
{
    QTest::addColumn<int>("failure");
    // How many PDUs the modem receives for each attempt: one when the network's refusal follows
    // the message, none when the dialogue already stops at the choice of PDU mode.
    QTest::addColumn<int>("pdusPerAttempt");
    QTest::addColumn<bool>("sendCommandWritten");
    // A refusal that will not pass (here: the network rejected the message);
    // one that may pass is never given up while the alarm waits (the
    // refusal table of test_alert_queue).
    QTest::newRow("+CMS ERROR: 21") << 0 << 1 << true;
    QTest::newRow("PDU mode refused") << 4 << 0 << false;
}

void TestSmsWindow::modemFailures()
{
    QFETCH(int, failure);
    QFETCH(int, pdusPerAttempt);
    QFETCH(bool, sendCommandWritten);
    Program program({named("5")});
    program.sender().setAnswerLimits({400, 400, 800});
    program.sender().setRetryDelay(100);
    program.sender().setPauses({20, 50}); // the same attempts, spaced less
    FakeModem::Behaviour& b = program.modem.behaviour;
    switch (failure) {
    case 0:
        b.submitAnswer = FakeModem::SubmitAnswer::CmsError;
        b.cmsError = "21";
        break;
    case 4: b.acceptPduMode = false; break;
    }
    SmsWindow* form = alarmFor(program, 5);
    QVERIFY(form);
    QVERIFY(waitUntilIdle(program, 40000));
    const QString numbers[] = {"0811111111", "0822222222", "0191919191"};
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(report(form, i)->text(), kNotSent + numbers[i - 1] + " ครั้งที่ 3");
        QCOMPARE(background(report(form, i)), kOrangeBox);
        // The reason whole in its box, a smaller font where it needs one.
        QLineEdit* box = report(form, i);
        QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) <= box->width() - 10, qPrintable(box->text()));
    }
    // Finished, but not green: nobody may read it as a success.
    QCOMPARE(status(form)->text(), QStringLiteral("ส่งไม่ได้ 3 หมายเลข: ส่งไม่สำเร็จ 3 (การส่งข้อความ SMS จบแล้ว)"));
    QCOMPARE(status(form)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(program.modem.messages().size(), 3 * 3 * pdusPerAttempt);
    bool anySendCommand = false;
    for (const QString& c : program.modem.commands())
        anySendCommand |= c.startsWith("AT+CMGS=");
    QCOMPARE(anySendCommand, sendCommandWritten);
    if (failure == 0)
        QCOMPARE(report(form, 1)->toolTip(), report(form, 1)->text() + "\n+CMS ERROR: 21");
}

void TestSmsWindow::slowNetworkIsAwaited()
{
    Program program({named("9")});
    // The modem takes three seconds to answer each message, about nine for the run. The sender has
    // to wait that long without counting it as a failure, so its normal answer limits are left in
    // place here.
    program.modem.behaviour.submitDelayMs = 3000;
    SmsWindow* form = alarmFor(program, 9);
    QVERIFY(form);
    auto* activity = Program::child<QLabel>(form, "Label_activity");
    QTRY_VERIFY_WITH_TIMEOUT(activity->text().startsWith("รอคำตอบจากโมเด็ม"), 3000);
    QVERIFY(waitUntilIdle(program, 20000));
    for (int i = 1; i <= 3; ++i)
        QVERIFY(report(form, i)->text().startsWith(kSent));
    // Exactly three: a sender that lost patience and sent again would leave duplicates here.
    QCOMPARE(program.modem.messages().size(), 3);
    // Counts what the sender wrote while the modem was still working on a message. It has to keep
    // quiet until the answer comes.
    QCOMPARE(program.modem.bytesWhileBusy(), 0);
}

void TestSmsWindow::modemAwayIsWaitedFor_data()
{
    QTest::addColumn<int>("failure");
    // The three rows stall the dialogue at different points: after the message has been handed
    // over, before its text may be entered, and at the very first command.
    QTest::newRow("no answer to the message") << 0;
    QTest::newRow("no prompt") << 1;
    QTest::newRow("dead modem") << 2;
}

void TestSmsWindow::modemAwayIsWaitedFor()
{
    // Attempts that never reach the network do not count: the numbers wait
    // for the modem well past three tries, and each is sent once when it is back.
    QFETCH(int, failure);
    Program program({named("5")});
    program.sender().setAnswerLimits({400, 400, 800});
    program.sender().setRetryDelay(100);
    program.sender().setPauses({20, 50}); // the same attempts, spaced less
    FakeModem::Behaviour& b = program.modem.behaviour;
    switch (failure) {
    case 0: b.submitAnswer = FakeModem::SubmitAnswer::None; break;
    case 1: b.prompt = false; break;
    case 2: b.answers = false; break;
    }
    SmsWindow* form = alarmFor(program, 5);
    QVERIFY(form);
    // Both conditions are needed. A fourth attempt shows that the limit of three, which ends a
    // refused number in modemFailures, does not apply, and the state shows that the number is
    // still waiting rather than given up. The run is fetched anew at each poll.
    const auto waitedPastThreeTries = [&] {
        const SmsSender::NumberReport n = program.sender().shownRun()->numbers[0];
        return n.attempt >= 4 && n.state == SmsSender::NumberState::ModemWaiting;
    };
    QTRY_VERIFY_WITH_TIMEOUT(waitedPastThreeTries(), 40000);
    program.showWhatTheAlarmThreadSaid();
    QVERIFY(program.sender().isBusy());
    QCOMPARE(report(form, 1)->text(), kModemWaiting + "0811111111");
    QTRY_VERIFY(Program::child<QLabel>(form, "Label_activity")->text().startsWith("โมเด็มไม่ตอบ รอส่ง"));
    QVERIFY(!program.sender().modemStatus().isReady());

    // A fresh Behaviour undoes whichever fault the row had set, so the modem answers normally
    // again.
    program.modem.behaviour = FakeModem::Behaviour();
    // In the first row the modem was handed messages that it never answered. The log is emptied so
    // that the exact list below covers only what is sent after the modem's return.
    program.modem.clearLog();
    QVERIFY(waitUntilIdle(program, 20000));
    QCOMPARE(sentTo(program), (QStringList{"0811111111", "0822222222", "0191919191"}));
    for (int i = 1; i <= 3; ++i)
        QVERIFY(report(form, i)->text().startsWith(kSent));
    QCOMPARE(status(form)->palette().color(QPalette::WindowText), kGreenText);
    QTRY_VERIFY(program.sender().modemStatus().isReady());
}

void TestSmsWindow::missingModemLineIsReported()
{
    // The device path does not exist, so the line cannot even be opened. That has to count as the
    // modem being away, not as a failed number.
    Program program({named("9")}, {}, "/dev/no-such-modem");
    program.sender().setRetryDelay(100);
    program.sender().setPauses({20, 50}); // the same attempts, spaced less
    SmsWindow* form = alarmFor(program, 9);
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(program.sender().shownRun()->numbers[0].attempt >= 4 &&
                                 program.sender().shownRun()->numbers[0].state ==
                                     SmsSender::NumberState::ModemWaiting,
                             20000);
    program.showWhatTheAlarmThreadSaid();
    QVERIFY(report(form, 1)->text().startsWith(kModemWaiting));
    QVERIFY(report(form, 1)->toolTip().contains("/dev/no-such-modem"));
    // QLineEdit leaves the cursor at the end of a text set by code and scrolls a long one to it,
    // which would hide the start of the message.
    QCOMPARE(report(form, 1)->cursorPosition(), 0); // its beginning shows
    // The poll above looked only at the first number; all three must still be queued.
    QCOMPARE(program.sender().waitingForModem(), 3);
    QCOMPARE(program.messages.count(), 0);
}

void TestSmsWindow::closingTheWindowKeepsSending()
{
    Program program({named("9")});
    SmsWindow* form = alarmFor(program, 9);
    QVERIFY(form);
    // Closes the window after the first message, while two are still to be sent, so the final
    // count of three proves that sending does not depend on the window.
    QTRY_COMPARE(program.modem.messages().size(), 1);
    click(form, "Command2");
    QTRY_VERIFY(!program.windows->loadedSmsWindow());
    QVERIFY(waitUntilIdle(program, 15000));
    QCOMPARE(program.modem.messages().size(), 3);

    // Shown again from the main window's menu, as the sender stands.
    Program::child<QAction>(program.windows->loadedMainWindow(), "SmsWindow")->trigger();
    // The old pointer refers to a window that is gone, so it is fetched again. The new window was
    // not there when the run ended and must show its result from the sender's present state.
    form = program.windows->loadedSmsWindow();
    QVERIFY(form);
    QCOMPARE(status(form)->text(), kFinished);
    QCOMPARE(report(form, 3)->text(), kSent + "0191919191");
}

void TestSmsWindow::showingAgainStartsNothing()
{
    Program program({named("9")});
    SmsWindow* form = alarmFor(program, 9);
    QVERIFY(form);
    program.windows->showSmsWindow();
    QCOMPARE(program.windows->loadedSmsWindow(), form);
    QVERIFY(waitUntilIdle(program, 15000));
    // The sender is already idle here; the extra time lets a run started by mistake show itself as
    // a fourth message.
    QTest::qWait(700);
    QCOMPARE(program.modem.messages().size(), 3);
}

void TestSmsWindow::comesBackWithTheMainWindowWhileAlertsAreQueued()
{
    Program program({named("9")});
    program.modem.behaviour.answers = false; // the alert stays queued
    QVERIFY(alarmFor(program, 9));
    MainWindow* main = program.windows->loadedMainWindow();
    click(main, "Command_Stop");
    Program::child<QAction>(main, "Exit")->trigger();
    QTRY_VERIFY(!program.windows->loadedMainWindow());
    QVERIFY(!program.windows->loadedSmsWindow()); // it went with the main window
    // The queue outlives the windows: closing them all leaves the alert pending, and that is what
    // brings the SMS window back below.
    QVERIFY(program.sender().isBusy());

    program.windows->showMainWindow(); // as the start screen's button does
    QTRY_VERIFY(program.windows->loadedSmsWindow() &&
                program.windows->loadedSmsWindow()->isVisible());
    QVERIFY(status(program.windows->loadedSmsWindow())->text() != kFinished);
}

void TestSmsWindow::openedBeforeAnyAlertSaysNothingIsSent()
{
    Program program({named("9")});
    MainWindow* main = program.startMainWindow();
    Program::child<QAction>(main, "SmsWindow")->trigger();
    SmsWindow* form = program.windows->loadedSmsWindow();
    QVERIFY(form);
    // With no run to show, the label must say that there has been no alert yet, not that sending
    // has finished.
    QCOMPARE(status(form)->text(), QStringLiteral("ยังไม่มีการแจ้งเตือน"));
}

void TestSmsWindow::alertLeavesAnOpenQuestionInFront()
{
    // The window comes up for an alert while the operator is being asked
    // something: the question, which holds every other window, must stay
    // where it can be answered.
    Program program({named("9")});
    QMessageBox question(QMessageBox::Question, "?", "?", QMessageBox::Yes | QMessageBox::No,
                         program.windows->mainWindow());
    question.setWindowModality(Qt::ApplicationModal);
    // show() returns at once, unlike exec(), so the test can raise the alarm while the question is
    // open.
    question.show();
    // The question must be active before the alarm comes; otherwise the same comparison afterwards
    // would not show that it had kept its place.
    QTRY_COMPARE(QApplication::activeWindow(), &question);
    program.alarm.sendReport(9);
    QTRY_VERIFY(program.windows->loadedSmsWindow() && program.windows->loadedSmsWindow()->isVisible());
    QCOMPARE(QApplication::activeWindow(), &question);
    question.close();
    QVERIFY(waitUntilIdle(program, 15000));
}

void TestSmsWindow::quittingMidExchangeLeavesTextEntry()
{
    Program program({named("9")});
    QVERIFY(withoutReplyCodes(program)); // "Emergency" alone: 21 octets
    program.modem.behaviour.prompt = false; // as if the prompt were still to come
    QVERIFY(alarmFor(program, 9));
    QTRY_VERIFY_WITH_TIMEOUT(program.modem.commands().contains("AT+CMGS=21"), 5000);
    program.windows.reset();
    program.station.reset();
    QTRY_VERIFY(program.modem.received().endsWith('\x1B'));
}

void TestSmsWindow::windowsOpenCentredOnTheMainWindowAndWhole()
{
    Program program({named("7")});
    SmsWindow* sms = alarmFor(program, 7);
    QVERIFY(sms);
    MainWindow* main = program.windows->loadedMainWindow();
    const QRect screen = main->screen()->availableGeometry();
    auto centredAndWhole = [&](QWidget* window) {
        const QRect frame = window->frameGeometry();
        const QPoint off = frame.center() - main->frameGeometry().center();
        // Centred unless the screen's edge pushed it in; whole where it fits.
        const bool fits = frame.width() <= screen.width() && frame.height() <= screen.height();
        // Two pixels of Manhattan distance allow for one pixel of rounding on each axis, as the
        // centres of odd and even sizes cannot coincide. Further off than that, the window must
        // touch an edge of the available screen.
        return (!fits || screen.contains(frame)) &&
               (off.manhattanLength() <= 2 || frame.left() == screen.left() || frame.top() == screen.top() ||
                frame.right() == screen.right() || frame.bottom() == screen.bottom());
    };
    QVERIFY2(centredAndWhole(sms), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                    .arg(sms->x()).arg(sms->y())
                                                    .arg(sms->width()).arg(sms->height())));
    // Laid out before it was placed: its size is its layout's.
    QCOMPARE(sms->size(), sms->sizeHint().expandedTo(sms->minimumSize()));

    Program::child<QAction>(main, "History")->trigger();
    QWidget* history = program.windows->loadedHistoryWindow();
    QVERIFY(history);
    QVERIFY(centredAndWhole(history));
    QVERIFY(history->pos() != QPoint(1, 20));
}

void TestSmsWindow::alarmLeavesTheKeyboardWhereItWas()
{
    // The operator is typing a surname when an alarm comes: the SMS window
    // opens above the main window, and the keys go on reaching the surname.
    Program program({named("9"), named("1")});
    MainWindow* main = program.startMainWindow();
    // The focus set below takes effect only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(main));
    click(main, "CommandAddUP"); // Yes: edit the shown record
    auto* surname = Program::child<QLineEdit>(main, "Text_Surname");
    surname->setFocus();
    surname->clear();
    // Typed into whatever has the focus, which proves that the surname box really holds it before
    // the alarm.
    QTest::keyClicks(QApplication::focusWidget(), "ab");
    program.alarm.sendReport(9);
    QTRY_VERIFY(program.windows->loadedSmsWindow() && program.windows->loadedSmsWindow()->isVisible());
    SmsWindow* sms = program.windows->loadedSmsWindow();
    QVERIFY(sms->windowFlags().testFlag(Qt::Tool)); // kept above the main window
    QCOMPARE(sms->parentWidget(), main);
    // The offscreen platform activates every window it shows, which a
    // window manager does not do for this one.
    QVERIFY(sms->testAttribute(Qt::WA_ShowWithoutActivating));
    // Sent to the box directly, because the focus may have moved on the offscreen platform. The
    // full text shows that the alarm neither reloaded the record over the first two letters nor
    // closed the box to editing.
    QTest::keyClicks(surname, "cdefghij");
    QCOMPARE(surname->text(), QStringLiteral("abcdefghij"));
    QVERIFY(waitUntilIdle(program, 15000));
}

QTEST_MAIN(TestSmsWindow)
#include "test_sms_window.moc"
