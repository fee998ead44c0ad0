#pragma once

#include "registry/member_source.h"

class StationLink;

// The members of a station that runs elsewhere, by its desks' commands
// (docs/protocol.md, "Members"): the station stores each change and tells
// every desk of it.
class StationMemberSource : public MemberSource {
public:
    explicit StationMemberSource(StationLink& link) : m_link(link) {}

    std::optional<QVector<StoredMember>> readAll() override;
    QVector<StoredMember> lastRead() const override { return m_lastRead; }
    std::optional<qint64> insert(const MemberRecord& record) override;
    MemberStore::WriteResult update(qint64 rowId, const MemberRecord& shown, const MemberRecord& record) override;
    bool overwrite(qint64 rowId, const MemberRecord& record) override;
    bool remove(qint64 rowId) override;
    bool isAway() const override;
    QString awayReason() const override;
    QString lastError() const override { return m_lastError; }

private:
    // The command's result when it succeeded; none with lastError() set.
    std::optional<QJsonObject> ask(const QString& type, const QJsonObject& arguments);

    StationLink& m_link;
    QVector<StoredMember> m_lastRead;
    QString m_lastError;
};
