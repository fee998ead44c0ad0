// What the station tells the duty numbers of itself: its modem back after a
// long absence, and the daily message at the set time, once a day. The
// notices read a clock the test moves; the modem is simulated on a real
// pseudo-terminal.
#include "alert_fixture.h"
#include "support/sql_rows.h"

#include <atomic>
#include <memory>

using namespace AlertFixture;

namespace {

const QString kDutyPrefix = QStringLiteral("08999"); // the duty numbers of setDutyNumbers

// The station's wall clock, moved on by the test.
struct MovedClock {
    std::shared_ptr<std::atomic<qint64>> aheadSecs = std::make_shared<std::atomic<qint64>>(0);
    void setOn(Program& program) const
    {
        auto ahead = aheadSecs;
        program.station->notices.setClock([ahead] { return QDateTime::currentDateTime().addSecs(*ahead); });
    }
    QDateTime now() const { return QDateTime::currentDateTime().addSecs(*aheadSecs); }
};

} // namespace

class TestStationNotices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void modemBackAfterLongAbsenceIsTold_data();
    void modemBackAfterLongAbsenceIsTold();
    void dailyMessageAtItsTimeOnly();
};

void TestStationNotices::modemBackAfterLongAbsenceIsTold_data()
{
    QTest::addColumn<int>("awayMinutes");
    QTest::addColumn<bool>("told");
    QTest::newRow("eleven minutes") << 11 << true;
    QTest::newRow("five minutes") << 5 << false;
}

void TestStationNotices::modemBackAfterLongAbsenceIsTold()
{
    QFETCH(int, awayMinutes);
    QFETCH(bool, told);
    Program program;
    QVERIFY(setDutyNumbers(program));
    const MovedClock clock;
    clock.setOn(program);
    program.modem.behaviour.answers = false;
    program.sender().checkModem();
    QTRY_COMPARE_WITH_TIMEOUT(program.sender().modemStatus().state, ModemStatus::State::NoAnswer, 15000);
    program.showWhatTheAlarmThreadSaid(); // the notices have heard it too

    *clock.aheadSecs = awayMinutes * 60;
    program.modem.behaviour.answers = true;
    program.sender().checkModem();
    QTRY_VERIFY_WITH_TIMEOUT(program.sender().modemStatus().isReady(), 15000);
    QVERIFY(waitUntilIdle(program, 20000));
    if (!told) {
        QCOMPARE(program.modem.textsByNumber(kDutyPrefix).size(), 0);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(program.modem.textsByNumber(kDutyPrefix).size(), 2, 20000);
    for (const QString& text : program.modem.textsByNumber(kDutyPrefix))
        QVERIFY2(text.contains(QStringLiteral("โมเด็มกลับมาแล้ว หายไป 11 นาที")), qPrintable(text));
    QTRY_COMPARE(sqlRows(program.file.path(), "SELECT COUNT(*) FROM kestravo_event WHERE kind = 'station notice'"),
                 (QList<QStringList>{{"2"}}));
}

void TestStationNotices::dailyMessageAtItsTimeOnly()
{
    Program program;
    const MovedClock clock;
    clock.setOn(program);
    // Due two minutes from now; the station beats every 200 ms.
    const QString at = clock.now().addSecs(120).toString("HH:mm");
    QVERIFY(setDutyNumbers(program, {{"test_sms_time", at}}));
    program.station->notices.setBeatInterval(200);
    QTest::qWait(600);
    QCOMPARE(program.modem.textsByNumber(kDutyPrefix).size(), 0); // not yet its time

    *clock.aheadSecs = 180;
    QTRY_COMPARE_WITH_TIMEOUT(program.modem.textsByNumber(kDutyPrefix).size(), 2, 20000);
    for (const QString& text : program.modem.textsByNumber(kDutyPrefix))
        QVERIFY2(text.contains(QStringLiteral(" ปกติ เวลา ")), qPrintable(text));
    QVERIFY(waitUntilIdle(program, 20000));
    // Once a day: the beats after it send nothing more.
    QTest::qWait(1000);
    QCOMPARE(program.modem.messages().size(), 2);
}

QTEST_MAIN(TestStationNotices)
#include "test_station_notices.moc"
