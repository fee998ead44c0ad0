// The real kestravo executable: its command line, and one alarm followed
// from the alarm line to the modem.
#include "fake_alarm_device.h"
#include "fake_modem.h"
#include "history/history_store.h"
#include "modem/sms_sender.h"
#include "service/station_locks.h"
#include "support/file_lock.h"
#include "support/member_file.h"
#include "support/process_devices.h"
#include "support/program_run.h"
#include "support/sql_rows.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Starts from this process's own environment, so PATH, the locale and XDG_RUNTIME_DIR reach the
// program unchanged. The offscreen platform lets it build its windows on a machine without a
// screen.
QProcessEnvironment headless()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

Finished runToEnd(const QStringList& arguments, const QProcessEnvironment& env, const QStringList& asUser = {})
{
    return ::runToEnd(KESTRAVO_BINARY, arguments, env, asUser);
}

} // namespace

// Drives the built program as a separate process and judges it by its exit code, its printed text,
// the files it leaves and what the simulated modem received. A slot ending in _data supplies the
// rows for the slot named before it. The tests share no fields, so each can be run alone.
class TestProgramBinary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandLine_data();
    void commandLine();
    void shellCommandsNeedNoDisplay_data();
    void shellCommandsNeedNoDisplay();
    void checkTellsWhatIsThere();
    void checkNamesThePortRightsFix();
    void checkNamesTheStationThatHoldsAPort();
    void refusesFileThatIsNotADatabase();
    void alarmReachesTheModem_data();
    void alarmReachesTheModem();
    void waitsForLockedDatabase();
    void printsAndExportsHistory();
    void importsMembersFromTheCommandLine();
    void historyAsJson();
    void readingCommandsWriteNothing_data();
    void readingCommandsWriteNothing();
    void setStoresSharedSettings();
};

void TestProgramBinary::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--alarm-port";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "kestravo";
    // Mistakes on the command line end with 2, apart from the 1 that other tests expect when a
    // well-formed command fails. The output has to name the offending word.
    QTest::newRow("unknown option") << QStringList{"--speed", "9600"} << 2 << "speed";
    QTest::newRow("stray argument") << QStringList{"extra"} << 2 << "extra";
}

void TestProgramBinary::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QProcess process;
    process.setProcessEnvironment(headless());
    process.start(KESTRAVO_BINARY, arguments);
    // No simulated device takes part, so a blocking wait is enough. A program that accepted a
    // wrong argument and stayed running would fail here after 10 s.
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), exitCode);
    QVERIFY(QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError())
                .contains(output));
}

void TestProgramBinary::shellCommandsNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    QTest::newRow("help") << QStringList{"--help"} << "--check";
    QTest::newRow("version") << QStringList{"--version"} << "kestravo";
}

void TestProgramBinary::shellCommandsNeedNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    // A GUI application that finds no usable platform ends the process, so exit code 0 here shows
    // that these options do not depend on a display.
    const Finished run = runToEnd(arguments, withoutDisplay());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.contains(output), qPrintable(run.output));
}

void TestProgramBinary::checkTellsWhatIsThere()
{
    QTemporaryDir dir;
    // Nothing is created at this path. The first check still has to end with 0 and print the path,
    // so a member file that is not there yet does not count as a failure.
    const QString database = dir.filePath("members.sqlite");
    FakeAlarmDevice alarm;
    FakeModem modem;
    const Finished ready = runToEnd({"--check", "--database", database, "--alarm-port",
                                     alarm.devicePath(), "--modem-port", modem.devicePath()},
                                    withoutDisplay());
    QCOMPARE(ready.exitCode, 0);
    QVERIFY2(ready.output.contains(QStringLiteral("โมเด็มพร้อม")), qPrintable(ready.output));
    // The modem's own reply about signal strength has to appear in the report as received.
    QVERIFY(ready.output.contains("+CSQ: 18"));
    QVERIFY(ready.output.contains(database));

    // A modem that does not answer and a port that is not there: told, and not zero.
    modem.behaviour.answers = false;
    // Both faults are put into one run, so the report has to go on to the modem after the alarm
    // port has failed.
    const Finished missing = runToEnd({"--check", "--database", database, "--alarm-port",
                                       "/dev/no-such-port", "--modem-port", modem.devicePath()},
                                      withoutDisplay());
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.output.contains("/dev/no-such-port"), qPrintable(missing.output));
    // The run of blanks belongs to the compared text: it pads the label to the report's column, so
    // a change of layout has to be made here too.
    QVERIFY(missing.output.contains(QStringLiteral("alarm port     FAIL")));
    QVERIFY(missing.output.contains(QStringLiteral("modem          FAIL")));
}

