// The serial line and the member store against real pseudo-terminals and
// real SQLite files.
#include "settings/autostart_entry.h"
#include "core/code_page.h"
#include "ui/operator_message.h"
#include "database/database_address.h"
#include "history/station_journal.h"
#include "history/history_store.h"
#include "members/member_copy_writer.h"
#include "serial/line_settings.h"
#include "members/member_sql.h"
#include "station/database_thread.h"
#include "members/database_watch.h"
#include "members/member_store.h"
#include "serial/serial_line.h"
#include "database/server_probe.h"
#include "pty_pair.h"
#include "support/file_lock.h"
#include "support/member_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <ctime>

// Checks the serial line, the stores, the database watch, the probe, the message boxes and the
// autostart entry through their public calls. Qt Test runs the private slots in the order
// declared; where a slot has a twin ending in _data, the twin fills a table first and the slot
// runs once per row, fetching the columns by name. The class has no data members, so a slot builds
// what it needs from temporary folders, member files or a pty, and these go away with its local
// variables. Results that arrive through the event loop are awaited with the QTRY macros, which
// keep events running until the condition holds or the time is up.
class TestPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void personalDataFilesArePrivate();
    void messageBoxesNameTheirButtonsInThai_data();
    void messageBoxesNameTheirButtonsInThai();
    void autostartExecQuotesArguments_data();
    void autostartExecQuotesArguments();
    void lineSettings_data();
    void lineSettings();
    void lineWritesOneBytePerCharacter();
    void lineReadsEverythingSinceLastRead();
    void lineIgnoresImpossibleCalls();
    void lineThatHangsUpCostsNoProcessor();
    void codePage();
    void storeOpensFileOfAnotherTool();
    void storeCreatesFolderFileAndTable();
    void storeRefusesOtherFiles();
    void storeReportsRefusedWrite();
    void alarmFindsItsRoom_data();
    void alarmFindsItsRoom();
    void storeStartsOnLockedFileWithoutWriting();
    void databaseAddress_data();
    void databaseAddress();
    void serverProbe_data();
    void serverProbe();
    void storeTellsWhatChangedSinceShown();
    void changesOfAnotherProgramAreNoticed();
    void changesOfAnotherProgramAreReadByTheirRows();
    void memberCopyEndsWithTheNewestRows();
    void memberCopyOfAnEarlierVersionIsTakenOver();
};

void TestPlatform::lineSettings_data()
{
    // The column names must match the QFETCH names in lineSettings(). In the invalid rows baud is
    // only a filler: it is compared only when parsing succeeded.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("baud");
    QTest::newRow("alarm line") << "9600,n,8,1" << true << 9600;
    QTest::newRow("modem line with blanks") << "19200, n , 8 , 1" << true << 19200;
    QTest::newRow("upper-case parity") << "4800,E,7,2" << true << 4800;
    QTest::newRow("three fields") << "9600,n,8" << false << 0;
    QTest::newRow("bad parity") << "9600,x,8,1" << false << 0;
    QTest::newRow("bad baud") << "fast,n,8,1" << false << 0;
}

void TestPlatform::lineSettings()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, baud);
    const auto settings = LineSettings::parse(text);
    // Comparing has_value() first ends the test on a mismatch, so the optional below is
    // dereferenced only when it holds settings.
    QCOMPARE(settings.has_value(), valid);
    if (valid) {
        QCOMPARE(settings->baudRate, baud);
        // Ties parity to the row's text: "9600,n,8,1" contains a lower-case n and must give
        // NoParity, "4800,E,7,2" has none and must give something else. A valid row with an
        // upper-case N would break this comparison.
        QCOMPARE(settings->parity == QSerialPort::NoParity, text.contains(QLatin1Char('n')));
    }
}

void TestPlatform::lineWritesOneBytePerCharacter()
{
    PtyPair pty;
    SerialLine line({pty.slavePath(), QString()});
    line.setSettings("9600,n,8,1");
    line.open();
    QVERIFY2(line.isOpen(), qPrintable(line.lastError()));
    // The Thai letter is U+0E01, which is the single byte A1 in code page 874 but three bytes in
    // UTF-8, so the expected bytes show which encoding went out. The carriage return must pass
    // unchanged.
    line.write(QStringLiteral("AT\rก"));
    line.writeByte(0xFE);
    QByteArray got;
    // The macro evaluates its first argument again and again, so += gathers bytes that arrive in
    // several pieces. Comparing with a single read could fail merely because of timing.
    QTRY_COMPARE((got += pty.readAvailable()), QByteArray("AT\r\xA1\xFE"));
}

