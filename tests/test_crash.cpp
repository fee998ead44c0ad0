// The real program killed at random moments while alarms come in, the modem
// goes away and comes back, reports arrive and alarms escalate: started
// again each time on the same files, it alerts every alarm it had read and
// writes nothing to the history twice. Then stopped with SIGTERM: it exits 0
// and loses nothing.
#include "fake_alarm_device.h"
#include "fake_modem.h"
#include "support/member_file.h"
#include "support/process_devices.h"
#include "support/program.h"
#include "support/sql_rows.h"
#include "support/test_server.h"
#include "history/history_store.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <csignal>

namespace {

const QVector<int> kRooms = {3101, 3102, 3103};
const QString kDutyNumber = QStringLiteral("0899990001");

QString occupant(int room, int which) { return QStringLiteral("08%1%2").arg(room).arg(which, 4, 10, QLatin1Char('0')); }

MemberRecord memberOf(int room)
{
    return MemberFile::member(QString::number(room), QStringLiteral("Somchai"), occupant(room, 1), occupant(room, 2),
                              QStringLiteral("--"), QStringLiteral("Alarm %1").arg(room));
}

int count(const QString& location, const QString& sql) { return sqlRows(location, sql).value(0).value(0).toInt(); }

// The program on the test's member database and simulated devices, started
// again whenever it was killed.
struct RunningProgram {
    RunningProgram(const QString& at, FakeAlarmDevice& alarmDevice, FakeModem& modemDevice)
        : location(at), alarm(alarmDevice), modem(modemDevice)
    {
    }

    QString location;
    FakeAlarmDevice& alarm;
    FakeModem& modem;
    QProcess process;
    int kills = 0;
    QList<int> startedAtCommand; // where each run begins in the modem's log

    void start()
    {
        startedAtCommand.append(int(modem.commands().size()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(KESTRAVO_BINARY, {"--database", location, "--alarm-port", alarm.devicePath(),
                                        "--modem-port", modem.devicePath()});
        process.waitForStarted(10000);
    }
    bool isUp() { return process.state() == QProcess::Running && holdsDevice(process.processId(), alarm.devicePath()); }
    void killAndRestart()
    {
        if (process.state() == QProcess::Running) {
            ::kill(pid_t(process.processId()), SIGKILL);
            process.waitForFinished(5000);
            ++kills;
        }
        start();
    }
};

// The code of the latest alarm SMS the number got.
QString lastReplyCodeTo(const FakeModem& modem, const QString& number)
{
    static const QRegularExpression line(QStringLiteral("Reply ([0-9]{4}) to acknowledge"));
    QString code;
    for (QRegularExpressionMatchIterator it = line.globalMatch(modem.textsByNumber(number).value(number)); it.hasNext();)
        code = it.next().captured(1);
    return code;
}

// What the journal holds of the room's alarm: whether it is there, and how
// many times the room reported again.
std::optional<int> journaledRepeats(const QString& journal, int room)
{
    const QList<QStringList> rows =
        sqlRows(journal, QStringLiteral("SELECT repeats FROM alert WHERE duty_index = -1 AND body LIKE '%\"room\":\"%1\"%'")
                             .arg(room));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().value(0).toInt();
}

} // namespace

class TestCrash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void killedAtRandomMomentsLosesNothing_data();
    void killedAtRandomMomentsLosesNothing();
    void stopSignalEndsCleanly();
    void oldRunsReceiptIsNotTaken_data();
    void oldRunsReceiptIsNotTaken();
    void longMessageGoesOnWithTheSameReference();
    void replyKilledAtItsDeleteIsHandledOnce();
    void longStopIsToldToTheDutyNumbers();
};

void TestCrash::initTestCase()
{
    // The program's own names: its journal is where the program keeps it.
    QCoreApplication::setApplicationName(QStringLiteral("kestravo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kestravo"));
}

void TestCrash::killedAtRandomMomentsLosesNothing_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("member file") << false;
    QTest::newRow("server") << true;
}

