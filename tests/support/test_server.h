#pragma once

#include "platform/database_address.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QUuid>

// The throwaway PostgreSQL cluster that pg_virtualenv starts around a test
// program (its PG* variables say where it is): a fresh database for each
// test, and the server stopped and started as a failure would.
class TestServer {
public:
    static bool isThere() { return !qEnvironmentVariableIsEmpty("PGVERSION"); }

    // A new empty database; its address, as a station is given it.
    static QString newDatabase()
    {
        const QString name =
            QStringLiteral("kestravo_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        run(QStringLiteral("CREATE DATABASE %1").arg(name));
        return address(name);
    }

    static QString address(const QString& database)
    {
        return QStringLiteral("postgresql://%1@%2:%3/%4")
            .arg(qEnvironmentVariable("PGUSER"), qEnvironmentVariable("PGHOST"),
                 qEnvironmentVariable("PGPORT"), database);
    }

    static bool stop() { return cluster(QStringLiteral("stop")); }
    static bool start() { return cluster(QStringLiteral("start")); }

private:
    static void run(const QString& sql)
    {
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = DatabaseAddress::parse(address(QStringLiteral("postgres")))->addConnection(name);
            if (!db.open())
                qFatal("no test server: %s", qPrintable(db.lastError().text()));
            QSqlQuery query(db);
            if (!query.exec(sql))
                qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        }
        QSqlDatabase::removeDatabase(name);
    }

    static bool cluster(const QString& action)
    {
        return QProcess::execute(QStringLiteral("pg_ctlcluster"),
                                 {qEnvironmentVariable("PGVERSION"), QStringLiteral("regress"),
                                  action}) == 0;
    }
};