void TestPlatform::lineReadsEverythingSinceLastRead()
{
    PtyPair pty;
    SerialLine line({pty.slavePath(), QString()});
    line.open();
    QVERIFY(line.isOpen());
    // Nothing has been sent yet: reading an open but silent line gives an empty string at once.
    QCOMPARE(line.readAll(), QString());
    QSignalSpy arrived(&line, &SerialLine::bytesArrived);
    pty.write("0C24");
    pty.write("00FD");
    QString got;
    QTRY_COMPARE((got += line.readAll()), QStringLiteral("0C2400FD"));
    // Reading takes the characters away, so a second call must not return them again.
    QCOMPARE(line.readAll(), QString());
}

void TestPlatform::lineIgnoresImpossibleCalls()
{
    SerialLine missing({QStringLiteral("/dev/no-such-serial-port"), QString()});
    missing.open();
    QVERIFY(!missing.isOpen());
    QVERIFY(!missing.lastError().isEmpty());
    missing.write("AT\r"); // no effect, no crash
    // Reading a line that never opened gives an empty string, the same answer as a silent line;
    // only isOpen() and lastError() tell the two apart.
    QCOMPARE(missing.readAll(), QString());
    missing.close();
    // Closing must be harmless on a line that never opened, and when repeated.
    missing.close();

    PtyPair pty;
    SerialLine line({pty.slavePath(), QStringLiteral("/dev/no-such-serial-port")});
    line.open();
    // The second entry of the list is a device that does not exist. The line must stay open, and
    // the name compared below must still be that of the first entry.
    line.setPortNumber(2); // refused while open
    line.open();           // already open: nothing happens
    QVERIFY(line.isOpen());
    QCOMPARE(line.deviceName(), pty.slavePath());
}

void TestPlatform::lineThatHangsUpCostsNoProcessor()
{
    PtyPair pty;
    SerialLine line({pty.slavePath(), QString()});
    line.open();
    QVERIFY(line.isOpen());
    // A terminal whose other end has gone stays ready for reading without end, so a line that kept
    // watching it would be woken continuously.
    pty.hangUp();
    QTRY_VERIFY(!line.isOpen()); // closed, to be looked for again at the next open
    // clock() counts the processor time of this process, not elapsed time. A second of idle
    // waiting costs almost nothing, while a busy loop would use close to a whole second, far over
    // the limit of 0.2.
    const std::clock_t before = std::clock();
    QTest::qWait(1000);
    const double seconds = double(std::clock() - before) / CLOCKS_PER_SEC;
    QVERIFY2(seconds < 0.2, qPrintable(QString::number(seconds)));
    // The reason for the hang-up must outlast the closing of the line, so that it can still be
    // shown.
    QVERIFY(!line.lastError().isEmpty());
}

void TestPlatform::codePage()
{
    QCOMPARE(CodePage874::codeOf(QChar('A')), 65);
    QCOMPARE(CodePage874::codeOf(QChar(u'ก')), 161);
    // The Thai letters lie at a fixed distance of 0xD60 from their Unicode values: 0x0E5B - 0xD60
    // = 0xFB, which is 251, just as 0x0E01 gives 0xA1, which is 161.
    QCOMPARE(CodePage874::codeOf(QChar(u'\u0E5B')), 251);
    // A character without a code becomes 63, the question mark, so one character still gives one
    // byte.
    QCOMPARE(CodePage874::codeOf(QChar(u'\u4E2D')), 63); // not in the code page
    // The euro sign sits at 0x80, outside the run of Thai letters, so the fixed distance alone
    // cannot produce it.
    QCOMPARE(CodePage874::encode(QStringLiteral("aก€")), QByteArray("a\xA1\x80"));
    QCOMPARE(CodePage874::decode("a\xA1"), QStringLiteral("aก"));
}

