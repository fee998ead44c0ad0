#pragma once

#include "core/member_record.h"

#include <QString>
#include <QTemporaryDir>
#include <QVector>

// A member database file in a temporary folder, written and read the way
// another tool would, without the program's own store.
class MemberFile {
public:
    MemberFile();

    QString path() const { return m_path; }

    // Creates table "sms_1" with the given column type and adds the records.
    void create(const QVector<MemberRecord>& records, const QString& columnType = "TEXT");
    QVector<MemberRecord> read() const;
    void execute(const QString& sql) const;

    static MemberRecord member(const QString& room, const QString& name = "Somchai",
                               const QString& phone1 = "0812345678",
                               const QString& phone2 = "0898765432",
                               const QString& phone3 = "0123456789",
                               const QString& message = "Emergency");

private:
    QTemporaryDir m_dir;
    QString m_path;
};
