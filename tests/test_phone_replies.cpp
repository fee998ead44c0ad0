// Messages that phones send the station, through the simulated modem: a
// reply from somebody alerted acknowledges the alarm, a duty number asks how
// the station is, and nobody else changes anything.
#include "alert_fixture.h"
#include "alarm/alert_desk.h"
#include "alarm/phone_replies.h"
#include "sms/sms_window.h"
#include "history/history_store.h"
#include "support/sql_rows.h"

using namespace AlertFixture;

namespace {

// The modem stores each message and announces it, as the check sets it up.
void listenForMessages(Program& program)
{
    program.modem.behaviour.reports = FakeModem::Reports::Direct;
    program.sender().checkModem();
}

QStringList rooms(const QList<Alert>& alarms)
{
    QStringList list;
    for (const Alert& alarm : alarms)
        list.append(alarm.reportedRoom);
    return list;
}

QStringList textsTo(const Program& program, const QString& number)
{
    QStringList texts;
    for (const FakeModem::ReceivedSms& sms : program.modem.messages()) {
        if (sms.decoded.number == number)
            texts.append(sms.decoded.text);
    }
    return texts;
}

} // namespace

class TestPhoneReplies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reply_data();
    void reply();
    void dutyNumberAsksForStatusOnceAMinute(); // and acknowledges everything
    void escalatedAlarmTellsTheOtherDutyNumbers();
    void listingFindsWhatWasNotAnnounced_data();
    void listingFindsWhatWasNotAnnounced();
};

void TestPhoneReplies::reply_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("leftWaiting"); // rooms 5 and 7 wait, 7 the latest
    QTest::addColumn<QString>("outcome");
    QTest::newRow("the occupant's รับ: the latest alarm") << "0811111111" << QStringLiteral("รับ") << QStringList{"5"}
                                                         << HistoryStore::kAcknowledgedByReply;
    QTest::newRow("the police, international form") << "+66191919191" << " OK " << QStringList{"5"}
                                                    << HistoryStore::kAcknowledgedByReply;
    QTest::newRow("a room named") << "0822222222" << QStringLiteral("รับทราบ 5") << QStringList{"7"}
                                  << HistoryStore::kAcknowledgedByReply;
    QTest::newRow("a room with no alarm") << "0822222222" << QStringLiteral("รับ 9")
                                                       << QStringList{"5", "7"} << HistoryStore::kReplyIgnored;
    QTest::newRow("a stranger") << "0855555555" << QStringLiteral("รับ") << QStringList{"5", "7"}
                                << HistoryStore::kReplyIgnored;
    QTest::newRow("no word that acknowledges") << "0811111111" << QStringLiteral("ใครครับ") << QStringList{"5", "7"}
                                               << HistoryStore::kReplyIgnored;
}

void TestPhoneReplies::reply()
{
    QFETCH(QString, from);
    QFETCH(QString, text);
    QFETCH(QStringList, leftWaiting);
    QFETCH(QString, outcome);
    Program program({named("5"), named("7")});
    QVERIFY(setDutyNumbers(program, {{"escalate_minutes", "30"}})); // no escalation during the test
    listenForMessages(program);
    MainWindow* window = program.startMainWindow();
    program.alarm.sendReport(5);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 1);
    program.alarm.sendReport(7);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 2);
    QVERIFY(waitUntilIdle(program, 20000));

    program.modem.receiveSms(from, text);
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(program.file.path(), "SELECT originator, text, outcome FROM kestravo_received"),
                              (QList<QStringList>{{from, text, outcome}}), 10000);
    QCOMPARE(rooms(program.station->desk.unacknowledged()), leftWaiting);
    // Whoever sent it, the SMS window shows it.
    QVERIFY(program.windows->loadedSmsWindow());
    QTRY_VERIFY(Program::child<QLabel>(program.windows->loadedSmsWindow(), "Label_received")->text().contains(from));
    QTRY_COMPARE(program.modem.storedCount(), 0); // read and deleted
    QVERIFY(waitUntilIdle(program, 20000));
    QCOMPARE(program.modem.messages().size(), 6); // nobody gets an answer
    if (outcome != HistoryStore::kAcknowledgedByReply)
        return;
    QTRY_COMPARE(sqlRows(program.file.path(), "SELECT COUNT(*) FROM kestravo_alarm WHERE acknowledged_at IS NOT NULL"),
                 (QList<QStringList>{{"1"}}));
    const QString key = sqlRows(program.file.path(), "SELECT alarm_key FROM kestravo_alarm "
                                                     "WHERE acknowledged_at IS NOT NULL").value(0).value(0);
    HistoryStore reader; // as --history reads it
    QVERIFY(reader.openForReading(program.file.path(), false));
    QCOMPARE(reader.acknowledgedBy(key), from);
    program.showWhatTheAlarmThreadSaid();
    const QString shown = Program::child<QLabel>(window, "Label_alarm_list")->text();
    QVERIFY2(shown.contains(QStringLiteral("รับทราบโดย ") + from), qPrintable(shown));
}

