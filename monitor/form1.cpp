/*
 * The window sets up a member table with a cursor, panel and grid that share it, then opens serial
 * port 1 and starts a one-second poll timer. It closes in one of two ways, to the start screen or
 * to the room-number window, and the text in m_chkForm2 tells closeEvent() and Form_Unload() which
 * is under way.
 */
#include "monitor/form1.h"

#include "monitor/alarm_report_reader.h"
#include "platform/navigator.h"
#include "platform/operator_message.h"
#include "platform/serial_line.h"
#include "platform/twips.h"
#include "registry/member_cursor.h"
#include "registry/member_grid.h"
#include "registry/member_panel.h"
#include "registry/member_table.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

namespace {
const QString kAlarmLineSettings = QStringLiteral("9600,n,8,1");
const QString kSwitchingToRoomWindow = QStringLiteral("TRUE");
const QString kTableUnreadable = QStringLiteral("ไม่สามารถอ่านข้อมูลสมาชิกได้");
const QString kAlarmLineClosed = QStringLiteral("ไม่สามารถเปิดพอร์ตอนุกรม 1 (%1)");
} // namespace

Form1::Form1(MemberStore& store, const PortMap& ports, Navigator& navigator, QWidget* parent)
    : QMainWindow(parent), m_store(store), m_navigator(navigator),
      m_reader(std::make_unique<AlarmReportReader>())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Kestravo "));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* central = new QWidget(this);
    central->setMinimumSize(twipSize(15240, 10140));
    setCentralWidget(central);

    m_table = new MemberTable(m_store, this);
    const bool tableRead = m_table->reload();
    m_cursor = new MemberCursor(*m_table, this);
    m_panel = new MemberPanel(*m_table, *m_cursor, central);
    m_grid = new MemberGrid(*m_table, *m_cursor, central);
    // While a record is being edited the grid is disabled, so a click there cannot pick another
    // row.
    connect(m_panel, &MemberPanel::editingChanged, m_grid->view(),
            [this](bool editing) { m_grid->view()->setEnabled(!editing); });
    m_cursor->moveFirst();

    buildMenus();
    buildSituationFrame();
    buildWorkingControls();

    m_line = new SerialLine(ports, this);
    m_line->setObjectName(QStringLiteral("MSComm1"));
    // Uses the line, m_chkForm2 and the poll timer, so it must come after all of them exist.
    Form_Load();

    if (!tableRead) {
        // The message waits for the event loop, so the constructor finishes first; with this as
        // context it is dropped if the window is gone by then.
        QTimer::singleShot(0, this, [this] {
            OperatorMessage::error(this, OperatorMessage::kErrorTitle,
                                   kTableUnreadable + QLatin1Char('\n') + m_table->lastError());
        });
    }
}

// The unique_ptr needs the complete AlarmReportReader to delete it, and this source file includes
// it.
Form1::~Form1() = default;

MemberRecord Form1::shownMember() const { return m_panel->shownRecord(); }

void Form1::setSwitchFlag(const QString& value) { m_chkForm2->setText(value); }

void Form1::Form_Load()
{
    openAlarmLine();
    m_chkForm2->clear();
    startPolling();
}

void Form1::closeEvent(QCloseEvent* event)
{
    const bool leavingForRoomWindow = m_chkForm2->text() == kSwitchingToRoomWindow;
    // On the way to the room-number window ID_ROOM_Click() has already settled any edit, so it is
    // not done twice. Otherwise a refusal keeps the window open, with line and timers still
    // running.
    if (!leavingForRoomWindow && !m_panel->settleBeforeClose()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void Form1::Form_Unload()
{
    stopPolling();
    m_blinkOnTimer->stop();
    m_blinkOffTimer->stop();
    m_line->close();
    // Read before the flag is cleared: the start screen is shown only when the room-number window
    // is not about to take over.
    if (m_chkForm2->text() != kSwitchingToRoomWindow) {
        m_chkForm2->clear();
        m_navigator.showStartScreen();
    }
    m_chkForm2->clear();
}

void Form1::Exit_Click()
{
    close(); // the unload shows the start screen
}

void Form1::ID_ROOM_Click()
{
    if (m_panel->isEditing() || m_panel->hasDraftAside()) {
        if (!m_panel->settleBeforeClose())
            return;
    }
    // Must be set before close(), which runs closeEvent() and Form_Unload() at once, and both read
    // it.
    m_chkForm2->setText(kSwitchingToRoomWindow);
    m_line->close();
    stopPolling();
    close();
    // WA_DeleteOnClose deletes through deleteLater(), so this object and m_navigator can still be
    // used after close().
    m_navigator.showRoomNumberWindow();
}

void Form1::startPolling() { m_pollTimer->start(1000); }

void Form1::openAlarmLine()
{
    // On an open line only the settings take effect.
    m_line->setPortNumber(1);
    m_line->setSettings(kAlarmLineSettings);
    m_line->open();
    showLineState();
}

void Form1::showLineState()
{
    // Without its line the window cannot hear an alarm: the operator must know.
    if (m_line->isOpen())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(kAlarmLineClosed.arg(m_line->lastError()));
}

void Form1::stopPolling() { m_pollTimer->stop(); }
