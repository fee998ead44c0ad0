#pragma once

#include "monitor/history_source.h"

// The history window's reads of the history in this process, on the
// history's own thread. What runs there holds the store, which outlives
// every window, never the window.
class OwnHistorySource : public HistorySource {
    Q_OBJECT
public:
    explicit OwnHistorySource(HistoryStore& history) : m_history(history) {}

    std::optional<HistoryStore::Page> page(const HistoryStore::Filter& filter, int offset, int limit) override;
    std::optional<AlarmDetail> detail(const QVariantList& alarm) override;
    std::optional<CsvLines> csvLines(const QVariantList& alarm) override;
    QString noAnswer() const override;

private:
    HistoryStore& m_history;
};