void TestPlatform::storeOpensFileOfAnotherTool()
{
    MemberFile file;
    file.create({MemberFile::member("3108"), MemberFile::member("12", "สมชาย")}, "VARCHAR(120)");
    MemberStore store;
    QVERIFY2(store.open(file.path()), qPrintable(store.lastError()));
    const auto rows = store.loadAll();
    QVERIFY(rows);
    QCOMPARE(rows->size(), 2);
    // Compares the whole record, not just the room, and counts on the rows coming back in the
    // order they were created.
    QCOMPARE(rows->at(0).record, MemberFile::member("3108"));
    QCOMPARE(rows->at(1).record.name, QStringLiteral("สมชาย"));
}

void TestPlatform::storeCreatesFolderFileAndTable()
{
    QTemporaryDir dir;
    // Neither folder exists yet, so open() has to make both levels as well as the file. The blanks
    // in the path must survive too.
    const QString path = dir.filePath("new folder/inner/database sms.sqlite");
    MemberStore store;
    QVERIFY2(store.open(path), qPrintable(store.lastError()));
    const auto id = store.insert(MemberFile::member("1"));
    QVERIFY(id);
    // update() takes the row's id, the record as the caller last knew it, and the new record.
    // Stored means that the row still matched the known record and was written.
    QCOMPARE(store.update(*id, MemberFile::member("1"), MemberFile::member("2")),
             MemberStore::WriteResult::Stored);
    store.close();

    MemberStore again;
    QVERIFY(again.open(path));
    // value(0) gives a default record when the table is empty, so a lost row shows up as a failed
    // comparison and not as an access out of range.
    QCOMPARE(again.loadAll()->value(0).record.room, QStringLiteral("2"));
}

void TestPlatform::storeRefusesOtherFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.txt");
    QFile text(path);
    QVERIFY(text.open(QIODevice::WriteOnly));
    const QByteArray content = "room list, not a database\n";
    text.write(content);
    text.close();

    // SQLite looks at a file's header only when it first uses it, so opening the connection alone
    // would not reveal a text file. The store has to find out before it writes anything, which the
    // comparison of the content below confirms.
    MemberStore store;
    QVERIFY(!store.open(path));
    QVERIFY(store.lastError().contains(path));
    QVERIFY(text.open(QIODevice::ReadOnly));
    QCOMPARE(text.readAll(), content);
}

void TestPlatform::storeReportsRefusedWrite()
{
    MemberFile file;
    file.create({MemberFile::member("1")});
    // The trigger lets the file open and be read but aborts updates, so just the write fails. Its
    // message has to come through to lastError(), and the row must keep room 1.
    file.execute("CREATE TRIGGER locked BEFORE UPDATE ON sms_1 "
                 "BEGIN SELECT RAISE(ABORT, 'records are locked'); END");
    MemberStore store;
    QVERIFY(store.open(file.path()));
    const qint64 id = store.loadAll()->at(0).rowId;
    QCOMPARE(store.update(id, MemberFile::member("1"), MemberFile::member("2")),
             MemberStore::WriteResult::Failed);
    QVERIFY(store.lastError().contains("records are locked"));
    QCOMPARE(file.read().at(0).room, QStringLiteral("1"));
}

void TestPlatform::alarmFindsItsRoom_data()
{
    QTest::addColumn<QStringList>("rooms"); // stored, in table order
    QTest::addColumn<QString>("reported");
    QTest::addColumn<int>("found"); // index in rooms, -1 for none
    // Rooms made only of digits match by value, without regard to leading zeros; other text has to
    // match exactly, including upper and lower case.
    QTest::newRow("exact") << QStringList{"1", "3108"} << "3108" << 1;
    QTest::newRow("leading zero stored") << QStringList{"0312"} << "312" << 0;
    QTest::newRow("leading zero reported") << QStringList{"312"} << "0312" << 0;
    // All three stored rooms equal 5, so the lowest index wins, even though a later row is also an
    // exact match.
    QTest::newRow("first in table order") << QStringList{"5", "0005", "5"} << "5" << 0;
    QTest::newRow("zeros") << QStringList{"000"} << "0" << 0;
    // A stored member without a room must not answer a report without a room, although the two
    // texts are equal.
    QTest::newRow("empty room never") << QStringList{"", "7"} << "" << -1;
    QTest::newRow("other text exactly") << QStringList{"A1", "a1"} << "a1" << 1;
    QTest::newRow("digits with a blank are text") << QStringList{" 12"} << "12" << -1;
    QTest::newRow("none") << QStringList{"1", "2"} << "3" << -1;
}