void TestCrash::killedAtRandomMomentsLosesNothing()
{
    QFETCH(bool, server);
    if (server && !TestServer::isThere())
        QSKIP("no throwaway PostgreSQL server around this test");
    QVector<MemberRecord> records;
    for (int room : kRooms)
        records.append(memberOf(room));
    MemberFile file;
    QString location = file.path();
    if (server) {
        location = TestServer::newDatabase();
        sqlRows(location, "CREATE TABLE sms_1 (\"id room\" TEXT, \"name\" TEXT, \"sername\" TEXT, "
                          "\"phone1\" TEXT, \"phone2\" TEXT, \"phone3\" TEXT, \"data sms\" TEXT)");
        for (const MemberRecord& r : records) {
            sqlRows(location, QStringLiteral("INSERT INTO sms_1 VALUES ('%1', '%2', '', '%3', '%4', '%5', '%6')")
                                  .arg(r.room, r.name, r.phone1, r.phone2, r.phone3, r.message));
        }
    } else {
        file.create(records);
    }
    QProcess set;
    set.start(KESTRAVO_BINARY, {"--database", location, "--set", "duty_numbers=" + kDutyNumber});
    QVERIFY(set.waitForFinished(20000) && set.exitCode() == 0);
    // At once: each alarm escalates as soon as its own numbers had their turn.
    sqlRows(location, "UPDATE kestravo_setting SET value = '0' WHERE name = 'escalate_minutes'");
    sqlRows(location, "INSERT INTO kestravo_setting (name, value) SELECT 'escalate_minutes', '0' "
                      "WHERE NOT EXISTS (SELECT 1 FROM kestravo_setting WHERE name = 'escalate_minutes')");

    FakeAlarmDevice alarm;
    FakeModem modem;
    modem.behaviour.reports = FakeModem::Reports::Direct;
    modem.behaviour.deliveryDelayMs = 700;
    const QString journal = Station::journalPathOf({}, location);

    // KESTRAVO_CRASH_SEED=N repeats a run that failed.
    bool given = false;
    const quint32 chosen = qEnvironmentVariable("KESTRAVO_CRASH_SEED").toUInt(&given);
    const quint32 seed = given ? chosen : QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    QVector<int> killAtMs;
    for (int i = 0; i < 20; ++i)
        killAtMs.append(int(random.bounded(1500, 30000)));
    std::sort(killAtMs.begin(), killAtMs.end());

    RunningProgram program{location, alarm, modem};
    program.start();
    QElapsedTimer clock;
    clock.start();
    int nextKill = 0;
    // Waits while the kills due meanwhile happen.
    const auto wait = [&](const std::function<bool()>& done, int limitMs) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < limitMs) {
            if (nextKill < killAtMs.size() && clock.elapsed() >= killAtMs[nextKill]) {
                ++nextKill;
                program.killAndRestart();
            }
            QTest::qWait(20);
        }
        return done();
    };
    // A report the program was killed before keeping is lost with it, as
    // any process's unread input is: the device reports again.
    const auto report = [&](int room, const std::function<bool()>& kept) {
        for (int tries = 0; !kept(); ++tries) {
            QVERIFY2(tries < 20, qPrintable(QStringLiteral("room %1 never kept").arg(room)));
            QVERIFY(wait([&] { return program.isUp(); }, 20000));
            alarm.sendReport(room);
            wait(kept, 3000);
        }
    };
    for (int room : kRooms) {
        report(room, [&] { return journaledRepeats(journal, room).has_value(); });
        if (room == kRooms.first())
            modem.behaviour.answers = false; // away while the others come
    }
    report(kRooms.first(), [&] { return journaledRepeats(journal, kRooms.first()).value_or(0) > 0; });
    wait([] { return false; }, 6000);
    modem.behaviour.answers = true;
    // Phones answer while the kills go on: the occupant acknowledges their
    // room once their SMS came, and the duty number asks how things stand.
    const QString replier = occupant(kRooms[1], 1);
    const auto reached = [&](const QString& number) {
        return std::any_of(modem.messages().cbegin(), modem.messages().cend(),
                           [&](const FakeModem::ReceivedSms& sms) { return sms.decoded.number == number; });
    };
    // A kill during an attempt holds the modem after the restart until that
    // attempt's answer could still come (a minute from its start), so that
    // an old receipt is never taken for a new one: the last kill may come at 30 s.
    QVERIFY(wait([&] { return reached(replier); }, 120000));
    // With the code its SMS carried, whichever run sent it.
    modem.receiveSms(replier, QStringLiteral("รับ %1").arg(lastReplyCodeTo(modem, replier)));
    modem.receiveSms(kDutyNumber, QStringLiteral("สถานะ"));
    wait([&] { return nextKill == killAtMs.size(); }, 60000);
    QCOMPARE(nextKill, killAtMs.size());

    // The last start, in this process, to see its desk.
    program.process.kill();
    program.process.waitForFinished(5000);
    program.startedAtCommand.append(int(modem.commands().size()));
    Program last(Program::At{location, {}, alarm.devicePath(), modem.devicePath()});
    // A message announced while no run listened is found by the listing at start.
    QTRY_VERIFY_WITH_TIMEOUT(!last.sender().isBusy() && modem.storedCount() == 0 &&
                                 last.station->history.pendingCount() == 0,
                             90000);
    // Each phone's message handled once, whatever the kills did.
    // (A message read by the last run is handled, and written, just after
    // the modem's copy goes.)
    const auto received = [&] {
        return sqlRows(location, "SELECT r.originator, r.outcome, a.reported_room FROM kestravo_received r "
                                 "LEFT JOIN kestravo_alarm a ON a.alarm_key = r.alarm_key ORDER BY r.originator");
    };
    const QList<QStringList> handledOnce{{replier, HistoryStore::kAcknowledgedByReply, "3102"},
                                         {kDutyNumber, HistoryStore::kStatusAnswered, ""}};
    // The modem's log with each run's start marked.
    const auto modemLog = [&] {
        QStringList log = modem.commands();
        for (auto at = program.startedAtCommand.crbegin(); at != program.startedAtCommand.crend(); ++at)
            log.insert(std::min<int>(*at, int(log.size())), QStringLiteral("|start|"));
        return log.join(QLatin1Char(' ')).right(4000);
    };
    const auto described = [](const QList<QStringList>& rows) {
        QStringList lines;
        for (const QStringList& row : rows)
            lines.append(row.join(QLatin1Char(' ')));
        return lines.join(QStringLiteral("; "));
    };
    QTRY_VERIFY2_WITH_TIMEOUT(received() == handledOnce,
                              qPrintable(described(received()) + QStringLiteral(" | stored in the modem: %1, modem log: %2")
                                             .arg(modem.storedCount())
                                             .arg(modemLog())),
                              60000);
    QTRY_VERIFY_WITH_TIMEOUT(!last.sender().isBusy() && last.station->history.pendingCount() == 0, 60000);
    QStringList shown;
    for (const Alarm& alarm : last.station->desk.unacknowledged())
        shown.append(alarm.alert.reportedRoom);
    shown.sort();
    QCOMPARE(shown, (QStringList{"3101", "3103"})); // the one the phone acknowledged is gone
    QCOMPARE(count(location, "SELECT COUNT(*) FROM kestravo_alarm WHERE acknowledged_at IS NOT NULL"), 1);

    // Every alarm once in the history; each escalated once, the
    // acknowledged one at most once; no entry twice.
    QCOMPARE(sqlRows(location, "SELECT reported_room, COUNT(*) FROM kestravo_alarm GROUP BY reported_room "
                               "ORDER BY reported_room"),
             (QList<QStringList>{{"3101", "1"}, {"3102", "1"}, {"3103", "1"}}));
    QCOMPARE(count(location, "SELECT COUNT(*) FROM (SELECT alarm_key FROM kestravo_escalation "
                             "GROUP BY alarm_key HAVING COUNT(*) > 1) e"), 0);
    const int escalated = count(location, "SELECT COUNT(*) FROM kestravo_escalation");
    QCOMPARE(count(location, "SELECT COUNT(*) FROM kestravo_escalation e JOIN kestravo_alarm a "
                             "ON a.alarm_key = e.alarm_key WHERE a.reported_room <> '3102'"), 2);
    QVERIFY(count(location, "SELECT COUNT(*) FROM kestravo_alarm_repeat") >= 1);
    QCOMPARE(count(location, "SELECT COUNT(*) FROM (SELECT 1 FROM kestravo_sms_attempt "
                             "GROUP BY alarm_key, position, attempt HAVING COUNT(*) > 1) d"), 0);
    QCOMPARE(count(location, "SELECT COUNT(*) FROM (SELECT 1 FROM kestravo_delivery "
                             "GROUP BY alarm_key, position, attempt, part HAVING COUNT(*) > 1) d"), 0);
    // Every number was sent, each final verdict is "sent".
    // (The acknowledged alarm's duty SMS may have been withdrawn after its escalation.)
    const int sent = count(location, "SELECT COUNT(*) FROM kestravo_sms_attempt WHERE final = 1 AND verdict = 'sent' "
                                     "AND alarm_key IN (SELECT alarm_key FROM kestravo_alarm)");
    QVERIFY2(sent >= kRooms.size() * 2 + 2 && sent <= kRooms.size() * 2 + escalated, qPrintable(QString::number(sent)));

    // Each number got its message, once more at most for each kill.
    QMap<QString, int> pdus;
    for (const FakeModem::ReceivedSms& sms : modem.messages())
        ++pdus[sms.decoded.number];
    for (int room : kRooms) {
        for (int which : {1, 2}) {
            const int got = pdus.value(occupant(room, which));
            QVERIFY2(got >= 1 && got <= 1 + program.kills, qPrintable(occupant(room, which)));
        }
    }
    // The duty number: each escalation and the answer to its question,
    // once more at most for each kill.
    QVERIFY(pdus.value(kDutyNumber) >= escalated + 1);
    QVERIFY(pdus.value(kDutyNumber) <= escalated + 1 + 2 * program.kills);
    QVERIFY2(modem.textsByNumber(kDutyNumber).value(kDutyNumber).contains(QStringLiteral("ข้อความรอส่ง")),
             qPrintable(modem.textsByNumber(kDutyNumber).value(kDutyNumber)));
}

