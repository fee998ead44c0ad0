#include "monitor/stations_window.h"
#include "core/shown_text.h"

#include "modem/modem_status.h"
#include "station/database_thread.h"
#include "ui/desk_texts.h"
#include "ui/thai_fonts.h"

#include <QDateTime>
#include <QHeaderView>
#include <QTableWidget>
#include <QLabel>
#include <QPushButton>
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
} // namespace

StationsWindow::StationsWindow(DatabaseThread& database, QWidget* parent) : QDialog(parent), m_database(database)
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
    layout->addWidget(m_grid);
    // A way to close it where no window manager draws a title bar.
    auto* closeButton = new QPushButton(DeskTexts::kClose, this);
    closeButton->setObjectName(QStringLiteral("Command_close"));
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    resize(720, 240);
    showStations();
    connect(&m_database, &DatabaseThread::stationsRead, this, &StationsWindow::showStations);
}

void StationsWindow::showStations()
{
    const QList<StationBeat> others = m_database.otherStations();
    m_grid->setRowCount(others.size());
    for (int row = 0; row < others.size(); ++row) {
        const StationBeat& s = others.at(row);
        const QStringList cells = {
            s.name,
            s.host,
            QDateTime::fromSecsSinceEpoch(s.beatAt).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
            s.silent ? QCoreApplication::translate("Kestravo", "ไม่ตอบ")
                     : QCoreApplication::translate("Kestravo", "ปกติ"),
            s.modem,
            s.signal >= 0 ? ModemStatus::signalText(s.signal, true) : QString(),
            QString::number(s.unacknowledged)};
        const bool problem = s.silent || !s.modemReady;
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            if (problem)
                item->setForeground(DeskTexts::kProblemColour);
            m_grid->setItem(row, column, item);
        }
    }
}

QString StationsWindow::summary(const QList<StationBeat>& others, bool* problem)
{
    int silent = 0, modemAway = 0;
    for (const StationBeat& s : others) {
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
    return QStringLiteral("%1 %2: %3")
        .arg(kTitle)
        .arg(others.size())
        .arg(parts.isEmpty() ? QCoreApplication::translate("Kestravo", "ปกติ")
                             : parts.join(QStringLiteral(", ")));
}
