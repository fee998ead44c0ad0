/*
 * Checks two pieces of pure logic: turning a room's hex text into decimal, and picking alarm
 * reports out of text that arrives in arbitrary pieces. The reader is fed strings together with a
 * time in milliseconds that the test makes up, so ageing is tested without waiting. What one read
 * leaves unfinished is carried into the next, so the order of the calls within a test matters.
 */
#include "core/alarm_report_reader.h"
#include "core/hex_text.h"

#include <QTest>

class TestAlarmLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hexTextToDecimal_data();
    void hexTextToDecimal();
    void reportReader_data();
    void reportReader();
    void fragmentAges();
    void keepsNoMoreThanAFragment();
    void resetDropsCarriedTail();
};

void TestAlarmLogic::hexTextToDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decimal");
    // 0C24 is 12 × 256 + 2 × 16 + 4 = 3108. A character that is no hex digit counts 17: 0G24 is 17
    // × 256 + 36 = 4388. A fifth or sixth character adds nothing itself but still scales the rest
    // by 16: 3108 × 16 = 49728, and × 256 = 795648.
    QTest::newRow("four digits") << "0C24" << "3108";
    QTest::newRow("lower case, three digits") << "c24" << "3108";
    QTest::newRow("non-hex counts 17") << "0G24" << "4388";
    QTest::newRow("six characters scale by 16^2") << "0C2400" << "795648";
    QTest::newRow("fifth character has no value") << "0C24F" << "49728";
    QTest::newRow("FD alone") << "FD" << "253";
    QTest::newRow("largest room") << "270F" << "9999";
    QTest::newRow("empty gives no result") << "" << "";
}

void TestAlarmLogic::hexTextToDecimal()
{
    QFETCH(QString, text);
    QFETCH(QString, decimal);
    QCOMPARE(hexTextToDecimalText(text), decimal);
    // The leading :: is needed: inside the class the plain name means this test method.
    QCOMPARE(::hexTextToDecimal(text).has_value(), !text.isEmpty());
}

void TestAlarmLogic::reportReader_data()
{
    QTest::addColumn<QStringList>("reads");
    QTest::addColumn<QStringList>("rooms"); // per read, joined by blanks; "-" for none

    QTest::newRow("one report") << QStringList{"0C2400FD"} << QStringList{"3108"};
    QTest::newRow("noise before") << QStringList{"xx\r\n12340C2400FD"} << QStringList{"3108"};
    QTest::newRow("two reports in one read, in order")
        << QStringList{"0C2400FD0C2500FD"} << QStringList{"3108 3109"};
    // The first 00FD is the room itself, 0x00FD = 253, and the second one ends the report.
    QTest::newRow("room 253 is not cut at its own FD")
        << QStringList{"00FD00FD000500FD"} << QStringList{"253 5"};
    QTest::newRow("lower-case fd is no report") << QStringList{"0C2400fd"} << QStringList{"-"};
    QTest::newRow("line end after a report")
        << QStringList{"0C2400FD\r\n", "0C2500FD"} << QStringList{"3108", "3109"};
    QTest::newRow("split in the middle")
        << QStringList{"0C24", "00FD"} << QStringList{"-", "3108"};
    QTest::newRow("split after room digits")
        << QStringList{"0C24", "24FD"} << QStringList{"-", "3108"};
    QTest::newRow("split over three reads")
        << QStringList{"0C", "2400", "FD"} << QStringList{"-", "-", "3108"};
    QTest::newRow("report, then the head of the next")
        << QStringList{"0C2400FD0C25", "00FD"} << QStringList{"3108", "3109"};
    QTest::newRow("nothing between the halves")
        << QStringList{"0C24", "", "00FD"} << QStringList{"-", "-", "3108"};
    QTest::newRow("a lone tail is no report") << QStringList{"0C2400FD", "FD"} << QStringList{"3108", "-"};
}

void TestAlarmLogic::reportReader()
{
    QFETCH(QStringList, reads);
    QFETCH(QStringList, rooms);
    AlarmReportReader reader;
    for (int i = 0; i < reads.size(); ++i) {
        // The reads are one second apart, so the row in three pieces spans two seconds and its
        // fragment is still young enough to be completed.
        const QStringList found = reader.take(reads[i], i * 1000).rooms;
        QCOMPARE(found.isEmpty() ? QStringLiteral("-") : found.join(' '), rooms[i]);
    }
}

void TestAlarmLogic::fragmentAges()
{
    AlarmReportReader reader;
    QVERIFY(reader.take("0C", 0).rooms.isEmpty());
    QVERIFY(reader.take("24", 2000).rooms.isEmpty());
    // The fragment began 3.5 s ago: it is dropped, although its end is newer.
    QVERIFY(reader.take("00FD", 3500).rooms.isEmpty());
    QVERIFY(reader.take("0C2400", 3600).rooms.isEmpty());
    // This fragment is 2900 ms old when it is completed and still counts, while the one of 3500 ms
    // above did not.
    QCOMPARE(reader.take("FD", 6500).rooms, QStringList{"3108"});
}

void TestAlarmLogic::keepsNoMoreThanAFragment()
{
    AlarmReportReader reader;
    const QString noise = QString(100000, QLatin1Char('x'));
    const auto result = reader.take(noise, 0);
    // The empty read adds nothing of its own, so its examined text is just what was carried over.
    QVERIFY(result.rooms.isEmpty());
    // Only what could still begin a report is carried into the next read.
    QCOMPARE(reader.take(QString(), 1).examined.size(), AlarmReportReader::kReportLength - 1);
}

// Without the reset the halves would join into a report for 3108, as in the row "split in the
// middle".
void TestAlarmLogic::resetDropsCarriedTail()
{
    AlarmReportReader reader;
    QVERIFY(reader.take("0C24", 0).rooms.isEmpty());
    reader.reset();
    QVERIFY(reader.take("00FD", 1).rooms.isEmpty());
}

QTEST_APPLESS_MAIN(TestAlarmLogic)
#include "test_alarm_logic.moc"
