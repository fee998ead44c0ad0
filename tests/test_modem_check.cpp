// The modem's readiness, checked while nothing is sent, and the test message,
// over a simulated GSM modem on a real pseudo-terminal; and modem talk the
// program must not take for an answer.
#include "alert_fixture.h"
#include "monitor/test_sms_dialog.h"
#include "history/history_store.h"
#include "modem/modem_reply.h"
#include "support/sql_rows.h"

#include <QAction>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QUuid>

using namespace AlertFixture;

namespace {

// The SMS window has a label of the same name, so the parent passed in decides whose label is
// read; this one looks under the main window.
QLabel* modemLabel(MainWindow* main) { return Program::child<QLabel>(main, "Label_modem"); }

// Asks for a check from the menu and waits for its verdict.
QString checkFromMenu(Program& program, MainWindow* main, int timeoutMs = 3000)
{
    // The old time is kept so that the status of an earlier check, the one at start for instance,
    // is not taken for this check's verdict. The result of the wait is dropped on purpose: after a
    // timeout the label is returned as it stands and the caller's comparison fails on it.
    const QDateTime before = program.sender().modemStatus().checkedAt;
    Program::child<QAction>(main, "CheckModem")->trigger();
    (void)QTest::qWaitFor([&] { return program.sender().modemStatus().checkedAt != before; },
                          timeoutMs);
    // The wait above watches the sender and not the window, so this has to come before the label
    // is read, or the text could still be that of the check before.
    program.showWhatTheAlarmThreadSaid();
    return modemLabel(main)->text();
}

// Counts the rows returned, so the queries select a plain 1 for each match. A SELECT COUNT(*)
// would give 1 here whatever it counted.
int count(const QString& path, const QString& sql) { return int(sqlRows(path, sql).size()); }

} // namespace

// A test that needs the station builds its own Program with its own simulated modem, so behaviour
// set in one test does not reach the next. The tests of the reply parser, of the signal's words
// and of send errors need no modem and call those classes directly. Qt Test runs a test once for
// each row of the _data slot that shares its name.
class TestModemCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkedAtStart();
    void readinessStates_data();
    void readinessStates();
    void alarmDuringCheckWaitsForOneExchangeOnly();
    void testSmsGoesAfterQueuedAlert();
    void testSmsNeedsTenDigits();
    void unsolicitedLinesAreNotAnswers_data();
    void unsolicitedLinesAreNotAnswers();
    void junkCostsNoMoreThanItsLength();
    void unsolicitedLinesDuringCheckAndSend();
    void notReadyIsShownAndRecorded();
    void sendErrorsAreRead_data();
    void sendErrorsAreRead();
    void modemTroubleInWordsWaitsForTheModem();
    void signalInWords_data();
    void signalInWords();
    void networkThatRefusesEveryMessageIsNotReady();
};

void TestModemCheck::checkedAtStart()
{
    Program program;
    // Asserted without a wait and before a window exists: the check at start has to be over by the
    // time Program is built.
    QVERIFY(program.sender().modemStatus().isReady());
    MainWindow* main = program.startMainWindow();
    // No behaviour is set here, so 18 is the signal the simulated modem gives by default; other
    // tests that leave the signal alone count on it too.
    QVERIFY(modemLabel(main)->text().startsWith(QStringLiteral("โมเด็มพร้อม สัญญาณ 18/31")));
    QVERIFY(modemLabel(main)->text().contains(QStringLiteral("ตรวจเมื่อ")));
    QCOMPARE(modemLabel(main)->palette().color(QPalette::WindowText), QColor(0, 128, 0));
}

