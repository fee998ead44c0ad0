// Each stage of an alarm's way is timed and kept: the history's JSON and CSV
// give them in order, as the simulated modem saw the message; an alarm that
// no desk showed in time is told to the duty numbers once.
#include "alert_fixture.h"
#include "history/history_csv.h"
#include "history/history_json.h"
#include "history/history_store.h"
#include "monitor/history_window.h"
#include "support/served_station.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QDialog>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <tuple>

using namespace AlertFixture;

namespace {

QDateTime timeOf(const QJsonObject& alarm, const char* stage)
{
    return QDateTime::fromString(alarm.value(QLatin1String(stage)).toString(), Qt::ISODateWithMs);
}

// The history as --history --json prints it, once the station wrote it all.
QJsonArray historyOf(Program& program)
{
    (void)QTest::qWaitFor([&] { return program.station->history.pendingCount() == 0; }, 10000);
    HistoryStore reader;
    if (!reader.openForReading(program.file.path(), false))
        return {};
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QString error;
    HistoryJson::write(reader, {}, out, &error);
    return QJsonDocument::fromJson(out.data()).object().value("alarms").toArray();
}

int noticesTo(const FakeModem& modem, const QString& number)
{
    int count = 0;
    for (const FakeModem::ReceivedSms& sms : modem.messages())
        count += sms.decoded.number == number && sms.decoded.text.contains(QStringLiteral("ยังไม่มีจอใดแสดง"));
    return count;
}

} // namespace

class TestStageTimes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneAlarmThroughEveryStage();
    void alarmNoDeskShowedIsToldOnce_data();
    void alarmNoDeskShowedIsToldOnce();
};

