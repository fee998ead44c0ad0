// Messages that phones send the station, through the simulated modem: a
// reply from somebody alerted acknowledges the alarm, a duty number asks how
// the station is, and nobody else changes anything.
#include "alert_fixture.h"
#include "alarm/alert_desk.h"
#include "alarm/phone_replies.h"
#include "monitor/history_window.h"
#include "sms/sms_window.h"
#include "alarm/reply_tries.h"
#include "history/history_store.h"
#include "pdu/number_key.h"
#include "settings/duty_code.h"
#include "support/sql_rows.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableView>
#include <memory>

using namespace AlertFixture;

namespace {

// The modem stores each message and announces it, as the check sets it up.
void listenForMessages(Program& program)
{
    // Set before the check is asked for, because the check is what sets up how messages are
    // delivered, and the one at start ran without this behaviour.
    program.modem.behaviour.reports = FakeModem::Reports::Direct;
    program.sender().checkModem();
}


// Numbers are compared as plain text, so the form with +66 does not match the one with a leading
// 0. A long message gives one entry for each of its parts, in the order sent.
QStringList textsTo(const Program& program, const QString& number)
{
    QStringList texts;
    for (const FakeModem::ReceivedSms& sms : program.modem.messages()) {
        if (sms.decoded.number == number)
            texts.append(sms.decoded.text);
    }
    return texts;
}

// The room's alarm, its SMS gone, the modem announcing messages, and no
// escalation during the test.
bool alarmWhoseSmsWent(Program& program, int room)
{
    if (!setDutyNumbers(program, {{"escalate_minutes", "30"}}))
        return false;
    listenForMessages(program);
    program.alarm.sendReport(room);
    return QTest::qWaitFor([&] { return !program.station->desk.unacknowledged().isEmpty(); }, 5000) &&
           waitUntilIdle(program, 20000);
}

// Two rooms of one building: both list the police station's number.
QVector<MemberRecord> twoRoomsOfOneBuilding()
{
    return {named("3108", "0811111111", "0822222222"), named("3109", "0833333333", "0844444444")};
}

// The reply code of each waiting alarm, by room.
QMap<QString, QString> codesOf(Program& program)
{
    QMap<QString, QString> codes;
    for (const Alarm& alarm : program.station->desk.unacknowledged()) {
        if (!alarm.alert.replyCode.isEmpty())
            codes.insert(alarm.alert.reportedRoom, alarm.alert.replyCode);
    }
    return codes;
}

// A code that is no waiting alarm's, nor a room's.
QString freeCode(const QMap<QString, QString>& codes)
{
    for (int n = 1000;; ++n) {
        const QString code = QString::number(n);
        if (!codes.values().contains(code) && code != "3108" && code != "3109")
            return code;
    }
}

} // namespace

class TestPhoneReplies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reply_data(); // two alarms that share the police number
    void reply();
    void guessesLockTheNumberOut();
    void dutyCodeAcknowledgesEverything_data();
    void dutyCodeAcknowledgesEverything();
    void codeSurvivesARestart();
    void detailShowsHowEachAlarmWasAcknowledged();
    void dutyNumberAsksForStatusOnceAMinute(); // and acknowledges everything
    void escalatedAlarmTellsTheOtherDutyNumbers();
    void listingFindsWhatWasNotAnnounced_data();
    void listingFindsWhatWasNotAnnounced();
    void lateReadAnswerDeletesNothingUnread();
    void replyIsHandledOnce_data(); // the police's one reply with two alarms open
    void replyIsHandledOnce();
    void lateReplyAcknowledgesTheAlarmItAnswers();
    void replyIsReadWhileManyAlertsWait();
};

