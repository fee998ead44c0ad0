// Status reports: each alert SMS asks for one, the modem passes them on, and
// they are matched to their numbers by reference and number, in the SMS
// window and in the history; over a simulated modem on a pseudo-terminal.
#include "alert_fixture.h"
#include "support/sql_rows.h"

#include "status_report_pdu.h"

using namespace AlertFixture;

namespace {

const QString kDelivered = QStringLiteral("ถึงผู้รับแล้ว หมายเลข ");
const QString kDeliveryFailed = QStringLiteral("ส่งแล้วแต่ไม่ถึงผู้รับ หมายเลข ");
// In position order: the number at position i is kNumbers[i - 1].
const QStringList kNumbers{"0811111111", "0822222222", "0191919191"};

// The modem offers reports in the way given; the check sets them up.
bool offerReports(Program& program, FakeModem::Reports reports)
{
    program.modem.behaviour.reports = reports;
    // Remembered before the check starts, because checkModem() returns before its result is in. A
    // changed checkedAt tells the new status from the one already there.
    const QDateTime before = program.sender().modemStatus().checkedAt;
    program.sender().checkModem();
    const bool checked = QTest::qWaitFor(
        [&] {
            // Both conditions are needed: a new time shows that the check gave a result, and Idle
            // that the sender has finished its work with the modem. After 10 seconds without both,
            // offerReports() returns false.
            const ModemStatus status = program.sender().modemStatus();
            return status.checkedAt != before && program.sender().activity() == SmsSender::Activity::Idle;
        },
        10000);
    // Done after the check, so the commands a test looks for later are not mixed with those of the
    // set-up.
    program.modem.clearLog();
    return checked;
}

// Each value comes back as text and the rows are in position order; a message in several parts has
// a row for each part.
QList<QStringList> deliveries(Program& program)
{
    return sqlRows(program.file.path(),
                   "SELECT position, number, reference, delivery FROM kestravo_delivery ORDER BY position");
}

// False while no run is shown, so it can be polled from before the alarm reaches the sender. One
// number that is not Delivered is enough to make it false.
bool allDelivered(Program& program)
{
    const std::optional<SmsSender::AlertRun> run = program.sender().shownRun();
    if (!run)
        return false;
    for (const SmsSender::NumberReport& n : run->numbers) {
        if (n.delivery() != SmsSender::Delivery::Delivered)
            return false;
    }
    return true;
}

} // namespace

class TestDelivery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reportsAreMatched_data();
    void reportsAreMatched();
    void failedDeliveryIsShown();
    void unknownReportChangesNothing();
    void modemWithoutReportsLeavesSent();
    void receiptWithoutOkIsASend();
    void multipartRetrySendsOnlyTheMissingPart();
    void earlyReportIsKept_data();
    void earlyReportIsKept();
};

// The rows vary how the report reaches the program, whether it must be acknowledged, which
// reference the modem gives and where it stores reports. The outcome checked is the same for all
// of them.
void TestDelivery::reportsAreMatched_data()
{
    QTest::addColumn<FakeModem::Reports>("reports");
    QTest::addColumn<bool>("acknowledgementNeeded");
    QTest::addColumn<int>("fixedReference");
    QTest::addColumn<QString>("reportStorage");
    QTest::newRow("passed on at once") << FakeModem::Reports::Direct << false << -1 << QString("SM");
    QTest::newRow("acknowledged") << FakeModem::Reports::Direct << true << -1 << QString("SM");
    QTest::newRow("stored in the modem") << FakeModem::Reports::Stored << false << -1 << QString("SM");
    // Announced as "+CDSI: \"SR\",n": read there, and the storage chosen again.
    QTest::newRow("stored apart from messages") << FakeModem::Reports::Stored << false << -1 << QString("SR");
    // The same reference to different numbers: told apart by the number.
    QTest::newRow("one reference, three numbers") << FakeModem::Reports::Direct << false << 7 << QString("SM");
}