void TestCrash::stopSignalEndsCleanly()
{
    MemberFile file;
    file.create({memberOf(kRooms.first())});
    FakeAlarmDevice alarm;
    FakeModem modem;
    modem.behaviour.submitDelayMs = 1500; // the attempt is under way at the signal
    RunningProgram program{file.path(), alarm, modem};
    program.start();
    QTRY_VERIFY_WITH_TIMEOUT(program.isUp(), 20000);
    alarm.sendReport(kRooms.first());
    QTRY_VERIFY_WITH_TIMEOUT(modem.received().contains("AT+CMGS="), 15000);
    ::kill(pid_t(program.process.processId()), SIGTERM);
    // The modem answers from this process's event loop meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(program.process.state(), QProcess::NotRunning, 20000);
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    QCOMPARE(modem.messages().size(), 1); // the attempt under way got its answer

    // Its verdict is kept; the number still to send goes out at the next start.
    Program again(Program::At{file.path(), {}, alarm.devicePath(), modem.devicePath()});
    QTRY_COMPARE_WITH_TIMEOUT(modem.messages().size(), 2, 20000);
    QTRY_COMPARE(again.station->history.pendingCount(), 0);
    QCOMPARE(sqlRows(file.path(), "SELECT position, attempt, verdict FROM kestravo_sms_attempt WHERE attempt > 0 ORDER BY position"),
             (QList<QStringList>{{"1", "1", "sent"}, {"2", "1", "sent"}}));
    QCOMPARE(again.station->desk.unacknowledged().size(), 1);
    QVERIFY(again.station->desk.unacknowledged().first().alert.resumed);
}