void TestProgramBinary::checkNamesThePortRightsFix()
{
    // A device node this user may not open: as root, the check runs as
    // "nobody" on a node of the group "dialout"; otherwise the node is made
    // unreadable to its owner.
    FakeAlarmDevice alarm;
    FakeModem modem;
    QStringList asUser;
    QString expected;
    const QByteArray device = QFile::encodeName(alarm.devicePath());
    // Root may open a node whatever its mode bits say, so as root the refusal can be provoked only
    // by starting the program as another user.
    if (::geteuid() == 0) {
        // Fails when nobody cannot execute the program or pass through a folder above it, and also
        // when runuser itself cannot be started. Either way the test is skipped, as the result
        // would say nothing about port rights.
        if (QProcess::execute("runuser", {"-u", "nobody", "--", "test", "-x", KESTRAVO_BINARY}) != 0)
            QSKIP("the user nobody cannot reach the build folder");
        // The expected message names dialout, so the test machine's group 20 has to bear that
        // name, as it does on Debian systems.
        QVERIFY(::chown(device.constData(), 0, 20 /* dialout */) == 0);
        // Owner and group may read and write, others nothing. For nobody the open fails, and
        // joining the group really would cure it, which is the advice expected below.
        QVERIFY(::chmod(device.constData(), 0660) == 0);
        asUser = {"runuser", "-u", "nobody", "--"};
        expected = QStringLiteral("ต้องเป็นสมาชิกกลุ่ม dialout (สั่ง sudo usermod -aG dialout nobody");
    } else {
        // With no mode bits left even the owner is refused and no group membership would help, so
        // here just the missing right and the port's path are expected.
        QVERIFY(::chmod(device.constData(), 0) == 0);
        expected = QStringLiteral("ไม่มีสิทธิ์ใช้พอร์ต ") + alarm.devicePath();
    }
    // The path lies directly in /tmp because the check may run as nobody, who could not enter a
    // QTemporaryDir: that folder is open to its owner alone.
    const Finished run = runToEnd({"--check", "--database", "/tmp/kestravo-check-rights.sqlite",
                                   "--alarm-port", alarm.devicePath(), "--modem-port", modem.devicePath()},
                                  withoutDisplay(), asUser);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.contains(expected), qPrintable(run.output));
    // The operator is to read the advice, not the system's own English error text beside it.
    QVERIFY(!run.output.contains("Permission denied"));
}

