#pragma once

#include "monitor/history_source.h"

class StationLink;

// The history window's reads of a station's history elsewhere, by the
// desks' commands "history-page", "history-detail" and "history-lines"
// (docs/protocol.md, "The history window"). While the station is away,
// every read gives none at once.
class StationHistorySource : public HistorySource {
    Q_OBJECT
public:
    explicit StationHistorySource(StationLink& link);

    std::optional<HistoryStore::Page> page(const HistoryStore::Filter& filter, int offset, int limit) override;
    std::optional<AlarmDetail> detail(const QVariantList& alarm) override;
    std::optional<CsvLines> csvLines(const QVariantList& alarm) override;
    QString noAnswer() const override;
    QString stationAway() const override;

private:
    StationLink& m_link;
};
