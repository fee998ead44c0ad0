#pragma once

#include "history/history_store.h"

class QIODevice;

// The history for monitoring scripts: the alarms the filter lets through,
// newest first, and each one's send attempts, as one JSON document in UTF-8:
// {"alarms": [...]}. Its keys are a contract, documented in the README.
namespace HistoryJson {

// Writes the document, reading the history a page at a time. Returns the
// alarms written, or -1 with error set.
int write(const HistoryStore& history, const HistoryStore::Filter& filter, QIODevice& out, QString* error);

} // namespace HistoryJson
