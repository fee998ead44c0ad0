#include "service/desk_store_commands.h"

#include "history/alarm_detail.h"
#include "history/history_csv.h"
#include "history/history_json.h"
#include "core/duty_numbers.h"
#include "link/member_json.h"
#include "settings/duty_settings.h"
#include "service/station.h"
#include "station/database_thread.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kMembers = QStringLiteral("members");
const QString kRoom = QStringLiteral("room");
const QString kAdd = QStringLiteral("member-add");
const QString kChange = QStringLiteral("member-change");
const QString kDelete = QStringLiteral("member-delete");
const QString kHistory = QStringLiteral("history");
const QString kHistoryPage = QStringLiteral("history-page");
const QString kHistoryDetail = QStringLiteral("history-detail");
const QString kHistoryLines = QStringLiteral("history-lines");
const QString kSettings = QStringLiteral("settings");
const QString kSaveSettings = QStringLiteral("settings-save");

QJsonArray membersOf(const QVector<StoredMember>& rows)
{
    QJsonArray array;
    for (const StoredMember& row : rows)
        array.append(MemberJson::of(row));
    return array;
}

// A room is digits: what the member panel lets be typed there.
QString problemOf(const MemberRecord& record)
{
    if (record.room.isEmpty())
        return QStringLiteral("member: the room is empty");
    for (const QChar c : record.room) {
        if (!c.isDigit())
            return QStringLiteral("member: the room is digits only");
    }
    for (int i = 0; i < MemberRecord::kFieldCount; ++i) {
        if (record.field(i).size() > 1000)
            return QStringLiteral("member: a field longer than 1000 characters");
    }
    return {};
}

void tellChange(const DeskStoreCommands::Tell& tell, const QString& change, qint64 rowId, const QString& who,
                const std::optional<MemberRecord>& record = std::nullopt)
{
    QJsonObject body{{"change", change}, {"rowId", rowId}, {"by", who}};
    if (record)
        body.insert("member", MemberJson::of(*record));
    tell(QStringLiteral("member"), body);
}

void browse(Station& station, const DeskStoreCommands::Answer& answer)
{
    station.database.postMemberWork([answer](MemberStore& store) {
        if (const auto rows = store.loadAll())
            return answer({{"members", membersOf(*rows)}}, {});
        // A server away: what the station read last, to look at.
        answer({{"members", membersOf(store.lastRead())}, {"fromLastRead", true}, {"problem", store.lastError()}}, {});
    });
}

void findRoom(Station& station, const QJsonObject& command, const DeskStoreCommands::Answer& answer)
{
    const QString room = command.value("room").toString();
    if (room.isEmpty())
        return answer({}, QStringLiteral("room: empty"));
    DatabaseThread& database = station.database;
    database.postMemberWork([&database, room, answer](MemberStore&) {
        const DatabaseThread::RoomAnswer found = database.findRoom(room);
        QJsonObject fields{{"fromLastRead", found.fromLastRead}};
        if (found.member)
            fields.insert("member", MemberJson::of(*found.member));
        answer(fields, {});
    });
}

