// The simulator's window drives the whole road: its alarm button gives an SMS
// on its own modem side, its reply box acknowledges the alarm, and its
// choices change how the modem answers. A third-party SMS tool (Debian's
// gammu) talks to its modem as to a real one.
#include "alert_fixture.h"
#include "sim_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace AlertFixture;

// Drives the simulator's window through its own widgets and looks for the effect elsewhere: in the
// window's log, in the fake modem's settings, or on the station's desk. Two tests put the window
// over a whole Program, one over a bare fake device and modem. The last uses no window and lets a
// separate gammu process talk to the fake modem's device path. Each test builds its own objects,
// so none depends on another having run.
class TestSimulator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void alarmButtonEndsInAnSms();
    void choicesChangeTheModem();
    void replyBoxAcknowledges();
    void thirdPartyClientTalksToTheModem();
};

void TestSimulator::alarmButtonEndsInAnSms()
{
    Program program({named("3108")});
    program.startMainWindow();
    SimWindow window(program.alarm, program.modem);
    // The room must be one the member table holds, here the only record, since an alarm for an
    // unknown room sends no SMS.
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
    // QComboBox emits activated() only for a choice made by the user, so setCurrentIndex() alone
    // would not act as a click does; the test emits the signal itself.
    Q_EMIT answers->activated(2); // "+CMS ERROR: 500"
    QCOMPARE(int(modem.behaviour.submitAnswer), int(FakeModem::SubmitAnswer::CmsError));
    auto* sim = Program::child<QComboBox>(&window, "ModemSim");
    Q_EMIT sim->activated(1); // PIN needed
    QCOMPARE(modem.behaviour.pin, QStringLiteral("SIM PIN"));
    // The second choice must leave the first in place: a handler that replaced the whole behaviour
    // would lose the CMS error here.
    QCOMPARE(int(modem.behaviour.submitAnswer), int(FakeModem::SubmitAnswer::CmsError));
}

void TestSimulator::replyBoxAcknowledges()
{
    Program program({named("3108")});
    program.modem.behaviour.reports = FakeModem::Reports::Direct; // messages announced
    program.sender().checkModem();
    SimWindow window(program.alarm, program.modem);
    click(&window, "SendAlarm");
    QTRY_COMPARE(program.station->desk.unacknowledged().size(), 1);
    Program::child<QLineEdit>(&window, "ReplyFrom")->setText("0822222222");
    QTRY_VERIFY_WITH_TIMEOUT(!replyCodeSentTo(program, "0822222222").isEmpty(), 10000);
    Program::child<QLineEdit>(&window, "ReplyText")->setText(QStringLiteral("รับ ") + replyCodeSentTo(program, "0822222222"));
    click(&window, "SendReply");
    QTRY_VERIFY_WITH_TIMEOUT(program.station->desk.unacknowledged().isEmpty(), 10000);
}

namespace {

// Runs gammu with the simulated modem as its phone, while this process's
// modem answers; its output, or nothing when it failed.
std::optional<QString> gammu(const QString& config, const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("gammu"), QStringList{"-c", config} + arguments);
    // The fake modem answers from this thread's event loop. qWaitFor() keeps that loop running,
    // whereas a blocking waitForFinished() would leave gammu without answers.
    if (!process.waitForStarted(5000) ||
        !QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    const QString output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("gammu %s: %s", qPrintable(arguments.join(' ')), qPrintable(output));
        return std::nullopt;
    }
    return output;
}

} // namespace

void TestSimulator::thirdPartyClientTalksToTheModem()
{
    FakeModem modem;
    QVERIFY(modem.isValid());
    QTemporaryDir dir;
    const QString config = dir.filePath("gammurc");
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QString log = dir.filePath("gammu.log");
    file.write(QStringLiteral("[gammu]\ndevice = %1\nconnection = at\nlogfile = %2\nlogformat = textall\n")
                   .arg(modem.devicePath(), log)
                   .toUtf8());
    // Closing writes out what QFile still buffers; gammu, a separate process, reads the file next.
    file.close();
    // What gammu and the modem said, when something fails.
    const auto showLog = qScopeGuard([&log] {
        // A failed QVERIFY returns from the test at once, and this guard runs on that path too. It
        // is declared after the temporary directory and so destroyed before it, while the log
        // still exists.
        if (QTest::currentTestFailed()) {
            QFile said(log);
            if (said.open(QIODevice::ReadOnly))
                qWarning("%s", said.readAll().right(6000).constData());
        }
    });

    const std::optional<QString> identity = gammu(config, {"identify"});
    QVERIFY(identity);
    QVERIFY2(identity->contains("Kestravo") && identity->contains("356938035643809"), qPrintable(*identity));

    const std::optional<QString> sent = gammu(config, {"sendsms", "TEXT", "0899999999", "-report", "-text", "hello"});
    QVERIFY(sent);
    QCOMPARE(modem.messages().size(), 1);
    QCOMPARE(modem.messages().first().decoded.number, QStringLiteral("0899999999"));
    QCOMPARE(modem.messages().first().decoded.text, QStringLiteral("hello"));
    QVERIFY(modem.messages().first().decoded.statusReportRequested);

    // The other direction: the modem holds an incoming message and a new gammu run lists it. Thai
    // lies outside the GSM 7-bit alphabet, so the text also exercises the wider encoding.
    modem.receiveSms("0811111111", QStringLiteral("รับ 3108"));
    const std::optional<QString> listed = gammu(config, {"getallsms"});
    QVERIFY(listed);
    QVERIFY2(listed->contains(QStringLiteral("รับ 3108")) && listed->contains("0811111111"), qPrintable(*listed));
}

QTEST_MAIN(TestSimulator)
#include "test_simulator.moc"
