#include "monitor/station_history_window.h"

#include "core/shown_text.h"
#include "database/private_files.h"
#include "link/station_link.h"
#include "ui/desk_texts.h"
#include "ui/operator_message.h"
#include "ui/thai_fonts.h"
#include "ui/window_parts.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const ShownText kAway = QT_TRANSLATE_NOOP("Kestravo", "ขาดการเชื่อมต่อกับสถานี จึงยังอ่านประวัติไม่ได้");
const ShownText kRefused = QT_TRANSLATE_NOOP("Kestravo", "สถานีอ่านประวัติไม่ได้: %1");
const ShownText kNotWritten = QT_TRANSLATE_NOOP("Kestravo", "เขียนไฟล์ไม่ได้");
const ShownText kWritten = QT_TRANSLATE_N_NOOP("Kestravo", "ส่งออกประวัติ %n รายการแล้ว");
const ShownText kDayHint = QT_TRANSLATE_NOOP("Kestravo", "ปปปป-ดด-วว");
const ShownText kNotAcknowledged = QT_TRANSLATE_NOOP("Kestravo", "ยังไม่รับทราบ");

QString shownTime(const QJsonValue& at)
{
    const QDateTime time = QDateTime::fromString(at.toString(), Qt::ISODateWithMs);
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QLineEdit* field(QWidget* parent, const char* name, const QString& hint)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setPlaceholderText(hint);
    return box;
}
} // namespace

StationHistoryWindow::StationHistoryWindow(StationLink& link, QWidget* parent) : QWidget(parent), m_link(link)
{
    setObjectName(QStringLiteral("frmStationHistory"));
    setWindowTitle(DeskTexts::kHistoryTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(ThaiFonts::sansSerif(9));
    m_from = field(this, "Text_from", kDayHint);
    m_to = field(this, "Text_to", kDayHint);
    m_room = field(this, "Text_room", {});
    auto* show = new QPushButton(QCoreApplication::translate("Kestravo", "แสดง"), this);
    show->setObjectName(QStringLiteral("Command_show"));
    show->setDefault(true);
    connect(show, &QPushButton::clicked, this, &StationHistoryWindow::showAlarms);
    auto* exportButton = new QPushButton(QCoreApplication::translate("Kestravo", "ส่งออก CSV"), this);
    exportButton->setObjectName(QStringLiteral("Command_export"));
    connect(exportButton, &QPushButton::clicked, this, &StationHistoryWindow::exportCsv);
    auto* close = new QPushButton(DeskTexts::kClose, this);
    close->setObjectName(QStringLiteral("Command_close"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QCoreApplication::translate("Kestravo", "ตั้งแต่วันที่"), this));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QCoreApplication::translate("Kestravo", "ถึงวันที่"), this));
    filters->addWidget(m_to);
    filters->addWidget(new QLabel(QCoreApplication::translate("Kestravo", "ห้อง"), this));
    filters->addWidget(m_room);
    filters->addWidget(show);
    filters->addStretch();
    filters->addWidget(exportButton);
    filters->addWidget(close);

    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("Grid_history"));
    m_grid->setHorizontalHeaderLabels({QCoreApplication::translate("Kestravo", "เวลา"),
                                       QCoreApplication::translate("Kestravo", "ห้อง"),
                                       QCoreApplication::translate("Kestravo", "สมาชิก"),
                                       QCoreApplication::translate("Kestravo", "ส่งแล้ว"),
                                       QCoreApplication::translate("Kestravo", "รับทราบ")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setTabKeyNavigation(false); // Tab leaves the grid

    // Said in red while the station is away: the list is what it last gave.
    auto* away = new QLabel(this);
    away->setObjectName(QStringLiteral("Label_station_away"));
    away->setWordWrap(true);
    ThaiFonts::setTextColour(away, DeskTexts::kProblemColour);
    const auto showAway = [this, away] {
        away->setText(DeskTexts::kStationLost.arg(m_link.stationName()));
        away->setVisible(!m_link.isConnected());
    };
    connect(&m_link, &StationLink::connectionChanged, away, showAway);
    showAway();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(away);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    connect(&m_link, &StationLink::answered, this, &StationHistoryWindow::showAnswer);
    resize(900, 500);
    showAlarms();
}

QJsonObject StationHistoryWindow::filter(const QString& format) const
{
    QJsonObject arguments{{"format", format}};
    if (!m_from->text().trimmed().isEmpty())
        arguments.insert("from", m_from->text().trimmed());
    if (!m_to->text().trimmed().isEmpty())
        arguments.insert("to", m_to->text().trimmed());
    if (!m_room->text().trimmed().isEmpty())
        arguments.insert("room", m_room->text().trimmed());
    return arguments;
}

void StationHistoryWindow::showAlarms()
{
    m_shownId = m_link.send(QStringLiteral("history"), filter(QStringLiteral("json")));
    if (m_shownId.isEmpty())
        OperatorMessage::error(this, OperatorMessage::kErrorTitle, kAway);
}

void StationHistoryWindow::exportCsv()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QCoreApplication::translate("Kestravo", "ส่งออก CSV"),
        QDir(documentsFolder()).filePath(QStringLiteral("kestravo-history.csv")), QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty())
        exportTo(path);
}

