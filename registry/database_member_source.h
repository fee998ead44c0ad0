#pragma once

#include "registry/member_source.h"

class DatabaseThread;

// The members on the station's own database thread.
class DatabaseMemberSource : public MemberSource {
public:
    explicit DatabaseMemberSource(DatabaseThread& database) : m_database(database) {}

    std::optional<QVector<StoredMember>> readAll() override;
    QVector<StoredMember> lastRead() const override;
    std::optional<qint64> insert(const MemberRecord& record) override;
    MemberStore::WriteResult update(qint64 rowId, const MemberRecord& shown, const MemberRecord& record) override;
    bool overwrite(qint64 rowId, const MemberRecord& record) override;
    bool remove(qint64 rowId) override;
    bool isAway() const override;
    QString lastError() const override { return m_lastError; }

private:
    // Runs a write on the database thread; none when it did not answer in time.
    template <typename F>
    auto write(F fn) -> std::optional<std::invoke_result_t<F, MemberStore&>>;

    DatabaseThread& m_database;
    QString m_lastError;
};
