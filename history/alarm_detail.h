#pragma once

#include "history/alarm_stages.h"
#include "history/history_store.h"

#include <QJsonObject>
#include <QVariantList>

// What the history window reads of one alarm, each read in one go on the
// history's own thread, and the same as JSON for a desk whose station is
// elsewhere (docs/protocol.md, "The history window"): a row is the alarm's
// row of HistoryStore::alarmPage() (the key first, the acknowledgement's
// time tenth).
struct AlarmDetail {
    HistoryStore::Page attempts;
    HistoryStore::Page replies;
    QString byReplyFrom;
    QString atDesk;
    AlarmStages stages;

    static AlarmDetail read(const HistoryStore& history, const QVariantList& alarm);
    QJsonObject toJson() const;
    static AlarmDetail fromJson(const QJsonObject& json);
};

// An alarm's lines of the CSV.
struct CsvLines {
    QString text;
    QString error;

    static CsvLines read(const HistoryStore& history, const QVariantList& alarm);
};

// The history's pages and filters as JSON: a cell keeps its kind (text,
// whole number, none).
namespace HistoryPagesJson {
QJsonObject filter(const HistoryStore::Filter& filter);
HistoryStore::Filter filterOf(const QJsonObject& json);
QJsonObject page(const HistoryStore::Page& page);
HistoryStore::Page pageOf(const QJsonObject& json);
QJsonArray row(const QVariantList& row);
QVariantList rowOf(const QJsonArray& json);
} // namespace HistoryPagesJson
