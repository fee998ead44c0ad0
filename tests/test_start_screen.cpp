// The start screen: slideshow order and timing, enter and exit.
#include "app/start_screen.h"
#include "monitor/main_window.h"
#include "service/station.h"
#include "support/program.h"

#include <QLabel>
#include <QAbstractButton>
#include <QSignalSpy>
#include <QTimer>

class TestStartScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void slideshowOrderAndTiming();
    void enterOpensMainWindowAndStopsSlideshow();
    void exitAsksFirst();
    void closeBoxEndsWithoutQuestion();
    void exitNamesTheAlarmsThatWait();
    void exitEndsTheDeskWhateverWindowIsOpen();

private:
    static QString visibleImage(QWidget* form)
    {
        // The names are joined in the fixed order of the loop, so the result compares as plain
        // text: one visible image gives "Image2", all three give "Image1,Image2,Image3", none
        // gives an empty string.
        QStringList shown;
        for (const char* name : {"Image1", "Image2", "Image3"}) {
            if (Program::child<QLabel>(form, name)->isVisible())
                shown << QLatin1String(name);
        }
        return shown.join(',');
    }
    static bool anyTimerActive(QWidget* form)
    {
        for (const char* name : {"Timer1", "Timer2", "Timer3"}) {
            if (Program::child<QTimer>(form, name)->isActive())
                return true;
        }
        return false;
    }
};

void TestStartScreen::slideshowOrderAndTiming()
{
    Program program;
    program.windows->showStartScreen();
    StartScreen* form = program.windows->loadedStartScreen();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(visibleImage(form), QStringLiteral("Image1,Image2,Image3"));
    QCOMPARE(Program::child<QLabel>(form, "Label1")->text(), QStringLiteral("Kestravo "));

    struct Change {
        QString image;
        qint64 at;
    };
    QVector<Change> changes;
    // Taken before the loop, so the opening state with all three images is not counted as a
    // change.
    QString last = visibleImage(form);
    // The fourth change is accepted up to 11600 ms, so 14000 ms leaves room for it. A stalled
    // slideshow ends the loop and fails the size check instead of hanging.
    while (changes.size() < 4 && clock.elapsed() < 14000) {
        QTest::qWait(20);
        const QString now = visibleImage(form);
        if (now != last)
            changes.append({now, clock.elapsed()});
        last = now;
    }
    QCOMPARE(changes.size(), 4);
    const QStringList order{"Image2", "Image1", "Image3", "Image2"};
    const qint64 expectedAt[] = {2000, 5000, 8000, 11000};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(changes[i].image, order[i]);
        // Times count from the clock's start, not from the previous change, so delays add up: the
        // second change must fall between 4950 and 5600 ms. The 50 ms below allow for the clock
        // starting after the screen was shown.
        QVERIFY2(changes[i].at >= expectedAt[i] - 50 && changes[i].at <= expectedAt[i] + 600,
                 qPrintable(QStringLiteral("change %1 at %2 ms").arg(i).arg(changes[i].at)));
    }
}

void TestStartScreen::enterOpensMainWindowAndStopsSlideshow()
{
    Program program;
    program.windows->showStartScreen();
    StartScreen* form = program.windows->loadedStartScreen();
    QVERIFY(anyTimerActive(form));
    QTest::mouseClick(Program::child<QAbstractButton>(form, "Command2"), Qt::LeftButton);
    QVERIFY(program.windows->loadedMainWindow());
    QVERIFY(program.windows->loadedMainWindow()->isVisible());
    QTRY_VERIFY(!program.windows->loadedStartScreen());
}

void TestStartScreen::exitAsksFirst()
{
    Program program;
    QSignalSpy ended(program.windows.get(), &WindowDirectory::allWindowsClosed);
    program.windows->showStartScreen();
    StartScreen* form = program.windows->loadedStartScreen();
    auto* exit = Program::child<QAbstractButton>(form, "CommandDeleAll");

    // Answers only the first question, with No. The second click finds the queue empty.
    program.messages.answers.enqueue(false);
    QTest::mouseClick(exit, Qt::LeftButton);
    QCOMPARE(program.messages.count(), 1);
    QCOMPARE(program.messages.last().kind, OperatorMessage::Kind::Question);
    QCOMPARE(program.messages.last().title, QStringLiteral("Kestravo "));
    QCOMPARE(program.messages.last().text, QStringLiteral("คุณต้องการออกจากโปรแกรมหรือไม่"));
    // After No the timers still run, and Image2 is due about two seconds after the start, within
    // the five seconds QTRY_COMPARE waits by default.
    QVERIFY(anyTimerActive(form));
    QTRY_COMPARE(visibleImage(form), QStringLiteral("Image2")); // undisturbed

    QTest::mouseClick(exit, Qt::LeftButton); // Yes
    QTRY_VERIFY(!program.windows->loadedStartScreen());
    QTRY_COMPARE(ended.count(), 1);
}

void TestStartScreen::closeBoxEndsWithoutQuestion()
{
    Program program;
    QSignalSpy ended(program.windows.get(), &WindowDirectory::allWindowsClosed);
    program.windows->showStartScreen();
    program.windows->loadedStartScreen()->close();
    QTRY_VERIFY(!program.windows->loadedStartScreen());
    // Checked once the form is gone, so a question asked during closing would have been counted.
    QCOMPARE(program.messages.count(), 0);
    QTRY_COMPARE(ended.count(), 1);
}

// Enter would leave nothing watching the line: the question names the rooms
// that wait, and Enter answers no.
void TestStartScreen::exitNamesTheAlarmsThatWait()
{
    Program program({MemberFile::member("3108"), MemberFile::member("4107")});
    program.station->desk.raise("3108");
    program.station->desk.raise("4107");
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 2);
    QSignalSpy ended(program.windows.get(), &WindowDirectory::allWindowsClosed);
    program.windows->showStartScreen();
    program.messages.answers.enqueue(false);
    QTest::mouseClick(Program::child<QAbstractButton>(program.windows->loadedStartScreen(), "CommandDeleAll"),
                      Qt::LeftButton);
    QCOMPARE(program.messages.count(), 1);
    QVERIFY2(program.messages.last().text.contains(QStringLiteral("ห้อง 3108, 4107")),
             qPrintable(program.messages.last().text));
    QCOMPARE(program.messages.last().byDefault, OperatorMessage::Default::No);
    QVERIFY(program.windows->loadedStartScreen());
    QCOMPARE(ended.count(), 0);
}

// The room-number window open beside the start screen: quitting ends it too.
void TestStartScreen::exitEndsTheDeskWhateverWindowIsOpen()
{
    Program program;
    QSignalSpy ended(program.windows.get(), &WindowDirectory::allWindowsClosed);
    program.windows->showRoomNumberWindow();
    program.windows->showStartScreen();
    QVERIFY(program.windows->loadedRoomNumberWindow());
    QTest::mouseClick(Program::child<QAbstractButton>(program.windows->loadedStartScreen(), "CommandDeleAll"),
                      Qt::LeftButton); // Yes
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(!program.windows->loadedRoomNumberWindow());
}

QTEST_MAIN(TestStartScreen)
#include "test_start_screen.moc"
