// Each of the sender's jobs on its own, on a real modem line (the
// simulator on a pseudo-terminal): the states it goes through, what it
// asks, and how it gives the modem up when something more urgent waits.
#include "modem/duty_call.h"
#include "modem/modem_channel.h"
#include "modem/modem_recovery.h"
#include "modem/modem_reset.h"
#include "modem/old_answer_drain.h"
#include "modem/readiness_check.h"
#include "fake_modem.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

// One job on the line: the answers go to it, and its ends are counted.
struct JobOnLine {
    FakeModem modem;
    ModemChannel channel{PortMap{QString(), modem.devicePath()}};
    ModemJob* job = nullptr;
    int ends = 0;

    template <typename Job>
    Job& run(Job* made)
    {
        job = made;
        QObject::connect(&channel, &ModemChannel::answered, made,
                         [made](const ModemExchange::Answer& answer) { made->take(answer); });
        QObject::connect(made, &ModemJob::ended, made, [this] { ++ends; });
        return *made;
    }
    QStringList asked() const { return modem.commands(); }
};

CallRecord callOf(const QString& number, int seconds)
{
    CallRecord call;
    call.alert.key = QStringLiteral("alarm-1");
    call.alert.callSeconds = seconds;
    call.number = number;
    return call;
}

} // namespace

class TestModemJobs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void callEndsByTheDialsAnswer_data();
    void callEndsByTheDialsAnswer();
    void callGivesWayInEveryPhase_data();
    void callGivesWayInEveryPhase();
    void acknowledgementDropsItsCalls();
    void checkGivesWayAfterTheExchangeUnderWay();
    void checkSetsUpReportsAndStorage();
    void drainAsksUntilTheOldAnswerCame();
    void drainEndsWhenTheOldAnswersTimeHasPassed();
    void resetReopensThenRestarts();
};

void TestModemJobs::callEndsByTheDialsAnswer_data()
{
    QTest::addColumn<QByteArray>("dialAnswer");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("made");
    QTest::newRow("rings, then hangs up") << QByteArray("OK")
                                          << QStringList{"ATD0899990001;", "AT+CHUP"} << true;
    QTest::newRow("busy") << QByteArray("BUSY") << QStringList{"ATD0899990001;", "ATH"} << false;
    QTest::newRow("no carrier") << QByteArray("NO CARRIER") << QStringList{"ATD0899990001;", "ATH"} << false;
}

void TestModemJobs::callEndsByTheDialsAnswer()
{
    QFETCH(QByteArray, dialAnswer);
    QFETCH(QStringList, asked);
    QFETCH(bool, made);
    JobOnLine line;
    line.modem.behaviour.dialAnswer = dialAnswer;
    DutyCall& call = line.run(new DutyCall(line.channel, &line.channel));
    QSignalSpy recorded(&call, &DutyCall::recorded);
    call.queue(callOf("0899990001", 1));
    QVERIFY(call.start());
    QTRY_COMPARE_WITH_TIMEOUT(line.ends, 1, 4000);
    QCOMPARE(line.asked(), asked);
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded.first().first().value<CallRecord>().made, made);
    QVERIFY(!call.isActive());
    QVERIFY(!call.start()); // nothing more queued
}

void TestModemJobs::callGivesWayInEveryPhase_data()
{
    QTest::addColumn<int>("dialMs");
    QTest::addColumn<int>("urgentAfterMs");
    // A 40 s call: it never rings out its time once something more urgent waits.
    QTest::newRow("while it rings") << 0 << 300;
    QTest::newRow("while it dials") << 1500 << 300;
}

