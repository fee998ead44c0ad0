#include "monitor/history_window.h"
#include "core/shown_text.h"
#include "ui/alarm_waiting_strip.h"
#include "ui/desk_texts.h"

#include "monitor/history_model.h"
#include "monitor/history_source.h"
#include "monitor/own_history_source.h"
#include "history/alarm_stages.h"
#include "history/history_csv.h"
#include "history/history_store.h"
#include "database/private_files.h"
#include "ui/operator_message.h"
#include "ui/thai_fonts.h"
#include "ui/window_parts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const ShownText kTitle = DeskTexts::kHistoryTitle;
const ShownText kUnreadable = QT_TRANSLATE_NOOP("Kestravo", "ไม่สามารถอ่านประวัติการแจ้งเตือนได้");
const ShownText kNotWritten = QT_TRANSLATE_NOOP("Kestravo", "ไม่สามารถบันทึกไฟล์ได้");
const ShownText kExported = QT_TRANSLATE_NOOP("Kestravo", "ส่งออกประวัติ %1 รายการไปยัง %2 แล้ว");
// In the desk's language, read when a detail is shown.
QStringList attemptHeaders()
{
    return {QCoreApplication::translate("Kestravo", "ลำดับเบอร์"),
            QCoreApplication::translate("Kestravo", "หมายเลข"),
            QCoreApplication::translate("Kestravo", "ครั้งที่"),
            QCoreApplication::translate("Kestravo", "ผล"),
            QCoreApplication::translate("Kestravo", "คำตอบของโมเด็ม"),
            QCoreApplication::translate("Kestravo", "เลขอ้างอิง"),
            QCoreApplication::translate("Kestravo", "การเข้ารหัส"),
            QCoreApplication::translate("Kestravo", "จำนวนส่วน"),
            QCoreApplication::translate("Kestravo", "เริ่มส่ง"),
            QCoreApplication::translate("Kestravo", "ได้ผลเมื่อ"),
            QCoreApplication::translate("Kestravo", "ถึงผู้รับ"),
            QCoreApplication::translate("Kestravo", "ถึงผู้รับเมื่อ")};
}
// Columns of an attempts row, counted as in attemptHeaders(): 3 is the result, 10 the delivery,
// and 8, 9 and 11 are times. Reordering the headers means changing these too.
constexpr int kDeliveryColumn = 10;
const QList<int> kTimeColumns = {8, 9, 11};
constexpr int kProgressShownAfterMs = 500;
constexpr int kPositionColumn = 0;
constexpr int kVerdictColumn = 3;
constexpr int kRefreshMs = 3000;

constexpr int kExportPageRows = 1000;

// "+602 ms", "+1.3 วินาที", "+2 นาที 5 วินาที": how long after the alarm was read.
QString sinceRead(const QDateTime& read, const QString& stored)
{
    const QDateTime at = QDateTime::fromString(stored, Qt::ISODateWithMs);
    const qint64 ms = read.msecsTo(at);
    if (ms < 1000)
        return QCoreApplication::translate("Kestravo", "+%1 มิลลิวินาที").arg(ms);
    if (ms < 60 * 1000)
        return QCoreApplication::translate("Kestravo", "+%1 วินาที").arg(ms / 1000.0, 0, 'f', 1);
    return QCoreApplication::translate("Kestravo", "+%1 นาที %2 วินาที").arg(ms / 60000).arg((ms / 1000) % 60);
}