// Rooms 3108 and 3109 wait, 3109 the latest; both list the police number,
// as the rooms of one building do. {A} and {B} stand for their codes, {X}
// for a code that is no alarm's.
void TestPhoneReplies::reply_data()
{
    QTest::addColumn<QString>("mode"); // reply_code
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("leftWaiting");
    QTest::addColumn<QString>("outcome");
    const QString ack = HistoryStore::kAcknowledgedByReply;
    const QString wrong = HistoryStore::kWrongCode;
    QTest::newRow("the right code from the right number") << "required" << "0811111111" << QStringLiteral("รับ {A}")
                                                          << QStringList{"3109"} << ack;
    QTest::newRow("the code alone, from the police: its alarm, not the latest")
        << "required" << "+66191919191" << "{A}" << QStringList{"3109"} << ack;
    QTest::newRow("the police, the latest alarm's code") << "required" << "0191919191" << " OK {B} "
                                                         << QStringList{"3108"} << ack;
    QTest::newRow("the right code from a number that alarm did not alert")
        << "required" << "0833333333" << "{A}" << QStringList{"3108", "3109"} << wrong;
    QTest::newRow("the code of another alarm") << "required" << "0811111111" << QStringLiteral("รับ {B}")
                                               << QStringList{"3108", "3109"} << wrong;
    QTest::newRow("a code that is no alarm's") << "required" << "0811111111" << QStringLiteral("รับ {X}")
                                               << QStringList{"3108", "3109"} << wrong;
    QTest::newRow("a stranger with the right code") << "required" << "0855555555" << "{A}"
                                                    << QStringList{"3108", "3109"} << wrong;
    QTest::newRow("no code, required") << "required" << "0811111111" << QStringLiteral("รับ")
                                       << QStringList{"3108", "3109"} << HistoryStore::kNoCode;
    QTest::newRow("a room, required") << "required" << "0811111111" << QStringLiteral("รับ 3108")
                                      << QStringList{"3108", "3109"} << HistoryStore::kNoCode;
    QTest::newRow("no code, number: the latest alarm") << "number" << "0191919191" << QStringLiteral("รับ")
                                                       << QStringList{"3108"} << ack;
    QTest::newRow("a room, number") << "number" << "0822222222" << QStringLiteral("รับทราบ 3108")
                                    << QStringList{"3109"} << ack;
    QTest::newRow("a room with no alarm, number") << "number" << "0822222222" << QStringLiteral("รับ 9")
                                                  << QStringList{"3108", "3109"} << HistoryStore::kReplyIgnored;
    QTest::newRow("a code, number") << "number" << "0191919191" << "{A}" << QStringList{"3109"} << ack;
    QTest::newRow("a stranger, number") << "number" << "0855555555" << QStringLiteral("รับ")
                                        << QStringList{"3108", "3109"} << HistoryStore::kReplyIgnored;
    QTest::newRow("the right code, replies off") << "off" << "0811111111" << "{A}" << QStringList{"3108", "3109"}
                                                 << HistoryStore::kReplyIgnored;
    QTest::newRow("no word that acknowledges") << "required" << "0811111111" << QStringLiteral("ใครครับ")
                                               << QStringList{"3108", "3109"} << HistoryStore::kReplyIgnored;
}