void change(Station& station, const QString& type, const QJsonObject& command, const QString& who,
            const DeskStoreCommands::Answer& answer, const DeskStoreCommands::Tell& tell)
{
    const qint64 rowId = command.value("rowId").toVariant().toLongLong();
    if (type != kAdd && rowId <= 0)
        return answer({}, QStringLiteral("rowId: a stored member's"));
    std::optional<MemberRecord> record;
    if (type != kDelete) {
        record = MemberJson::recordOf(command.value("member").toObject());
        if (!record)
            return answer({}, QStringLiteral("member: every field, as text"));
        if (const QString problem = problemOf(*record); !problem.isEmpty())
            return answer({}, problem);
    }
    // Changed only when it still reads as the desk showed it, unless the desk gave none.
    const std::optional<MemberRecord> was =
        command.contains("was") ? MemberJson::recordOf(command.value("was").toObject()) : std::nullopt;
    if (command.contains("was") && !was)
        return answer({}, QStringLiteral("was: every field, as text"));
    station.database.postMemberWork([tell, type, rowId, record, was, who, answer](MemberStore& store) {
        if (type == kAdd) {
            const std::optional<qint64> added = store.insert(*record);
            if (!added || *added <= 0)
                return answer({}, store.lastError());
            tellChange(tell, QStringLiteral("added"), *added, who, record);
            return answer({{"rowId", *added}}, {});
        }
        if (type == kDelete) {
            if (!store.remove(rowId))
                return answer({}, store.lastError());
            tellChange(tell, QStringLiteral("deleted"), rowId, who);
            return answer({}, {});
        }
        if (!was) {
            if (!store.overwrite(rowId, *record))
                return answer({}, store.lastError());
        } else {
            switch (store.update(rowId, *was, *record)) {
            case MemberStore::WriteResult::Stored: break;
            case MemberStore::WriteResult::ChangedElsewhere: return answer({}, QStringLiteral("changed elsewhere"));
            case MemberStore::WriteResult::Gone: return answer({}, QStringLiteral("gone"));
            case MemberStore::WriteResult::Failed: return answer({}, store.lastError());
            }
        }
        tellChange(tell, QStringLiteral("changed"), rowId, who, record);
        answer({}, {});
    });
}

std::optional<QDate> dayOf(const QJsonObject& command, const char* key, QString* error)
{
    if (!command.contains(QLatin1String(key)))
        return QDate();
    const QDate day = QDate::fromString(command.value(QLatin1String(key)).toString(), Qt::ISODate);
    if (!day.isValid())
        *error = QStringLiteral("%1: a day, YYYY-MM-DD").arg(QLatin1String(key));
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

void history(Station& station, const QJsonObject& command, const DeskStoreCommands::Answer& answer)
{
    QString error;
    HistoryStore::Filter filter;
    const auto from = dayOf(command, "from", &error);
    const auto to = dayOf(command, "to", &error);
    if (!from || !to)
        return answer({}, error);
    filter.from = *from;
    filter.to = *to;
    filter.room = command.value("room").toString();
    const bool csv = command.value("format").toString() == QLatin1String("csv");
    station.database.postHistoryWork([filter, csv, answer](HistoryStore& store) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString problem;
        // Text, not a file: the desk that writes it out adds the byte-order mark.
        const int written = csv ? HistoryCsv::write(store, filter, buffer, false, &problem)
                                : HistoryJson::write(store, filter, buffer, &problem);
        if (written < 0)
            return answer({}, problem);
        if (buffer.size() > DeskStoreCommands::kMostHistoryBytes)
            return answer({}, QStringLiteral("more than %1 bytes: ask for fewer days or one room")
                                  .arg(DeskStoreCommands::kMostHistoryBytes));
        if (csv)
            return answer({{"csv", QString::fromUtf8(buffer.data())}, {"count", written}}, {});
        answer({{"alarms", QJsonDocument::fromJson(buffer.data()).object().value("alarms")}, {"count", written}}, {});
    });
}

// The history window's reads: a page of alarms, one alarm's detail, its
// lines of the CSV; as the window reads them in this process.
void historyWindowRead(Station& station, const QString& type, const QJsonObject& command,
                       const DeskStoreCommands::Answer& answer)
{
    if (type == kHistoryPage) {
        const HistoryStore::Filter filter = HistoryPagesJson::filterOf(command.value("filter").toObject());
        const int offset = std::max(0, command.value("offset").toInt());
        const int limit = std::clamp(command.value("limit").toInt(), 1, DeskStoreCommands::kMostPageRows);
        return station.database.postHistoryWork([filter, offset, limit, answer](HistoryStore& store) {
            const HistoryStore::Page page = store.alarmPage(filter, offset, limit);
            if (!page.error.isEmpty())
                return answer({}, page.error);
            answer({{"page", HistoryPagesJson::page(page)}}, {});
        });
    }
    const QVariantList alarm = HistoryPagesJson::rowOf(command.value("alarm").toArray());
    if (alarm.value(0).toString().isEmpty())
        return answer({}, "alarm: its row of a history page");
    station.database.postHistoryWork([type, alarm, answer](HistoryStore& store) {
        if (type == kHistoryDetail)
            return answer({{"detail", AlarmDetail::read(store, alarm).toJson()}}, {});
        const CsvLines lines = CsvLines::read(store, alarm);
        if (!lines.error.isEmpty())
            return answer({}, lines.error);
        answer({{"lines", lines.text}}, {});
    });
}