void TestModemCheck::readinessStates_data()
{
    QTest::addColumn<QString>("pin");
    QTest::addColumn<int>("registration");
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("shown");
    // The dBm figure is twice the signal less 113: 25 gives 50 - 113 = -63, and the 9 of the next
    // row gives 18 - 113 = -95.
    QTest::newRow("ready") << "READY" << 1 << 25 << true << "โมเด็มพร้อม สัญญาณ 25/31 ดีมาก (-63 dBm)";
    QTest::newRow("roaming") << "READY" << 5 << 9 << true << "โมเด็มพร้อม สัญญาณ 9/31 อ่อนมาก (-95 dBm) (โรมมิ่ง)";
    // From here on each row spoils one column and leaves the others as a ready modem has them, so
    // the text shown can come from that one trouble only.
    QTest::newRow("PIN needed") << "SIM PIN" << 1 << 18 << true << "ซิมการ์ดต้องใส่รหัส PIN";
    QTest::newRow("no SIM") << "" << 1 << 18 << true << "ไม่พบซิมการ์ดในโมเด็ม";
    QTest::newRow("not registered") << "READY" << 0 << 18 << true
                                    << "โมเด็มยังไม่ได้ลงทะเบียนกับเครือข่าย";
    QTest::newRow("searching") << "READY" << 2 << 18 << true << "โมเด็มกำลังค้นหาเครือข่าย";
    QTest::newRow("denied") << "READY" << 3 << 18 << true << "เครือข่ายปฏิเสธการลงทะเบียนของซิมการ์ด";
    QTest::newRow("no signal") << "READY" << 1 << 99 << true << "ไม่มีสัญญาณโทรศัพท์";
    QTest::newRow("no answer") << "READY" << 1 << 18 << false << "โมเด็มไม่ตอบที่พอร์ตอนุกรม 2";
}

void TestModemCheck::readinessStates()
{
    QFETCH(QString, pin);
    QFETCH(int, registration);
    QFETCH(int, signal);
    QFETCH(bool, answers);
    QFETCH(QString, shown);
    Program program;
    MainWindow* main = program.startMainWindow();
    // Changed only after the window has started with a ready modem: a trouble shown below must
    // come from the check asked for here, not from the one at start. The reference is to the
    // modem's live behaviour, so the assignments need no further call.
    FakeModem::Behaviour& b = program.modem.behaviour;
    b.pin = pin;
    b.registration = registration;
    b.signal = signal;
    b.answers = answers;
    // The usual 3 s would be too short for the row without an answer, where the first command
    // waits its full 5 s.
    const QString text = checkFromMenu(program, main, 8000);
    // Only the beginning is compared, because the text of a ready modem goes on with the time of
    // the check.
    QVERIFY2(text.startsWith(shown), qPrintable(text));
    // The colour follows from the expected words. The roaming row is green in spite of its very
    // weak signal, since weakness has to last before it counts; signalInWords() tests that limit.
    const bool ready = shown.startsWith(QStringLiteral("โมเด็มพร้อม"));
    QCOMPARE(modemLabel(main)->palette().color(QPalette::WindowText),
             ready ? QColor(0, 128, 0) : QColor(Qt::red));
    if (answers)
        QCOMPARE(program.modem.commands().first(), QStringLiteral("AT"));
}

// The check's first command is left hanging, an alarm comes in meanwhile, and the modem is then
// brought back. The alert has to wait for that single command to time out and then go ahead of the
// rest of the check.
void TestModemCheck::alarmDuringCheckWaitsForOneExchangeOnly()
{
    Program program({named("3108")});
    MainWindow* main = program.startMainWindow();
    program.modem.behaviour.answers = false; // the check's "AT" waits its full 5 s
    Program::child<QAction>(main, "CheckModem")->trigger();
    // The menu only asks for the check. Without this wait the alarm could reach the sender first,
    // and there would be no check to interrupt.
    QTRY_COMPARE(program.sender().activity(), SmsSender::Activity::Checking); // on the alarm thread
    QElapsedTimer sinceAlarm;
    sinceAlarm.start();
    program.alarm.sendReport(3108);
    // The modem may come back only once the alert is known to be waiting; otherwise the check
    // could go on before the alarm had arrived.
    QTRY_VERIFY(program.sender().isBusy());
    program.modem.behaviour.answers = true; // back before the exchange under way ends
    QTRY_VERIFY_WITH_TIMEOUT(!program.modem.messages().isEmpty(), 9000);
    // The bound that matters is 8 s from the alarm: at most 5 s for the command under way, which
    // leaves 3 s for the first SMS. The 9 s above only end the wait.
    QVERIFY2(sinceAlarm.elapsed() < 8000, qPrintable(QString::number(sinceAlarm.elapsed())));
    // Nothing more of the check came between.
    const QStringList commands = program.modem.commands();
    // indexOf() gives -1 for a command that was not sent, and an index such as 0 is not less than
    // -1, so the second condition is needed for a check that has not yet come back. The comparison
    // minds case, hence the odd spelling of the first command.
    QVERIFY(commands.indexOf("At+cmgf=0") < commands.indexOf("AT+CPIN?") ||
            !commands.contains("AT+CPIN?"));
    QVERIFY(waitUntilIdle(program, 15000));
    // One alert is three messages: the room's two numbers and the police station's.
    QCOMPARE(program.modem.messages().size(), 3);
    // The check comes again once the alert is out.
    QTRY_VERIFY(program.sender().modemStatus().isReady());
}

