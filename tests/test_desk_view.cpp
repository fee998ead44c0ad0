// A desk of a station that runs in another process (the real kestravo-station
// on simulated lines): it shows the station's alarms at every desk, who
// acknowledged them, and a station gone in red; the real desk program beside
// a running station becomes another desk of it, and killing that desk
// changes nothing for the alerts.
#include "link/station_link.h"
#include "monitor/station_view_window.h"
#include "monitor/duty_settings_window.h"
#include "monitor/history_model.h"
#include "monitor/history_window.h"
#include "registry/member_panel.h"
#include "support/program.h"
#include "support/station_process.h"
#include "support/x_server.h"
#include "ui/alarm_sound.h"
#include "ui/operator_message.h"

#include <QApplication>
#include <QAbstractItemModel>
#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QPushButton>
#include <QPointer>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTest>
#include <memory>

namespace {

// One desk's window on the station, with its own link and sound.
struct Desk {
    explicit Desk(const StationProcess& station) : link(station.socketPath), window(link, "link", sound)
    {
        link.open();
        window.show();
    }
    QString label(const char* name) const { return window.findChild<QLabel*>(name)->text(); }
    QLineEdit* box(const char* name) const { return window.findChild<QLineEdit*>(name); }
    void click(const char* name) const { QTest::mouseClick(window.findChild<QAbstractButton*>(name), Qt::LeftButton); }
    int rows() const { return window.findChild<QTableView*>("DataGrid1")->model()->rowCount(); }
    QPushButton* stop() const { return window.findChild<QPushButton*>("Command_Stop"); }

    StationLink link;
    AlarmSound sound;
    StationViewWindow window;
};

// The real desk program, started beside the station (on display, when named).
struct DeskProgram {
    DeskProgram(const StationProcess& station, const QStringList& arguments, const QString& display = {})
    {
        QProcessEnvironment env = station.environment();
        if (!display.isEmpty()) {
            env.insert("DISPLAY", display);
            env.insert("QT_QPA_PLATFORM", "xcb");
        }
        process.setProcessEnvironment(env);
        process.start(KESTRAVO_BINARY, arguments);
        process.waitForStarted(10000);
    }
    ~DeskProgram()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    QProcess process;
    QByteArray errors;
    bool saysItIsADesk()
    {
        errors += process.readAllStandardError();
        return errors.contains("a desk of the station");
    }
};

} // namespace

class TestDeskView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        OperatorMessage::setAnswerer([this](const OperatorMessage::Request& r) {
            asked.append(r.text);
            return answer;
        });
    }
    void init()
    {
        asked.clear();
        answer = false;
    }
    void alarmShowsAtEveryDeskAndAnAcknowledgementAtOneShowsAtAll();
    void stationGoneIsSaidInRedAndTheDeskRefusesToAct();
    void membersAreKeptAtTheStationFromAnyDesk();
    void testSmsFromADeskGoesThroughTheStation();
    void historyIsReadAndWrittenOutThroughTheStation();
    void dutySettingsAreSavedAtTheStation();
    void roomNumberIsWrittenOnTheStationsLine();
    void smsWindowShowsTheStationsSender();
    void deskProgramBesideARunningStationIsADeskOfIt_data();
    void deskProgramBesideARunningStationIsADeskOfIt();
    void deskKilledWhileAnAlarmsSmsWaitChangesNothing();
    void displayGoneWhileTheStationIsAServiceSendsEverySms();

private:
    QStringList asked;
    bool answer = false; // what every question is answered
};

