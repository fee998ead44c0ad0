#pragma once

#include "core/member_record.h"
#include "registry/member_source.h"

#include <QAbstractTableModel>
#include <QVector>
#include <optional>

// All member records in table order, for the grid and the member panel alike.
// Changes go to the store first and reach the model only once stored.
// Changes made elsewhere (another station, another program) come in by
// reload() or setRows(), which leave the model alone when nothing changed.
// The rows come from a MemberSource: a write waits for it at most a
// window's while, and the window keeps painting meanwhile.
class MemberTable : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MemberTable(MemberSource& source, QObject* parent = nullptr);

    // False when the table cannot be read now.
    bool reload();
    // The rows as the database thread read them.
    void setRows(QVector<StoredMember> rows);
    // While the server is away and nothing has been read from it yet: the
    // members the station read from it before, to look at, not to change.
    void showLastRead();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // A header short enough for a narrow column, for the grid to draw.
    static constexpr int kShortHeaderRole = Qt::UserRole + 1;
    // The first row whose room is the text (as a room: 0312 is 312), else the
    // first whose room begins with it, else whose name or surname holds it.
    std::optional<int> rowMatching(const QString& text) const;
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
    bool isAway() const;
    QString awayReason() const { return m_source.awayReason(); }
    QString lastError() const;

    static QStringList headers(); // in the desk's language

private:
    void setRecord(qint64 rowId, const MemberRecord& record);

    MemberSource& m_source;
    QVector<StoredMember> m_rows;
};
