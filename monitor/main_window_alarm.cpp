// The alarm side of the main window: what the alarm line read, the alarms not
// yet acknowledged and the blinking intrusion display.
#include "core/shown_text.h"
#include "monitor/main_window.h"
#include "monitor/waiting_line.h"

#include "alarm/alarm_watch.h"
#include "alarm/alert_desk.h"
#include "registry/member_cursor.h"
#include "registry/member_panel.h"
#include "registry/member_table.h"
#include "ui/desk_texts.h"
#include "ui/navigator.h"
#include "ui/operator_message.h"
#include "ui/thai_fonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <pwd.h>
#include <unistd.h>

namespace {
constexpr int kBlinkPhaseMs = 500;
constexpr int kReplyNoteSecs = 10 * 60; // how long the desk tells of it
} // namespace

void MainWindow::pollAlarmLine() { m_watch.poll(); }

void MainWindow::showPolled(const QString& read, const QString& examined)
{
    m_getData->setText(read);
    m_getData2->setText(examined.right(2));
}

void MainWindow::raiseTypedRoom()
{
    // The room in Text_ID_SR is handled as if a device had reported it.
    m_desk.raise(m_typedRoom->text());
}

void MainWindow::showAlarm(const Alarm& alarm)
{
    m_getData3->setText(alarm.alert.reportedRoom);
    m_typedRoom->setText(alarm.alert.reportedRoom);
    showFoundRecord(alarm.alert);
    showUnacknowledged();
    showIntrusion();
    showProblems();
}

void MainWindow::showFoundRecord(const Alert& alert)
{
    // Never under the operator's hands: an edit, a question or a message keeps
    // the panel where it is, and the intrusion display names the alarm instead.
    if (m_panel->isEditing() || OperatorMessage::isAnyOpen())
        return;
    if (!alert.member) {
        m_cursor->moveTo(m_table->count()); // past the last record: nothing shown
        return;
    }
    std::optional<int> row = m_table->rowOfId(alert.member->rowId);
    if (!row || m_table->recordAt(*row) != alert.member->record) {
        m_table->reload(); // another program changed the table since it was read
        row = m_table->rowOfId(alert.member->rowId);
    }
    m_cursor->moveTo(row.value_or(m_table->count()));
}

void MainWindow::showUnacknowledged()
{
    const QList<Alarm> alarms = m_desk.unacknowledged();
    // The stop button acknowledges these, and no alarm that came after.
    m_shownAlarmKeys.clear();
    for (const Alarm& alarm : alarms)
        m_shownAlarmKeys.append(alarm.key());
    if (!m_shownAlarmKeys.isEmpty())
        m_desk.noteShown(m_shownAlarmKeys, ownScreen()); // the station keeps the first showing of each
    // The rooms that wait first; a reply's note only below them, when the
    // frame has a line to spare, and in the status bar: never in a room's place.
    const QString replyNote = latestReplyNote();
    QStringList lines;
    for (const Alarm& alarm : alarms) {
        const Alert& found = alarm.alert;
        WaitingLine line{found.caption(), found.fromLastRead, alarm.repeats, std::nullopt, found.resumed};
        if (alarm.escalatedAt.isValid())
            line.duty = alarm.dutyProgress;
        lines.append(line.text());
    }
    if (!replyNote.isEmpty() && lines.size() < ThaiFonts::lineCapacity(m_alarmList))
        lines.append(replyNote);
    // Every room, or as many as the frame shows whole and how many more.
    ThaiFonts::setFittedLines(m_alarmList, lines, DeskTexts::kMoreRooms);
    if (!replyNote.isEmpty())
        statusBar()->showMessage(replyNote);
    if (alarms.isEmpty() && m_stop->isVisible()) {
        acknowledgeAlarms();
        if (!replyNote.isEmpty()) {
            // The last alarm was acknowledged from a phone: the desk says by whom.
            // Whole, with its room: it wraps in the frame rather than being cut.
            ThaiFonts::setFittedWrappedText(m_situation, replyNote, ThaiFonts::sansSerif(14.25, true));
            m_situation->setToolTip(replyNote);
            statusBar()->showMessage(replyNote);
        }
    }
}

QString MainWindow::latestReplyNote() const
{
    const std::optional<AlertDesk::ReplyAcknowledgement> reply = m_desk.lastReplyAcknowledgement();
    if (!reply || reply->at.secsTo(QDateTime::currentDateTime()) > kReplyNoteSecs)
        return {};
    return acknowledgedNote(reply->room, reply->number, reply->at);
}

void MainWindow::showIntrusion()
{
    m_intrusionRoom->setText(m_typedRoom->text());
    m_stop->show();
    m_alarmList->show();
    m_lineProblem->hide();
    showMaximized();
    m_blinkOnTimer->stop();
    m_blinkOffTimer->stop();
    m_blinkOnTimer->start(kBlinkPhaseMs);
}

void MainWindow::blinkOn()
{
    m_imageOk->hide();
    m_situation->hide();
    m_imageError->show();
    m_intrusionCaption->show();
    m_intrusionRoom->show();
    m_blinkOffTimer->start(kBlinkPhaseMs);
}

void MainWindow::blinkOff()
{
    m_imageError->hide();
    m_intrusionCaption->hide();
    m_intrusionRoom->hide();
    m_blinkOnTimer->start(kBlinkPhaseMs);
}

void MainWindow::showNormalSituation()
{
    m_imageOk->show();
    m_situation->show();
    m_imageError->hide();
    m_intrusionCaption->hide();
    m_intrusionRoom->hide();
    m_alarmList->hide();
    m_blinkOnTimer->stop();
    m_blinkOffTimer->stop();
    showLineState(); // a dead alarm line is no normal situation
}

void MainWindow::acknowledgeAlarms()
{
    // Acknowledges the alarms shown; the alerts already found are sent all the same.
    m_stop->hide();
    m_navigator.hideStartScreen();
    m_typedRoom->clear();
    m_getData->clear();
    m_getData2->clear();
    m_getData3->clear();
    showNormalSituation();
    m_desk.acknowledge(std::exchange(m_shownAlarmKeys, {}), ownScreen());
}

// Who pressed the stop button, as the history names it beside the other desks.
QString MainWindow::ownScreen()
{
    const passwd* user = ::getpwuid(::getuid());
    return QStringLiteral("%1 at the station's own screen")
        .arg(user ? QString::fromLocal8Bit(user->pw_name) : QString::number(::getuid()));
}