void TestPlatform::alarmFindsItsRoom()
{
    QFETCH(QStringList, rooms);
    QFETCH(QString, reported);
    QFETCH(int, found);
    // The members get the names Member 0, Member 1 and so on, so rows with the same room differ.
    // For 5, 0005, 5 a wrong choice of the third row would otherwise pass unnoticed.
    MemberFile file;
    QVector<MemberRecord> records;
    for (const QString& room : rooms)
        records.append(MemberFile::member(room, QStringLiteral("Member %1").arg(records.size())));
    file.create(records);
    QTemporaryDir journal;
    DatabaseThread database;
    QString error;
    QVERIFY2(database.open(file.path(), journal.filePath("journal.sqlite"), &error), qPrintable(error));
    const DatabaseThread::RoomAnswer answer = database.findRoom(reported);
    // The first answer must come from the file itself; the remembered members are for when it
    // cannot be read.
    QVERIFY(!answer.fromLastRead);
    QCOMPARE(answer.member.has_value(), found >= 0);
    if (found >= 0)
        QCOMPARE(answer.member->record, records[found]);

    // The same rule when the file cannot be read and the members last read answer.
    file.execute("DROP TABLE sms_1");
    const DatabaseThread::RoomAnswer remembered = database.findRoom(reported);
    // An empty room can be answered with no member without consulting anything, so for that row
    // the flag may have either value.
    QVERIFY(remembered.fromLastRead || reported.isEmpty());
    QCOMPARE(remembered.member.has_value(), found >= 0);
    if (found >= 0)
        QCOMPARE(remembered.member->record, records[found]);
}

void TestPlatform::storeStartsOnLockedFileWithoutWriting()
{
    MemberFile file;
    file.create({MemberFile::member("1")});
    {
        // The lock is taken before the store opens the file, so the store meets it from its very
        // first access.
        FileLock lock(file.path());
        QVERIFY(lock.isLocked());
        MemberStore store;
        QVERIFY2(store.open(file.path()), qPrintable(store.lastError()));
        // open() succeeds on a locked file, so success does not mean the table can be used. Until
        // isReady() is true, loadAll() gives no value, which differs from an empty list.
        QVERIFY(!store.isReady());
        QVERIFY(store.isLocked());
        QVERIFY(!store.loadAll());
        lock.release();
        // Once the lock is gone the same store finishes its preparation; it need not be opened
        // again.
        QVERIFY(store.makeTableReady());
        QCOMPARE(store.loadAll()->size(), 1);
    }
}

void TestPlatform::databaseAddress_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("shown");
    QTest::newRow("file") << "/var/lib/kestravo/database sms.sqlite" << true << false
                          << "/var/lib/kestravo/database sms.sqlite";
    QTest::newRow("server") << "postgresql://kestravo@10.0.0.5:5433/members" << true << true
                            << "postgresql://kestravo@10.0.0.5:5433/members";
    QTest::newRow("short scheme, default port") << "postgres://guard@db/kestravo" << true << true
                                                << "postgresql://guard@db:5432/kestravo";
    QTest::newRow("password in the address") << "postgresql://kestravo:secret@db/kestravo" << false
                                             << false << "";
    QTest::newRow("no database") << "postgresql://kestravo@db" << false << false << "";
    QTest::newRow("options") << "postgresql://kestravo@db/kestravo?sslmode=disable" << false << false
                             << "";
    QTest::newRow("empty") << "" << false << false << "";
}

void TestPlatform::databaseAddress()
{
    QFETCH(QString, location);
    QFETCH(bool, valid);
    QFETCH(bool, server);
    QFETCH(QString, shown);
    QString error;
    const std::optional<DatabaseAddress> address = DatabaseAddress::parse(location, &error);
    QCOMPARE(bool(address), valid);
    // A refused address must come with a reason, and that reason must not repeat the password from
    // the address. The columns server and shown mean nothing for such rows, hence the early
    // return.
    if (!address) {
        QVERIFY(!error.isEmpty());
        QVERIFY(!error.contains("secret"));
        return;
    }
    QCOMPARE(address->isServer(), server);
    QCOMPARE(address->display(), shown);
}

