#pragma once

#include "database/database_address.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUuid>

// The rows a query gives on a SQLite file or a server, read with a
// connection of its own as another program would, every value as text.
inline QList<QStringList> sqlRows(const QString& location, const QString& sql)
{
    QList<QStringList> result;
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = DatabaseAddress::parse(location)->addConnection(name);
        db.open();
        QSqlQuery query(db);
        query.exec(sql);
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < query.record().count(); ++i)
                row.append(query.value(i).toString());
            result.append(row);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}