void TestDeskView::alarmShowsAtEveryDeskAndAnAcknowledgementAtOneShowsAtAll()
{
    StationProcess station;
    Desk guard(station), office(station);
    QTRY_VERIFY_WITH_TIMEOUT(guard.link.isConnected() && office.link.isConnected(), 10000);
    QVERIFY(guard.label("Label_connection").contains("link"));
    QVERIFY(!guard.stop()->isVisible());

    station.alarm.sendReport(3108);
    QTRY_VERIFY_WITH_TIMEOUT(guard.label("Label_alarm_list").contains("3108 Somchai Jaidee"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(office.label("Label_alarm_list").contains("3108 Somchai Jaidee"), 2000);
    QVERIFY(guard.stop()->isVisible() && office.stop()->isVisible());
    QVERIFY(guard.sound.isSounding() && office.sound.isSounding());
    QCOMPARE(guard.label("Label2"), QStringLiteral("3108"));

    // The stop button at one desk: gone at both, and the other says who.
    QTest::mouseClick(guard.stop(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!office.stop()->isVisible() && !guard.stop()->isVisible(), 5000);
    QVERIFY(!office.sound.isSounding());
    const QString note = office.window.statusBar()->currentMessage();
    QVERIFY2(note.startsWith("3108 รับทราบโดย ") && note.contains(" at desk "), qPrintable(note));
    QCOMPARE(office.label("Label3"), note);
    QVERIFY(asked.isEmpty());
}

void TestDeskView::stationGoneIsSaidInRedAndTheDeskRefusesToAct()
{
    StationProcess station;
    Desk desk(station);
    QTRY_VERIFY_WITH_TIMEOUT(desk.link.isConnected(), 10000);
    station.alarm.sendReport(3109);
    QTRY_VERIFY_WITH_TIMEOUT(desk.stop()->isVisible(), 10000);
    // Every window of the desk says it, not the main one alone.
    for (const char* menu : {"SmsWindow", "ID_ROOM", "History"})
        desk.window.findChild<QAction*>(menu)->trigger();
    QList<QLabel*> saying;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window != &desk.window) {
            if (auto* label = window->findChild<QLabel*>("Label_station_away"))
                saying.append(label);
            else if (window->objectName() == "Form3")
                saying.append(window->findChild<QLabel*>("Label_activity"));
        }
    }
    QCOMPARE(saying.size(), 3);

    station.kill();
    QTRY_VERIFY_WITH_TIMEOUT(desk.label("Label_connection").startsWith("ขาดการเชื่อมต่อกับสถานี link"), 2000);
    QCOMPARE(desk.window.findChild<QLabel*>("Label_connection")->palette().color(QPalette::WindowText),
             QColor(Qt::red));
    for (QLabel* label : saying) {
        QTRY_VERIFY_WITH_TIMEOUT(label->isVisible() && label->text().startsWith("ขาดการเชื่อมต่อกับสถานี link"), 2000);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    }
    // What it had stays in sight; the stop button is refused, plainly.
    QVERIFY(desk.label("Label_alarm_list").contains("3109 Suda"));
    QTest::mouseClick(desk.stop(), Qt::LeftButton);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().contains("ขาดการเชื่อมต่อกับสถานี link"), qPrintable(asked.first()));

    // Back by itself once the station is, the alarm still waiting.
    station.start();
    QTRY_VERIFY_WITH_TIMEOUT(desk.label("Label_connection").startsWith("เชื่อมต่อกับสถานี link"), 15000);
    for (QLabel* label : saying)
        QTRY_VERIFY(!label->isVisible() || !label->text().startsWith("ขาดการเชื่อมต่อกับสถานี"));
    QVERIFY(desk.label("Label_alarm_list").contains("3109 Suda"));
    QVERIFY(desk.label("Label_last_heard").contains("วินาที"));
}

void TestDeskView::membersAreKeptAtTheStationFromAnyDesk()
{
    StationProcess station;
    Desk guard(station), office(station);
    QTRY_COMPARE_WITH_TIMEOUT(guard.rows(), 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(office.rows(), 2, 10000);
    QCOMPARE(guard.box("Text_Room")->text(), QStringLiteral("3108"));

    // Added at one desk: stored by the station, shown at the other, alerted from.
    answer = true;
    guard.click("CommandAdd");
    QTest::keyClicks(guard.box("Text_Room"), "4104");
    QTest::keyClicks(guard.box("Text_Name"), "Mali");
    QTest::keyClicks(guard.box("Text_Phone_1"), "0844444444");
    guard.click("CommandAddData");
    QVERIFY(!guard.window.memberPanel()->isEditing());
    QTRY_COMPARE_WITH_TIMEOUT(office.rows(), 3, 5000);
    QCOMPARE(guard.rows(), 3);
    station.alarm.sendReport(4104);
    QTRY_VERIFY_WITH_TIMEOUT(office.label("Label_alarm_list").contains("4104 Mali"), 10000);
    QCOMPARE(office.box("Text_Room")->text(), QStringLiteral("4104")); // the alarm's member in the panel
    QTRY_VERIFY_WITH_TIMEOUT(station.modem.textsByNumber().value("0844444444").contains("Emergency"), 15000);

    // With the station gone, a change is refused plainly and nothing is lost.
    station.kill();
    QTRY_VERIFY_WITH_TIMEOUT(!office.link.isConnected(), 3000);
    asked.clear();
    office.click("CommandAdd");
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().startsWith("ขาดการเชื่อมต่อกับสถานี"), qPrintable(asked.first()));
    QVERIFY(!office.window.memberPanel()->isEditing());
    QCOMPARE(office.rows(), 3);
}