void TestPlatform::serverProbe_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("reachable");
    // listening and closed are keywords for serverProbe(); any other target is used as the host
    // name itself.
    QTest::newRow("port taking connections") << "listening" << true;
    QTest::newRow("port closed") << "closed" << false;
    // TEST-NET-1: never routed, so the probe either hears nothing until it
    // gives up or is told at once that there is no way there.
    QTest::newRow("network that does not answer") << "192.0.2.1" << false;
}

void TestPlatform::serverProbe()
{
    QFETCH(QString, target);
    QFETCH(bool, reachable);
    QTcpServer server;
    // Without a port given, the system picks a free one, so the test does not collide with
    // services already running on the machine.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const quint16 openPort = server.serverPort();
    QString host = QStringLiteral("127.0.0.1");
    int port = openPort;
    // The port was open a moment ago and its number is kept, so the probe is aimed at a port that
    // now refuses connections.
    if (target == "closed")
        server.close();
    else if (target != "listening")
        host = target;

    ServerProbe probe;
    QSignalSpy answers(&probe, &ServerProbe::answered);
    QElapsedTimer held;
    held.start();
    probe.probe(host, port);
    // Measures only the call to probe(). The answer comes later through the event loop, whatever
    // the network does.
    QVERIFY2(held.elapsed() < 500, "the probe must not hold the station while it waits");
    // Waits two seconds longer than the probe's own limit, so that giving up also arrives as an
    // answer, with false, and is not mistaken for silence.
    QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 1, ServerProbe::kTimeoutMs + 2000);
    QCOMPARE(answers.first().first().toBool(), reachable);
    QVERIFY(!probe.isProbing());
}

void TestPlatform::storeTellsWhatChangedSinceShown()
{
    MemberFile file;
    file.create({MemberFile::member("101"), MemberFile::member("102")});
    // Two stores on one file stand for two programs, each with its own view of the rows.
    MemberStore mine, other;
    QVERIFY(mine.open(file.path()));
    QVERIFY(other.open(file.path()));
    const QVector<StoredMember> shown = *mine.loadAll();

    // The other program changes 101 and deletes 102 after this one read them.
    QCOMPARE(other.update(shown[0].rowId, shown[0].record, MemberFile::member("101", "Other")),
             MemberStore::WriteResult::Stored);
    QVERIFY(other.remove(shown[1].rowId));

    // The record passed as known still holds the old name while the row now says Other. The
    // mismatch stops the write, so the other program's change is kept.
    QCOMPARE(mine.update(shown[0].rowId, shown[0].record, MemberFile::member("101", "Mine")),
             MemberStore::WriteResult::ChangedElsewhere);
    QCOMPARE(file.read().at(0).name, QStringLiteral("Other"));
    // A deleted row gets a result of its own, since there is nothing left to compare with or to
    // overwrite.
    QCOMPARE(mine.update(shown[1].rowId, shown[1].record, MemberFile::member("102", "Mine")),
             MemberStore::WriteResult::Gone);
    // overwrite() takes no known record, so it replaces the row whatever it holds now. It is the
    // way on after ChangedElsewhere.
    QVERIFY(mine.overwrite(shown[0].rowId, MemberFile::member("101", "Mine")));
    QCOMPARE(file.read().at(0).name, QStringLiteral("Mine"));
}

