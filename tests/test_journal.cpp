// The station's journal in trouble: a file that is no database, or one cut
// short, is set aside and a new one started, and the operator, the history
// and the duty numbers are told; what the station reads from then on is kept
// as before, and resumed after a stop.
#include "alert_fixture.h"
#include "alarm/alert_desk.h"
#include "history/history_store.h"
#include "history/station_journal.h"
#include "deliver_pdu_builder.h"
#include "support/file_lock.h"
#include "support/small_disk.h"
#include "support/sql_rows.h"

#include <QDir>
#include <QProcess>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTemporaryDir>
#include <memory>

using namespace AlertFixture;

class TestJournal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void damagedJournalIsSetAside_data();
    void damagedJournalIsSetAside();
    void acknowledgedAlarmNeverEscalatesAfterAStart_data();
    void acknowledgedAlarmNeverEscalatesAfterAStart();
    void messageSeenAgainIsNotKeptAgain();
    void numberFoundUnusableIsRecordedAfterAPowerCut();
    void refusedRecordIsWrittenAgainInOrder();
    void entriesOfARefusedRecordSurviveAStopWhileTheHistoryIsAway();
    void alarmIsOnDiskBeforeTheModemHearsOfIt_data();
    void alarmIsOnDiskBeforeTheModemHearsOfIt();
    void earlierVersionsJournalResumesAsItWasMeant();
    void earlierVersionsHistoryEntriesAreWrittenAsMeant();
    void dutySettingsAreKeptAsOneValue();
    void journalDeletedWhileRunningIsMadeAgain_data();
    void journalDeletedWhileRunningIsMadeAgain();
    void journalOnATroubledDisk_data();
    void journalOnATroubledDisk();
};

void TestJournal::damagedJournalIsSetAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QByteArray random(8192, '\0');
    QRandomGenerator generator(39);
    for (char& byte : random)
        byte = char(generator.bounded(256));
    QTest::newRow("random bytes") << random;
    // A database's header that promises pages the file no longer has.
    QByteArray cut("SQLite format 3", 16);
    cut += QByteArray::fromHex("1000010100402020000000050000000a00000000000000000000000400000004");
    cut += QByteArray(4096 - cut.size(), '\0');
    QTest::newRow("cut short") << cut;
}