// Killed while the modem sends a slow message, started again at once: the
// modem answers the killed run's message ("+CMGS: 1") into the new run's
// first exchanges. The new run waits for that answer first: each message it
// sends is recorded with its own reference.
void TestCrash::oldRunsReceiptIsNotTaken_data()
{
    QTest::addColumn<bool>("holdsCommands");
    // Most modems: an "AT" is answered after the message's receipt.
    QTest::newRow("modem answers in turn") << true;
    // "AT" answered at once, the receipt later, amid the new run's exchanges.
    QTest::newRow("modem answers at once") << false;
}

void TestCrash::oldRunsReceiptIsNotTaken()
{
    QFETCH(bool, holdsCommands);
    MemberFile file;
    file.create({memberOf(kRooms.first())});
    FakeAlarmDevice alarm;
    FakeModem modem;
    modem.behaviour.submitDelayMs = 3000;
    modem.behaviour.holdsCommandsWhileSending = holdsCommands;
    RunningProgram program{file.path(), alarm, modem};
    program.start();
    QTRY_VERIFY_WITH_TIMEOUT(program.isUp(), 20000);
    alarm.sendReport(kRooms.first());
    QTRY_COMPARE_WITH_TIMEOUT(modem.messages().size(), 1, 15000);
    QTest::qWait(500);
    program.killAndRestart();

    // The first number again (reference 2), then the second (reference 3).
    QTRY_COMPARE_WITH_TIMEOUT(modem.messages().size(), 3, 40000);
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(file.path(), "SELECT number, message_reference FROM kestravo_sms_attempt "
                                                   "WHERE verdict = 'sent' ORDER BY number"),
                              (QList<QStringList>{{occupant(kRooms.first(), 1), "2"},
                                                  {occupant(kRooms.first(), 2), "3"}}),
                              20000);
    QVERIFY2(modem.bytesWhileBusy() > 0, "the new run spoke while the killed run's message was sent");
    QCOMPARE(modem.messages().size(), 3);
}