void TestModemCheck::testSmsGoesAfterQueuedAlert()
{
    Program program({named("3108")});
    MainWindow* main = program.startMainWindow();
    program.alarm.sendReport(3108);
    // The alert has to be in the queue before the test message is asked for, or the order checked
    // below would be left to chance.
    QTRY_VERIFY(program.sender().isBusy());
    Program::child<QAction>(main, "TestSms")->trigger();
    auto* dialog = main->findChild<TestSmsDialog*>("FormTestSms");
    QVERIFY(dialog);
    Program::child<QLineEdit>(dialog, "Text_test_number")->setText("0899999999");
    auto* text = Program::child<QLineEdit>(dialog, "Text_test_message");
    QVERIFY(text->text().contains("Kestravo"));
    // Shown from its start and whole.
    QCOMPARE(text->cursorPosition(), 0);
    QVERIFY(text->width() > text->fontMetrics().horizontalAdvance(text->text()));
    click(dialog, "Command_test_send");

    // Three messages for the alert and one for the test.
    QTRY_COMPARE_WITH_TIMEOUT(program.modem.messages().size(), 4, 20000);
    // The lists are compared in order, so this also shows that the test message did not slip in
    // between the alert's numbers.
    QCOMPARE(sentTo(program), (QStringList{"0811111111", "0822222222", "0191919191", "0899999999"}));
    QVERIFY(program.modem.messages().last().decoded.text.startsWith(
        QStringLiteral("ทดสอบระบบแจ้งเตือน Kestravo")));
    // The simulated modem numbers its messages from 1, and the test is the fourth, hence the 4 in
    // its answer.
    QTRY_COMPARE(program.messages.last().text,
                 QStringLiteral("ส่ง SMS ทดสอบไปยังหมายเลข 0899999999 สำเร็จ\n+CMGS: 4 OK"));
    // Kept in the history as a test, never as an alarm.
    QCOMPARE(count(program.file.path(), "SELECT 1 FROM kestravo_alarm"), 1);
    // Polled, because the history may be written a little after the operator's message appears.
    // The attempt below is read without a wait, so it must be stored no later than this event.
    QTRY_COMPARE(count(program.file.path(), "SELECT 1 FROM kestravo_event WHERE kind = 'test sms'"), 1);
    QCOMPARE(count(program.file.path(),
                   "SELECT 1 FROM kestravo_sms_attempt WHERE number = '0899999999' AND verdict = 'sent'"),
             1);
}

void TestModemCheck::testSmsNeedsTenDigits()
{
    Program program;
    MainWindow* main = program.startMainWindow();
    Program::child<QAction>(main, "TestSms")->trigger();
    auto* dialog = main->findChild<TestSmsDialog*>("FormTestSms");
    // Nine digits, one too few. The error must leave the dialog open so that the number can be
    // corrected.
    Program::child<QLineEdit>(dialog, "Text_test_number")->setText("081234567");
    click(dialog, "Command_test_send");
    QCOMPARE(program.messages.last().kind, OperatorMessage::Kind::Error);
    QVERIFY(dialog->isVisible());
    // Cancelled, it goes and sends nothing.
    const QPointer<TestSmsDialog> cancelled(dialog);
    // A QPointer turns null when its object is destroyed, so the line below waits for the dialog
    // to be deleted and not merely hidden.
    click(dialog, "Command_test_cancel");
    QTRY_VERIFY(!cancelled);
    // That nothing is sent cannot be waited for; the pause gives an SMS queued by mistake time to
    // make the sender busy.
    QTest::qWait(300);
    QVERIFY(!program.sender().isBusy());
}

