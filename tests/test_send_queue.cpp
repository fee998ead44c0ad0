#include "core/send_queue.h"

#include <QTest>
#include <utility>

// The sender's policy on its own: a clock the test moves, no modem, no timer.
namespace {

using End = SendQueue::AttemptEnd;

// Phones left out become "--", which the queue judges as no number, so alarm(1, x) has a single
// number to send. Key and room follow from the id: id 1 gives "alarm-1" and room 3101.
Alert alarm(int id, const QString& phone1, const QString& phone2 = QStringLiteral("--"),
            const QString& phone3 = QStringLiteral("--"))
{
    Alert alert;
    alert.id = id;
    alert.key = QStringLiteral("alarm-%1").arg(id);
    alert.reportedRoom = QString::number(3100 + id);
    alert.member = StoredMember{id, {alert.reportedRoom, QStringLiteral("Somchai"), QString(), phone1, phone2,
                                     phone3, QStringLiteral("intrusion")}};
    return alert;
}

Alert test(int id, const QString& number)
{
    Alert alert = alarm(id, number);
    alert.kind = Alert::Kind::OperatorTest;
    return alert;
}

Alert escalation(int id, const QString& number)
{
    Alert alert = alarm(id, number);
    alert.kind = Alert::Kind::Escalation;
    return alert;
}

// Sends every first attempt the queue offers, each ending as given, and
// returns them in order as "alert:number".
QStringList sendFirstAttempts(SendQueue& queue, End end, qint64 nowMs)
{
    QStringList order;
    // Ends because a sent or refused number is no longer offered as a first attempt. ModemAway
    // would leave the number in its place, and the loop would then run to the cap of 21 entries
    // below.
    while (const auto pick = queue.nextFirstAttempt()) {
        queue.startAttempt(*pick);
        queue.endAttempt(end, nowMs);
        order.append(QStringLiteral("%1:%2").arg(pick->alertId).arg(pick->index));
        if (order.size() > 20)
            break; // a queue that offers the same number for ever
    }
    return order;
}

} // namespace

// Each case builds its own SendQueue, so nothing carries over between slots and they can run
// alone. Qt Test calls a slot ending in _data first and runs its partner once per row.
class TestSendQueue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numbersAreJudgedOnArrival();
    void order_data();
    void order();
    void refusedNumberIsRetriedAfterTheDelay();
    void refusalThatMayPassNeverEndsAWaitingAlarm_data();
    void refusalThatMayPassNeverEndsAWaitingAlarm();
    void modemAwayCountsNoTryAndBacksOff();
    void statusReportMarksItsPartOnly();
    void reportMatchesTheNewestPartAwaitingIt();
    void acknowledgementWithdrawsOnlyEscalationsNotStarted();
    void resumedNumbersGoOnWhereTheyStopped();
    void finishedAlertsAreForgottenButTheShownOne();
};

void TestSendQueue::numbersAreJudgedOnArrival()
{
    SendQueue queue;
    const AlertRun& run = queue.add(alarm(1, QStringLiteral("0811111111"), QStringLiteral("--"),
                                          QStringLiteral("12345")));
    // The three slots keep their positions whatever the verdict: "--" is an absent number, while
    // "12345" is present but unusable.
    QCOMPARE(run.numbers[0].state, NumberState::Waiting);
    QCOMPARE(run.numbers[1].state, NumberState::NoNumber);
    QCOMPARE(run.numbers[2].state, NumberState::WrongNumber);

    const AlertRun& oneNumber = queue.add(test(-1, QStringLiteral("0822222222")));
    QCOMPARE(oneNumber.numbers[0].state, NumberState::Waiting);
    QCOMPARE(oneNumber.numbers[1].state, NumberState::Unused);
    QCOMPARE(oneNumber.numbers[2].state, NumberState::Unused);
}

