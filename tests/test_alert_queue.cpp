// Alerts queued behind one another and numbers tried again, over a simulated
// GSM modem on a real pseudo-terminal: nobody has to click for any of it.
#include "alert_fixture.h"
#include "alarm/alert_desk.h"
#include "support/sql_rows.h"

using namespace AlertFixture;

// An alert goes to the member's numbers at positions 1 to 3, and its escalation to the duty
// numbers at positions 4 and 5; the history queries below rely on that numbering. Delays are
// shortened through the sender's and the desk's setters, so the order of events is tested without
// real minutes passing.
class TestAlertQueue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failedNumberIsTriedAgain();
    void retriesWaitForQueuedAlerts();
    void twoReportsInOneReadAreBothSent();
    void alarmDuringRunIsSentAfterIt();
    void chatteringRoomSendsOneAlert();
    void escalation_data();
    void escalation();
    void modemThatComesBackIsUsedAtOnce_data();
    void modemThatComesBackIsUsedAtOnce();
    void stuckModemIsReset();
    void escalationCalls_data();
    void escalationCalls();
    void acknowledgementWithdrawsQueuedEscalation();
    void refusalEndsANumberOnlyWhenItWillNotPass_data();
    void refusalEndsANumberOnlyWhenItWillNotPass();
    void dialThatEndsAtOnce_data();
    void dialThatEndsAtOnce();
    void escalationMarkFollowsTheDutySms();
};

// The first submission is refused and later ones are accepted. The refused number must not hold up
// the other two: it is tried again after them, and its box goes from "not sent" to "sent" with the
// attempt's number.
void TestAlertQueue::failedNumberIsTriedAgain()
{
    Program program({named("5")});
    program.sender().setRetryDelay(1000);
    program.sender().setPauses({20, 50}); // the same attempts, spaced less
    program.modem.behaviour.submitAnswer = FakeModem::SubmitAnswer::CmsError;
    // Counts submissions to refuse, so the first number meets the refusal and the second is taken.
    program.modem.behaviour.failures = 1;
    SmsWindow* form = alarmFor(program, 5);
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(report(form, 1)->text().startsWith(kNotSent), 5000);
    // The box promises another try, so the operator can tell this from a number that has been
    // given up.
    QVERIFY(report(form, 1)->text().contains("จะลองส่งอีกครั้ง"));
    QVERIFY(waitUntilIdle(program, 20000));
    QCOMPARE(report(form, 1)->text(), kSent + "0811111111 ครั้งที่ 2");
    QCOMPARE(background(report(form, 1)), kGreenBox);
    // 0811111111 is listed twice because the modem's log also keeps the message it refused.
    QCOMPARE(sentTo(program), (QStringList{"0811111111", "0822222222", "0191919191", "0811111111"}));
    QCOMPARE(status(form)->text(), kFinished);
    QCOMPARE(status(form)->palette().color(QPalette::WindowText), kGreenText);
}


void TestAlertQueue::retriesWaitForQueuedAlerts()
{
    Program program({named("1"), named("2", "0833333333", "0844444444", "0855555555")});
    // At 100 ms the retry is due long before the second alert has gone out, so the order below
    // comes from the queue and not from the clock.
    program.sender().setRetryDelay(100);
    program.modem.behaviour.submitAnswer = FakeModem::SubmitAnswer::Error;
    program.modem.behaviour.failures = 1;
    program.startMainWindow();
    program.alarm.send(FakeAlarmDevice::reportFor(1) + FakeAlarmDevice::reportFor(2));
    // The report is read on another thread. Waiting for idle straight away could succeed before
    // the sender has been given anything to do.
    QTRY_VERIFY(program.sender().isBusy());
    QVERIFY(waitUntilIdle(program, 30000));
    // Both alerts get their first round, three numbers each, and the refused 0811111111 follows as
    // the seventh message.
    QCOMPARE(sentTo(program), (QStringList{"0811111111", "0822222222", "0191919191", "0833333333",
                                           "0844444444", "0855555555", "0811111111"}));
}


void TestAlertQueue::twoReportsInOneReadAreBothSent()
{
    Program program({named("1"), named("2", "0833333333", "0844444444", "0855555555")});
    program.startMainWindow();
    // Both reports go out in one write, so the station may well get them in a single read; neither
    // may be lost, and their order is kept.
    program.alarm.send(FakeAlarmDevice::reportFor(1) + FakeAlarmDevice::reportFor(2));
    QTRY_VERIFY(program.sender().isBusy());
    QVERIFY(waitUntilIdle(program, 30000));
    QCOMPARE(sentTo(program), (QStringList{"0811111111", "0822222222", "0191919191", "0833333333",
                                           "0844444444", "0855555555"}));
}