void TestJournal::damagedJournalIsSetAside()
{
    QFETCH(QByteArray, content);
    MemberFile file;
    file.create({named("3108")});
    const QString journalPath = Station::journalPathOf({}, file.path());
    QDir().mkpath(QFileInfo(journalPath).absolutePath());
    {
        QFile journal(journalPath);
        QVERIFY(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
        journal.write(content);
    }
    QString verdict;
    QVERIFY(!StationJournal::inspect(journalPath, &verdict));

    {
        DatabaseThread settings; // the duty numbers are known at the start
        QVERIFY(settings.open(file.path(), {}, nullptr));
        QString error;
        QVERIFY2(settings.saveDutySettings({{"duty_numbers", "0899990001,0899990002"}}, &error), qPrintable(error));
    }
    auto program = std::make_unique<Program>(Program::At{file.path(), {}});
    const StationJournal::SetAside aside = program->database.journal().setAside();
    QVERIFY2(aside.path.startsWith(journalPath + ".damaged-"), qPrintable(aside.path));
    QFile kept(aside.path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content); // left as it was, for a person to look at
    QVERIFY(StationJournal::inspect(journalPath, &verdict));

    // Said on the status line, in red, and in the history.
    MainWindow* main = program->startMainWindow();
    QTRY_VERIFY(main->statusBar()->currentMessage().contains(aside.path));
    QCOMPARE(main->statusBar()->palette().color(QPalette::WindowText), QColor(Qt::red));
    QTRY_COMPARE(sqlRows(file.path(), "SELECT COUNT(*) FROM kestravo_event WHERE kind = 'journal set aside'"),
                 (QList<QStringList>{{"1"}}));

    // The duty numbers are told, once each.
    const QString told = "SELECT COUNT(*) FROM kestravo_event WHERE kind = 'station notice' "
                         "AND text LIKE '%sent (1)%สมุดบันทึกของสถานีเสียหาย%'";
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(file.path(), told), (QList<QStringList>{{"2"}}), 20000);
    QVERIFY(waitUntilIdle(*program, 20000));

    // The new journal keeps an alarm read while the modem is away: a stop,
    // and the next start sends it.
    program->modem.behaviour.answers = false;
    program->alarm.sendReport(3108);
    QTRY_COMPARE(program->station->desk.unacknowledged().size(), 1);
    const Program::At again{file.path(), {}, program->alarm.devicePath(), program->modem.devicePath()};
    program->windows.reset();
    program->station.reset();
    program->modem.behaviour.answers = true;
    program->modem.clearLog();
    Program restarted(again);
    QVERIFY(restarted.database.journal().setAside().path.isEmpty());
    QTRY_COMPARE(restarted.station->desk.unacknowledged().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(sentTo(*program).size() >= 3, 20000);
    QCOMPARE(sqlRows(file.path(), told), (QList<QStringList>{{"2"}}));
    QStringList numbers = sentTo(*program);
    QVERIFY2(numbers.contains("0811111111") && numbers.contains("0822222222") && numbers.contains("0191919191"),
             qPrintable(numbers.join(' ')));
}

namespace {

Alert alarmOf(const QString& room)
{
    Alert alarm;
    alarm.key = QStringLiteral("alarm-") + room;
    alarm.readAt = QDateTime::currentDateTime();
    alarm.reportedRoom = room;
    alarm.member = StoredMember{1, named(room)};
    return alarm;
}

Alert dutyOf(const Alert& alarm, int dutyIndex, const QString& number)
{
    Alert duty = alarm;
    duty.kind = Alert::Kind::Escalation;
    duty.dutyIndex = dutyIndex;
    duty.member = StoredMember{0, MemberFile::member(alarm.reportedRoom, "Duty", number, {}, {}, "escalated")};
    return duty;
}

} // namespace

void TestJournal::acknowledgedAlarmNeverEscalatesAfterAStart_data()
{
    QTest::addColumn<bool>("dutyUnderWay"); // the first duty SMS had begun speaking to the modem
    QTest::newRow("duty SMS queued") << false;
    QTest::newRow("a duty SMS under way") << true;
}

// The acknowledgement and the withdrawal of its escalation are one commit:
// a start after it reads back the alarm's own numbers still to send, and
// no duty SMS ("nobody acknowledged") at all.
void TestJournal::acknowledgedAlarmNeverEscalatesAfterAStart()
{
    QFETCH(bool, dutyUnderWay);
    QTemporaryDir folder;
    const QString path = folder.filePath("journal.sqlite");
    {
        StationJournal journal;
        QVERIFY(journal.open(path));
        Alarm alarm{alarmOf("3108")};
        QVERIFY(journal.alerts().recordAlarm(alarm, true, {}));
        alarm.escalatedAt = QDateTime::currentDateTime();
        const QList<Alert> duties{dutyOf(alarm.alert, 0, "0899990001"), dutyOf(alarm.alert, 1, "0899990002")};
        QVERIFY(journal.alerts().recordEscalation(alarm, duties, {}));
        if (dutyUnderWay)
            QVERIFY(journal.alerts().recordAttemptStart(duties[0], 0, 1));
        QCOMPARE(journal.alerts().readBack().queued.size(), 3);
        QVERIFY(journal.alerts().recordAcknowledged({{alarm.key()}, {}, {}}));
    }
    StationJournal started;
    QVERIFY(started.open(path));
    const AlertJournal::State state = started.alerts().readBack();
    QVERIFY(state.unacknowledged.isEmpty());
    QCOMPARE(state.queued.size(), 1); // the occupants and the police, still to send
    QVERIFY(!state.queued.first().alert.isEscalation());
}

void TestJournal::messageSeenAgainIsNotKeptAgain()
{
    QTemporaryDir folder;
    StationJournal journal;
    QVERIFY(journal.open(folder.filePath("journal.sqlite")));
    const QString pdu = DeliverPduBuilder::build("0811111111", QStringLiteral("รับ")).first();
    const QDateTime readAt = QDateTime::currentDateTime();
    const InboxJournal::Received first = journal.inbox().keep(pdu, readAt);
    QVERIFY(first.kept && !first.seenBefore);
    // Read again by a listing: the same message, whichever case the modem wrote it in.
    const InboxJournal::Received again = journal.inbox().keep(pdu.toLower(), readAt.addSecs(180));
    QVERIFY(again.kept && again.seenBefore);
    QCOMPARE(journal.inbox().unhandled().size(), 1);
    // Its handling does not make it new again.
    QVERIFY(journal.inbox().finish({first.id}, {}));
    QVERIFY(journal.inbox().keep(pdu, readAt.addSecs(360)).seenBefore);
    // Another message of the same words, sent later, is new.
    DeliverPduBuilder::Options later;
    later.centreTime = readAt.addSecs(60);
    QVERIFY(!journal.inbox().keep(DeliverPduBuilder::build("0811111111", QStringLiteral("รับ"), later).first(),
                                  readAt.addSecs(400))
                 .seenBefore);
    // An identity is kept for a week, then forgotten.
    QVERIFY(!journal.inbox().keep(pdu, readAt.addDays(InboxJournal::kInboxSeenDays).addSecs(1)).seenBefore);
}


// A journal that an earlier version left at a kill: room 1205 alerted (two
// numbers sent, one "--"), room 3108's three numbers waiting for a dead
// modem, and an unknown room's alarm. It kept each number's state as the
// enum's value; this version names them, and reads that journal as it was.
void TestJournal::earlierVersionsJournalResumesAsItWasMeant()
{
    MemberFile file;
    file.create({named("3108")});
    const QString journalPath = Station::journalPathOf({}, file.path());
    QDir().mkpath(QFileInfo(journalPath).absolutePath());
    QVERIFY(QFile::copy(QStringLiteral(KESTRAVO_TEST_DATA "/journal-states-as-numbers.sqlite"), journalPath));
    QFile::setPermissions(journalPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    Program program(Program::At{file.path(), {}});
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 3);
    // 3108's waiting numbers go, once each (at the start, before the
    // readiness check); 1205's sent ones do not go again.
    QVERIFY(waitUntilIdle(program, 15000));
    QTRY_COMPARE(sqlRows(file.path(), "SELECT number, verdict FROM kestravo_sms_attempt ORDER BY number"),
                 (QList<QStringList>{{"0191234567", "sent"}, {"0812345678", "sent"}, {"0898765432", "sent"}}));
    // 1205's police number had its SMS: its reply acknowledges that alarm.
    // An earlier version's SMS carried no reply code: a site that kept
    // acknowledging by number does so for these too.
    QString error;
    QVERIFY2(program.database.saveDutySettings({{"reply_code", "number"}}, &error), qPrintable(error));
    program.modem.behaviour.reports = FakeModem::Reports::Direct;
    program.sender().checkModem();
    QVERIFY(waitUntilIdle(program, 15000));
    program.modem.receiveSms("0811112222", QStringLiteral("รับ"));
    QTRY_COMPARE_WITH_TIMEOUT(program.station->desk.unacknowledged().size(), 2, 10000);
}

// An earlier version kept each history entry as the statements that wrote
// it: they are read as the rows they meant, and written into today's tables.
void TestJournal::earlierVersionsHistoryEntriesAreWrittenAsMeant()
{
    MemberFile file;
    file.create({named("5")});
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.sqlite");
    QVERIFY(QFile::copy(QStringLiteral(KESTRAVO_TEST_DATA "/journal-history-as-statements.sqlite"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    StationJournal journal;
    QVERIFY(journal.open(path));
    QCOMPARE(journal.outbox().waitingCount(), 8);
    HistoryStore history;
    QVERIFY(history.open(file.path(), &journal));
    QTRY_COMPARE(history.pendingCount(), 0);
    QCOMPARE(journal.outbox().refusedCount(), 0);
    const QString key = QStringLiteral("{af2ea2b1-0459-4d42-86e3-f133bb578179}");
    QCOMPARE(sqlRows(file.path(), "SELECT alarm_key, station, reported_room, member_name, acknowledged_at "
                                  "FROM kestravo_alarm"),
             (QList<QStringList>{{key, "station", "5", QStringLiteral("สมชาย"), "2026-12-14T10:20:30.000+07:00"}}));
    QCOMPARE(sqlRows(file.path(), "SELECT number, position, attempt, verdict, final FROM kestravo_sms_attempt"),
             (QList<QStringList>{{"0811111111", "1", "1", "sent", "1"}}));
    QCOMPARE(sqlRows(file.path(), "SELECT part, number_key, reference, delivery, status FROM kestravo_delivery"),
             (QList<QStringList>{{"1", "811111111", "9", "delivered", "0"}}));
    QCOMPARE(sqlRows(file.path(), "SELECT count(*) FROM kestravo_alarm_repeat"), (QList<QStringList>{{"1"}}));
    QCOMPARE(sqlRows(file.path(), "SELECT numbers FROM kestravo_escalation"), (QList<QStringList>{{"0899990001"}}));
    QCOMPARE(sqlRows(file.path(), "SELECT station, kind, words FROM kestravo_event"),
             (QList<QStringList>{{"guard", "modem ready", "OK"}}));
    QCOMPARE(sqlRows(file.path(), "SELECT originator, text, outcome, alarm_key FROM kestravo_received"),
             (QList<QStringList>{{"0811111111", QStringLiteral("รับ"), "acknowledged", key}}));

    // A row of a kind no version writes is kept aside, not tried for ever.
    history.record(HistoryWrite::of(QStringLiteral("no such kind"), {{"alarm_key", key}}));
    QTRY_COMPARE(journal.outbox().refusedCount(), 1);
    QCOMPARE(history.pendingCount(), 0);
}

// The duty settings last read are kept as one value, for a start while the
// database is away; an earlier version's journal kept one row for each.
void TestJournal::dutySettingsAreKeptAsOneValue()
{
    MemberFile file;
    file.create({named("5")});
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.sqlite");
    // A member database that cannot be read: the settings come from the journal.
    const QString away = dir.filePath("away.sqlite");
    {
        QFile junk(away);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
    }
    {
        DatabaseThread database;
        QVERIFY(database.open(file.path(), path, nullptr));
        QString error;
        QVERIFY2(database.saveDutySettings({{"duty_numbers", "0899990001,0899990002"}, {"escalate_minutes", "7"}},
                                           &error),
                 qPrintable(error));
        QTRY_VERIFY(!sqlRows(path, "SELECT value FROM meta WHERE name = 'kept duty settings'").isEmpty());
    }
    QCOMPARE(sqlRows(path, "SELECT count(*) FROM meta WHERE name LIKE 'kept %' AND name <> 'kept duty settings'"),
             (QList<QStringList>{{"0"}}));
    {
        DatabaseThread database;
        QVERIFY(!database.open(away, path, nullptr));
        QCOMPARE(database.dutySettings().numbers, (QStringList{"0899990001", "0899990002"}));
        QCOMPARE(database.dutySettings().escalateMinutes, 7);
    }

    const QString earlier = dir.filePath("earlier.sqlite");
    QVERIFY(QFile::copy(QStringLiteral(KESTRAVO_TEST_DATA "/journal-states-as-numbers.sqlite"), earlier));
    QFile::setPermissions(earlier, QFile::ReadOwner | QFile::WriteOwner);
    sqlRows(earlier, "UPDATE meta SET value = '0899990003' WHERE name = 'kept duty_numbers'");
    DatabaseThread database;
    QVERIFY(!database.open(away, earlier, nullptr));
    QCOMPARE(database.dutySettings().numbers, QStringList{"0899990003"});
    QCOMPARE(database.dutySettings().escalateMinutes, 3);
}

void TestJournal::journalDeletedWhileRunningIsMadeAgain_data()
{
    QTest::addColumn<QStringList>("removed"); // of the journal's files, by suffix
    QTest::addColumn<QByteArray>("replacement"); // then written at its path, when not empty
    QTest::newRow("deleted") << QStringList{"", "-wal", "-shm"} << QByteArray();
    QTest::newRow("deleted, its log left") << QStringList{""} << QByteArray();
    QTest::newRow("replaced") << QStringList{"", "-wal", "-shm"} << QByteArray("not the station's journal");
}

// The journal's file deleted or replaced while the station runs: the
// station notices at its next commit, makes the file again with what it
// held and goes on writing there. After a stop, both alarms are resumed.
void TestJournal::journalDeletedWhileRunningIsMadeAgain()
{
    QFETCH(QStringList, removed);
    QFETCH(QByteArray, replacement);
    MemberFile file;
    file.create({named("3108"), named("3109")});
    const QString journalPath = Station::journalPathOf({}, file.path());
    auto program = std::make_unique<Program>(Program::At{file.path(), {}});
    QVERIFY(setDutyNumbers(*program, {{"escalate_minutes", "30"}}));
    program->modem.behaviour.answers = false;
    const auto journaled = [&](const QString& room) {
        return sqlRows(journalPath, QStringLiteral("SELECT count(*) FROM alert WHERE duty_index = -1 "
                                                   "AND body LIKE '%\"room\":\"%1\"%'").arg(room)) ==
               QList<QStringList>{{"1"}};
    };
    program->alarm.sendReport(3108);
    QTRY_VERIFY(journaled("3108"));

    for (const QString& suffix : removed)
        QVERIFY(QFile::remove(journalPath + suffix));
    if (!replacement.isEmpty()) {
        QFile other(journalPath);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(replacement);
    }
    program->alarm.sendReport(3109);
    // Both on disk at the journal's path, as a process started now would
    // read them (read only once the station made it, which reading would).
    QTRY_VERIFY(!program->database.journal().remade().isEmpty());
    QTRY_VERIFY(journaled("3109"));
    QVERIFY(journaled("3108"));
    MainWindow* main = program->startMainWindow();
    QTRY_VERIFY(main->statusBar()->currentMessage().contains(program->database.journal().remade()));
    if (!replacement.isEmpty()) {
        const QStringList aside = QDir(QFileInfo(journalPath).absolutePath())
                                      .entryList({QFileInfo(journalPath).fileName() + ".replaced-*"});
        QVERIFY2(aside.contains(QFileInfo(journalPath).fileName() + ".replaced-" +
                                program->database.journal().remade().section(' ', 0, 0)),
                 qPrintable(aside.join(", ")));
    }

    // In the history once, and told to the duty numbers.
    QTRY_COMPARE(sqlRows(file.path(), "SELECT count(*) FROM kestravo_event WHERE kind = 'journal remade'"),
                 (QList<QStringList>{{"1"}}));
    program->alarm.sendReport(3108); // a repeat: one more commit, nothing more said
    QTRY_COMPARE(sqlRows(file.path(), "SELECT count(*) FROM kestravo_alarm_repeat"), (QList<QStringList>{{"1"}}));

    // Stopped, and started with the modem back: both alarms go, and the
    // notice that waited in the new journal.
    program.reset();
    Program again(Program::At{file.path(), {}});
    QTRY_COMPARE(again.station->desk.unacknowledged().size(), 2);
    QVERIFY(waitUntilIdle(again, 20000));
    QTRY_COMPARE(sqlRows(file.path(), "SELECT count(*) FROM kestravo_sms_attempt WHERE verdict = 'sent' "
                                      "AND alarm_key IN (SELECT alarm_key FROM kestravo_alarm)"),
                 (QList<QStringList>{{"6"}}));
    QTRY_COMPARE(sqlRows(file.path(), "SELECT count(*) FROM kestravo_event WHERE kind = 'station notice' "
                                      "AND text LIKE '%sent (1)%ถูกลบหรือแทนที่%'"),
                 (QList<QStringList>{{"2"}}));
    QCOMPARE(sqlRows(file.path(), "SELECT count(*) FROM kestravo_event WHERE kind = 'journal remade'"),
             (QList<QStringList>{{"1"}}));
}

// The record of a number found unusable when its alert was queued is the
// one commit of an alarm's path that does not wait for the disk: when a
// power cut loses it, the resumed alert records it.
void TestJournal::numberFoundUnusableIsRecordedAfterAPowerCut()
{
    MemberFile file;
    const MemberRecord member = named("3108", "0811111111", "--", "12345");
    file.create({member});
    const QString journalPath = Station::journalPathOf({}, file.path());
    QDir().mkpath(QFileInfo(journalPath).absolutePath());
    {
        StationJournal journal;
        QVERIFY(journal.open(journalPath));
        Alert alarm = alarmOf("3108");
        alarm.member = StoredMember{1, member};
        QVERIFY(journal.alerts().recordAlarm(Alarm{alarm}, true, {})); // and nothing after it
    }
    Program program(Program::At{file.path(), {}});
    const QString recorded = QStringLiteral(
        "SELECT position, verdict FROM kestravo_sms_attempt WHERE alarm_key = 'alarm-3108' AND attempt = 0 "
        "ORDER BY position");
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(file.path(), recorded),
                              (QList<QStringList>{{"2", HistoryStore::kNoNumber}, {"3", HistoryStore::kNotTenDigits}}),
                              10000);
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(file.path(), "SELECT verdict FROM kestravo_sms_attempt WHERE "
                                                   "alarm_key = 'alarm-3108' AND position = 1"),
                              (QList<QStringList>{{HistoryStore::kSent}}), 10000);
}

// A journal that refuses writes (here its lock held by another program for
// longer than the station waits for it) holds no SMS up; the operator sees
// in red how many records wait; they are written, in order, once the
// journal takes writes, and a start after that resumes the alarm.
void TestJournal::refusedRecordIsWrittenAgainInOrder()
{
    MemberFile file;
    file.create({named("3108")});
    auto program = std::make_unique<Program>(Program::At{file.path(), {}});
    MainWindow* main = program->startMainWindow();
    const QString journalPath = program->database.journal().path();
    const QString holder = QStringLiteral("journal holder");
    {
        QSqlDatabase held = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
        held.setDatabaseName(journalPath);
        QVERIFY(held.open());
        QVERIFY(QSqlQuery(held).exec(QStringLiteral("BEGIN IMMEDIATE")));

        program->alarm.sendReport(3108);
        QTRY_VERIFY_WITH_TIMEOUT(sentTo(*program).contains("0811111111"), 10000);
        const QString waiting = QStringLiteral("สัญญาณเตือนยังไม่ได้บันทึกลงดิสก์");
        QTRY_VERIFY_WITH_TIMEOUT(main->statusBar()->currentMessage().contains(waiting), 15000);
        QCOMPARE(main->statusBar()->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(sqlRows(journalPath, "SELECT COUNT(*) FROM alert WHERE duty_index = -1"),
                 (QList<QStringList>{{"0"}}));

        QVERIFY(QSqlQuery(held).exec(QStringLiteral("COMMIT")));
        held.close();
        QTRY_COMPARE_WITH_TIMEOUT(sqlRows(journalPath, "SELECT COUNT(*) FROM alert WHERE duty_index = -1"),
                                  (QList<QStringList>{{"1"}}), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!main->statusBar()->currentMessage().contains(waiting), 5000);
    }
    QSqlDatabase::removeDatabase(holder);
    // The history has the alarm and its sends once each.
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(file.path(), "SELECT COUNT(*) FROM kestravo_alarm"),
                              (QList<QStringList>{{"1"}}), 10000);
    QVERIFY(waitUntilIdle(*program, 20000));

    const Program::At again{file.path(), {}, program->alarm.devicePath(), program->modem.devicePath()};
    program->windows.reset();
    program->station.reset();
    Program restarted(again);
    QTRY_COMPARE(restarted.station->desk.unacknowledged().size(), 1);
    QCOMPARE(sqlRows(file.path(), "SELECT COUNT(*) FROM kestravo_alarm"), (QList<QStringList>{{"1"}}));
}

// The journal refuses an alarm's record while the history cannot be
// written either: the entry waits in memory. Once the journal takes the
// record again, the entry is in it too, so that a stop before the history
// is back loses nothing, and the history keeps the entry once.
void TestJournal::entriesOfARefusedRecordSurviveAStopWhileTheHistoryIsAway()
{
    MemberFile file;
    file.create({named("3108")});
    auto program = std::make_unique<Program>(Program::At{file.path(), {}});
    const QString journalPath = program->database.journal().path();
    QTRY_VERIFY(program->station->history.isAvailable());
    FileLock historyAway(file.path());
    QVERIFY(historyAway.isLocked());
    {
        FileLock journalHeld(journalPath);
        QVERIFY(journalHeld.isLocked());
        program->alarm.sendReport(3108);
        QTRY_VERIFY_WITH_TIMEOUT(sentTo(*program).contains("0811111111"), 10000);
        QCOMPARE(sqlRows(journalPath, "SELECT COUNT(*) FROM alert WHERE duty_index = -1"),
                 (QList<QStringList>{{"0"}}));
        // In memory: neither file takes it.
        QTRY_COMPARE_WITH_TIMEOUT(program->station->history.pendingCount(), 1, 15000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(journalPath, "SELECT COUNT(*) FROM alert WHERE duty_index = -1"),
                              (QList<QStringList>{{"1"}}), 15000);
    QVERIFY(waitUntilIdle(*program, 20000));
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(journalPath, "SELECT COUNT(*) FROM waiting WHERE entry LIKE '%3108%'"),
                              (QList<QStringList>{{"1"}}), 5000);

    const Program::At again{file.path(), {}, program->alarm.devicePath(), program->modem.devicePath()};
    program->windows.reset();
    program->station.reset();
    historyAway.release();
    Program restarted(again);
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(file.path(), "SELECT reported_room FROM kestravo_alarm"),
                              (QList<QStringList>{{"3108"}}), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(restarted.station->history.pendingCount(), 0, 10000);
    QCOMPARE(sqlRows(file.path(), "SELECT COUNT(*) FROM kestravo_alarm"), (QList<QStringList>{{"1"}}));
}

void TestJournal::alarmIsOnDiskBeforeTheModemHearsOfIt_data()
{
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<bool>("onDiskFirst");
    // The journal's commit runs beside the sender's pauses; with none, the
    // sender waits for it.
    QTest::newRow("journal free") << 0 << true;
    // Another holder of the journal's lock: the sender waits for it...
    QTest::newRow("journal held 100 ms") << 100 << true;
    // ...but not for long: the SMS goes, and the alarm is kept once the lock goes.
    QTest::newRow("journal held 3 s") << 3000 << false;
}

void TestJournal::alarmIsOnDiskBeforeTheModemHearsOfIt()
{
    QFETCH(int, heldMs);
    QFETCH(bool, onDiskFirst);
    Program program({named("3108")});
    program.sender().setPauses({0, 0});
    QMetaObject::invokeMethod(program.station->watch.findChild<QTimer*>("Timer_chk_get_data"), &QTimer::stop,
                              Qt::BlockingQueuedConnection);
    const QString journalPath = program.database.journal().path();
    const QString alarmsKept = QStringLiteral("SELECT COUNT(*) FROM alert WHERE duty_index = -1");

    const QString holder = QStringLiteral("journal holder");
    QSqlDatabase held = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
    held.setDatabaseName(journalPath);
    QVERIFY(held.open());
    if (heldMs > 0)
        QVERIFY(QSqlQuery(held).exec(QStringLiteral("BEGIN IMMEDIATE")));

    QElapsedTimer clock;
    qint64 firstByteMs = -1;
    QString keptAtFirstByte;
    connect(&program.modem, &FakeModem::bytesReceived, &program.modem, [&] {
        if (firstByteMs >= 0)
            return;
        firstByteMs = clock.elapsed();
        keptAtFirstByte = sqlRows(journalPath, alarmsKept).value(0).value(0);
    });
    program.alarm.sendReport(3108);
    QTest::qWait(50); // the report is on the line
    clock.start();
    program.station->watch.poll();
    if (heldMs > 0)
        QTimer::singleShot(heldMs, &program.modem, [&] { QSqlQuery(held).exec(QStringLiteral("COMMIT")); });
    QTRY_VERIFY_WITH_TIMEOUT(firstByteMs >= 0, 5000);
    QCOMPARE(keptAtFirstByte, onDiskFirst ? QStringLiteral("1") : QStringLiteral("0"));
    if (heldMs > 0 && onDiskFirst)
        QVERIFY2(firstByteMs >= heldMs, qPrintable(QString::number(firstByteMs)));
    if (!onDiskFirst)
        QVERIFY2(firstByteMs < heldMs, qPrintable(QString::number(firstByteMs)));
    // Kept in the end, and sent either way.
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(journalPath, alarmsKept).value(0).value(0), QStringLiteral("1"), 8000);
    QTRY_VERIFY_WITH_TIMEOUT(sentTo(program).contains("0811111111"), 10000);
    held.close();
    held = {};
    QSqlDatabase::removeDatabase(holder);
}

void TestJournal::journalOnATroubledDisk_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<bool>("fromTheStart");
    // The disk fills while the station runs: the alarm waits in memory,
    // said in red, and is written once there is room again.
    QTest::newRow("full disk") << "full" << false;
    // The journal's folder is read-only when the station starts: the station
    // runs without a journal, and says so.
    QTest::newRow("read-only from the start") << "read-only" << true;
}