void TestModemCheck::unsolicitedLinesAreNotAnswers_data()
{
    QTest::addColumn<QString>("reply");
    // Tells whether the reply holds a final result at all. Where it is false, the next column is
    // not looked at.
    QTest::addColumn<bool>("final");
    QTest::addColumn<bool>("ok");
    QTest::newRow("ring, then OK") << "\r\nRING\r\n\r\nOK\r\n" << true << true;
    QTest::newRow("new message notice only") << "\r\n+CMTI: \"SM\",3\r\n" << false << false;
    QTest::newRow("registration change only") << "\r\n+CREG: 1\r\n" << false << false;
    // The # ends the hex escape, which would otherwise take in further hex digits. The byte FF is
    // not valid UTF-8, so QString holds a replacement character in its place.
    QTest::newRow("garbage, then error") << "\x01\xFF##\r\n+CME ERROR: 10\r\n" << true << false;
    QTest::newRow("echo, then the answer") << "AT+CPIN?\r\r\n+CPIN: READY\r\n\r\nOK\r\n" << true << true;
    // A report takes two lines, its header and then the PDU. The second has no prefix of its own,
    // so the parser must remember the header in order to leave it out.
    QTest::newRow("a report between the command and its answer")
        << "\r\n+CDS: 25\r\n0791000000000000\r\n+CPIN: READY\r\nOK\r\n" << true << true;
    QTest::newRow("a half line, never ended") << "\r\n+CPIN: REA" << false << false;
}

void TestModemCheck::unsolicitedLinesAreNotAnswers()
{
    QFETCH(QString, reply);
    QFETCH(bool, final);
    QFETCH(bool, ok);
    ModemReply parser;
    // The parser is told the command so that it can tell the echo from an answer.
    parser.expect("AT+CPIN?", false);
    std::optional<ModemReply::Final> verdict;
    // Single characters are the hardest way to split a reply: no line arrives whole, so the parser
    // has to keep the unfinished one from one call to the next. Feeding stops at the verdict.
    for (const QChar c : reply) // one character a read
        if (!verdict)
            verdict = parser.feed(QString(c));
    QCOMPARE(verdict.has_value(), final);
    if (verdict)
        QCOMPARE(verdict->verdict == ModemReply::Verdict::Ok, ok);
    QVERIFY(!parser.words().contains("RING"));
    QVERIFY(!parser.words().contains("CMTI"));
    QVERIFY(!parser.words().contains("AT+CPIN?")); // the echo
    QVERIFY(!parser.words().contains("0791")); // the report's PDU
}

void TestModemCheck::junkCostsNoMoreThanItsLength()
{
    // 200 KB of short junk lines, then the answer: every line is read once,
    // and no more than the last few hundred are kept.
    ModemReply parser;
    parser.expect("AT", false);
    // A junk line is 7 characters, so 204800 / 7 gives 29257 lines, 204799 characters in all. The
    // pieces of 512 fed below are no multiple of 7 and therefore cut lines in two.
    const QString junk = QStringLiteral("#junk\r\n").repeated(200 * 1024 / 7);
    std::optional<ModemReply::Final> verdict;
    for (qsizetype at = 0; at < junk.size() && !verdict; at += 512)
        verdict = parser.feed(junk.mid(at, 512));
    QVERIFY(!verdict);
    verdict = parser.feed("\r\nOK\r\n");
    QVERIFY(verdict && verdict->verdict == ModemReply::Verdict::Ok);
    // The junk alone overfills the list, so it stands exactly at its limit and the oldest lines
    // have gone. The answer must be among those kept, as the last.
    QCOMPARE(parser.lines().size(), ModemReply::kMostLines);
    QCOMPARE(parser.lines().last(), QStringLiteral("OK"));
}

void TestModemCheck::unsolicitedLinesDuringCheckAndSend()
{
    Program program({named("3108")});
    MainWindow* main = program.startMainWindow();
    // The +CREG line is the tricky one: it looks like the answer to the check's own question about
    // registration, but carries one value where that answer has two.
    program.modem.behaviour.unsolicited = "\r\nRING\r\n\r\n+CMTI: \"SM\",3\r\n\r\n+CREG: 1\r\n";
    QVERIFY(checkFromMenu(program, main).startsWith(QStringLiteral("โมเด็มพร้อม สัญญาณ 18/31")));
    SmsWindow* form = alarmFor(program, 3108);
    QVERIFY(form);
    QVERIFY(waitUntilIdle(program, 15000));
    for (int i = 1; i <= 3; ++i)
        QVERIFY(report(form, i)->text().startsWith(kSent));
}