// Killed while the second part of a message in three was sent: the new
// run sends the parts not taken, under the message's reference, so that
// the phone joins them to the first.
void TestCrash::longMessageGoesOnWithTheSameReference()
{
    const int room = kRooms.first();
    MemberFile file;
    file.create({MemberFile::member(QString::number(room), QStringLiteral("Somchai"), occupant(room, 1),
                                    QStringLiteral("--"), QStringLiteral("--"),
                                    QStringLiteral("Intruder alarm, please check the room now. ").repeated(9))});
    FakeAlarmDevice alarm;
    FakeModem modem;
    modem.behaviour.submitDelayMs = 1500;
    // Reports kept in the modem's storage until read: the first part's
    // comes while the second is sent, and waits there through the kill.
    modem.behaviour.reports = FakeModem::Reports::Stored;
    RunningProgram program{file.path(), alarm, modem};
    program.start();
    QTRY_VERIFY_WITH_TIMEOUT(program.isUp(), 20000);
    alarm.sendReport(room);
    QTRY_COMPARE_WITH_TIMEOUT(modem.messages().size(), 2, 15000); // the second part is being sent
    QCOMPARE(modem.messages().first().decoded.partCount, 3);
    QTest::qWait(300);
    program.killAndRestart();

    QTRY_VERIFY_WITH_TIMEOUT(sqlRows(file.path(), "SELECT verdict FROM kestravo_sms_attempt WHERE verdict = 'sent'")
                                 .size() == 1, 40000);
    QList<int> parts;
    for (const FakeModem::ReceivedSms& sms : modem.messages()) {
        QCOMPARE(sms.decoded.reference, modem.messages().first().decoded.reference);
        parts.append(sms.decoded.partNumber);
    }
    QCOMPARE(parts, (QList<int>{1, 2, 2, 3}));
    // Every part's report is matched, the first part's (sent by the attempt
    // the kill cut short) included.
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(file.path(), "SELECT part, delivery FROM kestravo_delivery ORDER BY part"),
                              (QList<QStringList>{{"1", "delivered"}, {"2", "delivered"}, {"3", "delivered"}}),
                              30000);
}

void TestCrash::longStopIsToldToTheDutyNumbers()
{
    MemberFile file;
    file.create({memberOf(kRooms.first())});
    QCOMPARE(QProcess::execute(KESTRAVO_BINARY, {"--database", file.path(), "--set",
                                                 "duty_numbers=0899990001,0899990002"}),
             0);
    const QString journal = Station::journalPathOf({}, file.path());
    const auto moveHeartbeatBack = [&] {
        const QString tenMinutesAgo = QDateTime::currentDateTimeUtc().addSecs(-600).toString(Qt::ISODate);
        sqlRows(journal, QStringLiteral("UPDATE meta SET value = '%1' WHERE name = 'kept heartbeat'").arg(tenMinutesAgo));
    };
    FakeAlarmDevice alarm;
    FakeModem modem;
    RunningProgram program{file.path(), alarm, modem};
    program.start();
    QTRY_VERIFY_WITH_TIMEOUT(program.isUp(), 20000);
    alarm.sendReport(kRooms.first()); // still waiting at the next start
    QTRY_COMPARE_WITH_TIMEOUT(modem.messages().size(), 2, 15000);

    // Killed, and down for ten minutes: each duty number hears it once.
    modem.clearLog();
    ::kill(pid_t(program.process.processId()), SIGKILL);
    program.process.waitForFinished(5000);
    moveHeartbeatBack();
    program.start();
    QTRY_COMPARE_WITH_TIMEOUT(count(file.path(), "SELECT COUNT(*) FROM kestravo_event WHERE kind = 'station notice'"),
                              2, 30000);
    // Only the duty numbers: an alert's attempt that the kill cut short is made again.
    const QMap<QString, QString> told = modem.textsByNumber("08999");
    QCOMPARE(told.keys(), (QStringList{"0899990001", "0899990002"}));
    for (const QString& text : told) {
        QVERIFY2(text.contains(QStringLiteral("เริ่มทำงานใหม่")) &&
                     text.contains(QStringLiteral("หยุดไป 10 นาที มีสัญญาณเตือนค้าง 1")),
                 qPrintable(text));
    }

    // Stopped cleanly, then as long: nothing is told.
    ::kill(pid_t(program.process.processId()), SIGTERM);
    QVERIFY(program.process.waitForFinished(20000));
    moveHeartbeatBack();
    modem.clearLog();
    program.start();
    // A notice goes before the readiness check; the check's end has come.
    QTRY_VERIFY_WITH_TIMEOUT(modem.commands().contains("AT+CSQ"), 20000);
    QTest::qWait(1000);
    QCOMPARE(modem.messages().size(), 0);
    ::kill(pid_t(program.process.processId()), SIGTERM);
    QVERIFY(program.process.waitForFinished(20000));
}

