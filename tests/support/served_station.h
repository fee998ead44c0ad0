#pragma once

#include "fake_alarm_device.h"
#include "fake_modem.h"
#include "service/desk_server.h"
#include "service/station.h"
#include "station/database_thread.h"
#include "support/member_file.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A station with no windows on a member file (rooms 3108 and 3109, one
// number each) and simulated lines, with its desks' socket at path.
struct ServedStation {
    explicit ServedStation(const QString& stationName = {})
    {
        members.create({MemberFile::member("3108", "Somchai", "0812345678", "--", "--", "Alarm 3108"),
                        MemberFile::member("3109", "Suda", "0822222222", "--", "--", "Alarm 3109")});
        QString error;
        if (!database.open(members.path(), Station::journalPathOf(stationName, members.path()), &error))
            qFatal("cannot open the member database: %s", qPrintable(error));
        station = std::make_unique<Station>(database, PortMap{alarm.devicePath(), modem.devicePath()}, stationName);
        server = std::make_unique<DeskServer>(*station);
        path = DeskServer::socketPathFor(folder.path(), station->name);
        if (!server->listen(path, &error))
            qFatal("cannot listen: %s", qPrintable(error));
        station->start();
    }
    ~ServedStation()
    {
        // The station's end waits for the attempt under way, which the
        // simulated modem answers only while this thread turns.
        station->sender.stopAfterAttempt();
        (void)QTest::qWaitFor([this] { return station->sender.stopped(); }, Station::kMostStopWaitMs);
        server.reset();
        station.reset();
        database.stop(3000);
    }
    ServedStation(const ServedStation&) = delete;
    ServedStation& operator=(const ServedStation&) = delete;

    QTemporaryDir folder;
    MemberFile members;
    FakeAlarmDevice alarm;
    FakeModem modem;
    DatabaseThread database;
    std::unique_ptr<Station> station;
    std::unique_ptr<DeskServer> server;
    QString path;
};
