// Messages that phones send the station, through the simulated modem: a
// reply from somebody alerted acknowledges the alarm, a duty number asks how
// the station is, and nobody else changes anything.
#include "alert_fixture.h"
#include "alarm/alert_desk.h"
#include "alarm/phone_replies.h"
#include "sms/sms_window.h"
#include "history/history_store.h"
#include "support/sql_rows.h"

#include <QElapsedTimer>
#include <memory>

using namespace AlertFixture;

namespace {

// The modem stores each message and announces it, as the check sets it up.
void listenForMessages(Program& program)
{
    program.modem.behaviour.reports = FakeModem::Reports::Direct;
    program.sender().checkModem();
}

QStringList rooms(const QList<Alarm>& alarms)
{
    QStringList list;
    for (const Alarm& alarm : alarms)
        list.append(alarm.alert.reportedRoom);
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
    void replyIsHandledOnce_data(); // the police's one reply with two alarms open
    void replyIsHandledOnce();
    void lateReplyAcknowledgesTheAlarmItAnswers();
    void replyIsReadWhileManyAlertsWait();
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
    QTest::addColumn<int>("listingMsPerMessage");
    QTest::newRow("announcement lost") << false << 0;
    QTest::newRow("storage full") << true << 0;
    // A full storage that the line carries for longer than a command's limit.
    QTest::newRow("storage full, slow line") << true << 400;
}

void TestPhoneReplies::listingFindsWhatWasNotAnnounced()
{
    QFETCH(bool, storageFull);
    QFETCH(int, listingMsPerMessage);
    Program program({named("5")});
    program.modem.behaviour.listingMsPerMessage = listingMsPerMessage;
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
    QTRY_VERIFY_WITH_TIMEOUT(program.station->desk.unacknowledged().isEmpty(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(program.modem.storedCount(), 0, 10000);
    QCOMPARE(program.modem.heldByNetwork(), 0);
    QCOMPARE(program.modem.bytesWhileBusy(), 0); // no command went before the listing's end
}

void TestPhoneReplies::replyIsHandledOnce_data()
{
    QTest::addColumn<bool>("deleteRefused");
    QTest::addColumn<bool>("restart");
    QTest::newRow("delete refused, listed again and again") << true << false;
    QTest::newRow("delete refused, then a restart") << true << true;
    QTest::newRow("deleted, then a restart") << false << true;
}

// Rooms 3108 and 3109 both list the police station's number. Its one "รับ"
// acknowledges the latest of them, once, however often the modem hands the
// message on and whether or not the station starts again.
void TestPhoneReplies::replyIsHandledOnce()
{
    QFETCH(bool, deleteRefused);
    QFETCH(bool, restart);
    auto program = std::make_unique<Program>(
        QVector<MemberRecord>{named("3108", "0811111111", "0822222222"), named("3109", "0833333333", "0844444444")});
    QVERIFY(setDutyNumbers(*program, {{"escalate_minutes", "30"}}));
    listenForMessages(*program);
    program->sender().setListInterval(300);
    program->alarm.sendReport(3108);
    QTRY_COMPARE(program->station->desk.unacknowledged().size(), 1);
    program->alarm.sendReport(3109);
    QTRY_COMPARE(program->station->desk.unacknowledged().size(), 2);
    QVERIFY(waitUntilIdle(*program, 20000));
    program->modem.behaviour.deleteRefused = deleteRefused;

    program->modem.receiveSms("0191919191", QStringLiteral("รับ"));
    QTRY_COMPARE_WITH_TIMEOUT(rooms(program->station->desk.unacknowledged()), QStringList{"3108"}, 10000);
    // Listed again, twice at least, after the delete.
    const auto listings = [&] { return program->modem.commands().count("AT+CMGL=4"); };
    QTRY_VERIFY_WITH_TIMEOUT(program->modem.commands().contains(QString("AT+CMGD=1")), 5000);
    const int listedBefore = listings();
    QTRY_VERIFY_WITH_TIMEOUT(listings() >= listedBefore + 2, 10000);
    QCOMPARE(program->modem.storedCount(), deleteRefused ? 1 : 0);

    std::unique_ptr<Program> again;
    if (restart) {
        const Program::At at{program->file.path(), {}, program->alarm.devicePath(), program->modem.devicePath()};
        program->windows.reset();
        program->station.reset();
        again = std::make_unique<Program>(at);
        again->sender().setListInterval(300);
        QTRY_COMPARE(rooms(again->station->desk.unacknowledged()), QStringList{"3108"});
        const int listedAgain = listings();
        QTRY_VERIFY_WITH_TIMEOUT(listings() >= listedAgain + 2, 10000);
    }
    Program& now = again ? *again : *program;
    QCOMPARE(rooms(now.station->desk.unacknowledged()), QStringList{"3108"});
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(program->file.path(), "SELECT originator, outcome FROM kestravo_received"),
                              (QList<QStringList>{{"0191919191", HistoryStore::kAcknowledgedByReply}}), 10000);
    QTRY_COMPARE(sqlRows(program->file.path(), "SELECT reported_room FROM kestravo_alarm WHERE acknowledged_at IS NOT NULL"),
                 (QList<QStringList>{{"3109"}}));
}

// A reply that left the phone before an alarm's SMS reached it answers an
// earlier alarm, not that one.
void TestPhoneReplies::lateReplyAcknowledgesTheAlarmItAnswers()
{
    Program program({named("3108", "0811111111", "0822222222"), named("3109", "0833333333", "0844444444")});
    QVERIFY(setDutyNumbers(program, {{"escalate_minutes", "30"}}));
    listenForMessages(program);
    program.alarm.sendReport(3108);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 1);
    QVERIFY(waitUntilIdle(program, 20000));
    const QDateTime repliedAt = QDateTime::currentDateTime();
    // The centre's stamp counts whole seconds: 3109's SMS go in a later one.
    QTRY_VERIFY(QDateTime::currentSecsSinceEpoch() > repliedAt.toSecsSinceEpoch());
    program.alarm.sendReport(3109);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 2);
    QVERIFY(waitUntilIdle(program, 20000));