// The alarm's way, a line a stage it reached: from the line to its acknowledgement.
QString timeLineText(const QString& readAtText, const AlarmStages& stages)
{
    const QDateTime read = QDateTime::fromString(readAtText, Qt::ISODateWithMs);
    QStringList lines{QCoreApplication::translate("Kestravo", "อ่านจากสาย %1").arg(read.toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz")))};
    const auto add = [&](const char* what, const QString& at, const QString& who = {}) {
        if (at.isEmpty())
            return;
        QString line = QCoreApplication::translate("Kestravo", what) + QLatin1Char(' ') + sinceRead(read, at);
        if (!who.isEmpty())
            line += QStringLiteral(" (%1)").arg(who);
        lines.append(line);
    };
    add(QT_TRANSLATE_NOOP("Kestravo", "บันทึกลงดิสก์ของสถานี"), stages.journaledAt);
    add(QT_TRANSLATE_NOOP("Kestravo", "แสดงบนจอ"), stages.shownAt, stages.shownOn);
    add(QT_TRANSLATE_NOOP("Kestravo", "ไบต์แรกถึงโมเด็ม"), stages.firstByteAt);
    add(QT_TRANSLATE_NOOP("Kestravo", "ส่ง SMS แรกสำเร็จ"), stages.firstSentAt);
    add(QT_TRANSLATE_NOOP("Kestravo", "ถึงผู้รับรายแรก"), stages.firstDeliveredAt);
    add(QT_TRANSLATE_NOOP("Kestravo", "รับทราบ"), stages.acknowledgedAt, stages.acknowledgedBy);
    return lines.join(QLatin1Char('\n'));
}

// How the alarm was acknowledged: at which desk, or by which number's reply with its code.
QString acknowledgementText(const AlarmDetail& detail)
{
    if (!detail.byReplyFrom.isEmpty())
        return QCoreApplication::translate("Kestravo", "รับทราบโดย SMS ตอบกลับพร้อมรหัสจาก %1").arg(detail.byReplyFrom);
    if (!detail.atDesk.isEmpty())
        return QCoreApplication::translate("Kestravo", "รับทราบที่โต๊ะ %1").arg(detail.atDesk);
    return {};
}

// The phones' replies about the alarm, the failed tries among them.
QStandardItemModel* repliesModel(const QVector<QVariantList>& rows, QObject* parent)
{
    const QStringList headers{QCoreApplication::translate("Kestravo", "เวลา"),
                              QCoreApplication::translate("Kestravo", "จากหมายเลข"),
                              QCoreApplication::translate("Kestravo", "ข้อความ"),
                              QCoreApplication::translate("Kestravo", "ผล")};
    auto* model = new QStandardItemModel(rows.size(), headers.size(), parent);
    model->setHorizontalHeaderLabels(headers);
    for (int row = 0; row < rows.size(); ++row) {
        const QVariantList& reply = rows[row];
        const QStringList shown{HistoryCsv::readableTime(reply.value(0).toString()), reply.value(1).toString(),
                                reply.value(2).toString(),
                                inDeskLanguage(HistoryCsv::replyOutcomeText(reply.value(3).toString()))};
        for (int column = 0; column < shown.size(); ++column) {
            auto* item = new QStandardItem(shown.at(column));
            item->setEditable(false);
            model->setItem(row, column, item);
        }
    }
    return model;
}

// An alarm's attempts, their verdicts named in Thai.
QStandardItemModel* attemptsModel(const QVector<QVariantList>& rows, QObject* parent)
{
    const QStringList headers = attemptHeaders();
    const int columns = int(headers.size());
    auto* model = new QStandardItemModel(rows.size(), columns, parent);
    model->setHorizontalHeaderLabels(headers);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < columns; ++column) {
            const QString value = rows[row].value(column).toString();
            // Named outcomes in the desk's language; the modem's words and the numbers as they are.
            const QString shown = column == kPositionColumn  ? inDeskLanguage(HistoryCsv::positionText(value))
                                  : column == kVerdictColumn ? inDeskLanguage(HistoryCsv::verdictText(value))
                                  : column == kDeliveryColumn ? inDeskLanguage(HistoryCsv::deliveryText(value))
                                  : kTimeColumns.contains(column) ? HistoryCsv::readableTime(value)
                                                                  : value;
            auto* item = new QStandardItem(shown);
            item->setEditable(false);
            model->setItem(row, column, item);
        }
    }
    return model;
}
} // namespace

