#pragma once

#include "history/history_store.h"
#include "monitor/history_source.h"

#include <QAbstractTableModel>
#include <QVector>
#include <memory>

// The alarms of the history, newest first, read a page at a time as the view
// scrolls: a million entries cost no more than the rows shown, and no reading
// stays open between pages. The history may live on another thread or in
// another process: a page is read there and waited for at most
// HistorySource::kWaitMs. The outcome of each
// number is named in Thai and coloured as in the SMS window.
class HistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageRows = 256;

    explicit HistoryModel(HistorySource& history, QObject* parent = nullptr);
    // The history of this process.
    explicit HistoryModel(HistoryStore& history, QObject* parent = nullptr);
    ~HistoryModel() override;

    // False, with the reason in lastError(), when the history cannot be read.
    bool setFilter(const HistoryStore::Filter& filter);
    // Reads the newest page again; when it differs from the rows held, the
    // rows become that page (older ones are fetched again as the view asks).
    // False, with the reason in lastError(), when the history cannot be read.
    bool refreshNewest();
    QString lastError() const { return m_lastError; }
    QString alarmKeyAt(int row) const;
    // The row as HistoryStore::alarmPage() read it.
    QVariantList alarmAt(int row) const { return m_rows.value(row); }
    // The view's columns that show times.
    static QList<int> timeColumns();
    // The key of an alarm in a row of HistoryStore::alarmPage().
    static QString alarmKeyOf(const QVariantList& row) { return row.value(0).toString(); }
    const HistoryStore::Filter& filter() const { return m_filter; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    bool readNextPage();
    // Why a page was not read, or nothing when it was.
    QString errorOf(const std::optional<HistoryStore::Page>& page) const;

    std::unique_ptr<HistorySource> m_ownSource; // the second form's
    HistorySource& m_history;
    HistoryStore::Filter m_filter;
    QVector<QVariantList> m_rows;
    bool m_complete = true;
    QString m_lastError;
};