    DeliverPduBuilder::Options sentBefore;
    sentBefore.centreTime = repliedAt;
    program.modem.receiveSms("0191919191", QStringLiteral("รับ"), sentBefore);
    QTRY_COMPARE_WITH_TIMEOUT(rooms(program.station->desk.unacknowledged()), QStringList{"3109"}, 10000);

    // A reply from before any SMS reached its number acknowledges nothing.
    DeliverPduBuilder::Options tooEarly;
    tooEarly.centreTime = repliedAt.addSecs(-3600);
    program.modem.receiveSms("0833333333", QStringLiteral("รับ"), tooEarly);
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(program.file.path(), "SELECT originator, outcome FROM kestravo_received "
                                                           "ORDER BY received_at_utc"),
                              (QList<QStringList>{{"0191919191", HistoryStore::kAcknowledgedByReply},
                                                  {"0833333333", HistoryStore::kReplyIgnored}}),
                              10000);
    QCOMPARE(rooms(program.station->desk.unacknowledged()), QStringList{"3109"});
}

// Sixteen rooms at once: an occupant's reply does not wait behind the
// others' SMS, and acknowledges before that room could escalate.
void TestPhoneReplies::replyIsReadWhileManyAlertsWait()
{
    QVector<MemberRecord> members;
    QByteArray reports;
    for (int room = 1; room <= 16; ++room) {
        members.append(named(QString::number(room), QStringLiteral("081000%1").arg(room, 4, 10, QLatin1Char('0')),
                             QStringLiteral("082000%1").arg(room, 4, 10, QLatin1Char('0'))));
        reports += FakeAlarmDevice::reportFor(room);
    }
    Program program(members);
    QVERIFY(setDutyNumbers(program, {{"escalate_minutes", "1"}}));
    program.station->desk.setEscalationMinute(15000);
    listenForMessages(program);
    program.alarm.send(reports);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 16);
    QTRY_VERIFY_WITH_TIMEOUT(textsTo(program, "0810000001").size() == 1, 10000);
    // The next SMS goes only once the modem has answered for this one: the
    // reply then comes after its sending, and the centre's whole seconds
    // cannot put it before.
    const int sentSoFar = program.modem.messages().size();
    QTRY_VERIFY_WITH_TIMEOUT(program.modem.messages().size() > sentSoFar, 10000);
    const qint64 answeredBy = QDateTime::currentSecsSinceEpoch();
    QTRY_VERIFY(QDateTime::currentSecsSinceEpoch() > answeredBy);

    program.modem.receiveSms("0810000001", "ok");
    QElapsedTimer sinceReply;
    sinceReply.start();
    QTRY_COMPARE_WITH_TIMEOUT(program.station->desk.unacknowledged().size(), 15, 10000);
    QVERIFY(!rooms(program.station->desk.unacknowledged()).contains("1"));
    QVERIFY2(sinceReply.elapsed() < 10000, qPrintable(QString::number(sinceReply.elapsed())));
    QVERIFY(program.sender().isBusy()); // read while the other rooms' SMS still wait
}

QTEST_MAIN(TestPhoneReplies)
#include "test_phone_replies.moc"