void TestPhoneReplies::reply()
{
    QFETCH(QString, mode);
    QFETCH(QString, from);
    QFETCH(QString, text);
    QFETCH(QStringList, leftWaiting);
    QFETCH(QString, outcome);
    Program program(twoRoomsOfOneBuilding());
    QVERIFY(setDutyNumbers(program, {{"escalate_minutes", "30"}, {"reply_code", mode}})); // no escalation during the test
    listenForMessages(program);
    MainWindow* window = program.startMainWindow();
    program.alarm.sendReport(3108);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 1);
    program.alarm.sendReport(3109);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 2);
    QVERIFY(waitUntilIdle(program, 20000));
    const QMap<QString, QString> codes = codesOf(program);
    QCOMPARE(codes.size(), mode == "off" ? 0 : 2);
    QCOMPARE(program.modem.messages().size(), 6);
    for (int i = 0; i < 6; ++i) // each SMS holds its own alarm's code: 3108's three go first
        QCOMPARE(replyCodeIn(program.modem.messages().at(i).decoded.text), codes.value(i < 3 ? "3108" : "3109"));
    QString sent = text;
    sent.replace("{A}", codes.value("3108", "1111")).replace("{B}", codes.value("3109", "2222"));
    sent.replace("{X}", freeCode(codes));
    program.modem.clearLog();

    program.modem.receiveSms(from, sent);
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(program.file.path(), "SELECT DISTINCT originator, text, outcome FROM kestravo_received"),
                              (QList<QStringList>{{from, sent, outcome}}), 10000);
    QCOMPARE(rooms(program.station->desk.unacknowledged()), leftWaiting);
    // Whoever sent it, the SMS window shows it.
    QVERIFY(program.windows->loadedSmsWindow());
    QTRY_VERIFY(Program::child<QLabel>(program.windows->loadedSmsWindow(), "Label_received")->text().contains(from));
    QTRY_COMPARE(program.modem.storedCount(), 0); // read and deleted
    QVERIFY(waitUntilIdle(program, 20000));
    if (outcome != HistoryStore::kAcknowledgedByReply) {
        QCOMPARE(program.modem.messages().size(), 0); // nobody gets an answer
        return;
    }
    // The number that acknowledged hears of it, and nobody else: its real
    // owner learns of a forged reply.
    const QString room = leftWaiting.contains("3108") ? "3109" : "3108";
    QCOMPARE(sentTo(program), QStringList{"0" + numberKey(from)});
    const QString confirmation = program.modem.messages().first().decoded.text;
    QVERIFY2(QRegularExpression(QStringLiteral("^รับทราบห้อง %1 แล้ว เวลา \\d\\d:\\d\\d หากไม่ได้ตอบเอง แจ้งสถานี %2$")
                                    .arg(room, QRegularExpression::escape(program.station->name)))
                 .match(confirmation).hasMatch(),
             qPrintable(confirmation));
    const QString key = sqlRows(program.file.path(), "SELECT alarm_key FROM kestravo_alarm "
                                                     "WHERE acknowledged_at IS NOT NULL").value(0).value(0);
    QCOMPARE(sqlRows(program.file.path(), "SELECT reported_room FROM kestravo_alarm WHERE acknowledged_at IS NOT NULL"),
             (QList<QStringList>{{room}}));
    HistoryStore reader; // as --history reads it
    QVERIFY(reader.openForReading(program.file.path(), false));
    QCOMPARE(reader.acknowledgedBy(key), from);
    program.showWhatTheAlarmThreadSaid();
    const QString shown = Program::child<QLabel>(window, "Label_alarm_list")->text();
    QVERIFY2(shown.contains(QStringLiteral("รับทราบโดย ") + from), qPrintable(shown));
}

// Three wrong codes in a quarter of an hour lock the number out for the
// next quarter: then even the right code does nothing. The duty numbers
// hear of it once, and every try is in the history.
void TestPhoneReplies::guessesLockTheNumberOut()
{
    Program program(twoRoomsOfOneBuilding());
    QVERIFY(alarmWhoseSmsWent(program, 3108));
    const QString code = codesOf(program).value("3108");
    program.modem.clearLog();
    const auto outcomes = [&] {
        QStringList list;
        for (const QStringList& row : sqlRows(program.file.path(), "SELECT outcome FROM kestravo_received "
                                                                   "WHERE originator = '0811111111' ORDER BY rowid"))
            list.append(row.value(0));
        return list;
    };
    for (const char* wrong : {"1001", "1002", "1003"}) // each a message of its own
        program.modem.receiveSms("0811111111", QStringLiteral("รับ ") + (wrong == code ? "1004" : wrong));
    program.modem.receiveSms("0811111111", QStringLiteral("รับ ") + code);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes(), (QStringList{HistoryStore::kWrongCode, HistoryStore::kWrongCode,
                                                       HistoryStore::kWrongCode, HistoryStore::kLockedOut}),
                              15000);
    QCOMPARE(rooms(program.station->desk.unacknowledged()), QStringList{"3108"});
    QVERIFY(waitUntilIdle(program, 20000));
    QCOMPARE(sentTo(program), (QStringList{"0899990001", "0899990002"}));
    QCOMPARE(textsTo(program, "0899990001"), QStringList{QStringLiteral("มีการตอบรหัสผิดจาก 0811111111 3 ครั้ง")});
    // Each try names the alarm the number was alerted for, for its detail.
    QCOMPARE(sqlRows(program.file.path(), "SELECT DISTINCT alarm_key FROM kestravo_received WHERE outcome = 'wrong code'"),
             (QList<QStringList>{{program.station->desk.unacknowledged().value(0).key()}}));

    program.station->replies.moveClockForTest(ReplyTries::kLockSecs + 1);
    program.modem.receiveSms("0811111111", QStringLiteral("รับ ") + code);
    QTRY_VERIFY_WITH_TIMEOUT(program.station->desk.unacknowledged().isEmpty(), 10000);
    QTRY_COMPARE(outcomes().size(), 5);
    QCOMPARE(outcomes().last(), HistoryStore::kAcknowledgedByReply);
}

