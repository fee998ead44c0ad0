// The alarm side of the main window: polling the alarm line, the room search
// and the blinking intrusion display.
#include "monitor/form1.h"

#include "monitor/alarm_report_reader.h"
#include "platform/navigator.h"
#include "platform/serial_line.h"
#include "registry/member_cursor.h"
#include "registry/member_panel.h"
#include "registry/member_table.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr int kBlinkPhaseMs = 500;
} // namespace

void Form1::Command_get_data_Click()
{
    m_blinkOnTimer->stop();
    m_getData->clear();
    m_getData2->clear();
    m_getData3->clear();

    openAlarmLine();
    const QString read = m_line->readAll();
    m_getData->setText(read);

    const AlarmReportReader::Result result = m_reader->take(read);
    m_getData2->setText(result.examined.right(2));
    if (!result.room)
        return;

    stopPolling();
    m_getData3->setText(*result.room);
    m_idSr->setText(*result.room);
    Command_ID_SR_Click();
}

void Form1::Command_ID_SR_Click()
{
    // The alarm needs the panel: an unfinished record waits until the stop button.
    m_panel->putDraftAside();
    findRoom(m_idSr->text());
    Command1_Click();
}

void Form1::findRoom(const QString& room)
{
    // Records without a room number never match: an alarm must not reach
    // another room's occupant.
    for (int row = 0; row < m_table->count() && !room.isEmpty(); ++row) {
        if (m_table->recordAt(row).room == room) {
            m_cursor->moveTo(row);
            return;
        }
    }
    m_cursor->moveTo(m_table->count()); // past the last record: nothing shown
}

void Form1::Command1_Click()
{
    m_label2->setText(m_idSr->text());
    m_stop->show();
    showMaximized();
    m_blinkOnTimer->stop();
    m_blinkOffTimer->stop();
    m_blinkOnTimer->start(kBlinkPhaseMs);
    if (!m_panel->shownRecord().name.isEmpty())
        m_navigator.showSmsWindow();
}

void Form1::Timer1_Timer()
{
    m_imageOk->hide();
    m_label3->hide();
    m_imageError->show();
    m_label1->show();
    m_label2->show();
    m_blinkOffTimer->start(kBlinkPhaseMs);
}

void Form1::Timer2_Timer()
{
    m_imageError->hide();
    m_label1->hide();
    m_label2->hide();
    m_blinkOnTimer->start(kBlinkPhaseMs);
}

void Form1::Command2_Click()
{
    m_imageOk->show();
    m_label3->show();
    m_imageError->hide();
    m_label1->hide();
    m_label2->hide();
    m_blinkOnTimer->stop();
    m_blinkOffTimer->stop();
}

void Form1::Command_Stop_Click()
{
    m_stop->hide();
    m_navigator.hideStartScreen();
    m_idSr->clear();
    startPolling();
    m_getData->clear();
    m_getData2->clear();
    m_getData3->clear();
    m_reader->reset();
    Command2_Click();
    m_panel->restoreDraft();
}