void TestSendQueue::order_data()
{
    QTest::addColumn<QList<Alert>>("alerts");
    QTest::addColumn<QStringList>("firstAttempts");
    const QString a = QStringLiteral("0811111111"), b = QStringLiteral("0822222222"),
                  c = QStringLiteral("0833333333");
    // Alert 2 has "--" in the middle, so 2:1 is skipped and its third phone keeps index 2. The
    // index is the slot's position, counted from 0, not a count of usable numbers.
    QTest::newRow("arrival order, numbers in turn")
        << QList<Alert>{alarm(1, a, b, c), alarm(2, a, QStringLiteral("--"), c)}
        << QStringList{"1:0", "1:1", "1:2", "2:0", "2:2"};
    QTest::newRow("a test after every alarm, whenever it came")
        << QList<Alert>{test(-1, a), alarm(1, a, b)} << QStringList{"1:0", "1:1", "-1:0"};
    // The escalation holds its place by arrival among the alarms, unlike a test message, which is
    // moved behind them.
    QTest::newRow("an escalation before the alarms that came after it was due")
        << QList<Alert>{alarm(1, a, b), escalation(2, c), alarm(3, c)} << QStringList{"1:0", "1:1", "2:0", "3:0"};
}

void TestSendQueue::order()
{
    QFETCH(QList<Alert>, alerts);
    QFETCH(QStringList, firstAttempts);
    SendQueue queue;
    for (const Alert& alert : alerts)
        queue.add(alert);
    QCOMPARE(sendFirstAttempts(queue, End::Sent, 0), firstAttempts);
    QVERIFY(!queue.isBusy());
}

// Times traced: both numbers are refused at 1000, so the retry is due at 11000. Asking at 10999
// gives no pick but still reports 11000 through dueAt. A number refused again at 11000 is due at
// 21000.
void TestSendQueue::refusedNumberIsRetriedAfterTheDelay()
{
    SendQueue queue;
    queue.setRetryDelay(10000);
    queue.add(alarm(1, QStringLiteral("0811111111"), QStringLiteral("0822222222")));
    qint64 now = 1000;
    QCOMPARE(sendFirstAttempts(queue, End::Refused, now), (QStringList{"1:0", "1:1"}));

    // The second number gets through on its first retry, the first never does.
    QList<int> refused{0, 1};
    for (int tried = 1; tried < SendQueue::kMostAttempts; ++tried) {
        qint64 dueAt = 0;
        QVERIFY(!queue.dueRetry(now + 9999, &dueAt));
        QCOMPARE(dueAt, now + 10000);
        now += 10000;
        // Empties the list while keeping this round's numbers, so that it collects those refused
        // again: {0, 1} in the first round, {0} from then on.
        const QList<int> due = std::exchange(refused, {});
        for (int index : due) {
            const auto pick = queue.dueRetry(now, nullptr);
            QVERIFY(pick);
            QCOMPARE(pick->index, index); // the one due soonest first
            NumberReport& n = queue.startAttempt(*pick);
            // The first attempt was number 1, so the first retry is attempt 2.
            QCOMPARE(n.attempt, tried + 1);
            queue.endAttempt(index == 0 ? End::Refused : End::Sent, now);
            if (index == 0)
                refused.append(index);
        }
    }
    const AlertRun& run = *queue.runOf(1);
    QCOMPARE(run.numbers[0].state, NumberState::NotSent);
    QCOMPARE(run.numbers[0].networkTries, SendQueue::kMostAttempts);
    QCOMPARE(run.numbers[1].state, NumberState::Sent);
    QVERIFY(!queue.dueRetry(now + 60000, nullptr));
    // Finished means nothing is left to try, not that it worked: one number given up is enough to
    // make reachedEveryone false.
    QVERIFY(run.isFinished());
    QVERIFY(!run.reachedEveryone());
}

void TestSendQueue::refusalThatMayPassNeverEndsAWaitingAlarm_data()
{
    QTest::addColumn<bool>("isTest");
    QTest::addColumn<bool>("acknowledged");
    QTest::addColumn<int>("triesBeforeTheEnd"); // 0: never ends
    QTest::newRow("an alarm waiting") << false << false << 0;
    QTest::newRow("an alarm acknowledged") << false << true << 3;
    QTest::newRow("a test message") << true << false << 3;
}

