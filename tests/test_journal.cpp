// The station's journal in trouble: a file that is no database, or one cut
// short, is set aside and a new one started, and the operator, the history
// and the duty numbers are told; what the station reads from then on is kept
// as before, and resumed after a stop.
#include "alert_fixture.h"
#include "alarm/alert_desk.h"
#include "history/history_store.h"
#include "history/station_journal.h"
#include "support/sql_rows.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStatusBar>
#include <memory>

using namespace AlertFixture;

class TestJournal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void damagedJournalIsSetAside_data();
    void damagedJournalIsSetAside();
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

QTEST_MAIN(TestJournal)
#include "test_journal.moc"