void TestAlertQueue::alarmDuringRunIsSentAfterIt()
{
    Program program({named("1"), named("2", "0833333333", "0844444444", "0855555555")});
    SmsWindow* form = alarmFor(program, 1);
    QVERIFY(form);
    // The second alarm has to arrive while the first alert still has numbers to go.
    QTRY_COMPARE(program.modem.messages().size(), 1);
    program.alarm.sendReport(2); // no click: it waits behind the first
    auto* queue = Program::child<QLabel>(form, "Label_queue");
    // The waiting room is named in the queue label while the alert label still shows the one being
    // sent.
    QTRY_VERIFY(queue->text().contains("2"));
    QVERIFY(Program::child<QLabel>(form, "Label_alert")->text().contains("1 Somchai"));
    QVERIFY(waitUntilIdle(program, 30000));
    QCOMPARE(sentTo(program), (QStringList{"0811111111", "0822222222", "0191919191", "0833333333",
                                           "0844444444", "0855555555"}));
    QVERIFY(Program::child<QLabel>(form, "Label_alert")->text().contains("2 Somchai"));
    // The same boxes are used again for the next alert: box 1 showed a number of room 1 and now
    // shows the first number of room 2.
    QCOMPARE(report(form, 1)->text(), kSent + "0833333333");
}


void TestAlertQueue::chatteringRoomSendsOneAlert()
{
    // A sensor that reports its room 30 times queues one alert; the quiet
    // room's alert goes right behind it. After the stop button a report is
    // a new alarm.
    Program program({named("1"), named("2", "0833333333", "0844444444", "0855555555")});
    MainWindow* main = program.startMainWindow();
    QByteArray chatter;
    for (int i = 0; i < 15; ++i)
        chatter += FakeAlarmDevice::reportFor(1);
    program.alarm.send(chatter + FakeAlarmDevice::reportFor(2) + chatter);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 2);
    QTRY_COMPARE(program.station->desk.unacknowledged().first().repeats, 29);
    QVERIFY(waitUntilIdle(program, 30000));
    QCOMPARE(sentTo(program), (QStringList{"0811111111", "0822222222", "0191919191", "0833333333",
                                           "0844444444", "0855555555"}));
    QVERIFY(Program::child<QLabel>(main, "Label_alarm_list")->text().contains(QStringLiteral("×30")));
    const QString key = program.station->desk.unacknowledged().first().key();
    QTRY_COMPARE(sqlRows(program.file.path(), "SELECT COUNT(*) FROM kestravo_alarm_repeat WHERE alarm_key = '" +
                                                  key + "'"),
                 (QList<QStringList>{{"29"}}));
    QCOMPARE(sqlRows(program.file.path(), "SELECT COUNT(*) FROM kestravo_alarm"), (QList<QStringList>{{"2"}}));

    program.station->desk.acknowledgeAll();
    program.modem.clearLog();
    program.alarm.sendReport(1);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 1);
    QVERIFY(waitUntilIdle(program, 30000));
    QCOMPARE(sentTo(program), (QStringList{"0811111111", "0822222222", "0191919191"}));
}

void TestAlertQueue::escalation_data()
{
    QTest::addColumn<bool>("acknowledged");
    QTest::newRow("nobody acknowledges") << false;
    QTest::newRow("acknowledged in time") << true;
}

