#include "monitor/own_history_source.h"

#include "core/worker_thread.h"
#include "ui/desk_texts.h"

std::optional<HistoryStore::Page> OwnHistorySource::page(const HistoryStore::Filter& filter, int offset, int limit)
{
    HistoryStore* store = &m_history;
    return callWithin(store, kWaitMs, [store, filter, offset, limit] { return store->alarmPage(filter, offset, limit); });
}

std::optional<AlarmDetail> OwnHistorySource::detail(const QVariantList& alarm)
{
    HistoryStore* store = &m_history;
    return callWithin(store, kWaitMs, [store, alarm] { return AlarmDetail::read(*store, alarm); });
}

std::optional<CsvLines> OwnHistorySource::csvLines(const QVariantList& alarm)
{
    HistoryStore* store = &m_history;
    return callWithin(store, kWaitMs, [store, alarm] { return CsvLines::read(*store, alarm); });
}

QString OwnHistorySource::noAnswer() const { return DeskTexts::kDatabaseNoAnswer.arg(kWaitMs / 1000); }
