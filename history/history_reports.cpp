// The history's report queries: pages of alarms for the history window and
// the exports, and one alarm's attempts. The writing is in history_store.cpp.
#include "history/history_store.h"

#include "core/room_key.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// The column that settles the order of rows: entry_id on a server, SQLite's built-in rowid
// otherwise.
QString rowOrder(bool server) { return server ? QStringLiteral("entry_id") : QStringLiteral("rowid"); }

// The deliveries of the message as attempt t left it, as a whole: null when
// no report was asked. A retry sends only the parts not yet taken, so the
// parts that earlier attempts sent count too.
const QString kAttemptDeliveries = QStringLiteral(
    "FROM kestravo_delivery d WHERE d.alarm_key = t.alarm_key AND d.position = t.position "
    "AND d.attempt <= t.attempt");
// A failed part outweighs a pending one, and a pending one outweighs those delivered: delivered,
// pending and failed give failed; delivered and pending give pending. The text refers to t, so it
// works only inside a query that has kestravo_sms_attempt under that alias.
QString attemptDelivery()
{
    return QStringLiteral("(CASE WHEN NOT EXISTS (SELECT 1 %1) THEN NULL "
                          "WHEN EXISTS (SELECT 1 %1 AND d.delivery = 'failed') THEN 'failed' "
                          "WHEN EXISTS (SELECT 1 %1 AND d.delivery = 'pending') THEN 'pending' "
                          "ELSE 'delivered' END)")
        .arg(kAttemptDeliveries);
}
// The number's latest verdict; a sent message whose reports came says how it ended.
QString outcomeOf(int position)
{
    // The attempt with the highest number decides; without attempts the result is null. A sent
    // message with reports still pending, or none asked, stays 'sent'.
    return QStringLiteral("(SELECT CASE WHEN t.verdict = 'sent' AND %2 = 'delivered' THEN 'delivered' "
                          "WHEN t.verdict = 'sent' AND %2 = 'failed' THEN 'failed' ELSE t.verdict END "
                          "FROM kestravo_sms_attempt t WHERE t.alarm_key = "
                          "a.alarm_key AND t.position = %1 ORDER BY t.attempt DESC LIMIT 1)")
        .arg(position)
        .arg(attemptDelivery());
}

QString utcText(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

// The day starts at local midnight: at UTC+7, 2026-12-13 gives 2026-12-12T17:00:00.000Z.
QString startOfDayUtc(const QDate& day) { return utcText(day.startOfDay()); }

} // namespace

