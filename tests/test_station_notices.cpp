// What the station tells the duty numbers of itself: its modem back after a
// long absence, and the daily message at the set time, once a day. The
// notices read a clock the test moves; the modem is simulated on a real
// pseudo-terminal.
#include "alert_fixture.h"
#include "alarm/station_notices.h"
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
    void noticeThatCouldNotGoIsSentAfterAStart();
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

// A notice is kept before the sender has it: one waiting for a dead modem,
// or queued after the stop began, goes after the next start, once.
void TestStationNotices::noticeThatCouldNotGoIsSentAfterAStart()
{
    auto program = std::make_unique<Program>(QVector<MemberRecord>{named("5")});
    program->sender().setAnswerLimits({300, 300, 600});
    program->modem.behaviour.answers = false;
    program->sender().enqueueNotice("0899990001", QStringLiteral("สถานี ทดสอบ: ข้อความแรก"), StationNotices::kCaption);
    QTRY_VERIFY(program->sender().isBusy());
    QTRY_COMPARE(program->sender().waitingForModem(), 1);
    // The stop begins: this one reaches a sender that sends nothing more.
    program->sender().stopAfterAttempt();
    QTRY_VERIFY(program->sender().stopped());
    program->sender().enqueueNotice("0899990002", QStringLiteral("สถานี ทดสอบ: ข้อความหลัง"), StationNotices::kCaption);
    program->showWhatTheAlarmThreadSaid();
    const Program::At again{program->file.path(), {}, program->alarm.devicePath(), program->modem.devicePath()};
    program->windows.reset();
    program->station.reset();
    program->modem.behaviour.answers = true;
    program->modem.clearLog();

    Program restarted(again);
    QTRY_COMPARE_WITH_TIMEOUT(program->modem.textsByNumber(kDutyPrefix),
                              (QMap<QString, QString>{{"0899990001", QStringLiteral("สถานี ทดสอบ: ข้อความแรก")},
                                                      {"0899990002", QStringLiteral("สถานี ทดสอบ: ข้อความหลัง")}}),
                              20000);
    QVERIFY(waitUntilIdle(restarted, 20000));
    QCOMPARE(program->modem.messages().size(), 2); // once each
    QVERIFY(restarted.station->desk.unacknowledged().isEmpty()); // a notice is no alarm
    // Sent: the journal forgets them, and the next start sends nothing.
    QVERIFY(restarted.database.journal().alerts().readBack().queued.isEmpty());
}

QTEST_MAIN(TestStationNotices)
#include "test_station_notices.moc"