HistoryWindow::HistoryWindow(std::unique_ptr<HistorySource> history, QWidget* parent)
    : QWidget(parent), m_history(std::move(history))
{
    setObjectName(QStringLiteral("FormHistory"));
    // A window of its own even with a parent, which it goes with.
    setWindowFlag(Qt::Window);
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    AlarmWaitingStrip::markGivesWay(this);
    setFont(ThaiFonts::sansSerif(9));
    m_model = new HistoryModel(*m_history, this);
    buildLayout();
    resize(900, 600);
    applyFilter();
    m_refresh = new QTimer(this);
    m_refresh->setObjectName(QStringLiteral("Timer_refresh"));
    m_refresh->setInterval(kRefreshMs);
    connect(m_refresh, &QTimer::timeout, this, &HistoryWindow::refresh);
    m_refresh->start();
}

HistoryWindow::HistoryWindow(HistoryStore& history, QWidget* parent)
    : HistoryWindow(std::make_unique<OwnHistorySource>(history), parent)
{
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::buildLayout()
{
    auto* filters = new QHBoxLayout;
    m_useDates = new QCheckBox(QCoreApplication::translate("Kestravo", "ช่วงวันที่"), this);
    m_useDates->setObjectName(QStringLiteral("Check_dates"));
    m_from = new QDateEdit(QDate::currentDate().addDays(-30), this);
    m_from->setObjectName(QStringLiteral("Date_from"));
    m_to = new QDateEdit(QDate::currentDate(), this);
    m_to->setObjectName(QStringLiteral("Date_to"));
    for (QDateEdit* date : {m_from, m_to}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    m_room = new QLineEdit(this);
    m_room->setObjectName(QStringLiteral("Text_room"));
    m_room->setPlaceholderText(QCoreApplication::translate("Kestravo", "ห้อง"));
    m_room->setMaxLength(10);
    m_notSentOnly = new QCheckBox(QCoreApplication::translate("Kestravo", "เฉพาะที่ส่งไม่ได้"), this);
    m_notSentOnly->setObjectName(QStringLiteral("Check_not_sent"));
    auto* exportButton =
        new QPushButton(QCoreApplication::translate("Kestravo", "ส่งออก CSV"), this);
    exportButton->setObjectName(QStringLiteral("Command_export"));

    filters->addWidget(m_useDates);
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QCoreApplication::translate("Kestravo", "ถึง"), this));
    filters->addWidget(m_to);
    filters->addWidget(m_room);
    filters->addWidget(m_notSentOnly);
    filters->addStretch();
    filters->addWidget(exportButton);
    // Without a window manager there is no title bar to close it with.
    auto* closeButton = new QPushButton(DeskTexts::kClose, this);
    closeButton->setObjectName(QStringLiteral("Command_close"));
    filters->addWidget(closeButton);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_F4)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grid_history"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The times are read whole: "2026-12-13 11:44:22".
    const int timeWidth = m_grid->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-13 11:44:22")) + 16;
    for (const int column : HistoryModel::timeColumns())
        m_grid->setColumnWidth(column, timeWidth);

    // A station elsewhere that is away: said in red, the rows are what it last gave.
    auto* away = new QLabel(this);
    away->setObjectName(QStringLiteral("Label_station_away"));
    away->setWordWrap(true);
    ThaiFonts::setTextColour(away, DeskTexts::kProblemColour);
    const auto showAway = [this, away] {
        away->setText(m_history->stationAway());
        away->setVisible(!away->text().isEmpty());
    };
    connect(m_history.get(), &HistorySource::stationAwayChanged, away, showAway);
    showAway();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new AlarmWaitingStrip(this));
    layout->addWidget(away);
    layout->addLayout(filters);
    layout->addWidget(m_grid);

    connect(m_useDates, &QCheckBox::toggled, this, &HistoryWindow::applyFilter);
    connect(m_from, &QDateEdit::dateChanged, this, &HistoryWindow::applyFilter);
    connect(m_to, &QDateEdit::dateChanged, this, &HistoryWindow::applyFilter);
    connect(m_room, &QLineEdit::textChanged, this, &HistoryWindow::applyFilter);
    connect(m_notSentOnly, &QCheckBox::toggled, this, &HistoryWindow::applyFilter);
    connect(exportButton, &QPushButton::clicked, this, &HistoryWindow::exportCsv);
    // A double click or Enter on an alarm opens its detail.
    connect(m_grid, &QTableView::activated, this, [this](const QModelIndex& index) { showAttempts(index.row()); });
}