void TestPlatform::changesOfAnotherProgramAreReadByTheirRows()
{
    MemberFile file;
    file.create({MemberFile::member("101", "Malee"), MemberFile::member("102", "Napa")});
    QTemporaryDir journal;
    DatabaseThread station;
    QVERIFY(station.open(file.path(), journal.filePath("journal.sqlite"), nullptr));
    station.start();
    // Asks for the last read members anew on each call, so the QTRY macros below see every later
    // reading.
    const auto members = [&station] {
        QStringList shown;
        for (const StoredMember& row : station.lastRead())
            shown.append(row.record.room + QLatin1Char(' ') + row.record.name);
        return shown;
    };
    QCOMPARE(members(), (QStringList{"101 Malee", "102 Napa"}));

    // A change that the file's log misses: only a reading of every row finds it.
    file.execute("DROP TRIGGER kestravo_member_updated");
    file.execute("UPDATE sms_1 SET name = 'Unlogged' WHERE \"id room\" = '102'");
    // Puts the update trigger back, so the test depends on its statement being at index 2 of the
    // list. If that order changes, the index has to follow.
    file.execute(FileChangeLogSql::statements().create.at(2));
    // Another program changes, adds and deletes: each is read by its row.
    file.execute("UPDATE sms_1 SET name = 'Somchai' WHERE \"id room\" = '101'");
    // Room 102 is already Unlogged in the file but must still show Napa: this proves that only the
    // logged row was read, not the whole table.
    QTRY_COMPARE_WITH_TIMEOUT(members(), (QStringList{"101 Somchai", "102 Napa"}), 3000);
    file.execute("INSERT INTO sms_1 (\"id room\", name) VALUES ('103', 'Dao')");
    file.execute("DELETE FROM sms_1 WHERE \"id room\" = '101'");
    QTRY_COMPARE_WITH_TIMEOUT(members(), (QStringList{"102 Napa", "103 Dao"}), 3000);

    // The log taken away: every row is read, and the log made again, so
    // that the other program's writes, which its triggers need it for, go on.
    file.execute("DROP TABLE kestravo_member_changes");
    // Unlogged appears only now, which shows that losing the log led to a reading of every row.
    QTRY_COMPARE_WITH_TIMEOUT(members(), (QStringList{"102 Unlogged", "103 Dao"}), 3000);
    // The triggers write to the log table, so this update could not go through if the log had not
    // been made again. Its arrival shows that changes are being noticed once more.
    file.execute("UPDATE sms_1 SET name = 'Dao Two' WHERE \"id room\" = '103'");
    QTRY_COMPARE_WITH_TIMEOUT(members(), (QStringList{"102 Unlogged", "103 Dao Two"}), 3000);
}

void TestPlatform::changesOfAnotherProgramAreNoticed()
{
    MemberFile file;
    file.create({MemberFile::member("101")});
    MemberStore store;
    QVERIFY(store.open(file.path()));
    HistoryStore history; // the program's own writer to the same file
    QVERIFY(history.open(file.path()));
    DatabaseWatch changes(store);
    // The history store writes through a connection of its own, so the watch has to be told its
    // name to keep those writes apart from foreign ones.
    changes.setOwnWriter(history.connectionName());
    QSignalSpy start(&changes, &DatabaseWatch::changed);
    QSignalSpy changed(&changes, &DatabaseWatch::fileChanged);
    changes.start();
    // At the start: what changed since the store's first reading went unheard.
    QCOMPARE(start.count(), 1);
    // Its own history, and its own saves, are no change from elsewhere. (The
    // two within one look would be taken for one: a reload that finds nothing new.)
    history.recordEvent({"station", QDateTime::currentDateTime(), HistoryStore::kModemReady, "", ""});
    // Waits a little longer than one polling interval after each write, so that the watch has
    // looked at the file in between and the two writes are judged separately.
    QTest::qWait(DatabaseWatch::kFilePollMs + 200);
    QVERIFY(store.insert(MemberFile::member("103")));
    QTest::qWait(DatabaseWatch::kFilePollMs + 200);
    QCOMPARE(changed.count(), 0);

    // This write comes through a connection the watch was not told about, so it has to be
    // reported, and exactly once.
    file.execute("INSERT INTO sms_1 (\"id room\") VALUES ('102')");
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 2000);
}

void TestPlatform::memberCopyEndsWithTheNewestRows()
{
    QTemporaryDir dir;
    const MemberCopy copy(dir.filePath("copy/members last read.sqlite"));
    QVector<StoredMember> newest;
    {
        MemberCopyWriter writer(copy);
        // Many readings one after the other, as changes arriving in a burst
        // give: each is larger, so an older one written last would show.
        QVector<StoredMember> rows;
        // Each round adds 500 rows, so the readings hold 500, 1000 and so on up to 10000 rows. The
        // number of rows in the file tells which reading was written last.
        for (int i = 1; i <= 20; ++i) {
            for (int j = 0; j < 500; ++j)
                rows.append({qint64(rows.size() + 1), MemberFile::member(QString::number(rows.size() + 1))});
            writer.saveLater(rows);
        }
        newest = rows;
    } // the writer waits for its last writing
    // Loading has to wait until the writer is destroyed, as saveLater() does not promise that the
    // file is written when it returns.
    const auto loaded = copy.load();
    QVERIFY(loaded);
    QCOMPARE(loaded->size(), newest.size());
    QVERIFY(*loaded == newest);
}

