#include "monitor/alarm_report_reader.h"
#include "monitor/hex_text.h"

#include <QTest>

class TestAlarmLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hexTextToDecimal_data();
    void hexTextToDecimal();
    void reportReader_data();
    void reportReader();
    void resetDropsCarriedTail();
};

void TestAlarmLogic::hexTextToDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decimal");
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
    QCOMPARE(::hexTextToDecimal(text).has_value(), !text.isEmpty());
}

void TestAlarmLogic::reportReader_data()
{
    QTest::addColumn<QStringList>("reads");
    QTest::addColumn<QStringList>("rooms"); // per read; "-" for no report

    QTest::newRow("one report") << QStringList{"0C2400FD"} << QStringList{"3108"};
    QTest::newRow("noise before") << QStringList{"xx\r\n12340C2400FD"} << QStringList{"3108"};
    QTest::newRow("several reports, last counts")
        << QStringList{"000500FD0C2400FD"} << QStringList{"3108"};
    QTest::newRow("lower-case fd is no report") << QStringList{"0C2400fd"} << QStringList{"-"};
    QTest::newRow("line end after report") << QStringList{"0C2400FD\r\n"} << QStringList{"-"};
    QTest::newRow("split in the middle")
        << QStringList{"0C24", "00FD"} << QStringList{"-", "3108"};
    QTest::newRow("split after room digits, short tail")
        << QStringList{"0C24", "24FD"} << QStringList{"-", "3108"};
    QTest::newRow("split over three reads")
        << QStringList{"0C", "2400", "FD"} << QStringList{"-", "-", "3108"};
    QTest::newRow("nothing between the halves")
        << QStringList{"0C24", "", "00FD"} << QStringList{"-", "-", "3108"};
    QTest::newRow("tail used once") << QStringList{"0C2400FD", "FD"} << QStringList{"3108", "253"};
    QTest::newRow("FD alone") << QStringList{"FD"} << QStringList{"253"};
}

void TestAlarmLogic::reportReader()
{
    QFETCH(QStringList, reads);
    QFETCH(QStringList, rooms);
    AlarmReportReader reader;
    for (int i = 0; i < reads.size(); ++i) {
        const auto result = reader.take(reads[i]);
        QCOMPARE(result.room.value_or(QStringLiteral("-")), rooms[i]);
    }
}

void TestAlarmLogic::resetDropsCarriedTail()
{
    AlarmReportReader reader;
    QVERIFY(!reader.take("0C24").room);
    reader.reset();
    QCOMPARE(*reader.take("00FD").room, QStringLiteral("253"));
}

QTEST_APPLESS_MAIN(TestAlarmLogic)
#include "test_alarm_logic.moc"
