#include "monitor/stations_window.h"
#include "core/shown_text.h"

#include "modem/modem_status.h"
#include "station/database_thread.h"
#include "ui/desk_texts.h"
#include "ui/operator_message.h"
#include "ui/thai_fonts.h"

#include <QDateTime>
#include <QHeaderView>
#include <QTableWidget>
#include <QLabel>
#include <QPushButton>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/alarm_waiting_strip.h"

namespace {
// In the desk's language, read when a window is made.
QStringList columns()
{
    return {QCoreApplication::translate("Kestravo", "สถานี"),
            QCoreApplication::translate("Kestravo", "เครื่อง"),
            QCoreApplication::translate("Kestravo", "ล่าสุด"),
            QCoreApplication::translate("Kestravo", "สถานะ"),
            QCoreApplication::translate("Kestravo", "โมเด็ม"),
            QCoreApplication::translate("Kestravo", "สัญญาณ"),
            QCoreApplication::translate("Kestravo", "สัญญาณเตือนค้าง")};
}
QStringList openAlarmColumns()
{
    return {QCoreApplication::translate("Kestravo", "สถานี"),
            QCoreApplication::translate("Kestravo", "ห้องและสมาชิก"),
            QCoreApplication::translate("Kestravo", "เวลา"),
            QCoreApplication::translate("Kestravo", "ขั้น"),
            QCoreApplication::translate("Kestravo", "ผู้รับเรื่อง")};
}
} // namespace

StationsWindow::StationsWindow(DatabaseThread& database, const QString& desk, QWidget* parent)
    : QDialog(parent), m_database(database), m_desk(desk)
{
    setObjectName(QStringLiteral("FormStations"));
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    AlarmWaitingStrip::markGivesWay(this);
    setFont(ThaiFonts::sansSerif(9));
    m_grid = new QTableWidget(0, columns().size(), this);
    m_grid->setObjectName(QStringLiteral("Grid_stations"));
    m_grid->setHorizontalHeaderLabels(columns());
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new AlarmWaitingStrip(this));
    // Only stations that share a server see each other.
    if (!m_database.state().server) {
        auto* alone = new QLabel(QCoreApplication::translate(
                                     "Kestravo", "สถานีนี้ไม่ได้ใช้ฐานข้อมูลร่วมบนเซิร์ฟเวอร์ จึงไม่เห็นสถานีอื่น"),
                                 this);
        alone->setObjectName(QStringLiteral("Label_no_server"));
        alone->setWordWrap(true);
        layout->addWidget(alone);
    }
    // Every station's waiting alarms first: what an operator acts on.
    m_openAlarms = new QTableWidget(0, openAlarmColumns().size(), this);
    m_openAlarms->setObjectName(QStringLiteral("Grid_open_alarms"));
    m_openAlarms->setHorizontalHeaderLabels(openAlarmColumns());
    m_openAlarms->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_openAlarms->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_openAlarms->setSelectionMode(QAbstractItemView::SingleSelection);
    m_openAlarms->verticalHeader()->hide();
    m_openAlarms->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_openAlarms->setTabKeyNavigation(false);
    m_readAt = new QLabel(this);
    m_readAt->setObjectName(QStringLiteral("Label_read_at"));
    auto* take = new QPushButton(QCoreApplication::translate("Kestravo", "รับเรื่อง"), this);
    take->setObjectName(QStringLiteral("Command_take"));
    connect(take, &QPushButton::clicked, this, [this] { takeAlarm(m_openAlarms->currentRow()); });
    // Without a shared server there is nothing to read or take: the label above says why.
    if (!m_database.state().server) {
        take->hide();
        m_readAt->hide();
    }
    auto* openCommands = new QHBoxLayout;
    openCommands->addWidget(m_readAt, 1);
    openCommands->addWidget(take);
    layout->addWidget(new QLabel(QCoreApplication::translate("Kestravo", "สัญญาณเตือนที่ยังรอทุกสถานี"), this));
    layout->addWidget(m_openAlarms);
    layout->addLayout(openCommands);
    layout->addWidget(m_grid);
    // A way to close it where no window manager draws a title bar.
    auto* closeButton = new QPushButton(DeskTexts::kClose, this);
    closeButton->setObjectName(QStringLiteral("Command_close"));
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    resize(720, 420);
    showStations();
    connect(&m_database, &DatabaseThread::stationsRead, this, &StationsWindow::showStations);
    connect(&m_database, &DatabaseThread::openAlarmsRead, this, &StationsWindow::showOpenAlarms);
    auto* reading = new QTimer(this);
    connect(reading, &QTimer::timeout, &m_database, &DatabaseThread::readOpenAlarms);
    reading->start(OpenAlarms::kReadEveryMs);
    auto* renewing = new QTimer(this);
    connect(renewing, &QTimer::timeout, this, &StationsWindow::renewTakes);
    renewing->start(kRenewEveryMs);
    connect(&m_database, &DatabaseThread::takeAnswered, this, [this](const QString& key, bool taken, const QString& error) {
        if (taken || !m_taken.contains(key))
            return;
        m_taken.removeAll(key);
        if (key == std::exchange(m_asked, {}))
            OperatorMessage::errorBeside(this, OperatorMessage::kErrorTitle,
                                         error.isEmpty() ? QCoreApplication::translate("Kestravo", "มีผู้รับเรื่องนี้แล้ว")
                                                         : error);
    });
    m_database.readOpenAlarms();
    showOpenAlarms();
}