QJsonObject settingsOf(const DutySettings& settings)
{
    return {{DutySettings::kNumbersName, QJsonArray::fromStringList(settings.numbers)},
            {DutySettings::kMinutesName, settings.escalateMinutes},
            {DutySettings::kCallName, settings.escalateCall},
            {DutySettings::kCallSecondsName, settings.callSeconds}};
}

// The duty settings a desk may change, checked as the duty settings window
// and --set check them; the codes stay with --set.
std::optional<QMap<QString, QString>> settingsFrom(const QJsonObject& command, QString* error)
{
    QStringList given;
    for (const QJsonValue& number : command.value(DutySettings::kNumbersName).toArray())
        given.append(number.toString());
    const std::optional<QStringList> numbers = DutyNumbers::parse(given.join(QLatin1Char(',')), error);
    const int minutes = command.value(DutySettings::kMinutesName).toInt(-1);
    const int seconds = command.value(DutySettings::kCallSecondsName).toInt(-1);
    if (!numbers)
        return std::nullopt;
    if (!command.value(DutySettings::kNumbersName).isArray() || minutes < 1 || minutes > 24 * 60 ||
        !command.value(DutySettings::kCallName).isBool() || seconds < 1 || seconds > DutySettings::kMostCallSeconds) {
        *error = QStringLiteral("settings: duty_numbers (a list), escalate_minutes (1 to 1440), escalate_call "
                                "(true or false), call_seconds (1 to %1)").arg(DutySettings::kMostCallSeconds);
        return std::nullopt;
    }
    return QMap<QString, QString>{{DutySettings::kNumbersName, numbers->join(QLatin1Char(','))},
                                  {DutySettings::kMinutesName, QString::number(minutes)},
                                  {DutySettings::kCallName, command.value(DutySettings::kCallName).toBool() ? "1" : "0"},
                                  {DutySettings::kCallSecondsName, QString::number(seconds)}};
}

void settings(Station& station, const QString& type, const QJsonObject& command, const QString& who,
              const DeskStoreCommands::Answer& answer, const DeskStoreCommands::Tell& tell)
{
    DatabaseThread& database = station.database;
    if (type == kSettings)
        return answer({{"settings", settingsOf(database.dutySettings())}}, {});
    QString error;
    const std::optional<QMap<QString, QString>> values = settingsFrom(command, &error);
    if (!values)
        return answer({}, error);
    database.postMemberWork([&database, values = *values, who, answer, tell](MemberStore&) {
        QString problem;
        if (!database.saveDutySettings(values, &problem))
            return answer({}, problem);
        tell(QStringLiteral("settings"), {{"settings", settingsOf(database.dutySettings())}, {"by", who}});
        answer({{"settings", settingsOf(database.dutySettings())}}, {});
    });
}

} // namespace

namespace DeskStoreCommands {

bool isOne(const QString& type)
{
    return type == kMembers || type == kRoom || type == kAdd || type == kChange || type == kDelete ||
           type == kHistory || type == kSettings || type == kSaveSettings || type == kHistoryPage ||
           type == kHistoryDetail || type == kHistoryLines;
}

void run(Station& station, const QJsonObject& command, const QString& who, const Answer& answer, const Tell& tell)
{
    const QString type = command.value("type").toString();
    if (type == kMembers)
        browse(station, answer);
    else if (type == kRoom)
        findRoom(station, command, answer);
    else if (type == kHistory)
        history(station, command, answer);
    else if (type == kHistoryPage || type == kHistoryDetail || type == kHistoryLines)
        historyWindowRead(station, type, command, answer);
    else if (type == kSettings || type == kSaveSettings)
        settings(station, type, command, who, answer, tell);
    else
        change(station, type, command, who, answer, tell);
}

} // namespace DeskStoreCommands
