#pragma once

#include "core/member_record.h"
#include "database/database_address.h"

#include <QString>
#include <QVector>
#include <optional>

// The members a station last read from a shared server, held in a SQLite
// file on the station itself, so that a station started while the server is
// away still alerts the numbers it knew.
class MemberCopy {
public:
    explicit MemberCopy(const QString& path = {}) : m_path(path) {}
    // The copy of what this station reads from the server at address, at
    // pathFor(address). A copy made under the name an earlier version gave
    // it is taken over first.
    static MemberCopy ofServer(const DatabaseAddress& address);
    // Where the station keeps the members it last read from that server.
    static QString pathFor(const DatabaseAddress& address);

    bool isUsed() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }

    // Replaces what the file holds; false when it cannot be written.
    bool save(const QVector<StoredMember>& rows) const;
    // Puts changed in place of the rows of the same rowId, adding those it
    // lacks, and removes the rows gone names; false when it cannot be written.
    bool change(const QVector<StoredMember>& changed, const QVector<qint64>& gone) const;
    std::optional<QVector<StoredMember>> load() const;

private:
    QString m_path;
};
