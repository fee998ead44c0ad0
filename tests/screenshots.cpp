// kestravo-screenshots FOLDER [th|en]: draws every window as it looks on a
// 1024x768 screen, over the simulator, into PNG files for the README, in the
// desk's language (Thai unless en is given).
#include "alert_fixture.h"
#include "app/desk_language.h"
#include "app/start_screen.h"
#include "monitor/duty_settings_window.h"
#include "monitor/history_window.h"
#include "monitor/stations_window.h"
#include "monitor/test_sms_dialog.h"
#include "roomprog/room_number_window.h"

#include <QAction>
#include "link/station_link.h"
#include "monitor/station_view_window.h"
#include "service/desk_server.h"
#include "ui/alarm_sound.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QDir>

using namespace AlertFixture;

namespace {
// Only the main window is given this size; the other windows are drawn at the size they have.
const QSize kScreen(1024, 768);

// A window that did not appear arrives here as null and counts as a failed picture. The wait runs
// the event loop, so that pending layout and paint events are handled before the grab.
bool save(QWidget* window, const QDir& folder, const char* name)
{
    if (!window)
        return false;
    QTest::qWait(200); // laid out and painted
    return window->grab().save(folder.filePath(QLatin1String(name)));
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2 || argc > 3)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!DeskLanguage::install(app, argc == 3 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("th")))
        return 2;
    Program program({named("3108", "0812345678", "0898765432", "0191234567",
                           QStringLiteral("มีผู้บุกรุกห้อง 3108 กรุณาตรวจสอบด่วน")),
                     MemberFile::member("1205", QStringLiteral("สมหญิง"), "0811112222", "--",
                                        "0191234567"),
                     MemberFile::member("2001", QStringLiteral("ผู้เช่า ชั้น 20"), "--", "--",
                                        "0191234567")});
    program.modem.behaviour.submitDelayMs = 1500;
    MainWindow* main = program.startMainWindow();
    main->resize(kScreen);
    bool ok = save(main, folder, "main-window.png");

    program.alarm.send(FakeAlarmDevice::reportFor(3108) + FakeAlarmDevice::reportFor(1205));
    (void)QTest::qWaitFor([&] { return program.modem.messages().size() >= 1; }, 10000);
    (void)QTest::qWaitFor([&] { return main->findChild<QLabel*>("Image_error")->isVisible(); }, 2000);
    main->resize(kScreen);
    ok &= save(main, folder, "intrusion.png");
    ok &= save(program.windows->loadedSmsWindow(), folder, "sms-window.png");
    {
        // Another desk of the same station, as a second screen shows it.
        QTemporaryDir runtime;
        DeskServer desks(*program.station);
        QString error;
        const QString path = DeskServer::socketPathFor(runtime.path(), program.station->name);
        desks.listen(path, &error);
        StationLink link(path);
        AlarmSound sound;
        sound.setEnabled(false);
        StationViewWindow view(link, program.station->name, sound);
        link.open();
        view.show();
        (void)QTest::qWaitFor([&] { return view.shownAlarmKeys().size() == 2 && !link.modem().isEmpty(); }, 5000);
        view.resize(kScreen);
        (void)QTest::qWaitFor([&] { return view.findChild<QLabel*>("Image_error")->isVisible(); }, 2000);
        ok &= save(&view, folder, "desk-of-a-station.png");
    }
    (void)QTest::qWaitFor([&] { return !program.sender().isBusy(); }, 30000);

    Program::child<QAction>(main, "History")->trigger();
    ok &= save(program.windows->loadedHistoryWindow(), folder, "history-window.png");
    Program::child<QAction>(main, "Stations")->trigger();
    ok &= save(Program::topLevel<StationsWindow>(), folder, "stations-window.png");
    Program::child<QAction>(main, "DutySettings")->trigger();
    ok &= save(Program::topLevel<DutySettingsWindow>(), folder, "duty-settings.png");
    Program::child<QAction>(main, "TestSms")->trigger();
    ok &= save(main->findChild<TestSmsDialog*>(), folder, "test-sms.png");

    main->findChild<QAbstractButton*>("Command_Stop")->click();
    Program::child<QAction>(main, "ID_ROOM")->trigger();
    (void)QTest::qWaitFor([&] { return program.windows->loadedRoomNumberWindow() != nullptr; }, 2000);
    ok &= save(program.windows->loadedRoomNumberWindow(), folder, "room-number-window.png");
    program.windows->loadedRoomNumberWindow()->close();
    program.windows->showStartScreen();
    ok &= save(program.windows->loadedStartScreen(), folder, "start-screen.png");
    return ok ? 0 : 1;
}
