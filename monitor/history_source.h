#pragma once

#include "history/alarm_detail.h"
#include "history/history_store.h"

#include <QObject>
#include <QString>
#include <optional>

// Where the history window reads the history: the station's own store in
// this process, or a station's elsewhere through its socket. Each read
// waits at most kWaitMs, the events meanwhile handled, and gives none when
// no answer came; the window is the same for both.
class HistorySource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static constexpr int kWaitMs = 5000;

    // A page of the alarms, newest first, as the filter selects them.
    virtual std::optional<HistoryStore::Page> page(const HistoryStore::Filter& filter, int offset, int limit) = 0;
    // alarm: its row of a page.
    virtual std::optional<AlarmDetail> detail(const QVariantList& alarm) = 0;
    virtual std::optional<CsvLines> csvLines(const QVariantList& alarm) = 0;
    // What a read that got no answer says, in the operator's words.
    virtual QString noAnswer() const = 0;
    // Empty, or that the station cannot be reached, in the operator's words.
    virtual QString stationAway() const { return {}; }

Q_SIGNALS:
    void stationAwayChanged();
};
