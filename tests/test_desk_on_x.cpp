// On a real X server (Xvfb at 1024x768), with no window manager and with
// openbox, in Thai and in English: whichever window of the desk is open
// over the main window, an alarm brings the situation frame into view, and
// a click where the X server shows the stop button acknowledges. Places
// come from the X server (xwininfo, xdotool), not from Qt's idea of them.
#include "alert_fixture.h"
#include "support/desk_windows.h"
#include "support/desk_in_language.h"
#include "support/x_server.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <cstdio>

using namespace AlertFixture;

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        process.kill();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// openbox on the test's display, for as long as it lives.
struct WindowManager {
    QProcess openbox;
    bool start()
    {
        openbox.start(QStringLiteral("openbox"), {});
        return openbox.waitForStarted(5000) && QTest::qWaitFor([] {
                   return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
               }, 10000);
    }
    ~WindowManager()
    {
        openbox.kill();
        openbox.waitForFinished(3000);
    }
};

// The window's upper-left corner on the screen, as the X server has it.
QPoint placeOnScreen(WId window)
{
    const QString info = run("xwininfo", {"-id", QString::number(window)});
    static const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)"));
    static const QRegularExpression y(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)"));
    return {x.match(info).captured(1).toInt(), y.match(info).captured(1).toInt()};
}

// The X window that holds this one: the window manager's frame, or the root.
WId parentOf(WId window)
{
    static const QRegularExpression parent(QStringLiteral("Parent window id: (0x[0-9a-f]+)"));
    return run("xwininfo", {"-tree", "-id", QString::number(window)}).contains("Parent window id")
               ? parent.match(run("xwininfo", {"-tree", "-id", QString::number(window)})).captured(1).toULongLong(nullptr, 16)
               : 0;
}

// The top-level window the X server shows at the point.
WId windowAt(const QPoint& point)
{
    // Not --sync: that waits for ever when the pointer is already there.
    const QString shown = run("xdotool", {"mousemove", QString::number(point.x()), QString::number(point.y()),
                                          "sleep", "0.05", "getmouselocation", "--shell"});
    static const QRegularExpression window(QStringLiteral("WINDOW=(\\d+)"));
    return window.match(shown).captured(1).toULongLong();
}


} // namespace

class TestDeskOnX : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stopButtonIsReachable_data();
    void stopButtonIsReachable();
};

void TestDeskOnX::stopButtonIsReachable_data()
{
    QTest::addColumn<bool>("windowManager");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("which");
    for (const bool manager : {false, true}) {
        for (const char* language : {"th", "en"}) {
            for (const QString& which : kDeskWindows) {
                QTest::addRow("%s, %s, %s", manager ? "openbox" : "no window manager", language, qPrintable(which))
                    << manager << QString::fromLatin1(language) << which;
            }
        }
    }
}

void TestDeskOnX::stopButtonIsReachable()
{
    QFETCH(bool, windowManager);
    QFETCH(QString, language);
    QFETCH(QString, which);
    WindowManager manager;
    if (windowManager)
        QVERIFY2(manager.start(), "openbox did not start");
    const DeskInLanguage inLanguage(language);
    QVERIFY(inLanguage.loaded);

    Program program({named("3108")});
    MainWindow* main = program.startMainWindow();
    main->showMaximized();
    // An alarm before, of a room with no member, for the history to hold.
    program.alarm.sendReport(77);
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 1);
    program.showWhatTheAlarmThreadSaid();
    auto* stop = Program::child<QPushButton>(main, "Command_Stop");
    stop->click();
    QTRY_COMPARE(program.station->history.pendingCount(), 0);

    // The window over the situation frame, the keyboard in it.
    QWidget* window = openDeskWindow(program, main, which);
    QVERIFY(window);
    window->setGeometry(0, 0, 900, 650);
    window->raise();
    window->activateWindow();
    const QPoint corner = placeOnScreen(main->winId());
    QTRY_VERIFY_WITH_TIMEOUT(windowAt(corner + QPoint(300, 120)) != main->winId(), 5000);

    program.alarm.sendReport(3108);
    QTRY_VERIFY(stop->isVisible());
    const QPoint stopOnScreen = placeOnScreen(main->winId()) + stop->mapTo(main, stop->rect().center());
    const WId frame = parentOf(main->winId());
    QTRY_VERIFY2_WITH_TIMEOUT(windowAt(stopOnScreen) == main->winId() || windowAt(stopOnScreen) == frame,
                              "the main window is not in front where the stop button is", 5000);
    QVERIFY(window->isVisible()); // still open, behind

    run("xdotool", {"mousemove", QString::number(stopOnScreen.x()), QString::number(stopOnScreen.y()), "sleep",
                    "0.05", "click", "1"});
    QTRY_VERIFY_WITH_TIMEOUT(program.station->desk.unacknowledged().isEmpty(), 3000);
}

int main(int argc, char* argv[])
{
    // The X server first: the application connects to it as it starts.
    XServer x;
    if (!x.start()) {
        std::fprintf(stderr, "test_desk_on_x: Xvfb did not start (tools/dev.sh test installs it)\n");
        return 1;
    }
    qputenv("DISPLAY", x.display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestDeskOnX test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_desk_on_x.moc"