void TestModemCheck::notReadyIsShownAndRecorded()
{
    Program program({named("3108")});
    MainWindow* main = program.startMainWindow();
    program.modem.behaviour.signal = 99;
    checkFromMenu(program, main);
    // The window is opened after the check, so it must show the status already known and not wait
    // for the next one.
    Program::child<QAction>(main, "SmsWindow")->trigger();
    SmsWindow* form = program.windows->loadedSmsWindow();
    QVERIFY(form);
    QCOMPARE(Program::child<QLabel>(form, "Label_modem")->text(), QStringLiteral("ไม่มีสัญญาณโทรศัพท์"));
    // The event keeps the modem's own answer, which the pattern looks for anywhere in its words.
    QTRY_COMPARE(count(program.file.path(),
                   "SELECT 1 FROM kestravo_event WHERE kind = 'modem not ready' AND words LIKE '%+CSQ: 99,99%'"),
             1);
    program.modem.behaviour.signal = 20;
    checkFromMenu(program, main);
    // The modem was ready at start as well, and that has left no such event, or the count would be
    // 2.
    QTRY_COMPARE(count(program.file.path(), "SELECT 1 FROM kestravo_event WHERE kind = 'modem ready'"), 1);
}

void TestModemCheck::signalInWords_data()
{
    QTest::addColumn<int>("csq");
    QTest::addColumn<QString>("words");
    // The rows stand on both sides of the steps from very weak to fair, 9 and 10, and from good to
    // very good, 19 and 20. The dBm are again twice the value less 113.
    QTest::newRow("very weak") << 9 << "อ่อนมาก (-95 dBm)";
    QTest::newRow("fair") << 10 << "พอใช้ (-93 dBm)";
    QTest::newRow("good") << 19 << "ดี (-75 dBm)";
    QTest::newRow("very good") << 20 << "ดีมาก (-73 dBm)";
    QTest::newRow("the strongest") << 31 << "ดีมาก (-51 dBm)";
    QTest::newRow("none") << 99 << "ไม่มีสัญญาณ";
}

void TestModemCheck::signalInWords()
{
    QFETCH(int, csq);
    QFETCH(QString, words);
    QCOMPARE(ModemStatus::signalText(csq), words);
    // A very weak signal turns the label red once it has lasted ten minutes.
    ModemStatus status;
    status.state = ModemStatus::State::Ready;
    status.signal = 5;
    const QDateTime now = QDateTime::currentDateTime();
    // With a limit of 600 s, 599 s of weakness are still good and 600 s are not. The same fixed
    // time is passed to isGood(), so the seconds cannot shift while the test runs.
    status.weakSince = now.addSecs(-ModemStatus::kWeakForSecs + 1);
    QVERIFY(status.isGood(now));
    status.weakSince = now.addSecs(-ModemStatus::kWeakForSecs);
    QVERIFY(!status.isGood(now));
}