// 3108 by a reply with its code, after a wrong one; 3109 at the stop button.
void TestPhoneReplies::detailShowsHowEachAlarmWasAcknowledged()
{
    Program program(twoRoomsOfOneBuilding());
    QVERIFY(setDutyNumbers(program, {{"escalate_minutes", "30"}}));
    listenForMessages(program);
    MainWindow* window = program.startMainWindow();
    program.alarm.sendReport(3108);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 1);
    QVERIFY(waitUntilIdle(program, 20000));
    const QString code = codesOf(program).value("3108");
    program.modem.receiveSms("0811111111", QStringLiteral("รับ ") + freeCode(codesOf(program)));
    program.modem.receiveSms("0811111111", QStringLiteral("รับ ") + code);
    QTRY_VERIFY_WITH_TIMEOUT(program.station->desk.unacknowledged().isEmpty(), 10000);
    program.alarm.sendReport(3109);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 1);
    program.showWhatTheAlarmThreadSaid();
    QTest::mouseClick(Program::child<QPushButton>(window, "Command_Stop"), Qt::LeftButton);
    QTRY_COMPARE(sqlRows(program.file.path(), "SELECT COUNT(*) FROM kestravo_alarm WHERE acknowledged_at IS NOT NULL"),
                 (QList<QStringList>{{"2"}}));
    QTRY_COMPARE(program.station->history.pendingCount(), 0);

    HistoryWindow history(program.station->history);
    const auto detail = [&](int row) {
        history.showAttempts(row); // newest first
        QDialog* shown = history.shownDetail();
        shown->hide();
        return shown;
    };
    QDialog* stopped = detail(0);
    QCOMPARE(Program::child<QLabel>(stopped, "Label_acknowledged")->text(),
             QStringLiteral("รับทราบที่โต๊ะ ") + MainWindow::ownScreen());
    QVERIFY(!stopped->findChild<QTableView*>(QStringLiteral("Grid_replies")));
    QDialog* replied = detail(1);
    QCOMPARE(Program::child<QLabel>(replied, "Label_acknowledged")->text(),
             QStringLiteral("รับทราบโดย SMS ตอบกลับพร้อมรหัสจาก 0811111111"));
    QAbstractItemModel* replies = Program::child<QTableView>(replied, "Grid_replies")->model();
    QCOMPARE(replies->rowCount(), 2);
    QCOMPARE(replies->index(0, 3).data().toString(), QStringLiteral("รหัสไม่ถูกต้อง"));
    QCOMPARE(replies->index(1, 3).data().toString(), QStringLiteral("รับทราบด้วยรหัสที่ถูกต้อง"));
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
}

void TestPhoneReplies::dutyCodeAcknowledgesEverything_data()
{
    QTest::addColumn<QString>("stored"); // the duty code set, if any
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("no duty code set") << "" << QStringLiteral("รับทั้งหมด") << HistoryStore::kWrongCode;
    QTest::newRow("set, not given") << "482193" << QStringLiteral("รับทั้งหมด") << HistoryStore::kWrongCode;
    QTest::newRow("set, a wrong one") << "482193" << QStringLiteral("รับทั้งหมด 482194") << HistoryStore::kWrongCode;
    QTest::newRow("an alarm's code is not the duty code") << "482193" << QStringLiteral("รับทั้งหมด {A}")
                                                          << HistoryStore::kWrongCode;
    QTest::newRow("set and given") << "482193" << QStringLiteral("รับทั้งหมด 482193")
                                   << HistoryStore::kAcknowledgedByReply;
}

