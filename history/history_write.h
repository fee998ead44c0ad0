#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

// One history entry as the statements that write it, run together: data, so
// that an entry can wait in the station's journal until the member database
// takes it.
struct HistoryWrite {
    struct Statement {
        QString sql;
        QVariantList binds;
    };
    QList<Statement> statements;
    qint64 journalId = 0; // its place in the journal; 0 when it is not there
    // Unique across stations and restarts: the member database keeps the
    // keys it took, so that an entry written again is not kept twice.
    QString key;

    // An entry of one statement.
    static HistoryWrite of(const QString& sql, const QVariantList& binds)
    {
        HistoryWrite write;
        write.statements.append({sql, binds});
        return write;
    }

    // The entry as text, and back, for the journal.
    QByteArray encode() const;
    static HistoryWrite decode(const QByteArray& text);
};