void StationHistoryWindow::exportTo(const QString& path)
{
    m_exportId = m_link.send(QStringLiteral("history"), filter(QStringLiteral("csv")));
    m_exportPath = path;
    if (m_exportId.isEmpty())
        OperatorMessage::error(this, OperatorMessage::kErrorTitle, kAway);
}

void StationHistoryWindow::showAnswer(const QString& id, const QJsonObject& result)
{
    if (id.isEmpty() || (id != m_shownId && id != m_exportId))
        return;
    if (!result.value("ok").toBool()) {
        OperatorMessage::error(this, OperatorMessage::kErrorTitle, kRefused.arg(result.value("error").toString()));
        return;
    }
    if (id == m_shownId)
        fill(result.value("alarms").toArray());
    else
        writeCsv(m_exportPath, result.value("csv").toString(), result.value("count").toInt());
}

void StationHistoryWindow::fill(const QJsonArray& alarms)
{
    m_grid->setRowCount(int(alarms.size()));
    for (int row = 0; row < alarms.size(); ++row) {
        const QJsonObject alarm = alarms.at(row).toObject();
        const QJsonObject member = alarm.value("member").toObject();
        // Of the numbers there were ("--" is none): how many got the SMS.
        int sent = 0;
        int numbers = 0;
        for (const QJsonValue& attempt : alarm.value("attempts").toArray()) {
            const QString verdict = attempt.toObject().value("verdict").toString();
            sent += verdict == QLatin1String("sent");
            numbers += verdict != QLatin1String("no_number");
        }
        const QString acknowledged =
            alarm.value("acknowledged_at").isNull()
                ? QString(kNotAcknowledged)
                : shownTime(alarm.value("acknowledged_at")) + QLatin1Char(' ') + alarm.value("acknowledged_by").toString();
        const QStringList cells{shownTime(alarm.value("read_at")), alarm.value("room").toString(),
                                (member.value("name").toString() + QLatin1Char(' ') + member.value("surname").toString()).trimmed(),
                                QStringLiteral("%1/%2").arg(sent).arg(numbers), acknowledged.trimmed()};
        for (int column = 0; column < cells.size(); ++column)
            m_grid->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    m_grid->resizeColumnsToContents();
}

void StationHistoryWindow::writeCsv(const QString& path, const QString& csv, int alarms)
{
    // A file for spreadsheet programs: UTF-8 with its byte-order mark.
    QSaveFile file(path);
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + csv.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || !PrivateFiles::keepPrivate(file) || file.write(bytes) != bytes.size() ||
        !file.commit()) {
        OperatorMessage::error(this, OperatorMessage::kErrorTitle,
                               kNotWritten + QLatin1Char('\n') + path + QLatin1Char('\n') + file.errorString());
        return;
    }
    OperatorMessage::inform(this, DeskTexts::kHistoryTitle, kWritten.counted(alarms));
}