void TestJournal::journalOnATroubledDisk()
{
    QFETCH(QString, trouble);
    QFETCH(bool, fromTheStart);
    MemberFile file;
    file.create({named("3108")});
    const QString journalPath = Station::journalPathOf({}, file.path());
    SmallDisk disk(QFileInfo(journalPath).absolutePath());
    if (!disk.mounted())
        QSKIP("mounting a small file system needs root");
    if (fromTheStart) {
        { Program first(Program::At{file.path(), {}}); } // the journal is made
        QVERIFY(disk.readOnly(true));
    }
    auto program = std::make_unique<Program>(Program::At{file.path(), {}});
    MainWindow* main = program->startMainWindow();
    if (!fromTheStart)
        QVERIFY(disk.fill());

    program->alarm.sendReport(3108);
    // Sent all the same, and the operator told in red.
    QTRY_VERIFY_WITH_TIMEOUT(sentTo(*program).contains("0811111111"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(main->statusBar()->currentMessage().contains(QStringLiteral("สมุดบันทึกของสถานีเขียนไม่ได้")) ||
                                 main->statusBar()->currentMessage().contains(QStringLiteral("ยังไม่ได้บันทึกลงดิสก์")),
                             15000);
    QCOMPARE(main->statusBar()->palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(waitUntilIdle(*program, 20000));
    if (fromTheStart) {
        QVERIFY2(main->statusBar()->currentMessage().contains(QStringLiteral("สมุดบันทึกของสถานีเขียนไม่ได้")),
                 qPrintable(main->statusBar()->currentMessage()));
        program.reset();
        QVERIFY(disk.readOnly(false));
        return;
    }

    QCOMPARE(sqlRows(journalPath, "SELECT count(*) FROM alert WHERE duty_index = -1"), (QList<QStringList>{{"0"}}));

    // Room again: the alarm reaches the disk, as a kill now would find it.
    QVERIFY(disk.free());
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(journalPath, "SELECT count(*) FROM alert WHERE duty_index = -1"),
                              (QList<QStringList>{{"1"}}), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(main->statusBar()->palette().color(QPalette::WindowText) != QColor(Qt::red), 10000);
    const Program::At again{file.path(), {}, program->alarm.devicePath(), program->modem.devicePath()};
    program->windows.reset();
    program->station.reset();
    Program restarted(again);
    QTRY_COMPARE(restarted.station->desk.unacknowledged().size(), 1);
}

QTEST_MAIN(TestJournal)
#include "test_journal.moc"