void TestDeskView::testSmsFromADeskGoesThroughTheStation()
{
    StationProcess station;
    Desk desk(station);
    QTRY_VERIFY_WITH_TIMEOUT(desk.link.isConnected(), 10000);
    desk.window.findChild<QAction*>("TestSms")->trigger();
    auto* dialog = desk.window.findChild<QDialog*>("FormTestSms");
    QVERIFY(dialog);
    QTest::keyClicks(dialog->findChild<QLineEdit*>("Text_test_number"), "0855555555");
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("Command_test_send"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(station.modem.textsByNumber().contains("0855555555"), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(desk.window.statusBar()->currentMessage(),
                              QStringLiteral("ส่ง SMS ทดสอบไปยังหมายเลข 0855555555 สำเร็จ"), 5000);
    QVERIFY(asked.isEmpty());
}

void TestDeskView::historyIsReadAndWrittenOutThroughTheStation()
{
    StationProcess station;
    Desk desk(station);
    QTRY_VERIFY_WITH_TIMEOUT(desk.link.isConnected(), 10000);
    station.alarm.sendReport(3108);
    QTRY_VERIFY_WITH_TIMEOUT(station.modem.textsByNumber().contains("0812345678"), 15000);
    QTest::mouseClick(desk.stop(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!desk.stop()->isVisible(), 5000);

    // The station's own desk's history window, reading through the station.
    desk.window.findChild<QAction*>("History")->trigger();
    auto* history = Program::topLevel<HistoryWindow>();
    QVERIFY(history);
    HistoryModel* model = history->model();
    constexpr int kRoom = 1, kPhone1 = 5, kAcknowledged = 8;
    // The history is written behind the alarm: read again until it holds the acknowledgement.
    const auto acknowledgedRow = [&] {
        history->refresh();
        return model->rowCount() == 1 && !model->index(0, kAcknowledged).data().toString().isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(acknowledgedRow(), 10000);
    QCOMPARE(model->index(0, kRoom).data().toString(), QStringLiteral("3108"));
    QVERIFY(!model->index(0, kPhone1).data().toString().isEmpty());

    // The alarm's detail: its attempt, and the stages of its way with the desk that stopped it.
    history->showAttempts(0);
    QVERIFY(history->shownDetail());
    // One row a number: the member has one, and no number for the other two.
    QCOMPARE(history->shownDetail()->findChild<QTableView*>("Grid_attempts")->model()->rowCount(), 3);
    const QString timeLine = history->shownDetail()->findChild<QLabel*>("Label_time_line")->text();
    QVERIFY2(timeLine.startsWith("อ่านจากสาย ") && timeLine.contains(" at desk "), qPrintable(timeLine));
    history->shownDetail()->close();

    QTemporaryDir folder;
    const QString path = folder.filePath("history.csv");
    history->exportTo(path);
    QTRY_VERIFY_WITH_TIMEOUT(asked.size() == 1, 10000);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    QVERIFY(csv.contains("0812345678"));
    history->close();
}

void TestDeskView::dutySettingsAreSavedAtTheStation()
{
    StationProcess station;
    Desk desk(station);
    QTRY_VERIFY_WITH_TIMEOUT(desk.link.isConnected(), 10000);
    desk.window.findChild<QAction*>("DutySettings")->trigger();
    auto* settings = Program::topLevel<DutySettingsWindow>();
    QVERIFY(settings);
    auto* numbers = settings->findChild<QLineEdit*>("Text_duty_numbers");
    numbers->clear();
    QTest::keyClicks(numbers, "0877777777, 0888888888");
    QTest::mouseClick(settings->findChild<QAbstractButton*>("Command_duty_save"), Qt::LeftButton);
    QVERIFY(asked.isEmpty());
    // Another desk reads them from the station.
    StationLink other(station.socketPath);
    other.open();
    QTRY_VERIFY_WITH_TIMEOUT(other.isConnected(), 10000);
    const std::optional<QJsonObject> read = other.askAndWait("settings", {}, 5000);
    QVERIFY(read && read->value("ok").toBool());
    QCOMPARE(read->value("settings").toObject().value("duty_numbers").toArray(),
             (QJsonArray{"0877777777", "0888888888"}));
}

void TestDeskView::roomNumberIsWrittenOnTheStationsLine()
{
    StationProcess station;
    Desk desk(station);
    QTRY_VERIFY_WITH_TIMEOUT(desk.link.isConnected(), 10000);
    desk.window.findChild<QAction*>("ID_ROOM")->trigger();
    QPointer<QWidget> form;
    const auto shownForm = [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "Form2" && window->isVisible())
                form = window;
        }
        return form != nullptr;
    };
    QTRY_VERIFY(shownForm());
    auto* room = form->findChild<QLineEdit*>("Text_ID_Name");
    const auto write = [&](const char* typed) {
        room->clear();
        QTest::keyClicks(room, typed);
        QTest::mouseClick(form->findChild<QAbstractButton*>("Command2"), Qt::LeftButton);
    };
    write("3108");
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 5000);
    QCOMPARE(asked.last(), QStringLiteral("การบันทึกหมายเลขห้องสำเร็จ"));
    QVERIFY(station.alarm.received().startsWith(QByteArray::fromHex("FEA10C2400FD")));

    // The device answering wrongly is said as on the station's own desk.
    station.alarm.frameAnswer = FakeAlarmDevice::FrameAnswer::Wrong;
    write("12");
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 5000);
    QCOMPARE(asked.last(), QStringLiteral("การบันทึกหมายเลขห้องผิดพลาด กรุณาบันทึกใหม่"));

    // Another desk holding the line: the operator hears so, in the desk's words.
    StationLink other(station.socketPath);
    other.open();
    QTRY_VERIFY_WITH_TIMEOUT(other.isConnected(), 10000);
    const auto held = other.askAndWait("room-frame", {{"room", "77"}}, 5000);
    QVERIFY(held && held->value("ok").toBool());
    write("12");
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 3, 5000);
    QVERIFY2(asked.last().endsWith("อีกจอหนึ่งกำลังเขียนหมายเลขห้องทางสายสัญญาณเตือนอยู่ กรุณาลองใหม่ในอีกสักครู่"),
             qPrintable(asked.last()));
    other.send("room-cancel");

    // The station gone while the window waits for the answer: said, not hung.
    write("12");
    station.kill();
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 4, 5000);
    QVERIFY2(asked.last().contains("ขาดการเชื่อมต่อกับสถานี"), qPrintable(asked.last()));

    // Its close returns to the desk.
    QTest::mouseClick(form->findChild<QAbstractButton*>("Command5"), Qt::LeftButton);
    QTRY_VERIFY(!form);
    QVERIFY(desk.window.isVisible());
}

