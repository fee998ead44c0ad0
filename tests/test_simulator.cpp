// The simulator's window drives the whole road: its alarm button gives an SMS
// on its own modem side, and its choices change how the modem answers.
#include "alert_fixture.h"
#include "sim_window.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QSpinBox>

using namespace AlertFixture;

class TestSimulator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void alarmButtonEndsInAnSms();
    void choicesChangeTheModem();
};

void TestSimulator::alarmButtonEndsInAnSms()
{
    Program program({named("3108")});
    program.startMainWindow();
    SimWindow window(program.alarm, program.modem);
    Program::child<QSpinBox>(&window, "Room")->setValue(3108);
    click(&window, "SendAlarm");
    auto* log = Program::child<QPlainTextEdit>(&window, "ReceivedSms");
    QTRY_VERIFY_WITH_TIMEOUT(log->toPlainText().contains("to 0811111111 (gsm7): Emergency"), 8000);
}

void TestSimulator::choicesChangeTheModem()
{
    FakeAlarmDevice device;
    FakeModem modem;
    SimWindow window(device, modem);
    auto* answers = Program::child<QComboBox>(&window, "ModemAnswers");
    answers->setCurrentIndex(2);
    Q_EMIT answers->activated(2); // "+CMS ERROR: 500"
    QCOMPARE(int(modem.behaviour.submitAnswer), int(FakeModem::SubmitAnswer::CmsError));
    auto* sim = Program::child<QComboBox>(&window, "ModemSim");
    Q_EMIT sim->activated(1); // PIN needed
    QCOMPARE(modem.behaviour.pin, QStringLiteral("SIM PIN"));
    QCOMPARE(int(modem.behaviour.submitAnswer), int(FakeModem::SubmitAnswer::CmsError));
}

QTEST_MAIN(TestSimulator)
#include "test_simulator.moc"
