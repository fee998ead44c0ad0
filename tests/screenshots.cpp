// kestravo-screenshots FOLDER: draws the main window, its intrusion display and
// the SMS window as they look, over the simulator, into PNG files for the README.
#include "alert_fixture.h"

#include <QApplication>
#include <QDir>

using namespace AlertFixture;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    Program program({named("3108", "0812345678", "0898765432", "0191234567",
                           QStringLiteral("มีผู้บุกรุกห้อง 3108 กรุณาตรวจสอบด่วน")),
                     MemberFile::member("1205", QStringLiteral("สมหญิง"), "0811112222", "--",
                                        "0191234567"),
                     MemberFile::member("2001", QStringLiteral("ผู้เช่า ชั้น 20"), "--", "--",
                                        "0191234567")});
    program.modem.behaviour.submitDelayMs = 1500;
    MainWindow* main = program.startMainWindow();
    main->resize(1016, 740);
    QTest::qWait(300);
    main->grab().save(folder.filePath("main-window.png"));

    program.alarm.send(FakeAlarmDevice::reportFor(3108) + FakeAlarmDevice::reportFor(1205));
    (void)QTest::qWaitFor([&] { return program.modem.messages().size() >= 1; }, 10000);
    (void)QTest::qWaitFor([&] { return main->findChild<QLabel*>("Image_error")->isVisible(); }, 2000);
    main->grab().save(folder.filePath("intrusion.png"));
    if (SmsWindow* sms = program.windows->loadedSmsWindow())
        sms->grab().save(folder.filePath("sms-window.png"));
    return 0;
}