void TestSendQueue::refusalThatMayPassNeverEndsAWaitingAlarm()
{
    QFETCH(bool, isTest);
    QFETCH(bool, acknowledged);
    QFETCH(int, triesBeforeTheEnd);
    SendQueue queue;
    queue.setRetryDelay(1000);
    const Alert alert = isTest ? test(-1, QStringLiteral("0811111111")) : alarm(1, QStringLiteral("0811111111"));
    queue.add(alert);
    // Acknowledged before the first attempt, the alarm's number is still offered. What changes is
    // that passing refusals now count towards an end, at the third try.
    if (acknowledged)
        queue.alarmAcknowledged(alert.key);
    qint64 nowMs = 0;
    QList<qint64> waits;
    // Twelve rounds let the wait reach its ceiling: doubling from 1000 ms without one would ask
    // for 2,048,000 ms after the twelfth refusal.
    for (int tries = 1; tries <= 12; ++tries) {
        // A number is a first attempt once. After a refusal it is found through dueRetry, and
        // nextFirstAttempt no longer offers it.
        const auto pick = tries == 1 ? queue.nextFirstAttempt() : queue.dueRetry(nowMs, nullptr);
        QVERIFY2(pick, qPrintable(QString::number(tries)));
        queue.startAttempt(*pick);
        queue.endAttempt(End::RefusedForNow, nowMs);
        const NumberReport& n = queue.runOf(alert.id)->numbers[0];
        if (tries == triesBeforeTheEnd) {
            QCOMPARE(n.state, NumberState::NotSent);
            return;
        }
        QCOMPARE(n.state, NumberState::RetryWaiting);
        // One millisecond early must give nothing, which fixes retryAtMs as the exact first moment
        // of the retry.
        QVERIFY(!queue.dueRetry(n.retryAtMs - 1, nullptr));
        waits.append(n.retryAtMs - nowMs);
        nowMs = n.retryAtMs;
    }
    QVERIFY(triesBeforeTheEnd == 0);
    // 1 s doubling, up to the most.
    QCOMPARE(waits.mid(0, 4), (QList<qint64>{1000, 2000, 4000, 8000}));
    QCOMPARE(waits.last(), qint64(SendQueue::kMostRetryDelayMs));
    // A refusal that will not pass ends it within three tries, whatever came before.
    const auto pick = queue.dueRetry(nowMs, nullptr);
    // Twelve passing refusals have already used up the tries a lasting refusal is allowed, so this
    // single one ends the number at once.
    queue.startAttempt(*pick);
    queue.endAttempt(End::Refused, nowMs);
    QCOMPARE(queue.runOf(alert.id)->numbers[0].state, NumberState::NotSent);
}

void TestSendQueue::modemAwayCountsNoTryAndBacksOff()
{
    SendQueue queue;
    queue.setRetryDelay(10000);
    queue.add(alarm(1, QStringLiteral("0811111111")));
    qint64 now = 0;
    // Doubling from the 10 s retry delay: 80 s would be followed by 160 s, but the wait stops
    // growing at 120 s.
    const QList<int> waits{10000, 20000, 40000, 80000, 120000, 120000};
    for (int wait : waits) {
        const auto pick = queue.nextFirstAttempt();
        QVERIFY(pick); // in its alert's place, not behind retries
        queue.startAttempt(*pick);
        // The result is false here and true for the send that succeeds after the absence, which is
        // how a caller learns that the modem has returned.
        QVERIFY(!queue.endAttempt(End::ModemAway, now));
        QCOMPARE(queue.waitingForModem(), 1);
        // nextFirstAttempt takes no time and offers the number even during the absence, so a
        // caller has to ask isModemAway before starting an attempt.
        QVERIFY(queue.isModemAway(now + wait - 1));
        QVERIFY(!queue.isModemAway(now + wait));
        now += wait;
    }
    NumberReport& n = queue.startAttempt(*queue.nextFirstAttempt());
    // Six absences and this attempt make 7. The attempt number grows with every start, while
    // networkTries stays 0, so an absent modem does not use up the tries that limit refusals.
    QCOMPARE(n.attempt, waits.size() + 1);
    QCOMPARE(n.networkTries, 0);
    QVERIFY(queue.endAttempt(End::Sent, now)); // the modem is back
    QCOMPARE(queue.waitingForModem(), 0);

    // Back, the modem's next absence starts again from the retry delay.
    queue.add(alarm(2, QStringLiteral("0822222222")));
    queue.startAttempt(*queue.nextFirstAttempt());
    queue.endAttempt(End::ModemAway, now);
    // Without the reset on success this absence would last 120 s, and the modem would still count
    // as away at 10 s.
    QVERIFY(!queue.isModemAway(now + 10000));
}