// An alarm that nobody acknowledges goes on to the duty numbers; one acknowledged in time stays
// with the member's three numbers and leaves no escalation row.
void TestAlertQueue::escalation()
{
    QFETCH(bool, acknowledged);
    Program program({named("5")});
    QVERIFY(setDutyNumbers(program));
    program.station->desk.setEscalationMinute(500); // escalation after a second
    program.alarm.sendReport(5);
    // The alarm has to be on the desk first, or the acknowledgement would find nothing to
    // acknowledge.
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 1);
    if (acknowledged)
        program.station->desk.acknowledgeAll();
    QVERIFY(waitUntilIdle(program, 20000));
    // Longer than the second until escalation. Without this wait the acknowledged case would pass
    // simply because the escalation was not due yet.
    QTest::qWait(1500);
    // The duty messages start only after the first idle moment, so idleness is waited for a second
    // time.
    QVERIFY(waitUntilIdle(program, 20000));
    if (acknowledged) {
        QCOMPARE(sentTo(program), (QStringList{"0811111111", "0822222222", "0191919191"}));
        QCOMPARE(sqlRows(program.file.path(), "SELECT COUNT(*) FROM kestravo_escalation"),
                 (QList<QStringList>{{"0"}}));
        return;
    }
    QStringList numbers = sentTo(program);
    numbers.removeDuplicates(); // the Thai message goes in parts
    QCOMPARE(numbers, (QStringList{"0811111111", "0822222222", "0191919191", "0899990001", "0899990002"}));
    QString text;
    // Joins the parts one duty number received, in order of arrival, because a word may be split
    // between two of them.
    for (const FakeModem::ReceivedSms& sms : program.modem.messages()) {
        if (sms.decoded.number == "0899990002")
            text += sms.decoded.text;
    }
    // The duty person needs to know the room, the member and which machine is speaking.
    QVERIFY2(text.contains("ห้อง 5 Somchai") && text.contains(QSysInfo::machineHostName()), qPrintable(text));
    QVERIFY(program.station->desk.unacknowledged().first().escalatedAt.isValid());
    QTRY_COMPARE(sqlRows(program.file.path(), "SELECT numbers FROM kestravo_escalation"),
                 (QList<QStringList>{{"0899990001,0899990002"}}));
    QTRY_COMPARE(sqlRows(program.file.path(), "SELECT position, number, verdict FROM kestravo_sms_attempt "
                                              "WHERE position >= 4 ORDER BY position"),
                 (QList<QStringList>{{"4", "0899990001", "sent"}, {"5", "0899990002", "sent"}}));
}