void TestPlatform::messageBoxesNameTheirButtonsInThai_data()
{
    // The enum values travel as plain int, which QTest can store in a column without the types
    // being registered; the test casts them back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("byDefault");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("defaultButton");
    QTest::newRow("question") << int(OperatorMessage::Kind::Question) << int(OperatorMessage::Default::Yes)
                              << QStringList{"ใช่", "ไม่ใช่"} << "ใช่";
    QTest::newRow("question, No by default") << int(OperatorMessage::Kind::Question)
                                             << int(OperatorMessage::Default::No)
                                             << QStringList{"ใช่", "ไม่ใช่"} << "ไม่ใช่";
    // An error box has nothing to choose, so the default of 0 is not used, and no default button
    // is expected.
    QTest::newRow("error") << int(OperatorMessage::Kind::Error) << 0 << QStringList{"ตกลง"} << "";
}

void TestPlatform::messageBoxesNameTheirButtonsInThai()
{
    QFETCH(int, kind);
    QFETCH(int, byDefault);
    QFETCH(QStringList, buttons);
    QFETCH(QString, defaultButton);
    // The real box, looked at while it is open, then answered by Enter.
    QStringList shown;
    QString enterGives;
    bool titleFits = false;
    // The timer has to be set before the box opens, because the call that shows it does not return
    // until the box is closed. The timer then fires inside the box's own event loop.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton* button : box->buttons())
            shown.append(button->text());
        // Without a default button enterGives stays empty, which is what the error row expects.
        if (box->defaultButton())
            enterGives = box->defaultButton()->text();
        // Wide enough that no window manager cuts its title.
        titleFits = box->width() >= box->fontMetrics().horizontalAdvance(box->windowTitle()) + 100;
        // Ends the box so that the waiting call below returns. The answer it gives is not
        // examined.
        box->done(QMessageBox::No);
    });
    if (OperatorMessage::Kind(kind) == OperatorMessage::Kind::Question)
        OperatorMessage::ask(nullptr, "?", OperatorMessage::Default(byDefault));
    else
        OperatorMessage::error(nullptr, OperatorMessage::kErrorTitle, "!");
    // The order of the buttons depends on the platform's style, so both lists are sorted and only
    // the texts count.
    shown.sort();
    buttons.sort();
    QCOMPARE(shown, buttons);
    QCOMPARE(enterGives, defaultButton);
    QVERIFY(titleFits);
}

void TestPlatform::autostartExecQuotesArguments_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("exec"); // as it stands in the file
    QTest::newRow("plain") << "/dev/ttyUSB0" << R"("/dev/ttyUSB0")";
    QTest::newRow("blank") << "/home/guard/database sms.sqlite" << R"("/home/guard/database sms.sqlite")";
    // Two layers of escaping apply in a desktop file. Quoting the argument turns a"b into a\"b,
    // then the rule for string values doubles the backslash, giving a\\"b.
    QTest::newRow("quote") << R"(a"b)" << R"("a\\"b")";
    QTest::newRow("dollar and backtick") << "$HOME`x`" << R"("\\$HOME\\`x\\`")";
    // One backslash becomes two by quoting and four by the rule for string values.
    QTest::newRow("backslash") << R"(a\b)" << R"("a\\\\b")";
    // A single percent sign starts a field code in an Exec line, so a literal one has to be
    // doubled.
    QTest::newRow("percent") << "100%" << R"("100%%")";
}

