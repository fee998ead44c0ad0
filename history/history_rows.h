#pragma once

#include "history/history_write.h"

#include <QString>
#include <QVariantList>
#include <optional>

// The kinds of history rows, and the statement that writes each into this
// version's tables.
namespace HistoryRows {

inline const QString kAlarm = QStringLiteral("alarm");
inline const QString kAcknowledged = QStringLiteral("acknowledged");
inline const QString kAttempt = QStringLiteral("attempt");
inline const QString kDeliveryAwaited = QStringLiteral("delivery awaited");
inline const QString kDeliveryReported = QStringLiteral("delivery reported");
inline const QString kRepeat = QStringLiteral("repeat");
inline const QString kStage = QStringLiteral("stage");
inline const QString kEscalation = QStringLiteral("escalation");
inline const QString kReceived = QStringLiteral("received");
inline const QString kEvent = QStringLiteral("event");

struct Statement {
    QString sql;
    QVariantList binds;
};
// Nothing for a kind this version does not write.
std::optional<Statement> statementOf(const HistoryWrite::Row& row);

// An earlier version kept each row as the statement that wrote it (an
// INSERT with its columns, or an UPDATE with its "column = ?" terms): the
// row it meant, nothing for a statement of no known kind.
std::optional<HistoryWrite::Row> rowOf(const QString& sql, const QVariantList& binds);

} // namespace HistoryRows
