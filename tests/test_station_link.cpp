// The desk's line to its station, on the real kestravo-station: every event
// once and in order across the station's kill and restart, a station that
// stops answering told within 2 s, the alarms it holds, and commands.
#include "link/station_link.h"
#include "support/station_process.h"

#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

namespace {

// What a desk's link handed on.
struct Seen {
    explicit Seen(StationLink& link)
    {
        QObject::connect(&link, &StationLink::eventArrived, [this](const QJsonObject& event) {
            seqs.append(event.value("seq").toVariant().toLongLong());
            kinds.append(event.value("kind").toString());
        });
        QObject::connect(&link, &StationLink::connectionChanged, [this](bool connected) {
            if (!connected)
                ++losses;
        });
    }
    QList<qint64> seqs;
    QStringList kinds;
    int losses = 0;
};

bool inOrderOnce(const QList<qint64>& seqs)
{
    for (int i = 1; i < seqs.size(); ++i) {
        if (seqs[i] != seqs[i - 1] + 1)
            return false;
    }
    return true;
}

} // namespace

class TestStationLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedStationIsToldAndCaughtUpOnAfterItsRestart();
    void stationThatStopsAnsweringIsToldWithin2s();
    void alarmsAndAcknowledgementAcrossDesks();
};

void TestStationLink::killedStationIsToldAndCaughtUpOnAfterItsRestart()
{
    StationProcess station;
    StationLink guard(station.socketPath), office(station.socketPath);
    Seen atGuard(guard), atOffice(office);
    guard.open();
    office.open();
    QTRY_VERIFY_WITH_TIMEOUT(guard.isConnected() && office.isConnected(), 10000);

    station.alarm.sendReport(3108);
    QTRY_VERIFY_WITH_TIMEOUT(atGuard.kinds.contains("attempt") && atOffice.kinds.contains("attempt"), 10000);
    station.kill();
    QTRY_VERIFY_WITH_TIMEOUT(!guard.isConnected() && !office.isConnected(), 2000);

    // What happens while no station runs, and after it starts again.
    station.start();
    station.alarm.sendReport(3109);
    QTRY_VERIFY_WITH_TIMEOUT(guard.isConnected() && office.isConnected(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(atGuard.kinds.count("alarm") == 2 && atOffice.kinds.count("alarm") == 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(guard.alarms().size(), 2, 10000);
    // The alarm from before the kill waits again, and says so; the new one does not.
    QVERIFY(guard.alarms().first().value("resumed").toBool());
    QVERIFY(!guard.alarms().last().value("resumed").toBool());
    QVERIFY(atGuard.kinds.contains("resumed"));
    QVERIFY2(inOrderOnce(atGuard.seqs), qPrintable(QString::number(atGuard.seqs.size())));
    QTRY_COMPARE(atOffice.seqs, atGuard.seqs);
    QVERIFY(atGuard.losses >= 1);
}

void TestStationLink::stationThatStopsAnsweringIsToldWithin2s()
{
    StationProcess station;
    StationLink desk(station.socketPath);
    Seen seen(desk);
    desk.open();
    QTRY_VERIFY_WITH_TIMEOUT(desk.isConnected(), 10000);
    station.signal(SIGSTOP); // the socket stays open, and nothing comes
    QTRY_VERIFY_WITH_TIMEOUT(!desk.isConnected(), StationLink::kSilenceMs + 1000);
    station.signal(SIGCONT);
    QTRY_VERIFY_WITH_TIMEOUT(desk.isConnected(), 10000);
    station.alarm.sendReport(3108);
    QTRY_COMPARE_WITH_TIMEOUT(seen.kinds.count("alarm"), 1, 10000);
    QVERIFY(inOrderOnce(seen.seqs));
}

void TestStationLink::alarmsAndAcknowledgementAcrossDesks()
{
    StationProcess station;
    StationLink guard(station.socketPath), office(station.socketPath);
    guard.open();
    office.open();
    QTRY_VERIFY_WITH_TIMEOUT(guard.isConnected() && office.isConnected(), 10000);
    station.alarm.sendReport(3108);
    QTRY_COMPARE_WITH_TIMEOUT(office.alarms().size(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(guard.alarms().size(), 1, 10000);
    QCOMPARE(guard.alarms().first().value("room").toString(), QStringLiteral("3108"));
    QCOMPARE(guard.alarms().first().value("caption").toString(), QStringLiteral("3108 Somchai Jaidee"));

    QString answered;
    connect(&guard, &StationLink::resultArrived, this, [&](const QString& id, bool ok) {
        if (ok)
            answered = id;
    });
    const QString id = guard.acknowledge({guard.alarms().first().value("key").toString()});
    QVERIFY(!id.isEmpty());
    QTRY_COMPARE(answered, id);
    QTRY_VERIFY_WITH_TIMEOUT(office.alarms().isEmpty() && guard.alarms().isEmpty(), 5000);
    QCOMPARE(office.stationName(), QStringLiteral("link"));
}

QTEST_GUILESS_MAIN(TestStationLink)
#include "test_station_link.moc"
