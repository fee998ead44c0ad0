#pragma once

#include "platform/member_record.h"
#include "platform/member_store.h"

#include <QAbstractTableModel>
#include <QVector>
#include <optional>

// All member records in table order, for the grid and the member panel alike.
// Changes go to the store first and reach the model only once stored.
// Changes made elsewhere (another station, another program) come in by
// reload(), which leaves the model alone when nothing changed.
class MemberTable : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MemberTable(MemberStore& store, QObject* parent = nullptr);

    // False when the table cannot be read now.
    bool reload();
    // While the server is away and nothing has been read from it yet: the
    // members the station read from it before, to look at, not to change.
    void showLastRead();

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
    // Stores record over the row unless the row changed elsewhere since it
    // was read; then the model is left as it was.
    MemberStore::WriteResult replace(int row, const MemberRecord& record);
    // Stores record over the row whatever it holds now.
    bool overwrite(int row, const MemberRecord& record);
    bool erase(int row);

    // The members are on a server that cannot be reached now.
    bool isAway() const { return m_store.isAway(); }
    QString lastError() const;

    static const QStringList& headers();

private:
    void setRecord(int row, const MemberRecord& record);

    MemberStore& m_store;
    QVector<StoredMember> m_rows;
};
