// Alerts queued behind one another and numbers tried again, over a simulated
// GSM modem on a real pseudo-terminal: nobody has to click for any of it.
#include "alert_fixture.h"

using namespace AlertFixture;

class TestAlertQueue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failedNumberIsTriedAgain();
    void retriesWaitForQueuedAlerts();
    void twoReportsInOneReadAreBothSent();
    void alarmDuringRunIsSentAfterIt();
};

void TestAlertQueue::failedNumberIsTriedAgain()
{
    Program program({named("5")});
    program.sender().setRetryDelay(1000);
    program.modem.behaviour.submitAnswer = FakeModem::SubmitAnswer::CmsError;
    program.modem.behaviour.failures = 1;
    Form3* form = alarmFor(program, 5);
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(report(form, 1)->text().startsWith(kNotSent), 5000);
    QVERIFY(report(form, 1)->text().contains("จะลองส่งอีกครั้ง"));
    QVERIFY(waitUntilIdle(program, 20000));
    QCOMPARE(report(form, 1)->text(), kSent + "0811111111 ครั้งที่ 2");
    QCOMPARE(background(report(form, 1)), kGreenBox);
    QCOMPARE(sentTo(program), (QStringList{"0811111111", "0822222222", "0191919191", "0811111111"}));
    QCOMPARE(status(form)->text(), kFinished);
    QCOMPARE(status(form)->palette().color(QPalette::WindowText), kGreenText);
}


void TestAlertQueue::retriesWaitForQueuedAlerts()
{
    Program program({named("1"), named("2", "0833333333", "0844444444", "0855555555")});
    program.sender().setRetryDelay(100);
    program.modem.behaviour.submitAnswer = FakeModem::SubmitAnswer::Error;
    program.modem.behaviour.failures = 1;
    program.startMainWindow();
    program.alarm.send(FakeAlarmDevice::reportFor(1) + FakeAlarmDevice::reportFor(2));
    QTRY_VERIFY(program.sender().isBusy());
    QVERIFY(waitUntilIdle(program, 30000));
    QCOMPARE(sentTo(program), (QStringList{"0811111111", "0822222222", "0191919191", "0833333333",
                                           "0844444444", "0855555555", "0811111111"}));
}


void TestAlertQueue::twoReportsInOneReadAreBothSent()
{
    Program program({named("1"), named("2", "0833333333", "0844444444", "0855555555")});
    program.startMainWindow();
    program.alarm.send(FakeAlarmDevice::reportFor(1) + FakeAlarmDevice::reportFor(2));
    QTRY_VERIFY(program.sender().isBusy());
    QVERIFY(waitUntilIdle(program, 30000));
    QCOMPARE(sentTo(program), (QStringList{"0811111111", "0822222222", "0191919191", "0833333333",
                                           "0844444444", "0855555555"}));
}


void TestAlertQueue::alarmDuringRunIsSentAfterIt()
{
    Program program({named("1"), named("2", "0833333333", "0844444444", "0855555555")});
    Form3* form = alarmFor(program, 1);
    QVERIFY(form);
    QTRY_COMPARE(program.modem.messages().size(), 1);
    program.alarm.sendReport(2); // no click: it waits behind the first
    auto* queue = Program::child<QLabel>(form, "Label_queue");
    QTRY_VERIFY(queue->text().contains("2"));
    QVERIFY(Program::child<QLabel>(form, "Label_alert")->text().contains("1 Somchai"));
    QVERIFY(waitUntilIdle(program, 30000));
    QCOMPARE(sentTo(program), (QStringList{"0811111111", "0822222222", "0191919191", "0833333333",
                                           "0844444444", "0855555555"}));
    QVERIFY(Program::child<QLabel>(form, "Label_alert")->text().contains("2 Somchai"));
    QCOMPARE(report(form, 1)->text(), kSent + "0833333333");
}


QTEST_MAIN(TestAlertQueue)
#include "test_alert_queue.moc"
