#include "registry/database_member_source.h"

#include "station/database_thread.h"

namespace {
const QString kNoAnswer = QStringLiteral("the database did not answer in time; the change may be stored later");
}

template <typename F>
auto DatabaseMemberSource::write(F fn) -> std::optional<std::invoke_result_t<F, MemberStore&>>
{
    const auto result = m_database.withMembers(DatabaseThread::kWindowWaitMs, [fn](MemberStore& store) {
        auto written = fn(store);
        return std::make_pair(written, store.lastError());
    });
    if (!result) {
        m_lastError = kNoAnswer;
        return std::nullopt;
    }
    m_lastError = result->second;
    return result->first;
}

std::optional<QVector<StoredMember>> DatabaseMemberSource::readAll()
{
    auto rows = m_database.readMembers();
    if (!rows)
        m_lastError = m_database.state().lastError;
    return rows;
}

QVector<StoredMember> DatabaseMemberSource::lastRead() const { return m_database.lastRead(); }

std::optional<qint64> DatabaseMemberSource::insert(const MemberRecord& record)
{
    const auto rowId = write([record](MemberStore& store) { return store.insert(record); });
    return rowId && *rowId ? *rowId : std::nullopt;
}

MemberStore::WriteResult DatabaseMemberSource::update(qint64 rowId, const MemberRecord& shown, const MemberRecord& record)
{
    const auto result = write([rowId, shown, record](MemberStore& store) { return store.update(rowId, shown, record); });
    return result.value_or(MemberStore::WriteResult::Failed);
}

bool DatabaseMemberSource::overwrite(qint64 rowId, const MemberRecord& record)
{
    return write([rowId, record](MemberStore& store) { return store.overwrite(rowId, record); }).value_or(false);
}

bool DatabaseMemberSource::remove(qint64 rowId)
{
    return write([rowId](MemberStore& store) { return store.remove(rowId); }).value_or(false);
}

bool DatabaseMemberSource::isAway() const { return m_database.state().away; }