void StationsWindow::showOpenAlarms()
{
    const QList<OpenAlarm> open = m_database.openAlarms();
    const QDateTime readAt = m_database.openAlarmsReadAt();
    // Its staleness in sight: a server away leaves the last reading.
    m_readAt->setText(readAt.isValid() ? QCoreApplication::translate("Kestravo", "อ่านล่าสุด %1")
                                             .arg(readAt.toString(QStringLiteral("HH:mm:ss")))
                                       : QCoreApplication::translate("Kestravo", "ยังอ่านไม่ได้"));
    const int chosen = m_openAlarms->currentRow();
    const QString chosenKey = chosen >= 0 && m_openAlarms->item(chosen, 0)
                                  ? m_openAlarms->item(chosen, 0)->data(Qt::UserRole).toString()
                                  : QString();
    m_openAlarms->setRowCount(int(open.size()));
    for (int row = 0; row < open.size(); ++row) {
        const OpenAlarm& alarm = open.at(row);
        const QStringList cells{alarm.station, alarm.member,
                                QDateTime::fromString(alarm.readAt, Qt::ISODateWithMs).toString(QStringLiteral("HH:mm:ss")),
                                alarm.stage == OpenAlarm::kEscalated ? QCoreApplication::translate("Kestravo", "แจ้งผู้ดูแลแล้ว")
                                                                     : QCoreApplication::translate("Kestravo", "รอรับทราบ"),
                                alarm.takenBy};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            item->setData(Qt::UserRole, alarm.key);
            if (alarm.takenBy.isEmpty())
                item->setForeground(DeskTexts::kProblemColour); // nobody has it yet
            m_openAlarms->setItem(row, column, item);
        }
        if (alarm.key == chosenKey)
            m_openAlarms->selectRow(row);
    }
}

void StationsWindow::takeAlarm(int row)
{
    QTableWidgetItem* item = row >= 0 ? m_openAlarms->item(row, 0) : nullptr;
    if (!item)
        return;
    const QString key = item->data(Qt::UserRole).toString();
    if (!m_taken.contains(key))
        m_taken.append(key);
    m_asked = key;
    m_database.takeOpenAlarm(key, m_desk);
}

void StationsWindow::renewTakes()
{
    // Only those still waiting, and still this desk's.
    QStringList still;
    for (const OpenAlarm& alarm : m_database.openAlarms()) {
        if (m_taken.contains(alarm.key) && alarm.takenBy == m_desk)
            still.append(alarm.key);
    }
    m_taken = still;
    for (const QString& key : std::as_const(m_taken))
        m_database.takeOpenAlarm(key, m_desk);
}

void StationsWindow::showStations()
{
    const QList<StationBeat> others = m_database.otherStations();
    // Setting the count first removes the rows of stations that are gone and makes room for new
    // ones.
    m_grid->setRowCount(others.size());
    for (int row = 0; row < others.size(); ++row) {
        const StationBeat& s = others.at(row);
        // The heartbeat's seconds are shown in this computer's local time. A negative signal means
        // there is no value, and its cell stays empty.
        const QStringList cells = {
            s.name,
            s.host,
            QDateTime::fromSecsSinceEpoch(s.beatAt).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
            s.silent ? QCoreApplication::translate("Kestravo", "ไม่ตอบ")
                     : QCoreApplication::translate("Kestravo", "ปกติ"),
            s.modem,
            s.signal >= 0 ? ModemStatus::signalText(s.signal, true) : QString(),
            QString::number(s.unacknowledged)};
        // Either fault colours the whole row, whichever cell shows the cause.
        const bool problem = s.silent || !s.modemReady;
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            if (problem)
                item->setForeground(DeskTexts::kProblemColour);
            // The table takes ownership of the item and deletes the one it replaces, so repeated
            // refills do not pile up.
            m_grid->setItem(row, column, item);
        }
    }
}

// The caller must pass a valid problem pointer; it is written in every case, also for an empty
// list.
QString StationsWindow::summary(const QList<StationBeat>& others, bool* problem)
{
    int silent = 0, modemAway = 0;
    for (const StationBeat& s : others) {
        // Silence is tested first, so a silent station whose modem is also not ready counts once,
        // as silent.
        if (s.silent)
            ++silent;
        else if (!s.modemReady)
            ++modemAway;
    }
    *problem = silent + modemAway > 0;
    QStringList parts;
    if (silent > 0)
        parts.append(QCoreApplication::translate("Kestravo", "ไม่ตอบ %1").arg(silent));
    if (modemAway > 0)
        parts.append(QCoreApplication::translate("Kestravo", "โมเด็มไม่พร้อม %1").arg(modemAway));
    // With three stations, one silent and one without its modem, this gives "สถานีอื่น 3: ไม่ตอบ
    // 1, โมเด็มไม่พร้อม 1".
    return QStringLiteral("%1 %2: %3")
        .arg(kTitle)
        .arg(others.size())
        .arg(parts.isEmpty() ? QCoreApplication::translate("Kestravo", "ปกติ")
                             : parts.join(QStringLiteral(", ")));
}
