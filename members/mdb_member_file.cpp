#include "members/mdb_member_file.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <vector>

// libmdb's header includes glib inside its own extern "C" block.
#include <glib.h>
#include <mdbtools.h>

namespace MdbMemberFile {

namespace {

// A Jet 4 file begins with a version byte and "Standard Jet DB".
const QByteArray kJetSignature("\x00\x01\x00\x00Standard Jet DB", 19);

const char* const kColumns[MemberRecord::kFieldCount] = {"id room", "name",    "sername", "phone1",
                                                         "phone2",  "phone3", "data sms"};

struct HandleCloser {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct TableFreer {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

MemberRecord recordOf(const std::vector<std::vector<char>>& values, const int* lengths)
{
    QString fields[MemberRecord::kFieldCount];
    for (int i = 0; i < MemberRecord::kFieldCount; ++i)
        fields[i] = QString::fromUtf8(values[i].data(), lengths[i]);
    return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};
}

bool isBlank(const MemberRecord& record)
{
    for (int i = 0; i < MemberRecord::kFieldCount; ++i) {
        if (!record.field(i).trimmed().isEmpty())
            return false;
    }
    return true;
}

Contents damaged(Damage damage, qint64 first = 0, qint64 second = 0)
{
    Contents contents;
    contents.problem = Problem::Damaged;
    contents.damage = damage;
    contents.counted[0] = first;
    contents.counted[1] = second;
    return contents; // none of its rows is trusted
}

} // namespace

Contents read(const QString& path)
{
    Contents contents;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        contents.problem = Problem::Unreadable;
        contents.detail = file.errorString();
        return contents;
    }
    if (file.read(kJetSignature.size()) != kJetSignature) {
        contents.problem = Problem::NotAccess;
        return contents;
    }
    file.close();

    std::unique_ptr<MdbHandle, HandleCloser> mdb(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
    if (!mdb) {
        contents.problem = Problem::NotAccess;
        return contents;
    }
    // A file is whole pages: one cut short lost rows libmdb would not miss.
    const qint64 pageSize = mdb->fmt->pg_size;
    if (pageSize <= 0 || QFileInfo(path).size() % pageSize != 0)
        return damaged(Damage::CutInsidePage, QFileInfo(path).size(), pageSize);
    // Cut on a page boundary, it lost pages the catalogue and the tables
    // still count on: what they count is compared with what can be read.
    const GPtrArray* catalogue = mdb_read_catalog(mdb.get(), MDB_ANY);
    if (!catalogue || catalogue->len == 0)
        return damaged(Damage::NoCatalogue);
    if (MdbCatalogEntry* objects = mdb_get_catalogentry_by_name(mdb.get(), "MSysObjects")) {
        const std::unique_ptr<MdbTableDef, TableFreer> objectTable(mdb_read_table(objects));
        if (objectTable && objectTable->num_rows > catalogue->len)
            return damaged(Damage::CatalogueCut, objectTable->num_rows, catalogue->len);
    }
    MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(mdb.get(), "sms_1");
    if (!entry || entry->object_type != MDB_TABLE) {
        contents.problem = Problem::NoTable;
        return contents;
    }
    std::unique_ptr<MdbTableDef, TableFreer> table(mdb_read_table(entry));
    if (!table)
        return damaged(Damage::TableUnreadable);
    mdb_read_columns(table.get());
    mdb_rewind_table(table.get());

    std::vector<std::vector<char>> values(MemberRecord::kFieldCount, std::vector<char>(MDB_BIND_SIZE));
    int lengths[MemberRecord::kFieldCount] = {};
    for (int i = 0; i < MemberRecord::kFieldCount; ++i) {
        if (mdb_bind_column_by_name(table.get(), const_cast<gchar*>(kColumns[i]), values[i].data(),
                                    &lengths[i]) < 0) {
            contents.problem = Problem::MissingColumn;
            contents.detail = QString::fromLatin1(kColumns[i]);
            return contents;
        }
    }
    while (mdb_fetch_row(table.get()))
        contents.rows.append(recordOf(values, lengths));
    if (contents.rows.size() < qint64(table->num_rows))
        return damaged(Damage::RowsMissing, table->num_rows, contents.rows.size());
    // libmdb gives a row it could not read as a row of empty fields: such a
    // file is damaged, and none of it is trusted.
    for (int i = 0; i < contents.rows.size(); ++i) {
        if (isBlank(contents.rows.at(i)))
            return damaged(Damage::RowUnreadable, i + 1);
    }
    return contents;
}

} // namespace MdbMemberFile