void TestDelivery::reportsAreMatched()
{
    QFETCH(FakeModem::Reports, reports);
    QFETCH(bool, acknowledgementNeeded);
    QFETCH(int, fixedReference);
    QFETCH(QString, reportStorage);
    Program program({named("5")});
    // The behaviour is set before offerReports(), because the check made there is what sets up
    // reports with the modem.
    program.modem.behaviour.reportStorage = reportStorage;
    program.modem.behaviour.acknowledgementNeeded = acknowledgementNeeded;
    program.modem.behaviour.fixedReference = fixedReference;
    QVERIFY(offerReports(program, reports));
    QVERIFY(program.sender().modemStatus().reportsOffered);

    SmsWindow* form = alarmFor(program, 5);
    QVERIFY(form);
    // The request is read from the PDUs the modem received, so it is what was really sent and not
    // just what the sender believes.
    for (const FakeModem::ReceivedSms& sms : program.modem.messages())
        QVERIFY(sms.decoded.statusReportRequested);
    QTRY_VERIFY_WITH_TIMEOUT(allDelivered(program), 15000);
    // The sender can be ahead of the window, since its news comes from another thread. It is
    // handed over here, before the labels are read.
    program.showWhatTheAlarmThreadSaid();
    for (int i = 1; i <= 3; ++i) {
        QVERIFY2(report(form, i)->text().startsWith(kDelivered + kNumbers[i - 1]),
                 qPrintable(report(form, i)->text()));
        QCOMPARE(background(report(form, i)), kGreenBox);
    }
    QCOMPARE(status(form)->palette().color(QPalette::WindowText), kGreenText);
    // Polled, because the history is written on the database thread, some time after the sender
    // knows the result.
    QTRY_COMPARE(sqlRows(program.file.path(), "SELECT delivery FROM kestravo_delivery"),
                 (QList<QStringList>{{"delivered"}, {"delivered"}, {"delivered"}}));
    QCOMPARE(sqlRows(program.file.path(), "SELECT COUNT(*) FROM kestravo_delivery WHERE delivered_at IS NULL"),
             (QList<QStringList>{{"0"}}));
    // One AT+CNMA for each of the three reports: fewer would leave a report unacknowledged, more
    // would acknowledge something that never came.
    if (acknowledgementNeeded)
        QTRY_COMPARE(program.modem.commands().count("AT+CNMA"), 3);
    // A stored report keeps its place in the modem until it is deleted. The reports lie at 1, 2
    // and 3, so each index must be deleted and the storage must end empty.
    if (reports == FakeModem::Reports::Stored) {
        for (int index = 1; index <= 3; ++index)
            QTRY_VERIFY(program.modem.commands().contains(QStringLiteral("AT+CMGD=%1").arg(index)));
        QTRY_COMPARE(program.modem.storedCount(), 0);
    }
    if (reportStorage == "SR") {
        // Read where the modem said, and the messages' storage chosen again for the listing.
        QVERIFY(program.modem.commands().contains("AT+CPMS=\"SR\""));
        // Listing every 200 ms makes the next listing fall within the time the check below waits.
        program.sender().setListInterval(200);
        // Only the last choice of storage counts. Were it still "SR", the listing would look among
        // the reports and miss incoming messages.
        QTRY_COMPARE(program.modem.commands().filter("AT+CPMS=").last(), QStringLiteral("AT+CPMS=\"SM\""));
    }
}

void TestDelivery::failedDeliveryIsShown()
{
    Program program({named("5")});
    program.modem.behaviour.deliveryFails = true;
    QVERIFY(offerReports(program, FakeModem::Reports::Direct));
    SmsWindow* form = alarmFor(program, 5);
    QVERIFY(form);
    // Waits for the last of the three numbers; the total of 3 in the status line is polled
    // separately below.
    QTRY_VERIFY_WITH_TIMEOUT(report(form, 3)->text().startsWith(kDeliveryFailed), 15000);
    QCOMPARE(background(report(form, 3)), kOrangeBox);
    // The run ends orange, not green, and says how many.
    QTRY_COMPARE(status(form)->text(), kFinished + " (ไม่ถึงผู้รับ 3 หมายเลข)");
    QCOMPARE(status(form)->palette().color(QPalette::WindowText), QColor(224, 112, 0));
    // The history keeps the network's status code beside the verdict, so the reason for a failure
    // can still be read later.
    QTRY_COMPARE(sqlRows(program.file.path(), "SELECT delivery, status FROM kestravo_delivery WHERE position = 3"),
                 (QList<QStringList>{{"failed", QString::number(StatusReportPdu::kFailed)}}));
}