// Two rooms of one building, both with the police's number. The police
// answer once; the program is killed the moment it asks the modem to delete
// that message, before any answer. Started again, the modem still holds the
// message and lists it: it acknowledges one alarm, the latest, once.
void TestCrash::replyKilledAtItsDeleteIsHandledOnce()
{
    const QString police = QStringLiteral("0191919191");
    MemberFile file;
    QVector<MemberRecord> records;
    for (int room : {kRooms[0], kRooms[1]})
        records.append(MemberFile::member(QString::number(room), QStringLiteral("Somchai"), occupant(room, 1), "--",
                                          police, QStringLiteral("Alarm %1").arg(room)));
    file.create(records);
    FakeAlarmDevice alarm;
    FakeModem modem;
    modem.behaviour.reports = FakeModem::Reports::Direct; // messages announced as they come
    RunningProgram program{file.path(), alarm, modem};
    program.start();
    QTRY_VERIFY_WITH_TIMEOUT(program.isUp(), 20000);
    alarm.sendReport(kRooms[0]);
    QTRY_COMPARE_WITH_TIMEOUT(modem.textsByNumber(police).value(police).count(QStringLiteral("Alarm")), 1, 20000);
    alarm.sendReport(kRooms[1]);
    QTRY_COMPARE_WITH_TIMEOUT(modem.textsByNumber(police).value(police).count(QStringLiteral("Alarm")), 2, 20000);
    // The centre's stamp counts whole seconds: the reply comes in a later one.
    const qint64 sentBy = QDateTime::currentSecsSinceEpoch();
    QTRY_VERIFY(QDateTime::currentSecsSinceEpoch() > sentBy);

    bool killed = false;
    connect(&modem, &FakeModem::bytesReceived, &modem, [&] {
        if (!killed && modem.received().contains("AT+CMGD=")) {
            killed = true;
            program.killAndRestart(); // before the modem has read the command
        }
    });
    modem.receiveSms(police, QStringLiteral("รับ %1").arg(lastReplyCodeTo(modem, police))); // 3102's
    QTRY_VERIFY_WITH_TIMEOUT(killed, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(program.isUp(), 20000);

    QTRY_COMPARE_WITH_TIMEOUT(modem.storedCount(), 0, 60000); // listed and deleted by the new run
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(file.path(), "SELECT r.originator, r.outcome, a.reported_room FROM "
                                                   "kestravo_received r LEFT JOIN kestravo_alarm a "
                                                   "ON a.alarm_key = r.alarm_key"),
                              (QList<QStringList>{{police, HistoryStore::kAcknowledgedByReply, "3102"}}), 20000);
    QCOMPARE(sqlRows(file.path(), "SELECT reported_room FROM kestravo_alarm WHERE acknowledged_at IS NOT NULL"),
             (QList<QStringList>{{"3102"}}));
    // Nothing more comes of it later.
    QTest::qWait(3000);
    QCOMPARE(count(file.path(), "SELECT COUNT(*) FROM kestravo_received"), 1);
    QCOMPARE(count(file.path(), "SELECT COUNT(*) FROM kestravo_alarm WHERE acknowledged_at IS NOT NULL"), 1);
}

QTEST_MAIN(TestCrash)
#include "test_crash.moc"