void TestPlatform::autostartExecQuotesArguments()
{
    QFETCH(QString, argument);
    QFETCH(QString, exec);
    QTemporaryDir folder;
    AutostartEntry entry(folder.path());
    QVERIFY(!entry.isOn());
    QString error;
    QVERIFY2(entry.turnOn("/usr/bin/kestravo", {"--station", argument}, &error), qPrintable(error));
    QVERIFY(entry.isOn());
    QFile file(entry.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The text searched for runs from line break to line break, so the Exec line has to match as a
    // whole: each argument quoted, in order, and nothing after the last.
    QVERIFY2(text.contains(QStringLiteral("\nExec=\"/usr/bin/kestravo\" \"--station\" ") + exec + "\n"),
             qPrintable(text));
    QVERIFY(entry.turnOff(&error));
    QVERIFY(!entry.isOn());
}

void TestPlatform::personalDataFilesArePrivate()
{
    // What the program creates for members and history is its user's alone;
    // a file that already existed keeps the mode its maker gave it.
    QTemporaryDir dir;
    const QString folder = dir.filePath("data/kestravo");
    const QString path = folder + "/members.sqlite";
    {
        // The store stays open during these checks, because SQLite normally removes the -wal file
        // when the last connection closes.
        MemberStore store;
        QVERIFY2(store.open(path), qPrintable(store.lastError()));
        QVERIFY(store.insertAll({MemberFile::member("1", "Somchai")}));
        // Owner bits only: nothing for the group or anyone else.
        const auto othersCannot = [](const QString& file) {
            const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther;
            return (QFileInfo(file).permissions() & others) == 0;
        };
        // A missing file reports no permissions at all and would satisfy othersCannot() by itself.
        // Asking for the owner's bits as well rules that out.
        const auto ownerCan = [](const QString& file, QFileDevice::Permissions wanted) {
            return (QFileInfo(file).permissions() & wanted) == wanted;
        };
        // A folder needs the execute bit to be entered, a data file does not.
        const auto folderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        const auto fileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        for (const QString& created : {dir.filePath("data"), folder})
            QVERIFY2(othersCannot(created) && ownerCan(created, folderMode), qPrintable(created));
        QVERIFY(QFile::exists(path + "-wal"));
        for (const QString& created : {path, path + "-wal"})
            QVERIFY2(othersCannot(created) && ownerCan(created, fileMode), qPrintable(created));

        StationJournal journal;
        QVERIFY(journal.open(folder + "/journal.sqlite"));
        QVERIFY(othersCannot(folder + "/journal.sqlite"));
    }
    const QString theirs = dir.filePath("theirs.sqlite");
    QFile file(theirs);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Readable by everyone, as another tool might have made it; opening it must not take that
    // right away.
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                QFileDevice::ReadOther));
    MemberStore store;
    QVERIFY(store.open(theirs));
    QVERIFY(QFileInfo(theirs).permissions() & QFileDevice::ReadOther);
}

void TestPlatform::memberCopyOfAnEarlierVersionIsTakenOver()
{
    QTemporaryDir dataHome;
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    // Points the data folder at a temporary one before any path is worked out, so the user's real
    // member copy is not touched.
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    DatabaseAddress address;
    address.kind = DatabaseAddress::Kind::Server;
    address.host = QStringLiteral("10.0.0.5");
    address.databaseName = QStringLiteral("club house/../x");
    const QString copy = MemberCopy::pathFor(address);
    // Blanks, dots and slashes inside a part become underscores: the blank in club house gives
    // one, and /../ gives four. A database name can therefore not lead out of the folder. No port
    // was set, so the name carries 5432.
    QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("members last read 10_0_0_5 5432 club_house____x.sqlite"));

    // The name an earlier version gave it kept the blank.
    const QString earlier = QFileInfo(copy).dir().filePath(
        QStringLiteral("members last read 10_0_0_5 5432 club house____x.sqlite"));
    QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
    QFile file(earlier);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("members");
    file.close();
    // Asking for the server's copy is what moves the earlier file to the new name. The content is
    // compared afterwards, so a new empty file in its place would not pass.
    QCOMPARE(MemberCopy::ofServer(address).path(), copy);
    QVERIFY(!QFile::exists(earlier));
    QFile adopted(copy);
    QVERIFY(adopted.open(QIODevice::ReadOnly));
    QCOMPARE(adopted.readAll(), QByteArray("members"));
    qputenv("XDG_DATA_HOME", before);
}

// Supplies main() with the application object that the message boxes and the event loop need. As
// the class with Q_OBJECT is defined in this source file, its generated moc code has to be
// included after it.
QTEST_MAIN(TestPlatform)
#include "test_platform.moc"