void TestSendQueue::statusReportMarksItsPartOnly()
{
    SendQueue queue;
    queue.add(alarm(1, QStringLiteral("0811111111"), QStringLiteral("0822222222")));
    for (int index : {0, 1}) {
        NumberReport& n = queue.startAttempt(*queue.nextFirstAttempt());
        n.parts.resize(1);
        n.parts[0] = PartProgress{true, 1, QStringLiteral("12"), Delivery::Pending, {}};
        // The slot is given counting from 1 here, though pick and numbers count from 0. Both parts
        // carry reference 12, so the number's key is what tells them apart.
        queue.awaitReport({QStringLiteral("alarm-1"), index + 1, 1, 1, QStringLiteral("12"), StatusReport::numberKey(n.number)});
        queue.endAttempt(End::Sent, 0);
    }
    StatusReport report;
    report.reference = 12;
    // The number was stored as 0822222222. numberKey has to bring the national and the +66 form to
    // the same key, or the report would match no part.
    report.recipient = QStringLiteral("+66822222222");
    report.status = 0;
    report.dischargeTime = QDateTime(QDate(2026, 12, 13), QTime(11, 44, 30));
    queue.takeStatusReport(report);
    const AlertRun& run = *queue.runOf(1);
    QCOMPARE(run.numbers[0].delivery(), Delivery::Pending); // same reference, another number
    QCOMPARE(run.numbers[1].delivery(), Delivery::Delivered);
    QCOMPARE(run.numbers[1].deliveredAt(), report.dischargeTime);

    // The reverse mismatch: the number fits the first part but the reference does not, so its
    // delivery must stay Pending.
    report.reference = 13;
    report.recipient = QStringLiteral("0811111111");
    queue.takeStatusReport(report);
    QCOMPARE(queue.runOf(1)->numbers[0].delivery(), Delivery::Pending);
}

void TestSendQueue::reportMatchesTheNewestPartAwaitingIt()
{
    // Reference 7 came round again: the earlier message was reported once,
    // the later one awaits. A report for 7 is the later one's, then nobody's.
    SendQueue queue;
    const QString key = StatusReport::numberKey(QStringLiteral("0191234567"));
    // No alert with these keys was added. A part can be awaited and matched without a run in the
    // queue, and the caller learns of it from the returned match.
    queue.awaitReport({QStringLiteral("old"), 3, 1, 1, QStringLiteral("7"), key});
    queue.awaitReport({QStringLiteral("new"), 3, 1, 1, QStringLiteral("7"), key});
    StatusReport failed;
    failed.reference = 7;
    failed.recipient = QStringLiteral("+66191234567");
    failed.status = 0x41; // failed for good
    const std::optional<SendQueue::DeliveryMatch> first = queue.takeStatusReport(failed);
    QVERIFY(first);
    QCOMPARE(first->part.alarmKey, QStringLiteral("new"));
    QCOMPARE(first->delivery, Delivery::Failed);
    // A final report takes its part off the list. The same report given again therefore falls to
    // the older part, and a third time finds none.
    const std::optional<SendQueue::DeliveryMatch> second = queue.takeStatusReport(failed);
    QVERIFY(second);
    QCOMPARE(second->part.alarmKey, QStringLiteral("old"));
    QVERIFY(!queue.takeStatusReport(failed)); // no part awaits it now

    // A report that the centre still tries keeps its part waiting.
    queue.awaitReport({QStringLiteral("later"), 1, 2, 2, QStringLiteral("8"), key});
    StatusReport trying = failed;
    trying.reference = 8;
    trying.status = 0x20;
    QCOMPARE(queue.takeStatusReport(trying)->delivery, Delivery::Pending);
    QCOMPARE(queue.awaitedParts().size(), 1);
}