void TestDelivery::unknownReportChangesNothing()
{
    Program program({named("5")});
    // Set before the alarm, so no real report can turn a number to delivered while the false ones
    // are tried.
    program.modem.behaviour.deliveryDelayMs = 60000; // the real reports come too late for this test
    QVERIFY(offerReports(program, FakeModem::Reports::Direct));
    SmsWindow* form = alarmFor(program, 5);
    QVERIFY(form);
    QVERIFY(waitUntilIdle(program, 15000));
    // The delivery rows must exist before the false reports are sent. Otherwise a report might
    // match nothing simply because nothing was recorded yet.
    QTRY_COMPARE(deliveries(program).size(), 3);
    // A reference nobody was given, and a known reference for another number.
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto& [reference, number] : {std::pair{200, QStringLiteral("0811111111")},
                                            std::pair{1, QStringLiteral("0899999999")}}) {
        const QString pdu = StatusReportPdu::build(reference, number, StatusReportPdu::kDelivered, now, now);
        // The length in +CDS counts octets without the service centre's field, which takes the
        // first 8 octets here. A PDU of 68 hex digits is 34 octets and is announced as 26.
        program.modem.sendUnsolicited(QStringLiteral("\r\n+CDS: %1\r\n%2\r\n").arg(pdu.size() / 2 - 8).arg(pdu).toLatin1());
    }
    // Not hex at all: the reader has to drop the line and go on.
    program.modem.sendUnsolicited("\r\n+CDS: 20\r\nNOT A PDU\r\n");
    // The expected outcome is that nothing changes, which cannot be polled for. The reports get
    // 300 ms to do harm before the checks.
    QTest::qWait(300);
    program.showWhatTheAlarmThreadSaid();
    for (int i = 1; i <= 3; ++i)
        QVERIFY(report(form, i)->text().startsWith(kSent));
    // DISTINCT folds the rows together, so a single "pending" means that no row has changed.
    QCOMPARE(sqlRows(program.file.path(), "SELECT DISTINCT delivery FROM kestravo_delivery"),
             (QList<QStringList>{{"pending"}}));
}

void TestDelivery::modemWithoutReportsLeavesSent()
{
    Program program({named("5")});
    QVERIFY(offerReports(program, FakeModem::Reports::Off));
    QVERIFY(!program.sender().modemStatus().reportsOffered);
    // Missing reports are no reason to hold back alerts: the modem still counts as ready.
    QVERIFY(program.sender().modemStatus().isReady());
    SmsWindow* form = alarmFor(program, 5);
    QVERIFY(form);
    QVERIFY(waitUntilIdle(program, 15000));
    for (const FakeModem::ReceivedSms& sms : program.modem.messages())
        QVERIFY(!sms.decoded.statusReportRequested);
    QCOMPARE(report(form, 1)->text(), kSent + "0811111111");
    // No report was asked for, so no row may wait for one; such a row would stay pending for ever.
    QCOMPARE(deliveries(program).size(), 0);
    // The operator learns of it from one event. The count of 1 shows that sending three messages
    // does not repeat it.
    QTRY_COMPARE(sqlRows(program.file.path(), "SELECT COUNT(*) FROM kestravo_event WHERE kind = "
                                              "'modem gives no delivery reports'"),
                 (QList<QStringList>{{"1"}}));
}

void TestDelivery::receiptWithoutOkIsASend()
{
    // The network took each message; the OK after "+CMGS: n" is lost. Each
    // number is sent once, without waiting out the minute for the OK.
    Program program({named("5")});
    program.modem.behaviour.submitAnswer = FakeModem::SubmitAnswer::ReceiptWithoutOk;
    QElapsedTimer clock;
    clock.start();
    SmsWindow* form = alarmFor(program, 5);
    QVERIFY(form);
    QVERIFY(waitUntilIdle(program, 20000));
    // Waiting a minute for even one lost OK would break this limit. waitUntilIdle() has the longer
    // limit, so a slow run fails here with its time printed.
    QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    // Equal lists mean each number once and in order: a receipt without OK must not lead to a
    // second message.
    QCOMPARE(sentTo(program), kNumbers);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(report(form, i)->text(), kSent + kNumbers[i - 1]);
    // LIKE gives 1 when the text is found, so the row shows a "sent" verdict whose words still
    // tell that the OK was missing.
    QTRY_COMPARE(sqlRows(program.file.path(), "SELECT verdict, modem_words LIKE '%its OK did not%' "
                                              "FROM kestravo_sms_attempt WHERE position = 1"),
                 (QList<QStringList>{{"sent", "1"}}));
}

void TestDelivery::multipartRetrySendsOnlyTheMissingPart()
{
    // 200 characters in the 7-bit alphabet are two parts, 153 and 47. The two "--" leave only the
    // first number to send to.
    Program program({named("5", "0811111111", "--", "--", QString(200, QLatin1Char('x')))});
    program.sender().setRetryDelay(100);
    // The modem takes one message and refuses the next one, so the refusal falls on part 2 of the
    // first attempt.
    program.modem.behaviour.okBeforeFailures = 1;
    program.modem.behaviour.failures = 1;
    program.modem.behaviour.submitAnswer = FakeModem::SubmitAnswer::CmsError;
    SmsWindow* form = alarmFor(program, 5);
    QVERIFY(form);
    QVERIFY(waitUntilIdle(program, 20000));
    const QVector<FakeModem::ReceivedSms> messages = program.modem.messages();
    // Part 1, part 2 refused and part 2 again: the modem's list holds refused messages too.
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages[0].decoded.partNumber, 1);
    QCOMPARE(messages[1].decoded.partNumber, 2);
    QCOMPARE(messages[2].decoded.partNumber, 2);
    // The phone joins parts by their reference. A retry with a new one would leave part 1 and the
    // new part 2 as two incomplete messages.
    QCOMPARE(messages[2].decoded.reference, messages[0].decoded.reference);
    QCOMPARE(messages[2].pdu, messages[1].pdu);
    // The whole message is shown as sent on its second attempt, although part 1 went out on the
    // first.
    QCOMPARE(report(form, 1)->text(), kSent + "0811111111 ครั้งที่ 2");
}

