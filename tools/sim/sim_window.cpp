/*
 * Builds a form whose controls work by sending command lines to SimCommands::runCommand, so a
 * click does just what the typed line would. addChoice ties the entries of a box to commands, and
 * run carries one out and notes it in the log. The modem's signals write received messages and
 * status reports into the same log. The window only refers to the device and the modem, which must
 * outlive it.
 */
#include "sim_window.h"

#include "fake_alarm_device.h"
#include "fake_modem.h"
#include "sim_commands.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

// Fills the form from top to bottom. The widgets are children of the window and go with it; the
// object names let them be found from outside. Building the form sends no command, so the boxes
// start on their first entries whatever state the modem is in.
SimWindow::SimWindow(FakeAlarmDevice& device, FakeModem& modem, QWidget* parent)
    : QWidget(parent), m_device(device), m_modem(modem)
{
    setObjectName(QStringLiteral("SimWindow"));
    setWindowTitle(QStringLiteral("Kestravo simulator"));
    auto* form = new QFormLayout(this);

    m_room = new QSpinBox(this);
    m_room->setObjectName(QStringLiteral("Room"));
    m_room->setRange(0, 65535);
    m_room->setValue(3108);
    auto* alarm = new QPushButton(QStringLiteral("send alarm"), this);
    alarm->setObjectName(QStringLiteral("SendAlarm"));
    // The room is read at the click: 3108 in the box sends "alarm 3108".
    connect(alarm, &QPushButton::clicked, this,
            [this] { run(QStringLiteral("alarm %1").arg(m_room->value())); });
    auto* alarmRow = new QHBoxLayout;
    alarmRow->addWidget(m_room);
    alarmRow->addWidget(alarm);
    form->addRow(QStringLiteral("room"), alarmRow);

    // "modem cms" fails until another answer is chosen, "modem cms 1" for one message only, after
    // which the box still shows that entry. "modem dead" changes nothing but whether the modem
    // answers; the other entries here reset that along with the rest of the message answers.
    addChoice(form, QStringLiteral("modem answers"), "ModemAnswers",
              {{"messages sent", "modem ok"}, {"ERROR", "modem error"},
               {"+CMS ERROR: 500", "modem cms"}, {"the next message fails", "modem cms 1"},
               {"silence after a message", "modem silent"}, {"no \"> \" prompt", "modem noprompt"},
               {"PDU mode refused", "modem refuse"}, {"dead: nothing at all", "modem dead"}});
    // Kept apart from the box above, since the commands there carry the delay over.
    addChoice(form, QStringLiteral("network speed"), "ModemDelay",
              {{"fast (50 ms)", "modem delay 50"}, {"slow (3 s)", "modem delay 3000"}});
    addChoice(form, QStringLiteral("SIM"), "ModemSim",
              {{"ready", "modem sim ready"}, {"PIN needed", "modem sim pin"}, {"none", "modem sim none"}});
    addChoice(form, QStringLiteral("network"), "ModemNetwork",
              {{"home", "modem reg home"}, {"roaming", "modem reg roaming"},
               {"searching", "modem reg searching"}, {"not registered", "modem reg none"},
               {"denied", "modem reg denied"}});
    // 99 is the value for no signal, not a strength above 31.
    addChoice(form, QStringLiteral("signal"), "ModemSignal",
              {{"18/31", "modem signal 18"}, {"5/31", "modem signal 5"}, {"none", "modem signal 99"}});
    // "modem delivery fail" names no time, so a failure is reported after the delay chosen last.
    addChoice(form, QStringLiteral("delivery reports"), "ModemDelivery",
              {{"delivered after 5 s", "modem delivery 5000"}, {"delivered at once", "modem delivery 200"},
               {"delivery failed", "modem delivery fail"}, {"stored in the modem", "modem delivery stored"},
               {"none", "modem delivery off"}});
    // The first two entries switch a setting, while "storage full" is an action done once at the
    // choice. Going back to "announced" afterwards only turns announcements on and does not empty
    // the storage.
    addChoice(form, QStringLiteral("incoming messages"), "ModemIncoming",
              {{"announced", "modem incoming on"}, {"not announced", "modem incoming lost"},
               {"storage full", "modem storage full"}});

    // A phone's reply to the station.
    m_replyFrom = new QLineEdit(QStringLiteral("0811111111"), this);
    m_replyFrom->setObjectName(QStringLiteral("ReplyFrom"));
    m_replyText = new QLineEdit(QStringLiteral("รับ"), this);
    m_replyText->setObjectName(QStringLiteral("ReplyText"));
    auto* reply = new QPushButton(QStringLiteral("reply"), this);
    reply->setObjectName(QStringLiteral("SendReply"));
    connect(reply, &QPushButton::clicked, this, [this] {
        // runCommand needs a number and a text, and would answer a line without them with its
        // help. Both values go into one arg() call, so a "%1" or "%2" typed in the reply is left
        // as it is.
        if (!m_replyFrom->text().trimmed().isEmpty() && !m_replyText->text().trimmed().isEmpty())
            run(QStringLiteral("reply %1 %2").arg(m_replyFrom->text().trimmed(), m_replyText->text()));
    });
    auto* replyRow = new QHBoxLayout;
    replyRow->addWidget(m_replyFrom);
    replyRow->addWidget(m_replyText, 1);
    replyRow->addWidget(reply);
    form->addRow(QStringLiteral("reply from"), replyRow);

    addChoice(form, QStringLiteral("room-number device"), "DeviceAnswer",
              {{"answers correctly", "device correct"}, {"answers wrongly", "device wrong"},
               {"does not answer", "device none"}});

    // Made last although run() writes to it: the buttons and boxes above call run() only when the
    // operator uses them, after the constructor is done.
    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("ReceivedSms"));
    m_log->setReadOnly(true);
    form->addRow(QStringLiteral("SMS received"), m_log);

    // With this window as the receiver the connections end when it is destroyed, so a later
    // message cannot reach a deleted log.
    connect(&m_modem, &FakeModem::smsReceived, this, [this](const FakeModem::ReceivedSms& sms) {
        const DecodedSms& d = sms.decoded;
        QString line = QStringLiteral("to %1 (%2").arg(d.number, d.coding);
        if (d.partCount > 0)
            line += QStringLiteral(", part %1/%2").arg(d.partNumber).arg(d.partCount);
        // The text is joined with + and not arg(), so percent signs in a message stay as sent. A
        // line reads "to 0811111111 (ucs2, part 1/2): ..." and ends in the error if decoding
        // failed.
        m_log->appendPlainText(line + QStringLiteral("): ") + (d.ok ? d.text : d.error));
    });
    connect(&m_modem, &FakeModem::statusReportSent, this, [this](const QString& number, bool delivered) {
        m_log->appendPlainText(QStringLiteral("status report for %1: %2")
                                   .arg(number, delivered ? QStringLiteral("delivered") : QStringLiteral("failed")));
    });
    // Set before the move below, which uses width(). The window flag too belongs before show(), as
    // changing it hides a window already shown.
    resize(460, 520);
    // Beside the station's window, at the screen's right edge, and above it:
    // the demo is about clicking here and watching there.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        // right() is the last column inside the rectangle, hence the + 1: on a screen 1920 wide,
        // 1919 - 460 + 1 puts the left edge at 1460.
        move(free.right() - width() + 1, free.top());
    }
}

// Adds a box whose entries show the first string of each pair and carry the second, the command,
// as item data.
void SimWindow::addChoice(QFormLayout* form, const QString& label, const char* name,
                          const QList<QPair<QString, QString>>& choices)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    for (const auto& [text, command] : choices)
        box->addItem(text, command);
    // activated comes from the operator's choice alone, not from filling the box, and also when
    // the same entry is picked again. "The next message fails" can so be armed repeatedly.
    connect(box, &QComboBox::activated, this,
            [this, box](int index) { run(box->itemData(index).toString()); });
    form->addRow(label, box);
}

// The returned help text is dropped. The command is logged after it ran, so lines logged during
// the call stand above it.
void SimWindow::run(const QString& command)
{
    SimCommands::runCommand(command, m_device, m_modem);
    m_log->appendPlainText(QStringLiteral("> ") + command);
}