void TestStageTimes::oneAlarmThroughEveryStage()
{
    Program program({named("3108", "0812345678", "--", "--")});
    program.modem.behaviour.reports = FakeModem::Reports::Direct;
    program.sender().checkModem();
    MainWindow* main = program.startMainWindow();
    QDateTime modemHadIt; // when the simulated modem took the message
    connect(&program.modem, &FakeModem::smsReceived, this, [&] {
        if (!modemHadIt.isValid())
            modemHadIt = QDateTime::currentDateTime();
    });
    program.alarm.sendReport(3108);
    QVERIFY(waitUntilIdle(program, 30000));
    QTRY_VERIFY_WITH_TIMEOUT(program.modem.messages().size() == 1, 10000);
    QTest::qWait(300); // the delivery report
    Program::child<QPushButton>(main, "Command_Stop")->click();
    QTRY_VERIFY(program.station->desk.unacknowledged().isEmpty());

    QJsonArray alarms;
    QTRY_VERIFY_WITH_TIMEOUT((alarms = historyOf(program)).size() == 1 &&
                                 !alarms.first().toObject().value("acknowledged_at").isNull() &&
                                 !alarms.first().toObject().value("first_delivered_at").isNull(),
                             10000);
    const QJsonObject alarm = alarms.first().toObject();
    const QDateTime read = timeOf(alarm, "read_at"), journaled = timeOf(alarm, "journaled_at"),
                    shown = timeOf(alarm, "shown_at"), firstByte = timeOf(alarm, "first_byte_at"),
                    sent = timeOf(alarm, "first_sent_at"), delivered = timeOf(alarm, "first_delivered_at"),
                    acknowledged = timeOf(alarm, "acknowledged_at");
    for (const QDateTime& stage : {read, journaled, shown, firstByte, sent, delivered, acknowledged})
        QVERIFY2(stage.isValid(), QJsonDocument(alarm).toJson().constData());
    // In the order of the way, the modem's own moment between the first byte and the answer.
    const QString times = QStringList{alarm.value("read_at").toString(), alarm.value("journaled_at").toString(),
                                      alarm.value("first_byte_at").toString(), alarm.value("first_sent_at").toString()}
                              .join(' ');
    QVERIFY2(read <= journaled && journaled <= firstByte, qPrintable(times));
    QVERIFY(read <= shown && shown <= acknowledged);
    QVERIFY2(firstByte <= modemHadIt && modemHadIt <= sent, qPrintable(modemHadIt.toString(Qt::ISODateWithMs)));
    QVERIFY(sent <= delivered && delivered <= acknowledged);
    QCOMPARE(alarm.value("acknowledged_how").toString(), QStringLiteral("stop_button"));
    QCOMPARE(alarm.value("acknowledged_by").toString(), MainWindow::ownScreen());
    QCOMPARE(alarm.value("shown_on").toString(), MainWindow::ownScreen());
    // Milliseconds and the zone.
    QVERIFY2(QRegularExpression(R"(\.\d{3}(Z|[+-]\d\d:\d\d)$)").match(alarm.value("journaled_at").toString()).hasMatch(),
             qPrintable(alarm.value("journaled_at").toString()));

    // The alarm's detail shows them as a time line, each stage after the line's read.
    HistoryWindow history(program.station->history);
    history.showAttempts(0);
    QVERIFY(history.shownDetail());
    const QStringList timeLine = Program::child<QLabel>(history.shownDetail(), "Label_time_line")->text().split('\n');
    QCOMPARE(timeLine.size(), 7);
    QVERIFY2(timeLine.first().startsWith(QStringLiteral("อ่านจากสาย ")) &&
                 timeLine.last().startsWith(QStringLiteral("รับทราบ +")) &&
                 timeLine.last().endsWith(QStringLiteral("(%1)").arg(MainWindow::ownScreen())),
             qPrintable(timeLine.join('|')));
    history.shownDetail()->close();

    // The CSV gives the same, after its own columns.
    HistoryStore reader;
    QVERIFY(reader.openForReading(program.file.path(), false));
    QBuffer csv;
    csv.open(QIODevice::WriteOnly);
    QString error;
    QCOMPARE(HistoryCsv::write(reader, {}, csv, false, &error), 1);
    const QStringList lines = QString::fromUtf8(csv.data()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QVERIFY(lines.first().endsWith(QStringLiteral(
        "journaled_at,shown_at,shown_on,first_byte_at,first_sent_at,first_delivered_at,acknowledged_at,"
        "acknowledged_by,acknowledged_how")));
    QVERIFY2(lines.value(1).contains(alarm.value("journaled_at").toString()) && lines.value(1).endsWith(",stop_button"),
             qPrintable(lines.value(1)));
}

void TestStageTimes::alarmNoDeskShowedIsToldOnce_data()
{
    QTest::addColumn<bool>("deskShows");
    QTest::newRow("no desk") << false;
    QTest::newRow("the desk shows it") << true;
}

void TestStageTimes::alarmNoDeskShowedIsToldOnce()
{
    QFETCH(bool, deskShows);
    // The station's own desk, or a station with none (as a service whose desks are all away).
    std::unique_ptr<Program> withDesk;
    std::unique_ptr<ServedStation> alone;
    Station* station = nullptr;
    FakeModem* modem = nullptr;
    FakeAlarmDevice* line = nullptr;
    QString error;
    const QMap<QString, QString> duty{{"duty_numbers", "0899990001,0899990002"}, {"escalate_minutes", "5"}};
    if (deskShows) {
        withDesk = std::make_unique<Program>(QVector<MemberRecord>{named("3108")});
        withDesk->startMainWindow();
        std::tie(station, modem, line) = std::make_tuple(withDesk->station.get(), &withDesk->modem, &withDesk->alarm);
    } else {
        alone = std::make_unique<ServedStation>();
        std::tie(station, modem, line) = std::make_tuple(alone->station.get(), &alone->modem, &alone->alarm);
    }
    QVERIFY(station->database.saveDutySettings(duty, &error));
    station->desk.setShownWithin(500);
    line->sendReport(3108);
    QTRY_VERIFY_WITH_TIMEOUT(!station->desk.unacknowledged().isEmpty(), 5000);
    // Long past the limit, and the notice's sending to both duty numbers.
    QTRY_VERIFY_WITH_TIMEOUT(deskShows || (noticesTo(*modem, "0899990001") == 1 && noticesTo(*modem, "0899990002") == 1),
                             20000);
    QTest::qWait(1500);
    for (const QString number : {"0899990001", "0899990002"})
        QCOMPARE(noticesTo(*modem, number), deskShows ? 0 : 1);
    if (!deskShows) {
        const QString text = modem->textsByNumber().value("0899990001");
        QVERIFY2(text.contains(QStringLiteral("สัญญาณเตือนห้อง 3108 ยังไม่มีจอใดแสดง")), qPrintable(text));
    }
}

QTEST_MAIN(TestStageTimes)
#include "test_stage_times.moc"