void TestSendQueue::acknowledgementWithdrawsOnlyEscalationsNotStarted()
{
    SendQueue queue;
    queue.add(escalation(1, QStringLiteral("0811111111")));
    queue.add(escalation(2, QStringLiteral("0822222222")));
    queue.add(escalation(3, QStringLiteral("0833333333")));
    // The helper gave each escalation its own key. Here 1 and 2 are made to belong to one alarm
    // and 3 to another, which the withdrawal must leave alone.
    queue.runOf(3)->alert.key = QStringLiteral("another alarm");
    for (int id : {1, 2})
        queue.runOf(id)->alert.key = QStringLiteral("alarm-1");
    queue.startAttempt(*queue.nextFirstAttempt()); // the first under way
    // Returns the picks it withdrew. Escalation 1 is already Sending, so it is left out and still
    // has to be closed with endAttempt.
    const QList<SendQueue::Pick> withdrawn = queue.withdrawEscalations(QStringLiteral("alarm-1"));
    QCOMPARE(withdrawn.size(), 1);
    QCOMPARE(withdrawn.first().alertId, 2);
    QCOMPARE(queue.runOf(2)->numbers[0].state, NumberState::Withdrawn);
    QCOMPARE(queue.runOf(1)->numbers[0].state, NumberState::Sending); // completes
    queue.endAttempt(End::Sent, 0);
    QCOMPARE(queue.nextFirstAttempt()->alertId, 3);
}

void TestSendQueue::resumedNumbersGoOnWhereTheyStopped()
{
    SendQueue::KeptAlert kept{alarm(1, QStringLiteral("0811111111"), QStringLiteral("0822222222"),
                                    QStringLiteral("0833333333")),
                              {}};
    kept.numbers[0] = {NumberState::Sent, 1, 1, false, {}, -1, false, {}};
    // Sending when the program stopped leaves open whether the SMS went out. It is sent again, and
    // resentAfterRestart marks that the recipient may get it twice.
    kept.numbers[1] = {NumberState::Sending, 2, 1, true, {}, -1, false, {}}; // its attempt had spoken to the modem
    kept.numbers[2] = {NumberState::RetryWaiting, 1, 1, false, {}, -1, false, {}};
    SendQueue queue;
    const AlertRun& run = queue.resume(kept);
    QCOMPARE(run.numbers[0].state, NumberState::Sent);
    QCOMPARE(run.numbers[1].state, NumberState::Waiting);
    QVERIFY(run.numbers[1].resentAfterRestart);
    QCOMPARE(queue.nextFirstAttempt()->index, 1);
    // The attempt made again keeps the count of the one that was cut off.
    QCOMPARE(queue.startAttempt(*queue.nextFirstAttempt()).attempt, 2);
    queue.endAttempt(End::Sent, 0);
    // The refusal's retry is due at once, with the tries it had.
    const std::optional<SendQueue::Pick> retry = queue.dueRetry(0, nullptr);
    QVERIFY(retry);
    QCOMPARE(retry->index, 2);
    QCOMPARE(queue.runOf(1)->numbers[2].networkTries, 1);
}

void TestSendQueue::finishedAlertsAreForgottenButTheShownOne()
{
    SendQueue queue;
    queue.add(alarm(1, QStringLiteral("0811111111")));
    sendFirstAttempts(queue, End::Sent, 0);
    // A finished run stays on show while nothing follows it. Once later alerts are added it is
    // dropped, and runOf gives null for its id.
    QCOMPARE(queue.shownRun()->alert.id, 1); // the last one finished
    queue.add(alarm(2, QStringLiteral("0822222222")));
    queue.add(alarm(3, QStringLiteral("0833333333")));
    QVERIFY(!queue.runOf(1));
    QCOMPARE(queue.shownRun()->alert.id, 2);
    // Alert 2 is the shown one even before its first attempt, so the waiting list holds just alert
    // 3.
    QCOMPARE(queue.waitingAlerts().size(), 1);
    QCOMPARE(queue.waitingAlerts().first().id, 3);

    queue.startAttempt(*queue.nextFirstAttempt());
    queue.endAttempt(End::Sent, 0);
    queue.startAttempt(*queue.nextFirstAttempt()); // alert 3 under way
    // Adding while 3 is under way forgets the finished alert 2 but must leave the running one on
    // show.
    queue.add(alarm(4, QStringLiteral("0844444444")));
    QVERIFY(!queue.runOf(2));
    QCOMPARE(queue.shownRun()->alert.id, 3);
}

// Runs without a GUI application, so no display is needed. The .moc include that follows supplies
// the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSendQueue)
#include "test_send_queue.moc"