void TestDelivery::earlyReportIsKept_data()
{
    // A 7-bit part holds 153 characters: 200 are 153 and 47, 400 are 153, 153 and 94. 60 fit in
    // one message.
    QTest::addColumn<int>("length"); // of the message: 200 is two parts, 400 three
    QTest::addColumn<FakeModem::SubmitAnswer>("answer");
    // A value of -1 also drops the message taken beforehand, so the very first message gets the
    // answer.
    QTest::addColumn<int>("failures"); // messages that get the answer, after the first
    QTest::addColumn<int>("deliveryDelayMs");
    QTest::addColumn<QList<QStringList>>("deliveries"); // attempt, part, delivery
    // Part 1 belongs to attempt 1 and part 2 to attempt 2, the one that got it through. The
    // delivery rows must keep that difference.
    QTest::newRow("part 2 refused once, part 1's report during the retry wait")
        << 200 << FakeModem::SubmitAnswer::CmsError << 1 << 50
        << QList<QStringList>{{"1", "1", "delivered"}, {"2", "2", "delivered"}};
    QTest::newRow("three parts, part 1's report before part 3 is taken")
        << 400 << FakeModem::SubmitAnswer::Ok << 0 << 20
        << QList<QStringList>{{"1", "1", "delivered"}, {"1", "2", "delivered"}, {"1", "3", "delivered"}};
    QTest::newRow("the receipt without its OK")
        << 60 << FakeModem::SubmitAnswer::ReceiptWithoutOk << -1 << 50
        << QList<QStringList>{{"1", "1", "delivered"}};
    QTest::newRow("the report in the same read as the receipt")
        << 60 << FakeModem::SubmitAnswer::Ok << 0 << 0 << QList<QStringList>{{"1", "1", "delivered"}};
}

void TestDelivery::earlyReportIsKept()
{
    // A report that comes before its attempt is recorded is applied to that
    // attempt's part, and the number's message as a whole is delivered.
    QFETCH(int, length);
    QFETCH(FakeModem::SubmitAnswer, answer);
    QFETCH(int, failures);
    QFETCH(int, deliveryDelayMs);
    QFETCH(QList<QStringList>, deliveries);
    Program program({named("5", "0811111111", "--", "--", QString(length, QLatin1Char('x')))});
    QVERIFY(offerReports(program, FakeModem::Reports::Direct));
    // Long against the 50 ms after which part 1's report comes, so that report arrives inside the
    // retry wait, before the whole message is sent.
    program.sender().setRetryDelay(1500);
    // Each message takes 200 ms to be accepted. With a report after 20 ms, part 1's report is in
    // while the later parts are still being sent.
    program.modem.behaviour.submitDelayMs = 200;
    program.modem.behaviour.deliveryDelayMs = deliveryDelayMs;
    program.modem.behaviour.okBeforeFailures = failures >= 0 ? 1 : 0;
    program.modem.behaviour.failures = failures;
    program.modem.behaviour.submitAnswer = answer;
    QVERIFY(alarmFor(program, 5));
    // shownRun() is tested first in the same expression, because it is empty until the alarm
    // reaches the sender.
    QTRY_VERIFY_WITH_TIMEOUT(program.sender().shownRun() &&
                                 program.sender().shownRun()->numbers[0].delivery() == Delivery::Delivered,
                             15000);
    QTRY_COMPARE(sqlRows(program.file.path(), "SELECT attempt, part, delivery FROM kestravo_delivery "
                                              "ORDER BY attempt, part"),
                 deliveries);
    // The read is given to withHistory() with a limit of 5 seconds; its result is tested before it
    // is used, since it can come back empty.
    const auto page = program.database.withHistory(5000, [](HistoryStore& history) {
        return history.alarmPage({}, 0, 10);
    });
    QVERIFY(page && page->rows.size() == 1);
    // The column is found by name, so a changed column order does not break this. The alarm list
    // gives one outcome for the number, however many parts and attempts lie behind it.
    QCOMPARE(page->rows.first().at(HistoryStore::alarmColumns().indexOf("outcome1")).toString(),
             HistoryStore::kDelivered);
}

QTEST_MAIN(TestDelivery)
#include "test_delivery.moc"
