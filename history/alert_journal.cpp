#include "history/alert_journal.h"

#include "history/history_outbox.h"
#include "history/inbox_journal.h"
#include "history/journal_file.h"
#include "history/journal_number_state.h"
#include "history/journal_sql.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

using JournalSql::run;
using JournalSql::timeOf;
using JournalSql::timeText;

namespace {

// A number whose state is one of these still has something to do.
const QString kOpenStates = JournalNumberState::openStatesSql();

QByteArray alertBody(const Alert& alert)
{
    QJsonObject body{{"key", alert.key},
                     {"readAt", timeText(alert.readAt)},
                     {"room", alert.reportedRoom},
                     {"fromLastRead", alert.fromLastRead},
                     {"isEscalation", alert.isEscalation()},
                     {"dutyIndex", alert.dutyIndex},
                     {"callSeconds", alert.callSeconds}};
    if (alert.kind == Alert::Kind::StationNotice)
        body.insert("notice", true);
    if (!alert.replyCode.isEmpty())
        body.insert("replyCode", alert.replyCode);
    if (alert.member) {
        const MemberRecord& r = alert.member->record;
        body.insert("member", QJsonObject{{"rowId", QString::number(alert.member->rowId)},
                                          {"room", r.room},
                                          {"name", r.name},
                                          {"surname", r.surname},
                                          {"phone1", r.phone1},
                                          {"phone2", r.phone2},
                                          {"phone3", r.phone3},
                                          {"message", r.message}});
    }
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

Alert alertOf(const QByteArray& text)
{
    const QJsonObject body = QJsonDocument::fromJson(text).object();
    Alert alert;
    alert.key = body["key"].toString();
    alert.readAt = timeOf(body["readAt"].toString());
    alert.reportedRoom = body["room"].toString();
    alert.fromLastRead = body["fromLastRead"].toBool();
    if (body["isEscalation"].toBool())
        alert.kind = Alert::Kind::Escalation;
    else if (body["notice"].toBool())
        alert.kind = Alert::Kind::StationNotice; // operators' tests are never journaled
    alert.dutyIndex = body["dutyIndex"].toInt();
    alert.callSeconds = body["callSeconds"].toInt();
    alert.replyCode = body["replyCode"].toString();
    alert.resumed = true;
    if (body.contains("member")) {
        const QJsonObject m = body["member"].toObject();
        alert.member = StoredMember{m["rowId"].toString().toLongLong(),
                                    {m["room"].toString(), m["name"].toString(), m["surname"].toString(),
                                     m["phone1"].toString(), m["phone2"].toString(), m["phone3"].toString(),
                                     m["message"].toString()}};
    }
    return alert;
}

int dutyIndexOf(const Alert& alert) { return alert.isEscalation() ? alert.dutyIndex : -1; }

bool insertAlert(QSqlQuery& query, const Alert& alert, int dutyIndex, int numbers, const QDateTime& escalatedAt = {})
{
    if (!run(query,
             QStringLiteral("INSERT OR IGNORE INTO alert (alarm_key, duty_index, body, escalated_at) "
                            "VALUES (?, ?, ?, ?)"),
             {alert.key, dutyIndex, QString::fromUtf8(alertBody(alert)), timeText(escalatedAt)}))
        return false;
    for (int i = 0; i < numbers; ++i) {
        if (!run(query,
                 QStringLiteral("INSERT OR IGNORE INTO number (alarm_key, duty_index, idx, state, attempt, "
                                "network_tries, under_way) VALUES (?, ?, ?, ?, 0, 0, 0)"),
                 {alert.key, dutyIndex, i, JournalNumberState::nameOf(NumberState::Waiting)}))
            return false;
    }
    return true;
}

// An alarm acknowledged whose alerts have nothing left to send is done:
// only its history entries stay, until the member database has them.
bool forgetIfDone(QSqlQuery& query, const QString& alarmKey)
{
    // Reads two values: whether the alarm's own alert is acknowledged, and whether any number of
    // the alarm, escalation SMS included, is still open. Acknowledged with one number waiting
    // gives 1 and 1, so everything stays; 1 and 0 deletes. An alarm without a row of its own gives
    // NULL, which reads as 0 and deletes nothing.
    if (!run(query,
             QStringLiteral("SELECT (SELECT acknowledged FROM alert WHERE alarm_key = ? AND duty_index = -1), "
                            "EXISTS (SELECT 1 FROM number WHERE alarm_key = ? AND state IN %1)")
                 .arg(kOpenStates),
             {alarmKey, alarmKey}) ||
        !query.next())
        return false;
    const bool done = query.value(0).toInt() == 1 && query.value(1).toInt() == 0;
    // Ends the SELECT before the same query object deletes from the tables it was reading.
    query.finish();
    // Not being done is no failure: false would make the caller's whole commit fail.
    if (!done)
        return true;
    return run(query, QStringLiteral("DELETE FROM number WHERE alarm_key = ?"), {alarmKey}) &&
           run(query, QStringLiteral("DELETE FROM alert WHERE alarm_key = ?"), {alarmKey});
}

// The times are compared as text, so timeText must write them in a form that sorts in order of
// time.
bool forgetOldAwaited(QSqlQuery& query)
{
    // Reports that never came are not awaited for ever, in a station that runs for months.
    return run(query, QStringLiteral("DELETE FROM awaited WHERE sent_at < ?"),
               {timeText(QDateTime::currentDateTime().addDays(-AlertJournal::kAwaitedDays))});
}

// Each part's receipt and the attempt that sent it ("9@2"), empty for a part
// not sent: a restart knows which parts went, and which still await their
// report.
QString partReceiptsOf(const NumberReport& number)
{
    // A part's place in the list is its number, so an unsent part must leave an empty entry. Three
    // parts, the first sent as 9 in attempt 2, the second sent without a reference in attempt 1
    // and the third not sent, give "9@2,?@1,".
    QStringList receipts;
    for (const PartProgress& part : number.parts) {
        receipts.append(part.sent ? QStringLiteral("%1@%2")
                                        .arg(part.reference.isEmpty() ? QStringLiteral("?") : part.reference)
                                        .arg(part.attempt)
                                  : QString());
    }
    return receipts.join(QLatin1Char(','));
}

} // namespace

bool AlertJournal::prepare(QSqlDatabase& db, QSqlQuery& query)
{
    // IF NOT EXISTS leaves an older table as it is, so a column added to the text here must also
    // be added to the list of ALTER statements below.
    const QStringList schema = {
        // Each alert: an alarm's own (duty_index -1) and each of its escalation SMS.
        QStringLiteral("CREATE TABLE IF NOT EXISTS alert (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "alarm_key TEXT NOT NULL, duty_index INTEGER NOT NULL, body TEXT NOT NULL, "
                       "acknowledged INTEGER NOT NULL DEFAULT 0, repeats INTEGER NOT NULL DEFAULT 0, "
                       "escalated_at TEXT, UNIQUE (alarm_key, duty_index))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS number (alarm_key TEXT NOT NULL, duty_index INTEGER NOT NULL, "
                       "idx INTEGER NOT NULL, state TEXT NOT NULL, attempt INTEGER NOT NULL, "
                       "network_tries INTEGER NOT NULL, under_way INTEGER NOT NULL, started_at TEXT, "
                       "concat_reference INTEGER, report_asked INTEGER, part_receipts TEXT, "
                       "PRIMARY KEY (alarm_key, duty_index, idx))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS awaited (alarm_key TEXT NOT NULL, position INTEGER NOT NULL, "
                       "attempt INTEGER NOT NULL, part INTEGER NOT NULL, reference TEXT, number_key TEXT, "
                       "sent_at TEXT, PRIMARY KEY (alarm_key, position, attempt, part))"),
    };
    for (const QString& statement : schema) {
        if (!query.exec(statement))
            return false;
    }
    // An earlier version's journal kept each number's state as a number,
    // and not when its attempt began nor how far a message in parts got.
    if (!query.exec(JournalNumberState::nameOrdinalsSql()))
        return false;
    for (const QString& column : {QStringLiteral("started_at TEXT"), QStringLiteral("concat_reference INTEGER"),
                                  QStringLiteral("report_asked INTEGER"), QStringLiteral("part_receipts TEXT")}) {
        // The first word of each definition is the column's name: "started_at TEXT" is looked up
        // as "started_at". Columns already there are passed over, so this can run at each start.
        // Old rows get NULL in the new columns, and readBack() allows for that.
        if (!db.record(QStringLiteral("number")).contains(column.section(QLatin1Char(' '), 0, 0)) &&
            !query.exec(QStringLiteral("ALTER TABLE number ADD COLUMN ") + column))
            return false;
    }
    return true;
}

bool AlertJournal::recordAlarm(const Alarm& alarm, bool queued, const HistoryWrite& entry)
{
    return m_file.commit([&](QSqlQuery& query) {
        return insertAlert(query, alarm.alert, -1, queued ? Alert::kNumberCount : 0, alarm.escalatedAt) &&
               HistoryOutbox::appendIn(query, entry);
    });
}

bool AlertJournal::recordNotice(const Alert& notice)
{
    // Journaled as an alert of one number that nobody acknowledges: done once
    // its number is.
    return m_file.commit([&](QSqlQuery& query) {
        return insertAlert(query, notice, -1, 1) &&
               run(query, QStringLiteral("UPDATE alert SET acknowledged = 1 WHERE alarm_key = ?"), {notice.key});
    });
}

bool AlertJournal::recordRepeat(const Alarm& alarm, const HistoryWrite& entry)
{
    return m_file.commit([&](QSqlQuery& query) {
        return run(query, QStringLiteral("UPDATE alert SET repeats = ? WHERE alarm_key = ? AND duty_index = -1"),
                   {alarm.repeats, alarm.key()}) &&
               HistoryOutbox::appendIn(query, entry);
    });
}

bool AlertJournal::recordEscalation(const Alarm& alarm, const QList<Alert>& duties, const HistoryWrite& entry)
{
    return m_file.commit([&](QSqlQuery& query) {
        if (!run(query, QStringLiteral("UPDATE alert SET escalated_at = ? WHERE alarm_key = ? AND duty_index = -1"),
                 {timeText(alarm.escalatedAt), alarm.key()}))
            return false;
        for (const Alert& duty : duties) {
            if (!insertAlert(query, duty, duty.dutyIndex, 1, alarm.escalatedAt))
                return false;
        }
        return HistoryOutbox::appendIn(query, entry);
    });
}

bool AlertJournal::recordAcknowledged(const Acknowledged& acknowledged)
{
    return m_file.commit([&](QSqlQuery& query) {
        // The order counts: forgetIfDone() reads the flag and the states that the two updates have
        // just written. The alarm's own numbers are not withdrawn and still go out. An escalation
        // SMS under way keeps its state too, so the alarm's rows stay until recordAttempt() brings
        // its outcome.
        for (const QString& key : acknowledged.alarmKeys) {
            // Its escalation SMS not under way are withdrawn with it: a
            // restart never sends "nobody acknowledged" after this commit.
            if (!run(query, QStringLiteral("UPDATE alert SET acknowledged = 1 WHERE alarm_key = ? AND duty_index = -1"),
                     {key}) ||
                !run(query,
                     QStringLiteral("UPDATE number SET state = ? WHERE alarm_key = ? AND duty_index >= 0 "
                                    "AND under_way = 0 AND state IN %1")
                         .arg(kOpenStates),
                     {JournalNumberState::nameOf(NumberState::Withdrawn), key}) ||
                !forgetIfDone(query, key))
                return false;
        }
        // The received messages and the history entries belong to the same commit, so a failure
        // here also undoes the acknowledgement above.
        if (!InboxJournal::finishIn(query, acknowledged.receivedIds))
            return false;
        for (const HistoryWrite& entry : acknowledged.entries) {
            if (!HistoryOutbox::appendIn(query, entry))
                return false;
        }
        return true;
    });
}

bool AlertJournal::recordAttemptStart(const Alert& alert, int index, int attempt)
{
    if (alert.kind == Alert::Kind::OperatorTest)
        return true; // the operator's test message is not resumed
    // Not durable: lost in a power cut, the number is still not sent and goes
    // again at start, only without the mark that it may have left.
    return m_file.commit(
        [&](QSqlQuery& query) {
            return run(query,
                       QStringLiteral("UPDATE number SET state = ?, attempt = ?, under_way = 1, started_at = ? "
                                      "WHERE alarm_key = ? AND duty_index = ? AND idx = ?"),
                       {JournalNumberState::nameOf(NumberState::Sending), attempt,
                        timeText(QDateTime::currentDateTime()), alert.key, dutyIndexOf(alert), index});
        },
        false);
}

bool AlertJournal::recordParts(const Alert& alert, int index, const NumberReport& number)
{
    if (alert.kind == Alert::Kind::OperatorTest)
        return true;
    return m_file.commit(
        [&](QSqlQuery& query) {
            return run(query,
                       QStringLiteral("UPDATE number SET concat_reference = ?, report_asked = ?, part_receipts = ? "
                                      "WHERE alarm_key = ? AND duty_index = ? AND idx = ?"),
                       {number.concatReference, number.reportAsked ? 1 : 0, partReceiptsOf(number), alert.key,
                        dutyIndexOf(alert), index});
        },
        false);
}

bool AlertJournal::recordAttempt(const Alert& alert, int index, const NumberReport& number,
                                 const QList<SendQueue::AwaitedPart>& awaited, const HistoryWrite& entry)
{
    // A number found unusable when its alert was queued is found so again,
    // and recorded again, when a power cut loses this commit and the alert
    // is resumed: the alarm's own commit is the only one on its path that
    // waits for the disk.
    const bool judgedAtQueueing = number.attempt == 0 &&
                                  (number.state == NumberState::NoNumber || number.state == NumberState::WrongNumber);
    return m_file.commit([&](QSqlQuery& query) {
        const bool kept = alert.kind != Alert::Kind::OperatorTest;
        if (kept &&
            !run(query,
                 QStringLiteral("UPDATE number SET state = ?, attempt = ?, network_tries = ?, under_way = 0, "
                                "concat_reference = ?, report_asked = ?, part_receipts = ? "
                                "WHERE alarm_key = ? AND duty_index = ? AND idx = ?"),
                 {JournalNumberState::nameOf(number.state), number.attempt, number.networkTries,
                  number.concatReference, number.reportAsked ? 1 : 0, partReceiptsOf(number), alert.key,
                  dutyIndexOf(alert), index}))
            return false;
        if (!awaited.isEmpty() && !forgetOldAwaited(query))
            return false;
        const QString now = timeText(QDateTime::currentDateTime());
        for (const SendQueue::AwaitedPart& part : awaited) {
            if (!run(query,
                     QStringLiteral("INSERT OR REPLACE INTO awaited (alarm_key, position, attempt, part, "
                                    "reference, number_key, sent_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {part.alarmKey, part.position, part.attempt, part.part, part.reference, part.numberKey, now}))
                return false;
        }
        return (!kept || !number.isFinal() || forgetIfDone(query, alert.key)) &&
               HistoryOutbox::appendIn(query, entry);
    }, !judgedAtQueueing);
}

bool AlertJournal::recordDelivery(const SendQueue::DeliveryMatch& match, const HistoryWrite& entry)
{
    return m_file.commit([&](QSqlQuery& query) {
        const SendQueue::AwaitedPart& p = match.part;
        // A pending report is not the last word, so its row stays for the next one. A final one
        // deletes just its own part: a message in three parts has three rows, told apart by the
        // full key.
        if (match.delivery != Delivery::Pending &&
            !run(query,
                 QStringLiteral("DELETE FROM awaited WHERE alarm_key = ? AND position = ? AND attempt = ? "
                                "AND part = ?"),
                 {p.alarmKey, p.position, p.attempt, p.part}))
            return false;
        return HistoryOutbox::appendIn(query, entry);
    });
}

// What an acknowledgement left behind (an escalation SMS under way when the
// program stopped) is withdrawn, and reports awaited too long forgotten.
// One commit; a file that takes no writes is still read back as it is.
void AlertJournal::tidyForResume()
{
    m_file.commit(
        [](QSqlQuery& query) {
            if (!forgetOldAwaited(query) ||
                !run(query, QStringLiteral("SELECT alarm_key FROM alert WHERE duty_index = -1 AND acknowledged = 1")))
                return false;
            // The keys are copied out first because the loop below runs its updates on the same
            // query object, which ends the SELECT.
            QStringList acknowledged;
            while (query.next())
                acknowledged.append(query.value(0).toString());
            for (const QString& key : std::as_const(acknowledged)) {
                // Unlike recordAcknowledged(), this also withdraws numbers under way: the run that
                // was sending them is over, so no outcome will be recorded any more. A notice is
                // acknowledged from the start too, but its number has duty_index -1, so it is left
                // alone and can still be sent.
                if (!run(query,
                         QStringLiteral("UPDATE number SET state = ?, under_way = 0 WHERE alarm_key = ? "
                                        "AND duty_index >= 0 AND (under_way = 1 OR state IN %1)")
                             .arg(kOpenStates),
                         {JournalNumberState::nameOf(NumberState::Withdrawn), key}) ||
                    !forgetIfDone(query, key))
                    return false;
            }
            return true;
        },
        false);
}

AlertJournal::State AlertJournal::readBack()
{
    State state;
    if (!m_file.isOpen())
        return state;
    tidyForResume();
    QSqlDatabase db = m_file.connection();
    QSqlQuery query(db);
    query.setForwardOnly(true);

    struct Row {
        Alert alert;
        int dutyIndex;
        bool acknowledged;
        int repeats;
        QDateTime escalatedAt;
    };
    QList<Row> rows;
    run(query, QStringLiteral("SELECT body, duty_index, acknowledged, repeats, escalated_at FROM alert ORDER BY seq"));
    while (query.next()) {
        rows.append({alertOf(query.value(0).toString().toUtf8()), query.value(1).toInt(), query.value(2).toInt() == 1,
                     query.value(3).toInt(), timeOf(query.value(4).toString())});
    }
    QSet<QString> acknowledged;
    for (const Row& row : rows) {
        if (row.dutyIndex == -1 && row.acknowledged)
            acknowledged.insert(row.alert.key);
    }
    // Prepared once: a start may find thousands of alerts.
    QSqlQuery numbers(db);
    numbers.setForwardOnly(true);
    numbers.prepare(QStringLiteral("SELECT idx, state, attempt, network_tries, under_way, started_at, "
                                   "concat_reference, report_asked, part_receipts FROM number "
                                   "WHERE alarm_key = ? AND duty_index = ? ORDER BY idx"));
    for (const Row& row : rows) {
        if (row.dutyIndex == -1 && !row.acknowledged && row.alert.kind != Alert::Kind::StationNotice) {
            Alarm alarm(row.alert);
            alarm.repeats = row.repeats;
            alarm.escalatedAt = row.escalatedAt;
            state.unacknowledged.append(alarm);
        }
        // An acknowledged alarm's escalation SMS never go, even when the
        // tidying above could not be written.
        if (row.dutyIndex >= 0 && acknowledged.contains(row.alert.key))
            continue;
        numbers.bindValue(0, row.alert.key);
        numbers.bindValue(1, row.dutyIndex);
        numbers.exec();
        SendQueue::KeptAlert kept{row.alert, {}};
        for (SendQueue::KeptNumber& n : kept.numbers)
            n.state = NumberState::Unused; // until its row says otherwise
        bool open = false;
        while (numbers.next()) {
            const int index = numbers.value(0).toInt();
            if (index < 0 || index >= Alert::kNumberCount)
                continue;
            SendQueue::KeptNumber& n = kept.numbers[index];
            n.state = JournalNumberState::named(numbers.value(1).toString());
            n.attempt = numbers.value(2).toInt();
            n.networkTries = numbers.value(3).toInt();
            n.underWay = numbers.value(4).toInt() == 1;
            n.underWaySince = timeOf(numbers.value(5).toString());
            n.concatReference = numbers.value(6).isNull() ? -1 : numbers.value(6).toInt();
            n.reportAsked = numbers.value(7).toInt() == 1;
            if (!numbers.value(8).isNull())
                n.partReceipts = numbers.value(8).toString().split(QLatin1Char(','));
            open |= !NumberReport::isFinalState(n.state) || n.underWay;
            if (n.state == NumberState::Sent && !acknowledged.contains(row.alert.key) && row.alert.kind != Alert::Kind::StationNotice)
                state.sent.append({row.alert.key, row.alert.number(index)});
        }
        if (open)
            state.queued.append(kept);
    }
    run(query, QStringLiteral("SELECT alarm_key, position, attempt, part, reference, number_key FROM awaited "
                              "ORDER BY sent_at, attempt, part"));
    while (query.next()) {
        state.awaited.append({query.value(0).toString(), query.value(1).toInt(), query.value(2).toInt(),
                              query.value(3).toInt(), query.value(4).toString(), query.value(5).toString()});
    }
    return state;
}
