#include "registry/member_table.h"


MemberTable::MemberTable(MemberStore& store, QObject* parent)
    : QAbstractTableModel(parent), m_store(store)
{
}

const QStringList& MemberTable::headers()
{
    static const QStringList list{
        QStringLiteral("หมายเลขห้อง"),          QStringLiteral("ชื่อ"),
        QStringLiteral("นามสกุล"),              QStringLiteral("หมายเลขโทรศัพท์ <1>"),
        QStringLiteral("หมายเลขโทรศัพท์ <2>"),  QStringLiteral("หมายเลขโทรศัพท์สถานีตำรวจ"),
        QStringLiteral("ข้อความในการจัดส่ง")};
    return list;
}

bool MemberTable::reload()
{
    auto rows = m_store.loadAll();
    if (!rows)
        return false;
    if (*rows == m_rows) {
        m_rows = std::move(*rows); // shares the store's copy instead of keeping a second one
        return true;
    }
    beginResetModel();
    m_rows = std::move(*rows);
    endResetModel();
    return true;
}

void MemberTable::showLastRead()
{
    if (!m_rows.isEmpty() || m_store.lastRead().isEmpty())
        return;
    beginResetModel();
    m_rows = m_store.lastRead();
    endResetModel();
}

int MemberTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int MemberTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : MemberRecord::kFieldCount;
}

QVariant MemberTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return m_rows.at(index.row()).record.field(index.column());
}

QVariant MemberTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return headers().value(section);
}

std::optional<int> MemberTable::rowOfId(qint64 rowId) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).rowId == rowId)
            return row;
    }
    return std::nullopt;
}

std::optional<int> MemberTable::append(const MemberRecord& record)
{
    const auto rowId = m_store.insert(record);
    if (!rowId)
        return std::nullopt;
    const int row = m_rows.size();
    beginInsertRows({}, row, row);
    m_rows.append({*rowId, record});
    endInsertRows();
    return row;
}

MemberStore::WriteResult MemberTable::replace(int row, const MemberRecord& record)
{
    const StoredMember& shown = m_rows.at(row);
    const MemberStore::WriteResult result = m_store.update(shown.rowId, shown.record, record);
    if (result == MemberStore::WriteResult::Stored)
        setRecord(row, record);
    return result;
}

bool MemberTable::overwrite(int row, const MemberRecord& record)
{
    if (!m_store.overwrite(m_rows.at(row).rowId, record))
        return false;
    setRecord(row, record);
    return true;
}

void MemberTable::setRecord(int row, const MemberRecord& record)
{
    m_rows[row].record = record;
    Q_EMIT dataChanged(index(row, 0), index(row, MemberRecord::kFieldCount - 1));
}

bool MemberTable::erase(int row)
{
    if (!m_store.remove(m_rows.at(row).rowId))
        return false;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    return true;
}

QString MemberTable::lastError() const { return m_store.lastError(); }
