#pragma once

#include "platform/history_store.h"

#include <QSqlQueryModel>

// The alarms of the history, newest first, fetched from the file as the view
// scrolls: a million entries cost no more than the rows shown. The outcome of
// each number is named in Thai and coloured as in the SMS window.
class HistoryModel : public QSqlQueryModel {
    Q_OBJECT
public:
    HistoryModel(const HistoryStore& history, QObject* parent = nullptr);

    // False, with the reason in lastError(), when the history cannot be read.
    bool setFilter(const HistoryStore::Filter& filter);
    QString alarmKeyAt(int row) const;

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const HistoryStore& m_history;
};