void TestProgramBinary::checkNamesTheStationThatHoldsAPort()
{
    MemberFile members;
    members.create({});
    FakeAlarmDevice alarm;
    FakeModem modem;
    QProcess station;
    station.setProcessEnvironment(headless());
    station.start(KESTRAVO_BINARY, {"--database", members.path(), "--alarm-port", alarm.devicePath(),
                                    "--modem-port", modem.devicePath()});
    QVERIFY(station.waitForStarted(10000));
    // Its locks (member file and both ports) are taken before it opens anything.
    const auto holdsEveryLock = [&] {
        for (const QString& held : {members.path(), alarm.devicePath(), modem.devicePath()}) {
            const auto holder = StationLocks::holderOf(held);
            if (!holder || holder->pid != station.processId())
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(holdsEveryLock(), 10000);
    const Finished run = runToEnd({"--check", "--database", members.path(), "--alarm-port", alarm.devicePath(),
                                   "--modem-port", modem.devicePath()},
                                  withoutDisplay());
    QVERIFY2(run.exitCode == 1, qPrintable(run.output));
    QVERIFY2(run.output.contains(QStringLiteral("ถูกใช้อยู่โดย Kestravo ที่กำลังทำงาน (หมายเลขโปรเซส %1")
                                     .arg(station.processId())),
             qPrintable(run.output));
    QVERIFY2(!run.output.contains("dialout"), qPrintable(run.output));
    station.terminate();
    QTRY_COMPARE_WITH_TIMEOUT(station.state(), QProcess::NotRunning, 15000);
}

void TestProgramBinary::refusesFileThatIsNotADatabase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("members.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("3108;Somchai\n");
    file.close();

    QProcess process;
    process.setProcessEnvironment(headless());
    process.start(KESTRAVO_BINARY, {"--database", path, "--alarm-port", "/dev/null",
                                    "--modem-port", "/dev/null"});
    QVERIFY(process.waitForFinished(10000));
    // Any code but 0 will do. What matters is that standard error names the file, so the operator
    // knows which path was wrong.
    QVERIFY(process.exitCode() != 0);
    QVERIFY(QString::fromLocal8Bit(process.readAllStandardError()).contains(path));
    // Read back to show that the refusal left the text as it was and did not replace it with a
    // fresh database.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("3108;Somchai\n"));
}

void TestProgramBinary::alarmReachesTheModem_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("tracedByEnvironment");
    // The untraced row has neither an option nor the variable. The test takes a row with any
    // option as a traced one, so an unrelated option cannot be added here without changing that
    // condition.
    QTest::newRow("plain") << QStringList() << false;
    QTest::newRow("--trace") << QStringList{"--trace"} << false;
    QTest::newRow("KESTRAVO_TRACE") << QStringList() << true;
}

// Each stage's ms after the line was read, from an alarm's trace line.
QMap<QString, double> traceStages(const QString& line)
{
    // Keeps the fields written as name=+number: "queued=+1.5" becomes queued with 1.5, while
    // "room=3108" is dropped for want of the plus sign.
    QMap<QString, double> stages;
    for (const QString& field : line.split(' ')) {
        // indexOf() gives -1 for a field without an equals sign and 0 for one without a name; both
        // are passed over.
        const int equals = field.indexOf('=');
        if (equals > 0 && field.mid(equals + 1).startsWith('+'))
            stages.insert(field.left(equals), field.mid(equals + 2).toDouble());
    }
    return stages;
}

void TestProgramBinary::alarmReachesTheModem()
{
    QFETCH(QStringList, options);
    QFETCH(bool, tracedByEnvironment);
    MemberFile members;
    members.create({MemberFile::member("3108", "Somchai", "0812345678", "--", "0191234567",
                                       "Alarm in room 3108")});
    FakeAlarmDevice alarm;
    FakeModem modem;

    QProcess program;
    QProcessEnvironment env = headless();
    if (tracedByEnvironment)
        env.insert("KESTRAVO_TRACE", "1");
    program.setProcessEnvironment(env);
    program.start(KESTRAVO_BINARY, QStringList{"--database", members.path(), "--alarm-port", alarm.devicePath(),
                                               "--modem-port", modem.devicePath()} + options);
    QVERIFY(program.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(holdsDevice(program.processId(), alarm.devicePath()), 10000);

    alarm.sendReport(3108);
    QTRY_COMPARE_WITH_TIMEOUT(modem.messages().size(), 2, 15000);
    QCOMPARE(modem.messages()[0].decoded.number, QStringLiteral("0812345678"));
    QCOMPARE(modem.messages()[1].decoded.number, QStringLiteral("0191234567"));
    // The member's text as it is, and a last line that asks for the alarm's code.
    const QString text = modem.messages()[1].decoded.text;
    QVERIFY2(QRegularExpression(QStringLiteral("^Alarm in room 3108\\nReply [0-9]{4} to acknowledge$")).match(text).hasMatch(),
             qPrintable(text));

    program.terminate();
    QVERIFY(program.waitForFinished(10000) || (program.kill(), program.waitForFinished(5000)));
    QStringList traces;
    for (const QString& line : QString::fromUtf8(program.readAllStandardError()).split('\n')) {
        if (line.startsWith("alarm-trace "))
            traces.append(line);
    }
    if (options.isEmpty() && !tracedByEnvironment) {
        QVERIFY2(traces.isEmpty(), qPrintable(traces.join('\n')));
        return;
    }
    // One line for the alarm, every stage in it, in the order the path takes;
    // the alarm is on disk before the modem hears of it.
    QCOMPARE(traces.size(), 1);
    QVERIFY2(traces[0].startsWith("alarm-trace room=3108 from=database line_read="), qPrintable(traces[0]));
    const QMap<QString, double> at = traceStages(traces[0]);
    const QStringList order{"room_found", "queued", "pauses_done", "journal_caught_up", "first_modem_byte"};
    for (int i = 0; i < order.size(); ++i) {
        QVERIFY2(at.contains(order[i]), qPrintable(traces[0]));
        QVERIFY2(i == 0 || at[order[i - 1]] <= at[order[i]], qPrintable(traces[0]));
    }
    QVERIFY2(at.contains("journaled") && at["journaled"] <= at["journal_caught_up"], qPrintable(traces[0]));
    QVERIFY2(at["pauses_done"] - at["queued"] >= SmsSender::kPausesBeforeAttempt * SmsSender::kPauseBeforeAttemptMs,
             qPrintable(traces[0]));
}

void TestProgramBinary::waitsForLockedDatabase()
{
    MemberFile members;
    members.create({MemberFile::member("3108", "Somchai", "0812345678", "--", "--")});
    FakeAlarmDevice alarm;
    FakeModem modem;
    // Declared outside the block below, so the program outlives the lock and has to carry on from
    // the same start once the file is free.
    QProcess program;
    {
        // Held by this process until the block ends; the closing brace is what lets the program go
        // on.
        FileLock lock(members.path());
        QVERIFY(lock.isLocked());

        program.setProcessEnvironment(headless());
        program.start(KESTRAVO_BINARY, {"--database", members.path(), "--alarm-port",
                                        alarm.devicePath(), "--modem-port", modem.devicePath()});
        QVERIFY(program.waitForStarted(10000));
        // Longer than any busy timeout: the program waits instead of ending.
        QVERIFY(!program.waitForFinished(6000));
    }

    // Sent as soon as the lock is gone, without waiting for the program to open the alarm line.
    // The report may be early and must still lead to a message.
    alarm.sendReport(3108);
    QTRY_COMPARE_WITH_TIMEOUT(modem.messages().size(), 1, 15000);
    QCOMPARE(modem.messages()[0].decoded.number, QStringLiteral("0812345678"));
    program.terminate();
    QVERIFY(program.waitForFinished(10000) || (program.kill(), program.waitForFinished(5000)));
}

void TestProgramBinary::printsAndExportsHistory()
{
    MemberFile members;
    members.create({});
    {
        // The block ends the store before the program reads the file. Nothing here waits for
        // pending entries, so the test relies on the store's end to have both alarms on disk.
        HistoryStore history;
        QVERIFY(history.open(members.path()));
        // Room 12 is chosen to be easily confused: its digits also occur in the date 2026-12-01.
        for (const char* number : {"3108", "12"}) {
            const QString room = QString::fromLatin1(number);
            history.recordAlarm({room + "-key", "guard post", QDateTime(QDate(2026, 12, 1), QTime(9, 0)),
                                 room, HistoryStore::kNamed, room, QStringLiteral("สมชาย"), "Jaidee"});
        }
    }
    // Runs one --history command on the shared member file and returns the exit code with standard
    // output alone, the part a shell redirect would catch.
    auto run = [&](const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY"); // a station checked remotely
        env.remove("QT_QPA_PLATFORM");
        process.setProcessEnvironment(env);
        process.start(KESTRAVO_BINARY, QStringList{"--database", members.path(), "--history"} + arguments);
        process.waitForFinished(10000);
        return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
    };
    const auto [printed, text] = run({"--room", "3108"});
    QCOMPARE(printed, 0);
    QVERIFY(text.contains(QStringLiteral(",3108,สมชาย,Jaidee,")));
    // The commas make this a whole field. A plain "12" would be found in the month of the recorded
    // date.
    QVERIFY(!text.contains(",12,"));

    QTemporaryDir dir;
    const QString csv = dir.filePath("out.csv");
    // Both alarms were recorded at 09:00 on this one day, so finding two shows that the day given
    // with --to is included.
    const auto [exported, report] = run({"--from", "2026-12-01", "--to", "2026-12-01", "--csv", csv});
    QCOMPARE(exported, 0);
    QVERIFY(report.contains("2 alarms"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding and show the
    // Thai names properly.
    QVERIFY(file.readAll().startsWith("\xEF\xBB\xBF"));

    // There is no 32 December, so this is a mistake in the command line and gives 2. The folder
    // missing in the next call is a failure of a correct command and gives 1.
    QCOMPARE(run({"--from", "2026-12-32"}).first, 2);
    QCOMPARE(run({"--csv", "/no/such/folder/out.csv"}).first, 1);
}

void TestProgramBinary::importsMembersFromTheCommandLine()
{
    MemberFile members;
    members.create({});
    // A file that cannot be opened gives an empty array, which differs from the bytes of the
    // member file taken below, so its loss would be noticed.
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // A damaged .mdb imports nothing and leaves the member file exactly as it was.
    const QByteArray untouched = bytesOf(members.path());
    auto run = [&](const QString& mdb) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        process.setProcessEnvironment(env);
        process.start(KESTRAVO_BINARY, {"--database", members.path(), "--import-mdb", mdb});
        process.waitForFinished(10000);
        return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() +
                                                                process.readAllStandardError())};
    };
    const QString data = QStringLiteral(KESTRAVO_TEST_DATA);
    QCOMPARE(run(data + "/no-sms1-jet4.mdb").first, 1);
    QCOMPARE(bytesOf(members.path()), untouched);
    // SQLite may hold new changes in a -wal file, so equal bytes in the member file would not be
    // enough to show that nothing was written.
    QVERIFY(!QFile::exists(members.path() + "-wal"));
    const auto [first, report] = run(data + "/members-jet4.mdb");
    QCOMPARE(first, 0);
    QVERIFY2(report.contains("5 rows read, 5 imported, 0 not imported"), qPrintable(report));
    QCOMPARE(members.read().size(), 5);
    // The same file a second time adds no duplicates. An import that brings in nothing ends with
    // 1, even though the .mdb itself could be read.
    const auto [again, nothing] = run(data + "/members-jet4.mdb");
    QCOMPARE(again, 1);
    QVERIFY(nothing.contains("0 imported"));
    // The refusal is tried again now that there are members to lose; the five imported before must
    // still be there.
    const auto [bad, refusal] = run(data + "/no-sms1-jet4.mdb");
    QCOMPARE(bad, 1);
    QVERIFY(refusal.contains("no table sms_1"));
    QCOMPARE(members.read().size(), 5);
}

void TestProgramBinary::historyAsJson()
{
    // One alarm with a delivered number, a refused one and an escalation,
    // and one for a room nobody holds, read back from --history --json.
    MemberFile members;
    members.create({});
    const QDateTime at(QDate(2026, 12, 13), QTime(11, 44, 22));
    {
        HistoryStore history;
        QVERIFY(history.open(members.path()));
        // The key "k1" joins the attempts, repeats, delivery, escalation and acknowledgement below
        // to this alarm.
        history.recordAlarm({"k1", "guard post", at, "3108", HistoryStore::kNamed, "3108",
                             QStringLiteral("สมชาย"), "Jaidee"});
        // A minute later and with empty member fields; it has to come back with a null member and
        // without an acknowledgement.
        history.recordAlarm({"k2", "guard post", at.addSecs(60), "77", HistoryStore::kNotFound, {}, {}, {}});
        HistoryStore::AttemptEntry sent{"k1", "0811111111", 1, 1, "gsm7", 1, HistoryStore::kSent, true,
                                        "+CMGS: 12 OK", "12", {{1, "12"}}, at.addSecs(1), at.addSecs(3)};
        history.recordAttempt(sent);
        // Attempt 0 and no starting time stand for a number turned down before anything was sent:
        // "0822" has four digits, not ten.
        history.recordAttempt({"k1", "0822", 2, 0, {}, 0, HistoryStore::kNotTenDigits, true, {}, {}, {},
                               {}, at});
        // A message of two parts has two references, "13,14". The list of references per part is
        // left empty, unlike in the first attempt, and the delivery is expected to read as null.
        history.recordAttempt({"k1", "0899990001", HistoryStore::kFirstDutyPosition, 1, "ucs2", 2,
                               HistoryStore::kSent, true, "+CMGS: 13 OK", "13,14", {}, at.addSecs(180),
                               at.addSecs(185)});
        // Belongs to the first attempt, which alone has to read as delivered.
        history.recordDelivery({"k1", 1, 1, 1, HistoryStore::kDelivered, 0, at.addSecs(8), at.addSecs(9)});
        // Two repeats of the same alarm, to be read back as a count of 2 and not as further
        // alarms.
        history.recordRepeat("k1", at.addSecs(2));
        history.recordRepeat("k1", at.addSecs(4));
        history.recordEscalation("k1", at.addSecs(180), {"0899990001"});
        history.recordAcknowledged({"k1"}, at.addSecs(300));
        // Recording can return before an entry is written. The program is another process and sees
        // just what is in the file, so the queue has to be empty before it starts.
        QTRY_COMPARE(history.pendingCount(), 0);
    }
    const Finished run = runToEnd({"--database", members.path(), "--history", "--json", "--room", "3108"},
                                  withoutDisplay());
    QCOMPARE(run.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.output.toUtf8(), &error);
    QVERIFY2(!document.isNull(), qPrintable(error.errorString() + "\n" + run.output));
    const QJsonArray alarms = document.object().value("alarms").toArray();
    QCOMPARE(alarms.size(), 1);
    const QJsonObject alarm = alarms.first().toObject();
    QCOMPARE(QDateTime::fromString(alarm.value("read_at").toString(), Qt::ISODateWithMs), at);
    // A time without a zone would be taken as local and pass the comparison above on this machine.
    // The text therefore has to end in an offset such as +07:00, or in Z.
    QVERIFY(alarm.value("read_at").toString().contains(QRegularExpression("([+-]\\d\\d:\\d\\d|Z)$")));
    QCOMPARE(alarm.value("room").toString(), "3108");
    QCOMPARE(alarm.value("member").toObject().value("name").toString(), QStringLiteral("สมชาย"));
    QCOMPARE(alarm.value("member").toObject().value("room").toString(), "3108");
    QCOMPARE(alarm.value("station").toString(), "guard post");
    QVERIFY(alarm.value("acknowledged_at").isString());
    QCOMPARE(alarm.value("repeats").toInt(), 2);
    QVERIFY(alarm.value("escalated_at").isString());
    // The attempts come in the order of their positions: the member's numbers 1 and 2, then the
    // duty number.
    const QJsonArray attempts = alarm.value("attempts").toArray();
    QCOMPARE(attempts.size(), 3);
    const QJsonObject first = attempts[0].toObject();
    QCOMPARE(first.value("position").toInt(), 1);
    QCOMPARE(first.value("verdict").toString(), "sent");
    QCOMPARE(first.value("reference").toString(), "12");
    QCOMPARE(first.value("delivery").toString(), "delivered");
    QVERIFY(first.value("delivered_at").isString());
    QCOMPARE(first.value("modem_words").toString(), "+CMGS: 12 OK");
    QVERIFY(first.value("started_at").isString() && first.value("ended_at").isString());
    const QJsonObject rejected = attempts[1].toObject();
    QCOMPARE(rejected.value("verdict").toString(), "invalid_number");
    QCOMPARE(rejected.value("attempt").toInt(), 0);
    // value() gives "undefined" for a key that is absent, and isNull() is false for that. The keys
    // therefore have to be present with an explicit null.
    QVERIFY(rejected.value("reference").isNull() && rejected.value("delivery").isNull() &&
            rejected.value("started_at").isNull());
    const QJsonObject duty = attempts[2].toObject();
    // A word takes the place of the number here, so a reader of the JSON has to accept both types
    // for position.
    QCOMPARE(duty.value("position").toString(), "duty");
    QVERIFY(duty.value("delivery").isNull()); // no report was asked

    const Finished all = runToEnd({"--database", members.path(), "--history", "--json"}, withoutDisplay());
    const QJsonArray both = QJsonDocument::fromJson(all.output.toUtf8()).object().value("alarms").toArray();
    QCOMPARE(both.size(), 2);
    QVERIFY(both[0].toObject().value("member").isNull()); // newest first: room 77, nobody's
    QVERIFY(both[0].toObject().value("acknowledged_at").isNull());
}

void TestProgramBinary::setStoresSharedSettings()
{
    MemberFile members;
    members.create({});
    const QStringList database{"--database", members.path()};
    const Finished shown = runToEnd(database + QStringList{"--set"}, withoutDisplay());
    QCOMPARE(shown.exitCode, 0);
    QCOMPARE(shown.output,
             "duty_numbers=\nescalate_minutes=3\nack_words=\nescalate_call=0\ncall_seconds=30\ntest_sms_time=\n"
             "reply_code=required\ndesk_phone=\nduty_code=(not set)\n");
    const Finished stored = runToEnd(database + QStringList{"--set", "duty_numbers=0811111111, 0822222222",
                                                            "--set", "escalate_minutes=5",
                                                            "--set", QStringLiteral("ack_words=ได้ , เรียบร้อย,"),
                                                            "--set", "escalate_call=1", "--set", "call_seconds=45",
                                                            "--set", "test_sms_time=8:00",
                                                            "--set", "reply_code=number",
                                                            "--set", "desk_phone=02-123 4567",
                                                            "--set", "duty_code=48213"},
                                     withoutDisplay());
    QCOMPARE(stored.exitCode, 0);
    const QString all = QStringLiteral("duty_numbers=0811111111,0822222222\nescalate_minutes=5\n"
                                       "ack_words=ได้,เรียบร้อย\nescalate_call=1\ncall_seconds=45\n"
                                       "test_sms_time=08:00\nreply_code=number\ndesk_phone=02-123 4567\n"
                                       "duty_code=(set)\n");
    QCOMPARE(stored.output, all);
    // The duty code is kept as a salted hash: its digits are nowhere in the database.
    const QString kept = sqlRows(members.path(), "SELECT value FROM kestravo_setting WHERE name = 'duty_code'")
                             .value(0).value(0);
    QVERIFY2(kept.startsWith(QLatin1String("pbkdf2-sha256$")) && !kept.contains(QLatin1String("48213")), qPrintable(kept));
    for (const QString& bad : {QStringLiteral("duty_numbers=0811"), QStringLiteral("escalate_minutes=0"),
                               QStringLiteral("escalate_call=yes"), QStringLiteral("call_seconds=500"),
                               QStringLiteral("test_sms_time=25:00"),
                               QStringLiteral("duty_numbers=0811111111,0811111111"),
                               QStringLiteral("colour=red"), QStringLiteral("duty_numbers"),
                               QStringLiteral("reply_code=maybe"), QStringLiteral("duty_code=123"),
                               QStringLiteral("duty_code=12345678901"), QStringLiteral("duty_code=48a1"),
                               QStringLiteral("desk_phone=call me")}) {
        const Finished refused = runToEnd(database + QStringList{"--set", bad}, withoutDisplay());
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(!refused.output.contains(QLatin1String("48a1")), qPrintable(refused.output)); // a code is never echoed
    }
    QCOMPARE(runToEnd(database + QStringList{"--set"}, withoutDisplay()).output, all);
}

void TestProgramBinary::readingCommandsWriteNothing_data()
{
    QTest::addColumn<QString>("file"); // how the member file is
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("output"); // what stdout begins with, when it succeeds
    // Four commands, each tried on three states of the member file, give twelve rows.
    const QList<QPair<QString, QStringList>> commands{
        {"history as JSON", {"--history", "--json"}},
        {"history as CSV", {"--history"}},
        {"check", {"--check", "--alarm-port", "/dev/null", "--modem-port", "/dev/null"}},
        {"settings", {"--set"}},
    };
    for (const auto& [name, command] : commands) {
        // Just the JSON history has a known beginning. The others get an empty text, which any
        // output begins with, so for them the exit code decides.
        const bool history = command.first() == "--history";
        const QString json = command.contains("--json") ? "{\"alarms\": [" : "";
        QTest::addRow("damaged, %s", qPrintable(name)) << "damaged" << command << (history ? json : QString());
        QTest::addRow("no history, %s", qPrintable(name)) << "members only" << command << (history ? json : QString());
        QTest::addRow("missing, %s", qPrintable(name)) << "missing" << command << QString();
    }
}

void TestProgramBinary::readingCommandsWriteNothing()
{
    // Commands that only print open the file to read: no table is made, no
    // -wal beside it, nothing is changed, and a missing file is not created.
    QFETCH(QString, file);
    QFETCH(QStringList, command);
    QFETCH(QString, output);
    // Gives a path but no file yet; in the "missing" rows create() is not called and it stays that
    // way.
    MemberFile members;
    if (file != "missing") {
        members.create({MemberFile::member("3108")});
        // In write-ahead mode even a reader may create files beside the database. With the
        // rollback journal, a file that appears during the run is the command's doing.
        members.execute("PRAGMA journal_mode = DELETE");
    }
    if (file == "damaged") {
        // Its last pages overwritten.
        members.execute("CREATE TABLE filler (text TEXT)");
        // Each row holds 400 characters, the hex form of 200 random bytes, so 400 rows add some
        // 160,000 bytes. That puts filler at the end of the file, where the damage is done,
        // instead of the members.
        members.execute("INSERT INTO filler WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                        "WHERE i < 400) SELECT hex(randomblob(200)) FROM n");
        QFile bytes(members.path());
        QVERIFY(bytes.open(QIODevice::ReadWrite));
        // Overwrites 2000 bytes starting 3000 before the end. The last 1000 stay as they were and
        // the file keeps its length.
        QVERIFY(bytes.seek(bytes.size() - 3000));
        bytes.write(QByteArray(2000, '\xA5'));
    }
    // The marker for an absent file differs from an empty one, so even a created file of no bytes
    // would be noticed.
    auto contents = [&members] {
        QFile bytes(members.path());
        return bytes.open(QIODevice::ReadOnly) ? bytes.readAll() : QByteArray("(none)");
    };
    const QByteArray before = contents();
    // The whole folder is compared by name, which catches journals or any other file made beside
    // the database.
    const QStringList folderBefore = QDir(QFileInfo(members.path()).absolutePath()).entryList(QDir::Files);
    const Finished run = runToEnd(QStringList{"--database", members.path()} + command, withoutDisplay());
    QCOMPARE(contents(), before);
    QCOMPARE(QDir(QFileInfo(members.path()).absolutePath()).entryList(QDir::Files), folderBefore);
    // For --check the exit code is left open, as its ports here are /dev/null and no modem is
    // there to answer; the unchanged files are its whole test.
    if (file == "missing" && command.first() != "--check") {
        QCOMPARE(run.exitCode, 1);
    } else if (command.first() != "--check") {
        // Damage in the filler pages must not keep the history or the settings from being printed.
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.startsWith(output), qPrintable(run.output));
    }
}

// The test itself shows no windows and needs an event loop only, so it too can run without a
// display.
QTEST_GUILESS_MAIN(TestProgramBinary)
#include "test_program_binary.moc"