void TestDeskView::smsWindowShowsTheStationsSender()
{
    StationProcess station;
    station.modem.behaviour.answers = false;
    Desk desk(station);
    QTRY_VERIFY_WITH_TIMEOUT(desk.link.isConnected(), 10000);
    desk.window.findChild<QAction*>("SmsWindow")->trigger();
    QWidget* sms = desk.window.findChild<QWidget*>("Form3");
    QVERIFY(sms && sms->isVisible());
    const auto text = [&](const char* name) {
        if (auto* box = sms->findChild<QLineEdit*>(name))
            return box->text();
        return sms->findChild<QLabel*>(name)->text();
    };
    QTRY_COMPARE(text("Label_sus"), QStringLiteral("ยังไม่มีการแจ้งเตือน"));

    // The modem away: the window counts down to the station's next try.
    station.alarm.sendReport(3108);
    QTRY_VERIFY_WITH_TIMEOUT(text("Label_alert").contains("3108 Somchai Jaidee"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(text("Label_activity").startsWith("โมเด็มไม่ตอบ รอส่ง 1 หมายเลข"), 30000);
    QVERIFY(text("Label_modem").contains("โมเด็ม"));

    // Back: sent, and said so as at the station's own desk.
    station.modem.behaviour.answers = true;
    QTRY_VERIFY_WITH_TIMEOUT(text("Text_Phone_1").contains("0812345678"), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(text("Label_sus").startsWith("การส่งข้อความ SMS เสร็จสิ้น"), 10000);
    QVERIFY(station.modem.textsByNumber().value("0812345678").startsWith("Alarm 3108"));
}

void TestDeskView::deskProgramBesideARunningStationIsADeskOfIt_data()
{
    QTest::addColumn<QString>("found");
    QTest::newRow("named by --station") << "by name";
    QTest::newRow("on the station's member file and ports") << "by its things";
    QTest::newRow("the only one running, nothing named") << "alone";
}

void TestDeskView::deskProgramBesideARunningStationIsADeskOfIt()
{
    QFETCH(QString, found);
    StationProcess station;
    Desk watcher(station);
    QTRY_VERIFY_WITH_TIMEOUT(watcher.link.isConnected(), 10000);
    const QStringList arguments = found == "by name"        ? QStringList{"--station", "link"}
                                  : found == "by its things" ? QStringList{"--database", station.members.path(),
                                                                           "--alarm-port", station.alarm.devicePath(),
                                                                           "--modem-port", station.modem.devicePath()}
                                                             : QStringList{};
    DeskProgram desk(station, arguments);
    QTRY_VERIFY_WITH_TIMEOUT(desk.saysItIsADesk(), 10000);
    QCOMPARE(desk.process.state(), QProcess::Running); // not refused
    // The station goes on with its lines: an alarm still comes through.
    station.alarm.sendReport(3108);
    QTRY_VERIFY_WITH_TIMEOUT(watcher.stop()->isVisible(), 10000);
}

void TestDeskView::deskKilledWhileAnAlarmsSmsWaitChangesNothing()
{
    StationProcess station;
    station.modem.behaviour.answers = false; // the SMS wait for the modem
    StationLink up(station.socketPath);
    up.open();
    QTRY_VERIFY_WITH_TIMEOUT(up.isConnected(), 10000);
    DeskProgram desk(station, {"--station", "link"});
    QTRY_VERIFY2_WITH_TIMEOUT(desk.saysItIsADesk(), desk.errors.constData(), 10000);
    station.alarm.sendReport(3108);
    // Killed at a moment of its own while the SMS waits.
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QTest::qWait(int(QRandomGenerator(seed).bounded(200, 1500)));
    ::kill(pid_t(desk.process.processId()), SIGKILL);
    QVERIFY(desk.process.waitForFinished(5000));

    station.modem.behaviour.answers = true;
    QTRY_VERIFY_WITH_TIMEOUT(station.modem.textsByNumber().value("0812345678").contains("Alarm 3108"), 60000);
    // A desk that comes afterwards finds the alarm still waiting.
    Desk again(station);
    QTRY_VERIFY_WITH_TIMEOUT(again.label("Label_alarm_list").contains("3108 Somchai Jaidee"), 10000);
}

void TestDeskView::displayGoneWhileTheStationIsAServiceSendsEverySms()
{
    XServer x;
    QVERIFY2(x.start(), "Xvfb did not start (tools/dev.sh test installs it)");
    StationProcess station;
    station.modem.behaviour.answers = false;
    StationLink up(station.socketPath);
    up.open();
    QTRY_VERIFY_WITH_TIMEOUT(up.isConnected(), 10000);
    DeskProgram desk(station, {"--station", "link"}, x.display);
    QTRY_VERIFY2_WITH_TIMEOUT(desk.saysItIsADesk(), desk.errors.constData(), 10000);
    station.alarm.sendReport(3108);
    QTRY_COMPARE_WITH_TIMEOUT(up.alarms().size(), 1, 10000);

    // The display server goes, as at a crash or a logout, and the desk with it.
    x.xvfb.kill();
    QVERIFY(desk.process.waitForFinished(10000));
    station.modem.behaviour.answers = true;
    QTRY_VERIFY_WITH_TIMEOUT(station.modem.textsByNumber().value("0812345678").contains("Alarm 3108"), 60000);
    QCOMPARE(station.process.state(), QProcess::Running);
}

QTEST_MAIN(TestDeskView)
#include "test_desk_view.moc"
