#pragma once

#include "platform/member_record.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

// The member table "sms_1" in a SQLite file. Every write is committed before
// it returns; a refused write returns false and leaves its reason in lastError().
// Another program may hold the file locked for a while: the store waits for
// it a little (the busy timeout) and otherwise says so through isLocked(), so
// that the caller can try again instead of giving up.
class MemberStore {
public:
    MemberStore();
    ~MemberStore();
    MemberStore(const MemberStore&) = delete;
    MemberStore& operator=(const MemberStore&) = delete;

    // Opens the file, creating its folder, the file and the table when missing.
    // A file that is not a SQLite database, or that cannot be opened, is refused
    // and left untouched. A file that another program holds locked is not
    // refused: the store opens, isReady() stays false and prepare() tries again.
    bool open(const QString& path);
    void close();

    // Makes sure the table is there; true once the store can be used.
    bool prepare();
    bool isReady() const { return m_ready; }
    // The last failure was another program's lock on the file.
    bool isLocked() const { return m_locked; }

    // All rows in the order the table holds them.
    std::optional<QVector<StoredMember>> loadAll();

    // The first record in table order whose room matches (RoomKey), read
    // from the file now. When the file cannot be read, the rows last read by
    // loadAll() answer instead and fromMemory says so.
    struct Lookup {
        std::optional<StoredMember> member;
        bool fromMemory = false;
    };
    Lookup findRoom(const QString& room);

    std::optional<qint64> insert(const MemberRecord& record);
    // All of them in one transaction: every record is stored, or none is.
    // progress is told the records stored so far, now and then.
    bool insertAll(const QVector<MemberRecord>& records,
                   const std::function<void(int stored)>& progress = {});
    bool update(qint64 rowId, const MemberRecord& record);
    bool remove(qint64 rowId);

    QString lastError() const { return m_lastError; }
    QString path() const { return m_path; }

    static constexpr int kBusyTimeoutMs = 1500;

private:
    bool ensureTable();
    void ensureRoomIndex();
    void useWriteAheadLog();
    std::optional<bool> tableExists();
    std::optional<StoredMember> findInMemory(const QString& room) const;
    bool fail(const QString& what, const class QSqlError& error);
    bool fail(const QString& what, const QString& reason);

    QString m_connectionName;
    QString m_path;
    QString m_lastError;
    bool m_ready = false;
    bool m_locked = false;
    QVector<StoredMember> m_lastRead;
};
