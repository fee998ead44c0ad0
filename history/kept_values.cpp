/*
 * Stores named values as rows of the journal's meta table, written through the file's commit and
 * read back on the calling thread's own connection.
 */
#include "history/kept_values.h"

#include "history/journal_file.h"
#include "history/journal_sql.h"

#include <QSqlQuery>
#include <QVariant>

using JournalSql::run;

namespace {

// In the file's own table of names and values, apart from its id.
QString rowName(const QString& name) { return QStringLiteral("kept ") + name; }

} // namespace

bool KeptValues::keep(const QString& name, const QString& value)
{
    return keep(QList<QPair<QString, QString>>{{name, value}});
}

bool KeptValues::keep(const QList<QPair<QString, QString>>& values)
{
    return m_file.commit([&](QSqlQuery& query) {
        for (const auto& [name, value] : values) {
            // The prefix puts a value named id in the row 'kept id', so replacing it leaves the
            // file's own id alone.
            if (!run(query, QStringLiteral("INSERT OR REPLACE INTO meta (name, value) VALUES (?, ?)"),
                     {rowName(name), value}))
                return false;
        }
        return true;
    });
}

QString KeptValues::kept(const QString& name)
{
    // A closed journal, a failed read and a missing name all give an empty string.
    QSqlQuery query(m_file.connection());
    return m_file.isOpen() &&
                   run(query, QStringLiteral("SELECT value FROM meta WHERE name = ?"), {rowName(name)}) && query.next()
               ? query.value(0).toString()
               : QString();
}