// Qt writes no offset for a plain local time, hence the conversion to the offset the time already
// has: 2026-12-13T11:44:22.000+07:00.
QString HistoryStore::timeText(const QDateTime& time)
{
    // The offset goes with the time, so that a reader elsewhere knows the hour.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// Must list the columns in the order of the SELECT in alarmsQuery(). The CSV and JSON exports read
// them by position, so a column put in the middle would shift their fields.
QStringList HistoryStore::alarmColumns()
{
    return {"alarm_key", "read_at", "reported_room", "member_name", "member_surname", "found",
            "outcome1", "outcome2", "outcome3", "acknowledged_at", "station", "member_room", "repeats",
            "escalated_at"};
}

// Appends one bind for each question mark, in the order of the text; callers must bind them in
// that order and add their own after them.
QString HistoryStore::alarmsQuery(const Filter& filter, bool server, QVariantList* binds)
{
    QStringList where;
    if (filter.from.isValid()) {
        where.append(QStringLiteral("a.read_at_utc >= ?"));
        binds->append(startOfDayUtc(filter.from));
    }
    if (filter.to.isValid()) {
        where.append(QStringLiteral("a.read_at_utc < ?"));
        // The bound is the start of the next day and is itself excluded, so the last day counts
        // whole: 13 December means before the start of 14 December.
        binds->append(startOfDayUtc(filter.to.addDays(1)));
    }
    if (!filter.room.isEmpty()) {
        where.append(QStringLiteral("a.reported_room = ?"));
        // Finds an alarm only if its reported_room was stored in the form RoomKey::of() gives.
        binds->append(RoomKey::of(filter.room));
    }
    // One number that failed is enough, even if others got the message. Attempts that were not
    // final do not count by their verdict, nor does a missing number.
    if (filter.notSentOnly) {
        where.append(QStringLiteral(
            "(EXISTS (SELECT 1 FROM kestravo_sms_attempt t WHERE t.alarm_key = a.alarm_key "
            "AND t.final = 1 AND t.verdict IN ('%1', '%2')) OR EXISTS (SELECT 1 FROM kestravo_delivery d "
            "WHERE d.alarm_key = a.alarm_key AND d.delivery = '%3'))").arg(kNotSent, kNotTenDigits, kDeliveryFailed));
    }
    // The second sort key keeps alarms of the same instant in a fixed order, which reading by
    // offset depends on.
    return QStringLiteral("SELECT a.alarm_key, a.read_at, a.reported_room, a.member_name, "
                          "a.member_surname, a.found, %1 AS outcome1, %2 AS outcome2, %3 AS outcome3, "
                          "a.acknowledged_at, a.station, a.member_room, "
                          "(SELECT COUNT(*) FROM kestravo_alarm_repeat r WHERE r.alarm_key = a.alarm_key) AS repeats, "
                          "(SELECT MIN(e.at) FROM kestravo_escalation e WHERE e.alarm_key = a.alarm_key) AS escalated_at "
                          "FROM kestravo_alarm a %4 "
                          "ORDER BY a.read_at_utc DESC, a.%5 DESC")
        .arg(outcomeOf(1), outcomeOf(2), outcomeOf(3),
             where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where.join(" AND "),
             rowOrder(server));
}

QSqlQuery HistoryStore::selectAlarms(const Filter& filter, bool forwardOnly) const
{
    QVariantList binds;
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(forwardOnly);
    query.prepare(alarmsQuery(filter, m_server, &binds));
    for (const QVariant& value : binds)
        query.addBindValue(value);
    query.exec();
    return query;
}

QString HistoryStore::attemptsQuery() const
{
    // The deliveries text starts with FROM and so completes the inner SELECT. A message in several
    // parts shows the time of its latest delivered part, even while others are pending.
    return QStringLiteral("SELECT t.position, t.number, t.attempt, t.verdict, t.modem_words, "
                          "t.message_reference, t.coding, t.parts, t.started_at, t.verdict_at, %2 AS delivery, "
                          "(SELECT MAX(d.delivered_at) %3 AND d.delivery = 'delivered') AS delivered_at "
                          "FROM kestravo_sms_attempt t WHERE t.alarm_key = ? ORDER BY t.%1")
        .arg(rowOrder(m_server), attemptDelivery(), kAttemptDeliveries);
}

HistoryStore::Page HistoryStore::alarmPage(const Filter& filter, int offset, int limit) const
{
    // Without tables the page is empty and has no error, so an export then succeeds with no
    // alarms.
    if (m_noTables)
        return {};
    QVariantList binds;
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(true);
    query.prepare(alarmsQuery(filter, m_server, &binds) + QStringLiteral(" LIMIT ? OFFSET ?"));
    for (const QVariant& value : binds)
        query.addBindValue(value);
    // LIMIT and OFFSET stand last in the text, so their values are bound after the filter's, the
    // limit first.
    query.addBindValue(limit);
    query.addBindValue(offset);
    query.exec();
    return readAll(query);
}

QString HistoryStore::acknowledgedBy(const QString& alarmKey) const
{
    // A history of an earlier version has no received messages: nobody
    // acknowledged from a phone there. (A failed statement would end a
    // server's snapshot.)
    if (m_noTables || !m_hasReceived)
        return {};
    QSqlQuery query(m_connection.database());
    query.prepare(QStringLiteral("SELECT originator FROM kestravo_received WHERE alarm_key = ? AND outcome = ? "
                                 "ORDER BY received_at_utc LIMIT 1"));
    query.addBindValue(alarmKey);
    query.addBindValue(kAcknowledgedByReply);
    // The earliest such reply wins. Empty means no reply or a failed query, and the JSON export
    // shows both as null.
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

QString HistoryStore::acknowledgedAtDesk(const QString& alarmKey) const
{
    if (m_noTables)
        return {};
    // The event names its alarms' keys in its words, and who in its text.
    QSqlQuery query(m_connection.database());
    query.prepare(QStringLiteral("SELECT text FROM kestravo_event WHERE kind = ? AND words LIKE ? ORDER BY at_utc LIMIT 1"));
    query.addBindValue(kAcknowledgedAtDesk);
    query.addBindValue(QStringLiteral("%") + alarmKey + QStringLiteral("%"));
    if (!query.exec() || !query.next())
        return {};
    const QString text = query.value(0).toString();
    const int by = text.indexOf(QStringLiteral(" โดย "));
    return by < 0 ? text : text.mid(by + 5);
}

HistoryStore::Page HistoryStore::repliesOf(const QString& alarmKey) const
{
    if (m_noTables || !m_hasReceived)
        return {};
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT received_at, originator, text, outcome FROM kestravo_received "
                                 "WHERE alarm_key = ? ORDER BY received_at_utc"));
    query.addBindValue(alarmKey);
    query.exec();
    return readAll(query);
}

HistoryStore::Page HistoryStore::stagesOf(const QString& alarmKey) const
{
    // An earlier version's history keeps no stages.
    if (m_noTables || !m_hasStages)
        return {};
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT stage, at, by_whom FROM kestravo_alarm_stage WHERE alarm_key = ? "
                                 "ORDER BY at_utc"));
    query.addBindValue(alarmKey);
    query.exec();
    return readAll(query);
}

QString HistoryStore::firstDeliveryReportOf(const QString& alarmKey) const
{
    if (m_noTables)
        return {};
    QSqlQuery query(m_connection.database());
    query.prepare(QStringLiteral("SELECT reported_at FROM kestravo_delivery WHERE alarm_key = ? AND delivery = ? "
                                 "AND reported_at IS NOT NULL ORDER BY reported_at LIMIT 1"));
    query.addBindValue(alarmKey);
    query.addBindValue(kDelivered);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

HistoryStore::Page HistoryStore::attemptsOf(const QString& alarmKey) const
{
    if (m_noTables)
        return {};
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(true);
    query.prepare(attemptsQuery());
    query.addBindValue(alarmKey);
    query.exec();
    return readAll(query);
}

HistoryStore::Page HistoryStore::readAll(QSqlQuery& query) const
{
    Page page;
    // The callers do not check exec(): a statement that failed is not active, and its error
    // reaches them in the page.
    if (!query.isActive()) {
        page.error = query.lastError().text();
        return page;
    }
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(query.value(i));
        page.rows.append(row);
    }
    query.finish();
    return page;
}