void TestModemJobs::callGivesWayInEveryPhase()
{
    QFETCH(int, dialMs);
    QFETCH(int, urgentAfterMs);
    JobOnLine line;
    line.modem.behaviour.dialAnswerDelayMs = dialMs;
    DutyCall& call = line.run(new DutyCall(line.channel, &line.channel));
    call.queue(callOf("0899990001", 40));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(call.start());
    QTest::qWait(urgentAfterMs);
    call.urgentWaiting();
    QTRY_COMPARE_WITH_TIMEOUT(line.ends, 1, dialMs + 2000);
    QVERIFY2(clock.elapsed() < std::max(dialMs, urgentAfterMs) + 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(line.asked(), (QStringList{"ATD0899990001;", "AT+CHUP"}));
}

void TestModemJobs::acknowledgementDropsItsCalls()
{
    JobOnLine line;
    DutyCall& call = line.run(new DutyCall(line.channel, &line.channel));
    call.queue(callOf("0899990001", 40));
    CallRecord other = callOf("0899990002", 40);
    other.alert.key = QStringLiteral("alarm-2");
    call.queue(other);
    call.queue(callOf("0899990003", 40));
    QVERIFY(call.start());
    QTRY_VERIFY(!line.modem.calls().isEmpty());
    call.alarmAcknowledged(QStringLiteral("alarm-1")); // the one ringing, and the third
    QTRY_COMPARE_WITH_TIMEOUT(line.ends, 1, 2000);
    QVERIFY(call.start());
    QTRY_COMPARE(line.modem.calls(), (QStringList{"0899990001", "0899990002"}));
    call.urgentWaiting();
    QTRY_COMPARE_WITH_TIMEOUT(line.ends, 2, 2000);
    QVERIFY(!call.start());
}

void TestModemJobs::checkGivesWayAfterTheExchangeUnderWay()
{
    JobOnLine line;
    ReadinessCheck& check = line.run(new ReadinessCheck(line.channel, &line.channel));
    check.want();
    QVERIFY(check.start());
    check.urgentWaiting(); // an alert came while the first command was under way
    QTRY_COMPARE_WITH_TIMEOUT(line.ends, 1, 3000);
    QCOMPARE(line.asked(), QStringList{"AT"});
    QVERIFY(check.isWanted()); // it runs again once the alert is out
    QVERIFY(check.start());
    QTRY_COMPARE_WITH_TIMEOUT(line.ends, 2, 5000);
    QVERIFY(line.channel.status().isReady());
}

void TestModemJobs::checkSetsUpReportsAndStorage()
{
    JobOnLine line;
    line.modem.behaviour.reports = FakeModem::Reports::Direct;
    line.modem.behaviour.acknowledgementNeeded = true;
    ReadinessCheck& check = line.run(new ReadinessCheck(line.channel, &line.channel));
    QSignalSpy ready(&check, &ReadinessCheck::foundReady);
    check.want();
    QVERIFY(check.start());
    QTRY_COMPARE_WITH_TIMEOUT(line.ends, 1, 5000);
    QCOMPARE(ready.size(), 1);
    const ModemChannel::Setup& setup = line.channel.setup();
    QVERIFY(setup.reportsOn);
    QVERIFY(setup.reportAckNeeded);
    QCOMPARE(setup.chosenStorage, QStringLiteral("SM"));
    QCOMPARE(line.channel.status().signal, 18);
}

void TestModemJobs::drainAsksUntilTheOldAnswerCame()
{
    JobOnLine line;
    OldAnswerDrain& drain = line.run(new OldAnswerDrain(line.channel, &line.channel));
    QObject::connect(&drain, &ModemJob::wantsModem, &drain, [&] { (void)drain.start(); });
    drain.oldAnswerDue(0, 20000);
    QVERIFY(drain.start());
    // This modem answers "AT" at once: it is asked again each second...
    QTRY_VERIFY_WITH_TIMEOUT(line.asked().size() >= 2, 3000);
    QVERIFY(drain.start()); // nothing else goes meanwhile
    // ...until the old run's receipt comes; then one "AT" more, for its own answer.
    line.modem.sendUnsolicited("\r\n+CMGS: 48\r\n\r\nOK\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(!drain.start(), 3000);
    const int asked = int(line.asked().size());
    QTest::qWait(1200);
    QCOMPARE(line.asked().size(), asked);
}

void TestModemJobs::drainEndsWhenTheOldAnswersTimeHasPassed()
{
    JobOnLine line;
    OldAnswerDrain& drain = line.run(new OldAnswerDrain(line.channel, &line.channel));
    QObject::connect(&drain, &ModemJob::wantsModem, &drain, [&] { (void)drain.start(); });
    drain.oldAnswerDue(18500, 20000); // the send began 18.5 s before the start
    QElapsedTimer clock;
    clock.start();
    QVERIFY(drain.start());
    QTRY_VERIFY_WITH_TIMEOUT(!drain.start(), 4000);
    QVERIFY2(clock.elapsed() >= 1400 && clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
}

void TestModemJobs::resetReopensThenRestarts()
{
    JobOnLine line;
    ModemReset& reset = line.run(new ModemReset(line.channel, &line.channel));
    QSignalSpy steps(&reset, &ModemReset::recovering);
    const auto faults = [&] {
        for (int i = 0; i < ModemRecovery::kFaultsBeforeStep; ++i)
            line.channel.countFault();
    };
    QVERIFY(!reset.start()); // nothing due
    for (int reopen = 1; reopen <= ModemRecovery::kReopensBeforeRestart; ++reopen) {
        faults();
        QVERIFY(!reset.start()); // reopened at once: the modem is free again
        QCOMPARE(steps.size(), reopen);
    }
    QVERIFY(line.asked().isEmpty());
    faults();
    QVERIFY(reset.start());
    QTRY_COMPARE_WITH_TIMEOUT(line.ends, 1, ModemReset::kRegistrationPollMs + 3000);
    QCOMPARE(line.asked(), (QStringList{"AT+CFUN=?", "AT+CFUN=1,1", "AT+CREG?"}));
    QCOMPARE(line.modem.restarts(), 1);
    QCOMPARE(steps.size(), ModemRecovery::kReopensBeforeRestart + 1);
    line.channel.worked();
    QVERIFY(line.channel.status().recovery.isEmpty());
}

QTEST_GUILESS_MAIN(TestModemJobs)
#include "test_modem_jobs.moc"
