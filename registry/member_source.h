#pragma once

#include "core/member_record.h"
#include "members/member_store.h"

#include <QString>
#include <QVector>
#include <optional>

// Where a desk's member table reads and writes its rows: the station's
// database thread on the station's own desk, the station's socket on a desk
// of a station that runs elsewhere. Each call waits a window's while at
// most (DatabaseThread::kWindowWaitMs), the window painting meanwhile; a
// failure leaves its reason in lastError().
class MemberSource {
public:
    virtual ~MemberSource() = default;

    virtual std::optional<QVector<StoredMember>> readAll() = 0;
    // The members the station read last, for a table to look at while the
    // server is away.
    virtual QVector<StoredMember> lastRead() const = 0;
    virtual std::optional<qint64> insert(const MemberRecord& record) = 0;
    // Over the row unless it no longer reads as shown.
    virtual MemberStore::WriteResult update(qint64 rowId, const MemberRecord& shown, const MemberRecord& record) = 0;
    // Over the row whatever it holds now.
    virtual bool overwrite(qint64 rowId, const MemberRecord& record) = 0;
    virtual bool remove(qint64 rowId) = 0;
    // The members are on a server that cannot be reached, or at a station
    // that cannot be reached: nothing can be changed now.
    virtual bool isAway() const = 0;
    // What the operator is told while away; empty: the member panel's own
    // words for a server that cannot be reached.
    virtual QString awayReason() const { return {}; }
    virtual QString lastError() const = 0;
};