void TestPhoneReplies::dutyNumberAsksForStatusOnceAMinute()
{
    Program program({named("5")});
    QVERIFY(setDutyNumbers(program, {{"escalate_minutes", "30"}}));
    listenForMessages(program);
    program.alarm.sendReport(5);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 1);
    QVERIFY(waitUntilIdle(program, 20000));
    program.modem.clearLog();

    program.modem.receiveSms("0899990001", QStringLiteral("สถานะ"));
    QTRY_VERIFY_WITH_TIMEOUT(!textsTo(program, "0899990001").isEmpty(), 10000);
    QVERIFY(waitUntilIdle(program, 20000));
    const QString answer = textsTo(program, "0899990001").join(QString());
    QVERIFY2(answer.contains(QSysInfo::machineHostName()) && answer.contains(QStringLiteral("สัญญาณเตือนค้าง 1 ห้อง")) &&
                 answer.contains(QStringLiteral("\n5 ")),
             qPrintable(answer));
    program.modem.receiveSms("0899990001", "status");
    program.modem.receiveSms("0811111111", QStringLiteral("สถานะ")); // not a duty number
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(program.file.path(), "SELECT originator, outcome FROM kestravo_received"),
                              (QList<QStringList>{{"0899990001", HistoryStore::kStatusAnswered},
                                                  {"0899990001", HistoryStore::kStatusNotAnswered},
                                                  {"0811111111", HistoryStore::kReplyIgnored}}),
                              10000);
    QVERIFY(waitUntilIdle(program, 20000));
    QCOMPARE(textsTo(program, "0899990001").join(QString()), answer); // one answer, in its parts
    QCOMPARE(textsTo(program, "0811111111"), QStringList());
    QCOMPARE(program.station->desk.unacknowledged().size(), 1);

    // A duty number acknowledges every alarm at once.
    program.modem.receiveSms("0899990002", QStringLiteral("รับทั้งหมด"));
    QTRY_VERIFY_WITH_TIMEOUT(program.station->desk.unacknowledged().isEmpty(), 10000);
}

void TestPhoneReplies::escalatedAlarmTellsTheOtherDutyNumbers()
{
    Program program({named("5")});
    QVERIFY(setDutyNumbers(program, {{"escalate_minutes", "1"}}));
    program.station->desk.setEscalationMinute(300);
    listenForMessages(program);
    program.alarm.sendReport(5);
    QTRY_VERIFY_WITH_TIMEOUT(!program.station->desk.unacknowledged().isEmpty() &&
                                 program.station->desk.unacknowledged().first().escalatedAt.isValid(),
                             5000);
    QVERIFY(waitUntilIdle(program, 30000));
    program.modem.clearLog();

    program.modem.receiveSms("+66899990001", "ok");
    QTRY_VERIFY_WITH_TIMEOUT(program.station->desk.unacknowledged().isEmpty(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(textsTo(program, "0899990002").size(), 1, 20000);
    QVERIFY(waitUntilIdle(program, 20000));
    QVERIFY2(textsTo(program, "0899990002").first().startsWith(QStringLiteral("ห้อง 5 รับทราบแล้วโดย +66899990001 เวลา ")),
             qPrintable(textsTo(program, "0899990002").first()));
    QCOMPARE(program.modem.messages().size(), 1); // not to the one who acknowledged
}

void TestPhoneReplies::listingFindsWhatWasNotAnnounced_data()
{
    QTest::addColumn<bool>("storageFull");
    QTest::newRow("announcement lost") << false;
    QTest::newRow("storage full") << true;
}

void TestPhoneReplies::listingFindsWhatWasNotAnnounced()
{
    QFETCH(bool, storageFull);
    Program program({named("5")});
    QVERIFY(setDutyNumbers(program, {{"escalate_minutes", "30"}}));
    listenForMessages(program);
    program.sender().setListInterval(500);
    program.alarm.sendReport(5);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 1);
    QVERIFY(waitUntilIdle(program, 20000));
    if (storageFull)
        program.modem.fillStorage();
    else
        program.modem.behaviour.announceMessages = false;

    program.modem.receiveSms("0811111111", QStringLiteral("รับ"));
    QCOMPARE(program.modem.heldByNetwork(), storageFull ? 1 : 0);
    QTRY_VERIFY_WITH_TIMEOUT(program.station->desk.unacknowledged().isEmpty(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(program.modem.storedCount(), 0, 10000);
    QCOMPARE(program.modem.heldByNetwork(), 0);
}

QTEST_MAIN(TestPhoneReplies)
#include "test_phone_replies.moc"
