#pragma once

#include "database/database_address.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QUuid>
#include <csignal>
#include <sys/types.h>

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

    // Every process of the server stops where it is, as a hung host's would:
    // the kernel still takes connections and acknowledges what is sent, so
    // nothing on the stations' side times out by itself.
    static bool pause() { return signalAll(SIGSTOP); }
    static bool resume() { return signalAll(SIGCONT); }

private:
    // The postmaster (from its pid file in the cluster's data folder) and its children.
    static QList<pid_t> processes()
    {
        QProcess list;
        list.start(QStringLiteral("pg_lsclusters"),
                   {QStringLiteral("-h"), qEnvironmentVariable("PGVERSION"), QStringLiteral("regress")});
        list.waitForFinished();
        const QString dataFolder =
            QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts).value(5);
        QFile pidFile(dataFolder + QStringLiteral("/postmaster.pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            return {};
        const pid_t postmaster = pid_t(pidFile.readLine().trimmed().toLongLong());
        QList<pid_t> pids{postmaster};
        QProcess children;
        children.start(QStringLiteral("pgrep"), {QStringLiteral("-P"), QString::number(postmaster)});
        children.waitForFinished();
        for (const QByteArray& line : children.readAllStandardOutput().split('\n')) {
            if (!line.trimmed().isEmpty())
                pids.append(pid_t(line.trimmed().toLongLong()));
        }
        return pids;
    }

    static bool signalAll(int signal)
    {
        const QList<pid_t> pids = processes();
        for (pid_t pid : pids) {
            if (::kill(pid, signal) != 0)
                return false;
        }
        return !pids.isEmpty();
    }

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
