#include "registry/member_table.h"
#include "core/shown_text.h"

#include "core/room_key.h"

MemberTable::MemberTable(MemberSource& source, QObject* parent) : QAbstractTableModel(parent), m_source(source) {}

// The order is that of the record's fields, because data() uses the column number as the field
// number. The list is built on each call, so it follows the translation in force at that moment.
QStringList MemberTable::headers()
{
    const QStringList list{QCoreApplication::translate("Kestravo", "หมายเลขห้อง"),
                           QCoreApplication::translate("Kestravo", "ชื่อ"),
                           QCoreApplication::translate("Kestravo", "นามสกุล"),
                           QCoreApplication::translate("Kestravo", "หมายเลขโทรศัพท์ <1>"),
                           QCoreApplication::translate("Kestravo", "หมายเลขโทรศัพท์ <2>"),
                           QCoreApplication::translate("Kestravo", "หมายเลขโทรศัพท์สถานีตำรวจ"),
                           QCoreApplication::translate("Kestravo", "ข้อความในการจัดส่ง")};
    return list;
}

bool MemberTable::reload()
{
    auto rows = m_source.readAll();
    if (!rows)
        return false;
    setRows(std::move(*rows));
    return true;
}

void MemberTable::setRows(QVector<StoredMember> rows)
{
    // Equal rows need no signal, and skipping the reset matters: a reset makes attached views drop
    // their selection and current row.
    if (rows == m_rows) {
        m_rows = std::move(rows); // shares the database thread's copy instead of keeping a second one
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void MemberTable::showLastRead()
{
    if (!m_rows.isEmpty())
        return;
    QVector<StoredMember> lastRead = m_source.lastRead();
    if (lastRead.isEmpty())
        return;
    beginResetModel();
    m_rows = std::move(lastRead);
    endResetModel();
}

int MemberTable::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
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
    // Narrow columns show a short header that still tells the numbers apart.
    const QStringList shortHeaders{QCoreApplication::translate("Kestravo", "ห้อง"),
                                   QCoreApplication::translate("Kestravo", "ชื่อ"),
                                   QCoreApplication::translate("Kestravo", "นามสกุล"),
                                   QCoreApplication::translate("Kestravo", "โทร 1"),
                                   QCoreApplication::translate("Kestravo", "โทร 2"),
                                   QCoreApplication::translate("Kestravo", "ตำรวจ"),
                                   QCoreApplication::translate("Kestravo", "ข้อความ")};
    // This test must come before the role filter below, which would answer the custom role with
    // nothing.
    if (role == kShortHeaderRole && orientation == Qt::Horizontal)
        return shortHeaders.value(section);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    // Rows are numbered for people: section 0 shows 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    return headers().value(section);
}

// Three passes over all rows, strongest match first, so a better match further down beats a weaker
// one above. With rooms 3120 and 312 in that order, typing 312 gives the second row. The prefix
// pass compares the text as typed, not its room key, so 031 does not find 312 by prefix.
std::optional<int> MemberTable::rowMatching(const QString& given) const
{
    const QString text = given.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QString key = RoomKey::of(text);
    const auto first = [this](const auto& matches) -> std::optional<int> {
        for (int row = 0; row < m_rows.size(); ++row) {
            if (matches(m_rows.at(row).record))
                return row;
        }
        return std::nullopt;
    };
    if (auto row = first([&](const MemberRecord& r) { return RoomKey::of(r.room) == key; }))
        return row;
    if (auto row = first([&](const MemberRecord& r) { return r.room.startsWith(text, Qt::CaseInsensitive); }))
        return row;
    return first([&](const MemberRecord& r) {
        return r.name.contains(text, Qt::CaseInsensitive) || r.surname.contains(text, Qt::CaseInsensitive);
    });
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
    const std::optional<qint64> rowId = m_source.insert(record);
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
    const StoredMember shown = m_rows.at(row);
    const MemberStore::WriteResult result = m_source.update(shown.rowId, shown.record, record);
    if (result == MemberStore::WriteResult::Stored)
        setRecord(shown.rowId, record);
    return result;
}

bool MemberTable::overwrite(int row, const MemberRecord& record)
{
    const qint64 rowId = m_rows.at(row).rowId;
    if (!m_source.overwrite(rowId, record))
        return false;
    setRecord(rowId, record);
    return true;
}

void MemberTable::setRecord(qint64 rowId, const MemberRecord& record)
{
    const std::optional<int> row = rowOfId(rowId);
    // The record may have left the model during the write; the store already has the change, so
    // there is just no row to refresh.
    if (!row)
        return;
    m_rows[*row].record = record;
    Q_EMIT dataChanged(index(*row, 0), index(*row, MemberRecord::kFieldCount - 1));
}

bool MemberTable::erase(int row)
{
    const qint64 rowId = m_rows.at(row).rowId;
    if (!m_source.remove(rowId))
        return false;
    if (const std::optional<int> now = rowOfId(rowId)) {
        beginRemoveRows({}, *now, *now);
        m_rows.removeAt(*now);
        endRemoveRows();
    }
    return true;
}

bool MemberTable::isAway() const { return m_source.isAway(); }

QString MemberTable::lastError() const { return m_source.lastError(); }