// "รับทั้งหมด" silences every alarm: only with the duty code.
void TestPhoneReplies::dutyCodeAcknowledgesEverything()
{
    QFETCH(QString, stored);
    QFETCH(QString, text);
    QFETCH(QString, outcome);
    Program program(twoRoomsOfOneBuilding());
    QVERIFY(setDutyNumbers(program, {{"escalate_minutes", "30"},
                                     {"duty_code", stored.isEmpty() ? QString() : DutyCode::hash(stored)}}));
    listenForMessages(program);
    program.alarm.sendReport(3108);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 1);
    program.alarm.sendReport(3109);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 2);
    QVERIFY(waitUntilIdle(program, 20000));
    program.modem.clearLog();

    program.modem.receiveSms("0899990002", QString(text).replace("{A}", codesOf(program).value("3108")));
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(program.file.path(), "SELECT DISTINCT originator, outcome FROM kestravo_received"),
                              (QList<QStringList>{{"0899990002", outcome}}), 10000);
    QVERIFY(waitUntilIdle(program, 20000));
    if (outcome != HistoryStore::kAcknowledgedByReply) {
        QCOMPARE(rooms(program.station->desk.unacknowledged()), (QStringList{"3108", "3109"}));
        QCOMPARE(program.modem.messages().size(), 0);
        return;
    }
    QVERIFY(program.station->desk.unacknowledged().isEmpty());
    QCOMPARE(sentTo(program), QStringList{"0899990002"});
    QVERIFY2(textsTo(program, "0899990002").value(0).startsWith(QStringLiteral("รับทราบห้อง 3108, 3109 แล้ว เวลา ")),
             qPrintable(textsTo(program, "0899990002").value(0)));
}

