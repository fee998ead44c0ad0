#include "monitor/history_model.h"
#include "monitor/own_history_source.h"

#include "history/history_csv.h"
#include "core/shown_text.h"

#include <QColor>

namespace {
const QColor kSentBackground(128, 255, 128);
const QColor kNotSentBackground(255, 192, 128);
// Query columns shown, in the order of the CSV header.
const int kShownColumns[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr int kFoundColumn = 5;
constexpr int kReadAtColumn = 1;
constexpr int kAcknowledgedColumn = 9;
constexpr int kFirstOutcome = 6;
constexpr int kLastOutcome = 8;
} // namespace

HistoryModel::HistoryModel(HistorySource& history, QObject* parent)
    : QAbstractTableModel(parent), m_history(history)
{
}

HistoryModel::HistoryModel(HistoryStore& history, QObject* parent)
    : QAbstractTableModel(parent), m_ownSource(std::make_unique<OwnHistorySource>(history)), m_history(*m_ownSource)
{
}

HistoryModel::~HistoryModel() = default;

QString HistoryModel::errorOf(const std::optional<HistoryStore::Page>& page) const
{
    return page ? page->error : m_history.noAnswer();
}

bool HistoryModel::setFilter(const HistoryStore::Filter& filter)
{
    beginResetModel();
    m_filter = filter;
    m_rows.clear();
    m_complete = false;
    const bool read = readNextPage();
    endResetModel();
    return read;
}

bool HistoryModel::refreshNewest()
{
    const auto page = m_history.page(m_filter, 0, kPageRows);
    m_lastError = errorOf(page);
    if (!m_lastError.isEmpty())
        return false;
    const bool fullPage = page->rows.size() == kPageRows;
    if (m_rows.mid(0, page->rows.size()) == page->rows &&
        (fullPage || m_rows.size() == page->rows.size()))
        return true; // nothing new, nothing changed
    beginResetModel();
    m_rows = page->rows;
    m_complete = page->rows.size() < kPageRows;
    endResetModel();
    return true;
}

bool HistoryModel::readNextPage()
{
    const auto page = m_history.page(m_filter, m_rows.size(), kPageRows);
    m_lastError = errorOf(page);
    if (!m_lastError.isEmpty()) {
        m_complete = true;
        return false;
    }
    m_rows += page->rows;
    m_complete = page->rows.size() < kPageRows;
    return true;
}

bool HistoryModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_complete;
}

void HistoryModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || m_complete)
        return;
    const int first = m_rows.size();
    const auto page = m_history.page(m_filter, first, kPageRows);
    if (!page || !page->error.isEmpty()) {
        m_lastError = errorOf(page);
        return; // tried again when the view asks again
    }
    m_complete = page->rows.size() < kPageRows;
    if (page->rows.isEmpty())
        return;
    beginInsertRows({}, first, first + page->rows.size() - 1);
    m_rows += page->rows;
    endInsertRows();
}

// A row out of range gives an empty key, because value() then returns an empty list.
QString HistoryModel::alarmKeyAt(int row) const { return alarmKeyOf(m_rows.value(row)); }

int HistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int column = kShownColumns[index.column()];
    const QString value = m_rows.at(index.row()).value(column).toString();
    const bool outcome = column >= kFirstOutcome && column <= kLastOutcome;
    // An empty outcome gets no colour and falls through to the empty answer below.
    if (role == Qt::BackgroundRole && outcome && !value.isEmpty())
        return value == HistoryStore::kSent || value == HistoryStore::kDelivered ? kSentBackground
                                                                                 : kNotSentBackground;
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (outcome)
        return inDeskLanguage(HistoryCsv::verdictText(value));
    if (column == kFoundColumn)
        return inDeskLanguage(HistoryCsv::foundText(value));
    if (column == kReadAtColumn || column == kAcknowledgedColumn)
        return HistoryCsv::readableTime(value);
    return value;
}

QList<int> HistoryModel::timeColumns()
{
    // Gives view columns for setting widths: query columns 1 and 9 are found at 0 and 8.
    QList<int> columns;
    for (int shown = 0; shown < int(std::size(kShownColumns)); ++shown) {
        if (kShownColumns[shown] == kReadAtColumn || kShownColumns[shown] == kAcknowledgedColumn)
            columns.append(shown);
    }
    return columns;
}

int HistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::size(kShownColumns));
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return inDeskLanguage(HistoryCsv::header().value(section));
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}
