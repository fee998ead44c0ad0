#pragma once

#include "platform/member_record.h"

#include <QString>
#include <QVector>
#include <optional>

// The member table "sms_1" in a SQLite file. Every write is committed before
// it returns; a refused write returns false and leaves its reason in lastError().
class MemberStore {
public:
    MemberStore();
    ~MemberStore();
    MemberStore(const MemberStore&) = delete;
    MemberStore& operator=(const MemberStore&) = delete;

    // Opens the file, creating its folder, the file and the table when missing.
    // A file that is not a SQLite database is refused and left untouched.
    bool open(const QString& path);
    void close();

    // All rows in the order the table holds them.
    std::optional<QVector<StoredMember>> loadAll();

    std::optional<qint64> insert(const MemberRecord& record);
    bool update(qint64 rowId, const MemberRecord& record);
    bool remove(qint64 rowId);

    QString lastError() const { return m_lastError; }
    QString path() const { return m_path; }

private:
    bool ensureTable();
    bool fail(const QString& what, const QString& reason);

    QString m_connectionName;
    QString m_path;
    QString m_lastError;
};