namespace {
// Shared by the grid and the export, so both select by the same rules. Unticked dates leave from
// and to at the defaults of Filter, and the room is trimmed: " 12 " filters as "12".
HistoryStore::Filter filterOf(const QCheckBox* useDates, const QDateEdit* from,
                              const QDateEdit* to, const QLineEdit* room,
                              const QCheckBox* notSentOnly)
{
    HistoryStore::Filter filter;
    if (useDates->isChecked()) {
        filter.from = from->date();
        filter.to = to->date();
    }
    filter.room = room->text().trimmed();
    filter.notSentOnly = notSentOnly->isChecked();
    return filter;
}
} // namespace

// setFilter() empties the rows before it reads, so after a failure the grid is blank and its
// tooltip gives the reason. A message box here would come up at each keystroke in the room box.
void HistoryWindow::applyFilter()
{
    if (!m_model->setFilter(filterOf(m_useDates, m_from, m_to, m_room, m_notSentOnly)))
        m_grid->setToolTip(kUnreadable + QLatin1Char('\n') + m_model->lastError());
    else
        m_grid->setToolTip({});
}

// A scroll bar above 0 means the operator has moved down to older rows. Reloading then could drop
// them, as refreshNewest() keeps a single page when something has changed.
void HistoryWindow::refresh()
{
    if (!isVisible() || m_grid->verticalScrollBar()->value() > 0)
        return;
    // The selection is remembered by alarm key, not by row, because a model reset clears the
    // current index and new alarms push rows down: an alarm selected in row 2 is found in row 3
    // after one arrival.
    const QModelIndex selected = m_grid->currentIndex();
    const QString selectedKey =
        selected.isValid() ? m_model->alarmKeyAt(selected.row()) : QString();
    const QPointer<HistoryWindow> window(this);
    const bool read = m_model->refreshNewest(); // waits on the database thread
    if (!window)
        return; // closed while it waited
    m_grid->setToolTip(read ? QString() : kUnreadable + QLatin1Char('\n') + m_model->lastError());
    for (int row = 0; !selectedKey.isEmpty() && row < m_model->rowCount(); ++row) {
        if (m_model->alarmKeyAt(row) == selectedKey) {
            m_grid->setCurrentIndex(m_model->index(row, selected.column()));
            break;
        }
    }
}

void HistoryWindow::exportCsv()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QCoreApplication::translate("Kestravo", "ส่งออก CSV"),
        QDir(documentsFolder()).filePath(QStringLiteral("kestravo-history.csv")),
        QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty())
        exportTo(path);
}