void TestAlertQueue::escalationMarkFollowsTheDutySms()
{
    // Queued while the modem is away, sent once it is back, delivered when
    // the network says so.
    Program program({named("5")});
    QVERIFY(setDutyNumbers(program));
    program.modem.behaviour.reports = FakeModem::Reports::Direct;
    // The three seconds keep the mark for "sent" on the window long enough to be seen before the
    // delivery report replaces it.
    program.modem.behaviour.deliveryDelayMs = 3000;
    // The check made while Program was built ran before reports were switched on, so the sender
    // has to check again to learn that the modem offers them.
    program.sender().checkModem();
    QTRY_VERIFY(program.sender().modemStatus().reportsOffered &&
                program.sender().activity() == SmsSender::Activity::Idle);
    MainWindow* window = program.startMainWindow();
    QLabel* alarms = Program::child<QLabel>(window, "Label_alarm_list");
    program.station->desk.setEscalationMinute(100);
    program.sender().setRetryDelay(300);
    // Switched off before the alarm, so that the escalation can be queued but not sent.
    program.modem.behaviour.answers = false;
    program.alarm.sendReport(5);
    // The mark goes through three stages: the duty person is being told, has been told, and has
    // received it. Each is waited for before going on, which also proves the order.
    QTRY_VERIFY_WITH_TIMEOUT(alarms->text().endsWith(QStringLiteral(" (กำลังแจ้งผู้ดูแล)")), 10000);
    program.modem.behaviour.answers = true;
    QTRY_VERIFY_WITH_TIMEOUT(alarms->text().endsWith(QStringLiteral(" (แจ้งผู้ดูแลแล้ว)")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(alarms->text().endsWith(QStringLiteral(" (ผู้ดูแลได้รับแล้ว)")), 10000);
}

void TestAlertQueue::acknowledgementWithdrawsQueuedEscalation()
{
    // The modem is away: the escalation waits behind the alarm's own numbers.
    // The stop button withdraws it; the alarm's own SMS still go.
    Program program({named("5")});
    QVERIFY(setDutyNumbers(program));
    program.station->desk.setEscalationMinute(100);
    program.sender().setRetryDelay(300);
    program.modem.behaviour.answers = false;
    program.alarm.sendReport(5);
    // The escalation must already exist when the alarm is acknowledged, otherwise there would be
    // nothing to withdraw. The test for emptiness comes first because first() may not be called on
    // an empty list.
    QTRY_VERIFY(!program.station->desk.unacknowledged().isEmpty() &&
                program.station->desk.unacknowledged().first().escalatedAt.isValid());
    // Acknowledged before the modem answers again. The other way round, a duty message could be on
    // its way before it is withdrawn.
    program.station->desk.acknowledgeAll();
    program.modem.behaviour.answers = true;
    QTRY_VERIFY_WITH_TIMEOUT(sentTo(program).size() >= 3, 20000);
    QVERIFY(waitUntilIdle(program, 20000));
    QCOMPARE(sentTo(program), (QStringList{"0811111111", "0822222222", "0191919191"}));
    // A withdrawn message is not just dropped: both duty positions get a history row that says
    // what became of them.
    QTRY_COMPARE(sqlRows(program.file.path(), "SELECT position, verdict FROM kestravo_sms_attempt "
                                              "WHERE position >= 4 ORDER BY position"),
                 (QList<QStringList>{{"4", "withdrawn"}, {"5", "withdrawn"}}));
}

void TestAlertQueue::modemThatComesBackIsUsedAtOnce_data()
{
    QTest::addColumn<bool>("menuCheck");
    QTest::newRow("found by the sender's own probe") << false;
    QTest::newRow("the menu's check runs at once") << true;
}

void TestAlertQueue::modemThatComesBackIsUsedAtOnce()
{
    QFETCH(bool, menuCheck);
    Program program({named("5")});
    // With a minute between retries, a message arriving within ten seconds cannot be owed to the
    // retry delay. It has to come from the probe or from the menu's check.
    program.sender().setRetryDelay(60000); // the modem's own wait: a minute and longer
    program.modem.behaviour.answers = false;
    program.alarm.sendReport(5);
    QTRY_COMPARE_WITH_TIMEOUT(program.sender().activity(), SmsSender::Activity::ModemAway, 15000);
    QTest::qWait(1000);

    // Emptied before the modem answers again, so that the command looked for below belongs to the
    // new check.
    program.modem.clearLog();
    program.modem.behaviour.answers = true;
    QElapsedTimer back;
    back.start();
    if (menuCheck) {
        program.sender().checkModem();
        // The question about the SIM's PIN is part of the readiness check, so its appearance shows
        // the check ran without waiting for the next probe.
        QTRY_VERIFY_WITH_TIMEOUT(program.modem.commands().contains("AT+CPIN?"), 2000);
    }
    // The first queued message goes within seconds of the modem's first answer.
    QTRY_VERIFY_WITH_TIMEOUT(!program.modem.messages().isEmpty(), 10000);
    // The real bound: one probe interval, plus 1.5 s for the check and the first message. The ten
    // seconds above merely keep the wait from going on for ever.
    QVERIFY2(back.elapsed() < SmsSender::kProbeEveryMs + 1500, qPrintable(QString::number(back.elapsed())));
    QVERIFY(waitUntilIdle(program, 20000));
    QCOMPARE(sentTo(program), (QStringList{"0811111111", "0822222222", "0191919191"}));
}

void TestAlertQueue::stuckModemIsReset()
{
    // A modem that answers "AT" but never gives the prompt, until it restarts.
    Program program({named("5")});
    program.sender().setAnswerLimits({1000, 300, 2000});
    program.sender().setProbeInterval(100);
    program.sender().setPauses({20, 50}); // the same attempts, spaced less
    // The modem still answers commands, so it does not count as away; a message fails at the point
    // where its text should be asked for.
    program.modem.behaviour.prompt = false;
    program.alarm.sendReport(5);

    // 5 faults, the port reopened; three times; then the restart.
    QTRY_COMPARE_WITH_TIMEOUT(program.modem.restarts(), 1, 60000);
    // The modem is asked which values the command takes before it is told to restart with it.
    QVERIFY(program.modem.commands().contains("AT+CFUN=?"));
    // Registered at once after it: the check, then the numbers, none given up.
    QVERIFY(waitUntilIdle(program, 20000));
    QCOMPARE(sentTo(program), (QStringList{"0811111111", "0822222222", "0191919191"}));
    // Ordered by rowid, the order of writing, because the list below states the sequence: three
    // reopenings of the port, then the restart as the fourth reset.
    const QString events = "SELECT text FROM kestravo_event WHERE kind = 'modem reset' ORDER BY rowid";
    QTRY_COMPARE(sqlRows(program.file.path(), events),
                 (QList<QStringList>{{"รีเซ็ตโมเด็ม ครั้งที่ 1 (เปิดพอร์ตใหม่)"},
                                     {"รีเซ็ตโมเด็ม ครั้งที่ 2 (เปิดพอร์ตใหม่)"},
                                     {"รีเซ็ตโมเด็ม ครั้งที่ 3 (เปิดพอร์ตใหม่)"},
                                     {"รีเซ็ตโมเด็ม ครั้งที่ 4 (AT+CFUN=1,1)"}}));
    const QString attempts = "SELECT COUNT(*) FROM kestravo_sms_attempt WHERE verdict = 'sent'";
    QTRY_COMPARE(sqlRows(program.file.path(), attempts), (QList<QStringList>{{"3"}}));
    // Working again: the status bar no longer speaks of a reset.
    QVERIFY(program.sender().modemStatus().recovery.isEmpty());
}

void TestAlertQueue::escalationCalls_data()
{
    QTest::addColumn<bool>("acknowledgedDuringTheFirstCall");
    QTest::newRow("each rings to the limit") << false;
    QTest::newRow("an acknowledgement stops them") << true;
}

void TestAlertQueue::escalationCalls()
{
    QFETCH(bool, acknowledgedDuringTheFirstCall);
    Program program({named("5")});
    QVERIFY(setDutyNumbers(program, {{"escalate_call", "1"}, {"call_seconds", "2"}}));
    program.station->desk.setEscalationMinute(100);
    program.alarm.sendReport(5);
    QTRY_VERIFY_WITH_TIMEOUT(!program.modem.calls().isEmpty(), 20000);
    // Only once both duty numbers have their SMS.
    QStringList numbers = sentTo(program);
    numbers.removeDuplicates();
    QCOMPARE(numbers, (QStringList{"0811111111", "0822222222", "0191919191", "0899990001", "0899990002"}));
    QCOMPARE(program.modem.calls(), QStringList{"0899990001"});
    // The SMS window says whom it calls, not that it waits for the modem.
    if (!program.windows->loadedSmsWindow())
        program.windows->showSmsWindow();
    QTRY_VERIFY2(Program::child<QLabel>(program.windows->loadedSmsWindow(), "Label_activity")
                     ->text().startsWith(QStringLiteral("กำลังโทรหาผู้ดูแล 0899990001 (ห้อง 5) ")),
                 qPrintable(Program::child<QLabel>(program.windows->loadedSmsWindow(), "Label_activity")->text()));
    if (acknowledgedDuringTheFirstCall)
        program.station->desk.acknowledgeAll();
    QTRY_COMPARE_WITH_TIMEOUT(program.modem.hangUps().size(), acknowledgedDuringTheFirstCall ? 1 : 2, 10000);
    QVERIFY(waitUntilIdle(program, 5000));
    QTest::qWait(500);
    if (acknowledgedDuringTheFirstCall) {
        QCOMPARE(program.modem.calls(), QStringList{"0899990001"});
        QCOMPARE(program.modem.hangUps(), QStringList{"0899990001 0"}); // at once, not after 2 s
    } else {
        QCOMPARE(program.modem.calls(), (QStringList{"0899990001", "0899990002"}));
        QCOMPARE(program.modem.hangUps(), (QStringList{"0899990001 2", "0899990002 2"}));
    }
    QTRY_COMPARE(sqlRows(program.file.path(), "SELECT position, attempt, verdict, modem_words FROM kestravo_sms_attempt "
                                              "WHERE coding = 'call' ORDER BY position"),
                 acknowledgedDuringTheFirstCall
                     ? (QList<QStringList>{{"4", "2", "called", "OK"}})
                     : (QList<QStringList>{{"4", "2", "called", "OK"}, {"5", "2", "called", "OK"}}));
}

void TestAlertQueue::refusalEndsANumberOnlyWhenItWillNotPass_data()
{
    QTest::addColumn<QByteArray>("cmsError");
    QTest::addColumn<int>("refusals"); // -1: every message
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<int>("attemptsEach");
    // A network that refuses a while (three minutes of it, in the station's
    // time shortened): every number waits and goes once it takes messages.
    QTest::newRow("unknown error, 12 refusals") << QByteArray("500") << 12 << "sent" << 5;
    QTest::newRow("congestion, 12 refusals") << QByteArray("42") << 12 << "sent" << 5;
    QTest::newRow("temporary failure in words") << QByteArray("temporary failure") << 12 << "sent" << 5;
    QTest::newRow("a plain ERROR") << QByteArray() << 12 << "sent" << 5;
    // A number that does not exist ends after three tries, with the reason.
    QTest::newRow("unassigned number") << QByteArray("1") << -1 << "not sent" << 3;
}

// The kind of refusal decides how long a number is kept: a passing trouble of the network is
// waited out, while an error about the number itself ends it early. Neither may lead to a reset of
// the modem.
void TestAlertQueue::refusalEndsANumberOnlyWhenItWillNotPass()
{
    QFETCH(QByteArray, cmsError);
    QFETCH(int, refusals);
    QFETCH(QString, verdict);
    QFETCH(int, attemptsEach);
    Program program({named("5")});
    program.sender().setRetryDelay(20); // doubling from here
    program.sender().setPauses({5, 10});
    // An empty code stands for the row with a bare ERROR, which carries no reason at all.
    program.modem.behaviour.submitAnswer =
        cmsError.isEmpty() ? FakeModem::SubmitAnswer::Error : FakeModem::SubmitAnswer::CmsError;
    program.modem.behaviour.cmsError = cmsError;
    program.modem.behaviour.failures = refusals;
    program.alarm.sendReport(5);
    QTRY_VERIFY(program.sender().isBusy());
    QVERIFY(waitUntilIdle(program, 30000));
    // A number has many attempts but one final row, whose attempt column tells how many it took.
    const QString finals = "SELECT position, verdict, attempt FROM kestravo_sms_attempt WHERE final = 1 "
                           "ORDER BY position";
    QTRY_COMPARE(sqlRows(program.file.path(), finals),
                 (QList<QStringList>{{"1", verdict, QString::number(attemptsEach)},
                                     {"2", verdict, QString::number(attemptsEach)},
                                     {"3", verdict, QString::number(attemptsEach)}}));
    // The window's run keeps the modem's own words, "+CMS ERROR: 1" in this row, so that the
    // reason can be read there.
    if (verdict == "not sent")
        QCOMPARE(program.sender().shownRun()->numbers[0].modemWords, "+CMS ERROR: " + cmsError);
    QCOMPARE(program.modem.restarts(), 0); // the network's refusal is no fault of the modem's
    QVERIFY(!program.modem.commands().contains("AT+CFUN=?"));
}

void TestAlertQueue::dialThatEndsAtOnce_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("busy") << QByteArray("BUSY");
    QTest::newRow("no carrier") << QByteArray("NO CARRIER");
    QTest::newRow("no answer") << QByteArray("NO ANSWER");
}

// A dial's own end is its answer: the next call follows at once, not after
// the dial's answer limit.
void TestAlertQueue::dialThatEndsAtOnce()
{
    QFETCH(QByteArray, answer);
    Program program({named("5")});
    QVERIFY(setDutyNumbers(program, {{"escalate_call", "1"}, {"call_seconds", "2"}}));
    program.station->desk.setEscalationMinute(100);
    // The modem ends the dial by itself with this answer, so no call gets as far as ringing for
    // its two seconds.
    program.modem.behaviour.dialAnswer = answer;
    program.alarm.sendReport(5);
    QTRY_COMPARE_WITH_TIMEOUT(program.modem.calls().size(), 2, 20000);
    // Each call ended with its answer, well inside the dial's 10 s limit.
    QTRY_COMPARE(sqlRows(program.file.path(), "SELECT COUNT(*) FROM kestravo_sms_attempt WHERE coding = 'call'"),
                 (QList<QStringList>{{"2"}}));
    for (const QStringList& call : sqlRows(program.file.path(), "SELECT started_at, verdict_at FROM kestravo_sms_attempt "
                                                                "WHERE coding = 'call'")) {
        // From the start of the call to its verdict, taken from the history's own times, so the
        // test's polling does not blur the measurement.
        const qint64 ms = QDateTime::fromString(call[0], Qt::ISODateWithMs)
                              .msecsTo(QDateTime::fromString(call[1], Qt::ISODateWithMs));
        QVERIFY2(ms >= 0 && ms < 2000, qPrintable(call.join(" - ")));
    }
    // Unlike a call that rang out, this one is recorded as failed, with the modem's answer word
    // for word. The two rows also show that a busy number is not dialled again.
    QTRY_COMPARE(sqlRows(program.file.path(), "SELECT position, verdict, modem_words FROM kestravo_sms_attempt "
                                              "WHERE coding = 'call' ORDER BY position"),
                 (QList<QStringList>{{"4", "call failed", QString(answer)}, {"5", "call failed", QString(answer)}}));
}

QTEST_MAIN(TestAlertQueue)
#include "test_alert_queue.moc"
