#pragma once

#include <QString>
#include <QStringList>

// The statements on the member table "sms_1", in the words of a SQLite file
// or of a PostgreSQL server. The seven columns are the table's own; a
// server's table adds a lasting row identity, "kestravo_row".
struct MemberSql {
    // Reading and writing rows, with bound values (some: %1 takes the rows'
    // identities, comma-separated).
    QString all, one, some, room, insert, overwrite, update, remove;
    // Making the table and the index the room search uses.
    QString createTable, createRoomIndex;

    static const MemberSql& of(bool server);
    // A change of more rows than this is read as a whole new list, on a
    // server and in a file alike.
    static constexpr int kMostRowsNamed = 200;
};

// A member file's own record of the rows changed, written by triggers on
// "sms_1" for every program that writes the file, so that a station reads
// only those rows when another program wrote it. Each change adds the row's
// rowid under a rising number; the station forgets what it has read.
struct FileChangeLogSql {
    QStringList create;     // the table and its triggers, each when missing
    QString partsThere;     // how many of its parts (the table, the triggers) the file has
    QString newest;         // the latest number, 0 for none
    QString since;          // number and rowid of the changes after ?, oldest first
    QString forgetUpTo;     // the changes up to ? and including it

    static const FileChangeLogSql& statements();
    static constexpr int kParts = 4;
};
