#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

// One history entry: rows of a known kind, each with its values by column
// name, written together. Data and not SQL, so that an entry can wait in the
// station's journal across an upgrade: the program that writes it maps each
// kind to its own tables (HistoryRows).
struct HistoryWrite {
    struct Row {
        QString kind;       // one of HistoryRows' kinds; empty for one no version wrote
        QVariantMap values; // by column name; a column not named is left empty
    };
    QList<Row> rows;
    qint64 journalId = 0; // its place in the journal; 0 when it is not there
    // Unique across stations and restarts: the member database keeps the
    // keys it took, so that an entry written again is not written twice. One
    // given when the entry is made travels with it into the journal; an
    // entry without one gets its place in the journal as its key.
    QString key;

    // An entry of one row.
    static HistoryWrite of(const QString& kind, const QVariantMap& values)
    {
        HistoryWrite write;
        write.rows.append({kind, values});
        return write;
    }
    bool isEmpty() const { return rows.isEmpty(); }

    // The entry as text, and back, for the journal. An earlier version's
    // entry (statements with their values) is read as the rows it writes.
    QByteArray encode() const;
    static HistoryWrite decode(const QByteArray& text);
};