bool HistoryWindow::exportTo(const QString& path)
{
    const HistoryStore::Filter filter = filterOf(m_useDates, m_from, m_to, m_room, m_notSentOnly);
    QSaveFile file(path);
    QPointer<QProgressDialog> progress;
    auto refuse = [this, &path, &progress](const QString& reason) {
        delete progress.data(); // the message is not left behind it
        OperatorMessage::error(this, OperatorMessage::kErrorTitle,
                               kNotWritten + QLatin1Char('\n') + path + QLatin1Char('\n') + reason);
        return false;
    };
    if (!file.open(QIODevice::WriteOnly) || !PrivateFiles::keepPrivate(file) ||
        !HistoryCsv::writeHeader(file, true))
        return refuse(file.errorString());
    // On the heap: a window closed meanwhile takes its progress box with it.
    progress = new QProgressDialog(QCoreApplication::translate("Kestravo", "กำลังส่งออกประวัติ"),
                                   DeskTexts::kCancel, 0, 0, this);
    const auto dropProgress = qScopeGuard([&progress] { delete progress.data(); });
    progress->setObjectName(QStringLiteral("Progress_export"));
    progress->setWindowTitle(kTitle); // not the program's file name
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(kProgressShownAfterMs);
    // Page by page, so that no reading of the history stays open meanwhile.
    // Each wait runs the event loop: the window may be closed meanwhile.
    const QPointer<HistoryWindow> window(this);
    int rows = 0;
    for (;;) {
        const auto page = m_history->page(filter, rows, kExportPageRows);
        if (!window)
            return false;
        if (!page || !page->error.isEmpty())
            return refuse(page ? page->error : m_history->noAnswer());
        for (const QVariantList& row : page->rows) {
            const auto lines = m_history->csvLines(row);
            if (!window)
                return false; // closed while it waited
            if (!lines || !lines->error.isEmpty())
                return refuse(lines ? lines->error : m_history->noAnswer());
            const QByteArray bytes = lines->text.toUtf8();
            if (file.write(bytes) != bytes.size())
                return refuse(file.errorString());
        }
        rows += page->rows.size();
        progress->setLabelText(
            QCoreApplication::translate("Kestravo", "กำลังส่งออกประวัติ %1 รายการ").arg(rows));
        progress->setValue(0);
        if (!window)
            return false;
        if (progress->wasCanceled())
            return false;
        if (page->rows.size() < kExportPageRows)
            break;
    }
    if (!file.commit())
        return refuse(file.errorString());
    delete progress.data(); // done: the message is not left behind it
    OperatorMessage::inform(this, kTitle, kExported.arg(rows).arg(path));
    return true;
}

void HistoryWindow::showAttempts(int row)
{
    const QVariantList alarm = m_model->alarmAt(row);
    const QPointer<HistoryWindow> window(this);
    const auto detail = m_history->detail(alarm);
    if (!window)
        return; // closed while it waited: nothing of it may be touched
    // Made after the wait: a child made before it would have gone with the window.
    // A window of its own, not one kept above the history window: it gives
    // way to an alarm as the others do, and goes with the history window.
    auto* dialog = new QDialog(nullptr, Qt::Window);
    dialog->setObjectName(QStringLiteral("FormAttempts"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    AlarmWaitingStrip::markGivesWay(dialog);
    connect(this, &QObject::destroyed, dialog, &QObject::deleteLater);
    m_detail = dialog;
    dialog->setWindowTitle(kTitle);
    auto* model = attemptsModel(detail ? detail->attempts.rows : QVector<QVariantList>{}, dialog);
    auto* view = new QTableView(dialog);
    view->setObjectName(QStringLiteral("Grid_attempts"));
    view->setModel(model);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->resizeColumnsToContents();
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new AlarmWaitingStrip(dialog));
    layout->addWidget(
        new QLabel(QCoreApplication::translate("Kestravo", "ห้อง %1  %2")
                       .arg(m_model->data(m_model->index(row, 1), Qt::DisplayRole).toString(),
                            m_model->data(m_model->index(row, 0), Qt::DisplayRole).toString()),
                   dialog));
    layout->addWidget(view);
    auto* acknowledged = new QLabel(detail ? acknowledgementText(*detail) : m_history->noAnswer(), dialog);
    acknowledged->setObjectName(QStringLiteral("Label_acknowledged"));
    layout->addWidget(acknowledged);
    if (detail) {
        auto* timeLine = new QLabel(timeLineText(alarm.value(1).toString(), detail->stages), dialog);
        timeLine->setObjectName(QStringLiteral("Label_time_line"));
        layout->addWidget(timeLine);
    }
    if (detail && !detail->replies.rows.isEmpty()) {
        auto* replies = new QTableView(dialog);
        replies->setObjectName(QStringLiteral("Grid_replies"));
        replies->setModel(repliesModel(detail->replies.rows, dialog));
        replies->verticalHeader()->hide();
        replies->horizontalHeader()->setStretchLastSection(true);
        replies->resizeColumnsToContents();
        layout->addWidget(replies);
    }
    auto* closeButton = new QPushButton(DeskTexts::kClose, dialog);
    closeButton->setObjectName(QStringLiteral("Command_close"));
    connect(closeButton, &QPushButton::clicked, dialog, &QDialog::close);
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    dialog->resize(900, 300);
    dialog->show();
}
