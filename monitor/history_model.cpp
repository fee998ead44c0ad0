#include "monitor/history_model.h"

#include "platform/history_csv.h"

#include <QColor>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
const QColor kSentBackground(128, 255, 128);
const QColor kNotSentBackground(255, 192, 128);
// Query columns shown, in the order of the CSV header.
const int kShownColumns[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr int kFoundColumn = 5;
constexpr int kFirstOutcome = 6;
constexpr int kLastOutcome = 8;
} // namespace

HistoryModel::HistoryModel(const HistoryStore& history, QObject* parent)
    : QSqlQueryModel(parent), m_history(history)
{
}

bool HistoryModel::setFilter(const HistoryStore::Filter& filter)
{
    setQuery(m_history.selectAlarms(filter, false));
    return !lastError().isValid();
}

QString HistoryModel::alarmKeyAt(int row) const
{
    return QSqlQueryModel::data(createIndex(row, 0), Qt::DisplayRole).toString();
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = kShownColumns[index.column()];
    const QString value =
        QSqlQueryModel::data(createIndex(index.row(), column), Qt::DisplayRole).toString();
    const bool outcome = column >= kFirstOutcome && column <= kLastOutcome;
    if (role == Qt::BackgroundRole && outcome && !value.isEmpty())
        return value == HistoryStore::kSent ? kSentBackground : kNotSentBackground;
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (outcome)
        return HistoryCsv::verdictText(value);
    if (column == kFoundColumn)
        return HistoryCsv::foundText(value);
    return value;
}

int HistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::size(kShownColumns));
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return HistoryCsv::header().value(section);
    return QSqlQueryModel::headerData(section, orientation, role);
}
