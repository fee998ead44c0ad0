// An alarm is always in front: whatever window of the desk is open, the main
// window comes up with the stop button, the other window stays open behind
// and says that an alarm waits; F12 stops from anywhere, a question's box
// included; the waiting list names the rooms that wait before any note.
#include "alert_fixture.h"
#include "support/desk_in_language.h"
#include "support/desk_windows.h"
#include "history/history_store.h"
#include "ui/alarm_waiting_strip.h"
#include "ui/operator_message.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>

using namespace AlertFixture;


class TestAlarmInFront : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowGivesWay_data();
    void windowGivesWay();
    void f12AnswersTheQuestionAndStops();
    void stationsWindowSaysWhyItIsEmpty();
    void detailAndStationsCloseWithoutAWindowManager_data();
    void detailAndStationsCloseWithoutAWindowManager();
    void waitingListNamesTheRoomsBeforeTheNote();
    void replyNoteIsWholeAt1024x768_data();
    void replyNoteIsWholeAt1024x768();
};

void TestAlarmInFront::windowGivesWay_data()
{
    QTest::addColumn<QString>("which");
    for (const QString& which : kDeskWindows)
        QTest::newRow(qPrintable(which)) << which;
}

void TestAlarmInFront::windowGivesWay()
{
    QFETCH(QString, which);
    Program program({named("3108")});
    MainWindow* main = program.startMainWindow();
    // One alarm before, of a room with no member (no SMS window), for the history to hold.
    program.alarm.sendReport(77);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 1);
    program.showWhatTheAlarmThreadSaid();
    Program::child<QPushButton>(main, "Command_Stop")->click();
    QTRY_COMPARE(program.station->history.pendingCount(), 0);

    QWidget* window = openDeskWindow(program, main, which);
    QVERIFY(window);
    window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), window);
    // A window of its own: nothing keeps it above the main window.
    QVERIFY(!window->windowHandle()->transientParent());
    auto* strip = window->findChild<AlarmWaitingStrip*>();
    QVERIFY(strip);
    QVERIFY(strip->isHidden());

    program.alarm.sendReport(3108);
    // The main window in front, or the alarm's SMS window that is kept above it.
    QTRY_VERIFY(QApplication::activeWindow() == main ||
                QApplication::activeWindow() == program.windows->loadedSmsWindow());
    QVERIFY(window->isVisible()); // still open, behind
    QTRY_VERIFY(strip->isVisible());
    QVERIFY2(strip->text().contains("3108"), qPrintable(strip->text()));
    QVERIFY(Program::child<QPushButton>(main, "Command_Stop")->isVisible());
    Program::child<QPushButton>(main, "Command_Stop")->click();
    QTRY_VERIFY(strip->isHidden());
}

void TestAlarmInFront::stationsWindowSaysWhyItIsEmpty()
{
    Program program; // a member file: no other station can be seen
    QWidget* stations = openDeskWindow(program, program.startMainWindow(), "stations");
    QVERIFY(stations);
    QVERIFY(Program::child<QLabel>(stations, "Label_no_server")->isVisibleTo(stations));
}

void TestAlarmInFront::detailAndStationsCloseWithoutAWindowManager_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("attempt detail") << "attempt detail";
    QTest::newRow("stations") << "stations";
}

// Where no window manager draws a title bar, a button of their own closes them.
void TestAlarmInFront::detailAndStationsCloseWithoutAWindowManager()
{
    QFETCH(QString, which);
    Program program;
    MainWindow* main = program.startMainWindow();
    program.alarm.sendReport(77);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 1);
    QTRY_COMPARE(program.station->history.pendingCount(), 0);
    const QPointer<QWidget> window = openDeskWindow(program, main, which);
    QVERIFY(window && window->isVisible());
    Program::child<QPushButton>(window, "Command_close")->click();
    QTRY_VERIFY(!window || !window->isVisible());
}

