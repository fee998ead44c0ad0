#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// One history entry as the statements that write it, run together: data, so
// that an entry that cannot be written now can wait, even in a file.
struct HistoryWrite {
    struct Statement {
        QString sql;
        QVariantList binds;
    };
    QList<Statement> statements;
    qint64 spoolId = 0; // its place in the waiting file; 0 when it is not there
};
