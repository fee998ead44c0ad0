#include "registry/station_member_source.h"

#include "core/shown_text.h"
#include "ui/desk_texts.h"
#include "link/member_json.h"
#include "link/station_link.h"
#include "station/database_thread.h"

#include <QJsonArray>

namespace {
const ShownText kStationAway = QT_TRANSLATE_NOOP(
    "Kestravo", "ขาดการเชื่อมต่อกับสถานี จึงยังแก้ไขข้อมูลสมาชิกไม่ได้ในขณะนี้\nหน้าจอนี้จะเชื่อมต่อใหม่เอง แล้วลองใหม่อีกครั้ง");
} // namespace

std::optional<QJsonObject> StationMemberSource::ask(const QString& type, const QJsonObject& arguments)
{
    if (!m_link.isConnected()) {
        m_lastError = kStationAway;
        return std::nullopt;
    }
    const std::optional<QJsonObject> result = m_link.askAndWait(type, arguments, DatabaseThread::kWindowWaitMs);
    if (!result) {
        m_lastError = m_link.isConnected() ? DeskTexts::kStationNoAnswer.arg(DatabaseThread::kWindowWaitMs / 1000)
                                           : QString(kStationAway);
        return std::nullopt;
    }
    if (!result->value("ok").toBool()) {
        m_lastError = result->value("error").toString();
        return std::nullopt;
    }
    m_lastError.clear();
    return result;
}

std::optional<QVector<StoredMember>> StationMemberSource::readAll()
{
    const std::optional<QJsonObject> result = ask(QStringLiteral("members"), {});
    if (!result)
        return std::nullopt;
    QVector<StoredMember> rows;
    for (const QJsonValue& member : result->value("members").toArray()) {
        if (const std::optional<StoredMember> row = MemberJson::storedOf(member.toObject()))
            rows.append(*row);
    }
    m_lastRead = rows;
    return rows;
}

std::optional<qint64> StationMemberSource::insert(const MemberRecord& record)
{
    const std::optional<QJsonObject> result = ask(QStringLiteral("member-add"), {{"member", MemberJson::of(record)}});
    if (!result)
        return std::nullopt;
    return result->value("rowId").toVariant().toLongLong();
}

MemberStore::WriteResult StationMemberSource::update(qint64 rowId, const MemberRecord& shown, const MemberRecord& record)
{
    if (ask(QStringLiteral("member-change"),
            {{"rowId", rowId}, {"was", MemberJson::of(shown)}, {"member", MemberJson::of(record)}}))
        return MemberStore::WriteResult::Stored;
    if (m_lastError == QLatin1String("changed elsewhere"))
        return MemberStore::WriteResult::ChangedElsewhere;
    if (m_lastError == QLatin1String("gone"))
        return MemberStore::WriteResult::Gone;
    return MemberStore::WriteResult::Failed;
}

bool StationMemberSource::overwrite(qint64 rowId, const MemberRecord& record)
{
    return ask(QStringLiteral("member-change"), {{"rowId", rowId}, {"member", MemberJson::of(record)}}).has_value();
}

bool StationMemberSource::remove(qint64 rowId)
{
    return ask(QStringLiteral("member-delete"), {{"rowId", rowId}}).has_value();
}

bool StationMemberSource::isAway() const { return !m_link.isConnected(); }

QString StationMemberSource::awayReason() const { return kStationAway; }