void TestModemCheck::networkThatRefusesEveryMessageIsNotReady()
{
    // Every message refused by the network, as a SIM without credit has it.
    Program program({named("3108")});
    MainWindow* main = program.startMainWindow();
    // Long enough for the refusal to be seen on the label before the second attempts succeed and
    // clear it.
    program.sender().setRetryDelay(1500);
    program.modem.behaviour.submitAnswer = FakeModem::SubmitAnswer::CmsError;
    program.modem.behaviour.failures = 3; // each number's first attempt
    program.alarm.sendReport(3108);
    // The phrase is 21 characters long, vowel and tone marks counted. Its first 18 are shared with
    // the text for a refused registration, so a shorter piece could not tell the two apart.
    QTRY_COMPARE_WITH_TIMEOUT(modemLabel(main)->text().left(21), QStringLiteral("เครือข่ายปฏิเสธการส่ง"), 15000);
    QCOMPARE(modemLabel(main)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY2(modemLabel(main)->toolTip().contains("+CMS ERROR: 500") &&
                 modemLabel(main)->toolTip().contains("+66890000000"),
             qPrintable(modemLabel(main)->toolTip()));
    // The next message taken: green again.
    QTRY_VERIFY_WITH_TIMEOUT(modemLabel(main)->text().startsWith(QStringLiteral("โมเด็มพร้อม")), 15000);
    QCOMPARE(modemLabel(main)->palette().color(QPalette::WindowText), QColor(0, 128, 0));
}

// Needs only the class declaration, so it can stand ahead of the last test bodies.
QTEST_MAIN(TestModemCheck)
void TestModemCheck::sendErrorsAreRead_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("modemAway"); // else the network refused this message
    // The same trouble comes as a number from some modems and in words from others, so both forms
    // are listed.
    QTest::newRow("no SIM, a number") << "+CMS ERROR: 310" << true;
    QTest::newRow("no SIM, words") << "+CMS ERROR: SIM not inserted" << true;
    QTest::newRow("no USIM, words") << "+CMS ERROR: (U)SIM not inserted" << true;
    QTest::newRow("PIN, words") << "+CMS ERROR: SIM PIN required" << true;
    QTest::newRow("PUK, words") << "+CME ERROR: SIM PUK required" << true;
    QTest::newRow("no network, words") << "+CME ERROR: no network service" << true;
    QTest::newRow("no network, number") << "+CMS ERROR: 331" << true;
    QTest::newRow("network timeout") << "+CMS ERROR: Network timeout" << true;
    QTest::newRow("emergency calls only") << "+CME ERROR: network not allowed - emergency calls only" << true;
    QTest::newRow("memory full") << "+CMS ERROR: memory full" << true;
    QTest::newRow("memory failure, number") << "+CME ERROR: 23" << true;
    QTest::newRow("SIM busy") << "+CMS ERROR: 314" << true;
    // From here on the error belongs to the message. Words that are not recognised and a bare
    // ERROR fall on this side too, so an unknown error is not taken for a missing modem.
    QTest::newRow("unknown error, number") << "+CMS ERROR: 500" << false;
    QTest::newRow("unknown error, words") << "+CMS ERROR: unknown error" << false;
    QTest::newRow("not allowed") << "+CMS ERROR: operation not allowed" << false;
    QTest::newRow("words nobody lists") << "+CMS ERROR: the moon is full" << false;
    QTest::newRow("plain ERROR") << "ERROR" << false;
}

void TestModemCheck::sendErrorsAreRead()
{
    QFETCH(QString, words);
    QFETCH(bool, modemAway);
    // Ready is the answer for an error that says nothing against the modem. The line ends are
    // added because an error comes framed by them.
    QCOMPARE(ModemStatus::fromSendError("\r\n" + words + "\r\n") != ModemStatus::State::Ready, modemAway);
}

void TestModemCheck::modemTroubleInWordsWaitsForTheModem()
{
    // A modem that gives its errors in words, whatever AT+CMEE asked: no SIM
    // for a while, then the SIM is back. No number is given up, each is sent once.
    Program program({named("5")});
    program.sender().setRetryDelay(200);
    program.modem.behaviour.submitAnswer = FakeModem::SubmitAnswer::CmsError;
    program.modem.behaviour.cmsError = "SIM not inserted";
    program.alarm.sendReport(5);
    // All three numbers of the alert have to be waiting for the modem, not counted as failed.
    QTRY_VERIFY_WITH_TIMEOUT(program.sender().waitingForModem() == 3, 10000);
    // Ten times the retry delay set above, time in which numbers treated as ordinary failures
    // could have used up their attempts.
    QTest::qWait(2000); // several waits for the modem
    program.modem.behaviour.submitAnswer = FakeModem::SubmitAnswer::Ok;
    QVERIFY(waitUntilIdle(program, 30000));
    const std::optional<SmsSender::AlertRun> run = program.sender().shownRun();
    QVERIFY(run);
    for (const SmsSender::NumberReport& n : run->numbers)
        QCOMPARE(n.state, SmsSender::NumberState::Sent);
    // No check was asked for from the menu: the status has to recover by itself.
    QCOMPARE(program.sender().modemStatus().state, ModemStatus::State::Ready);
}

#include "test_modem_check.moc"
