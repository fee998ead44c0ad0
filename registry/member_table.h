#pragma once

#include "platform/member_record.h"

#include <QAbstractTableModel>
#include <QVector>
#include <optional>

class MemberStore;

// All member records in table order, for the grid and the member panel alike.
// Changes go to the store first and reach the model only once stored.
class MemberTable : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MemberTable(MemberStore& store, QObject* parent = nullptr);

    bool reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const MemberRecord& recordAt(int row) const { return m_rows.at(row).record; }
    int count() const { return m_rows.size(); }
    qint64 rowIdAt(int row) const { return m_rows.at(row).rowId; }
    // Where the record stored under rowId is now; none when it is gone.
    std::optional<int> rowOfId(qint64 rowId) const;

    std::optional<int> append(const MemberRecord& record);
    bool replace(int row, const MemberRecord& record);
    bool erase(int row);

    QString lastError() const;

    static const QStringList& headers();

private:
    MemberStore& m_store;
    QVector<StoredMember> m_rows;
};