// A question holds the stop button's clicks: F12 answers it with its safe
// "no" and stops, whichever window has the keyboard.
void TestAlarmInFront::f12AnswersTheQuestionAndStops()
{
    Program program({named("3108")});
    MainWindow* main = program.startMainWindow();
    program.alarm.sendReport(3108);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 1);
    program.showWhatTheAlarmThreadSaid();
    auto* stop = Program::child<QPushButton>(main, "Command_Stop");
    QVERIFY(stop->text().contains("F12") && stop->toolTip().contains("F12"));

    OperatorMessage::setAnswerer({}); // a real box
    // Pressed once the box is up; a box still up 5 s on is closed, and fails the test.
    QTimer::singleShot(300, main, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            QTest::keyClick(box, Qt::Key_F12);
    });
    QTimer::singleShot(5000, main, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    const bool answered = OperatorMessage::ask(main, QStringLiteral("ลบข้อมูลหรือไม่"));
    QCOMPARE(answered, false); // its safe answer
    QTRY_VERIFY(program.station->desk.unacknowledged().isEmpty());
    QVERIFY(!stop->isVisible());
}

// Rooms 3108, 4107 and 4108 wait; 3108's occupant acknowledges by reply.
void TestAlarmInFront::waitingListNamesTheRoomsBeforeTheNote()
{
    Program program({named("3108", "0811111111"), named("4107", "0833333333"), named("4108", "0844444444")});
    program.modem.behaviour.reports = FakeModem::Reports::Direct;
    program.sender().checkModem();
    MainWindow* main = program.startMainWindow();
    for (int room : {3108, 4107, 4108}) {
        program.alarm.sendReport(room);
        QTRY_VERIFY(rooms(program.station->desk.unacknowledged()).contains(QString::number(room)));
    }
    QVERIFY(waitUntilIdle(program, 30000));
    program.modem.receiveSms("0811111111", QStringLiteral("รับ ") + replyCodeSentTo(program, "0811111111"));
    QTRY_COMPARE_WITH_TIMEOUT(rooms(program.station->desk.unacknowledged()), (QStringList{"4107", "4108"}), 10000);
    program.showWhatTheAlarmThreadSaid();
    const QStringList lines = Program::child<QLabel>(main, "Label_alarm_list")->text().split('\n');
    QVERIFY2(lines.size() >= 2 && lines[0].startsWith("4107 ") && lines[1].startsWith("4108 "), qPrintable(lines.join('|')));
    QVERIFY2(main->statusBar()->currentMessage().startsWith(QStringLiteral("3108 รับทราบโดย 0811111111 เวลา ")),
             qPrintable(main->statusBar()->currentMessage()));
}

void TestAlarmInFront::replyNoteIsWholeAt1024x768_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Thai") << "th";
    QTest::newRow("English") << "en";
}

// The last alarm acknowledged from the longest form of a number: the note
// says room, number and time whole where the situation was.
void TestAlarmInFront::replyNoteIsWholeAt1024x768()
{
    QFETCH(QString, language);
    const DeskInLanguage inLanguage(language);
    QVERIFY(inLanguage.loaded);
    Program program({named("3108", "0812345678")});
    program.modem.behaviour.reports = FakeModem::Reports::Direct;
    program.sender().checkModem();
    MainWindow* main = program.startMainWindow();
    main->resize(1024, 768);
    program.alarm.sendReport(3108);
    QTRY_VERIFY(!program.station->desk.unacknowledged().isEmpty());
    QVERIFY(waitUntilIdle(program, 30000));
    program.modem.receiveSms("+66812345678", replyCodeSentTo(program, "0812345678"));
    QTRY_VERIFY_WITH_TIMEOUT(program.station->desk.unacknowledged().isEmpty(), 10000);
    auto* note = Program::child<QLabel>(main, "Label3");
    QTRY_VERIFY(note->text().contains("+66812345678"));
    QVERIFY2(note->text().startsWith("3108 ") && QRegularExpression("\\d\\d:\\d\\d$").match(note->text()).hasMatch(),
             qPrintable(note->text()));
    QVERIFY(note->isVisible());
    // Every line of it within the label, and the label within its frame.
    QVERIFY2(note->heightForWidth(note->width()) <= note->height(), qPrintable(note->text()));
    QVERIFY(note->parentWidget()->rect().contains(note->geometry()));
}

QTEST_MAIN(TestAlarmInFront)
#include "test_alarm_in_front.moc"