// The code is journaled with its alarm: a reply with it acknowledges after
// the station started again.
void TestPhoneReplies::codeSurvivesARestart()
{
    auto program = std::make_unique<Program>(twoRoomsOfOneBuilding());
    QVERIFY(setDutyNumbers(*program, {{"escalate_minutes", "30"}}));
    listenForMessages(*program);
    program->alarm.sendReport(3108);
    QTRY_COMPARE(program->station->desk.unacknowledged().size(), 1);
    QVERIFY(waitUntilIdle(*program, 20000));
    const QString code = replyCodeSentTo(*program, "0822222222");
    QCOMPARE(code, codesOf(*program).value("3108"));
    const Program::At at{program->file.path(), {}, program->alarm.devicePath(), program->modem.devicePath()};
    program->windows.reset();
    program->station.reset();

    Program again(at); // on the first one's devices
    QTRY_COMPARE(rooms(again.station->desk.unacknowledged()), QStringList{"3108"});
    QCOMPARE(codesOf(again).value("3108"), code);
    again.sender().checkModem();
    QVERIFY(waitUntilIdle(again, 20000));
    program->modem.receiveSms("0822222222", code);
    QTRY_VERIFY_WITH_TIMEOUT(again.station->desk.unacknowledged().isEmpty(), 10000);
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

    program.modem.receiveSms("+66899990001", "ok " + program.station->desk.unacknowledged().first().alert.replyCode);
    QTRY_VERIFY_WITH_TIMEOUT(program.station->desk.unacknowledged().isEmpty(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(textsTo(program, "0899990002").size(), 1, 20000);
    QVERIFY(waitUntilIdle(program, 20000));
    QVERIFY2(textsTo(program, "0899990002").first().startsWith(QStringLiteral("ห้อง 5 รับทราบแล้วโดย +66899990001 เวลา ")),
             qPrintable(textsTo(program, "0899990002").first()));
    // The one who acknowledged gets the confirmation instead.
    QCOMPARE(sentTo(program).count("0899990001"), 1);
    QVERIFY(textsTo(program, "0899990001").value(0).startsWith(QStringLiteral("รับทราบห้อง 5 แล้ว")));
    QCOMPARE(program.modem.messages().size(), 2);
}

void TestPhoneReplies::listingFindsWhatWasNotAnnounced_data()
{
    QTest::addColumn<bool>("storageFull");
    QTest::addColumn<int>("listingMsPerMessage");
    // The row runs with announcements switched off, so nothing tells the station that a message is
    // stored.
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

    program.modem.receiveSms("0811111111", QStringLiteral("รับ ") + replyCodeSentTo(program, "0811111111"));
    QCOMPARE(program.modem.heldByNetwork(), storageFull ? 1 : 0);
    QTRY_VERIFY_WITH_TIMEOUT(program.station->desk.unacknowledged().isEmpty(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(program.modem.storedCount(), 0, 10000);
    QCOMPARE(program.modem.heldByNetwork(), 0);
    QCOMPARE(program.modem.bytesWhileBusy(), 0); // no command went before the listing's end
}

// The answer to a read comes after a stray "OK" (a killed run's command):
// the next read's answer is then the first one's message. No message may
// be deleted that was not read: the "สถานะ" must be answered all the same.
void TestPhoneReplies::lateReadAnswerDeletesNothingUnread()
{
    Program program(twoRoomsOfOneBuilding());
    QVERIFY(alarmWhoseSmsWent(program, 3108));
    program.modem.behaviour.lateReads = 1;

    program.modem.receiveSms("0811111111", QStringLiteral("รับ ") + codesOf(program).value("3108"));
    program.modem.receiveSms("0899990001", QStringLiteral("สถานะ"));
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(program.file.path(), "SELECT originator, outcome FROM kestravo_received "
                                                           "ORDER BY originator"),
                              (QList<QStringList>{{"0811111111", HistoryStore::kAcknowledgedByReply},
                                                  {"0899990001", HistoryStore::kStatusAnswered}}),
                              20000);
    QTRY_COMPARE_WITH_TIMEOUT(program.modem.storedCount(), 0, 20000);
}

void TestPhoneReplies::replyIsHandledOnce_data()
{
    QTest::addColumn<bool>("deleteRefused");
    QTest::addColumn<bool>("restart");
    QTest::newRow("delete refused, listed again and again") << true << false;
    QTest::newRow("delete refused, then a restart") << true << true;
    QTest::newRow("deleted, then a restart") << false << true;
}

// Rooms 3108 and 3109 both list the police station's number. Its one reply
// with 3109's code acknowledges that alarm, once, however often the modem hands the
// message on and whether or not the station starts again.
void TestPhoneReplies::replyIsHandledOnce()
{
    QFETCH(bool, deleteRefused);
    QFETCH(bool, restart);
    auto program = std::make_unique<Program>(twoRoomsOfOneBuilding());
    QVERIFY(setDutyNumbers(*program, {{"escalate_minutes", "30"}}));
    listenForMessages(*program);
    program->sender().setListInterval(300);
    program->alarm.sendReport(3108);
    QTRY_COMPARE(program->station->desk.unacknowledged().size(), 1);
    program->alarm.sendReport(3109);
    QTRY_COMPARE(program->station->desk.unacknowledged().size(), 2);
    QVERIFY(waitUntilIdle(*program, 20000));
    program->modem.behaviour.deleteRefused = deleteRefused;

    program->modem.receiveSms("0191919191", QStringLiteral("รับ ") + codesOf(*program).value("3109"));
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

// By the number alone, a reply that left the phone before an alarm's SMS
// reached it answers an earlier alarm, not that one.
void TestPhoneReplies::lateReplyAcknowledgesTheAlarmItAnswers()
{
    Program program(twoRoomsOfOneBuilding());
    QVERIFY(setDutyNumbers(program, {{"escalate_minutes", "30"}, {"reply_code", "number"}})); // no code names the alarm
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

    program.modem.receiveSms("0810000001", "ok " + replyCodeSentTo(program, "0810000001"));
    QElapsedTimer sinceReply;
    sinceReply.start();
    QTRY_COMPARE_WITH_TIMEOUT(program.station->desk.unacknowledged().size(), 15, 10000);
    QVERIFY(!rooms(program.station->desk.unacknowledged()).contains("1"));
    QVERIFY2(sinceReply.elapsed() < 10000, qPrintable(QString::number(sinceReply.elapsed())));
    QVERIFY(program.sender().isBusy()); // read while the other rooms' SMS still wait
}

QTEST_MAIN(TestPhoneReplies)
#include "test_phone_replies.moc"
