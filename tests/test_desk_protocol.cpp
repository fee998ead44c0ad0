// The desks' protocol on the station's socket: every event once and in
// order, across reconnections, commands with their results, and input that
// changes nothing. Clients are QLocalSockets of the test's own, and socat.
#include "fake_alarm_device.h"
#include "fake_modem.h"
#include "service/desk_server.h"
#include "service/station.h"
#include "station/database_thread.h"
#include "support/small_disk.h"
#include "support/member_file.h"
#include "alarm/sender_picture.h"
#include "core/room_frame.h"
#include "support/served_station.h"
#include "support/sql_rows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// One desk: what it was sent, line by line.
struct Desk {
    explicit Desk(const QString& path)
    {
        QObject::connect(&socket, &QLocalSocket::readyRead, [this] {
            buffer += socket.readAll();
            for (int end; (end = buffer.indexOf('\n')) >= 0;) {
                received.append(QJsonDocument::fromJson(buffer.left(end)).object());
                buffer.remove(0, end + 1);
            }
        });
        socket.connectToServer(path);
        socket.waitForConnected(5000);
    }
    void send(const QJsonObject& message) { socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n'); }
    void hello(qint64 from) { send({{"type", "hello"}, {"from", from}}); }
    QList<QJsonObject> ofType(const QString& type) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject& message : received) {
            if (message.value("type").toString() == type)
                found.append(message);
        }
        return found;
    }
    QList<qint64> seqs() const
    {
        QList<qint64> numbers;
        for (const QJsonObject& event : ofType("event"))
            numbers.append(event.value("seq").toVariant().toLongLong());
        return numbers;
    }
    QList<QJsonObject> events(const QString& kind) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject& event : ofType("event")) {
            if (event.value("kind").toString() == kind)
                found.append(event.value("body").toObject());
        }
        return found;
    }
    bool caughtUp() const { return !ofType("caught-up").isEmpty(); }
    // Sends a command and waits for its result.
    QJsonObject ask(QJsonObject command)
    {
        const QString id = QStringLiteral("c%1").arg(++asked);
        command.insert("id", id);
        send(command);
        QJsonObject answer;
        (void)QTest::qWaitFor([&] {
            for (const QJsonObject& result : ofType("result")) {
                if (result.value("id").toString() == id)
                    answer = result;
            }
            return !answer.isEmpty();
        }, 10000);
        return answer;
    }
    int asked = 0;

    QLocalSocket socket;
    QByteArray buffer;
    QList<QJsonObject> received;
};

QList<qint64> range(qint64 first, qint64 last)
{
    QList<qint64> numbers;
    for (qint64 n = first; n <= last; ++n)
        numbers.append(n);
    return numbers;
}

} // namespace

class TestDeskProtocol : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyEventOnceInOrderAcrossAReconnect();
    void acknowledgementAtOneDeskIsSeenAtAnother();
    void deskFurtherBehindThanTheJournalGetsASnapshot();
    void badInputChangesNothing_data();
    void badInputChangesNothing();
    void deskThatNeverReadsIsDropped();
    void fiftyDesksAtOnceAndTheAlarmPathGoesOn();
    void socatIsADesk();
    void membersAreBrowsedAndChangedByCommand();
    void memberCommandsRefuseBadInput_data();
    void memberCommandsRefuseBadInput();
    void historyByCommand();
    void roomNumberWrittenOnTheStationsLineOneDeskAtATime();
    void senderPictureKeepsEveryStateOverTheSocket();
    void senderIsAskedOfTheStation();
    void eventTheJournalRefusedReachesADeskThatWasAway();
};

void TestDeskProtocol::everyEventOnceInOrderAcrossAReconnect()
{
    ServedStation served;
    Desk live(served.path);
    live.send({{"type", "hello"}}); // from what the station holds now
    QTRY_VERIFY(live.caughtUp());
    QCOMPARE(live.ofType("snapshot").size(), 1);

    served.alarm.sendReport(3108);
    QTRY_VERIFY_WITH_TIMEOUT(!live.events("attempt").isEmpty() &&
                                 live.events("attempt").last().value("state").toString() == QLatin1String("sent"),
                             10000);
    QCOMPARE(live.events("alarm").value(0).value("room").toString(), QStringLiteral("3108"));
    // A thousand more, while a second desk reads a part and goes away.
    auto reader = std::make_unique<Desk>(served.path);
    reader->hello(0);
    for (int i = 0; i < 1000; ++i)
        served.station->events().publish("test", {{"n", i}});
    QTRY_VERIFY(reader->seqs().size() > 200);
    const QList<qint64> shown = reader->seqs().mid(0, 100);
    reader.reset(); // killed mid-stream: what it took in after these, it never showed
    Desk again(served.path);
    again.hello(shown.last());
    QTRY_VERIFY_WITH_TIMEOUT(!live.seqs().isEmpty() && again.caughtUp() && !again.seqs().isEmpty() &&
                                 again.seqs().last() == live.seqs().last() && live.seqs().last() >= 1000,
                             10000);
    const qint64 latest = live.seqs().last();
    QCOMPARE(shown + again.seqs(), range(1, latest)); // every event exactly once, in order
    QCOMPARE(live.seqs(), range(live.seqs().first(), latest));
}

void TestDeskProtocol::acknowledgementAtOneDeskIsSeenAtAnother()
{
    ServedStation served;
    Desk guard(served.path), office(served.path);
    guard.send({{"type", "hello"}});
    office.send({{"type", "hello"}});
    served.alarm.sendReport(3108);
    QTRY_COMPARE_WITH_TIMEOUT(office.events("alarm").size(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(guard.events("alarm").size(), 1, 10000);
    const QString key = guard.events("alarm").first().value("key").toString();

    guard.send({{"type", "acknowledge"}, {"id", "a1"}, {"keys", QJsonArray{key}}});
    QTRY_COMPARE(guard.ofType("result").size(), 1);
    QCOMPARE(guard.ofType("result").first().value("ok").toBool(), true);
    QCOMPARE(guard.ofType("result").first().value("id").toString(), QStringLiteral("a1"));
    QTRY_COMPARE(office.events("acknowledged").size(), 1);
    const QJsonObject acknowledged = office.events("acknowledged").first();
    QCOMPARE(acknowledged.value("keys").toArray(), QJsonArray{key});
    // Who, from the socket's own credentials: this very process here.
    QCOMPARE(acknowledged.value("by").toString(),
             QStringLiteral("%1 at desk %2").arg(qEnvironmentVariable("USER", "root")).arg(QCoreApplication::applicationPid()));
    QTRY_VERIFY(served.station->desk.unacknowledged().isEmpty());
    // The history keeps who it was.
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(served.members.path(), "SELECT text FROM kestravo_event WHERE kind = 'acknowledged at a desk'"),
                              (QList<QStringList>{{QStringLiteral("รับทราบห้อง 3108 โดย ") + acknowledged.value("by").toString()}}),
                              10000);
}

void TestDeskProtocol::deskFurtherBehindThanTheJournalGetsASnapshot()
{
    ServedStation served;
    served.station->database.journal().events().setKept(20);
    served.alarm.sendReport(3108);
    QTRY_COMPARE_WITH_TIMEOUT(served.station->desk.unacknowledged().size(), 1, 10000);
    for (int i = 0; i < 100; ++i)
        served.station->events().publish("test", {{"n", i}});
    Desk behind(served.path);
    QTRY_VERIFY(served.station->database.journal().events().latest() >= 100);
    behind.hello(1);
    QTRY_VERIFY(behind.caughtUp());
    const QList<QJsonObject> snapshots = behind.ofType("snapshot");
    QCOMPARE(snapshots.size(), 1);
    // The alarm whose event is forgotten is in what the station holds.
    QCOMPARE(snapshots.first().value("alarms").toArray().size(), 1);
    QCOMPARE(snapshots.first().value("alarms").toArray().first().toObject().value("room").toString(), QStringLiteral("3108"));
    const qint64 snapshotSeq = snapshots.first().value("seq").toVariant().toLongLong();
    QVERIFY(behind.seqs().isEmpty() || behind.seqs().first() == snapshotSeq + 1);
}

void TestDeskProtocol::badInputChangesNothing_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("answer"); // the type of the first answer
    QTest::addColumn<bool>("staysConnected");
    QTest::newRow("garbage") << QByteArray("\x01\x02 not json\n") << "error" << true;
    QTest::newRow("a command before hello") << QByteArray(R"({"type":"check-modem","id":1})" "\n") << "error" << true;
    QTest::newRow("a line of 100 MB") << QByteArray(100 * 1024 * 1024, 'x') << "error" << false;
}

void TestDeskProtocol::badInputChangesNothing()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, answer);
    QFETCH(bool, staysConnected);
    ServedStation served;
    Desk other(served.path);
    other.send({{"type", "hello"}});
    Desk hostile(served.path);
    hostile.socket.write(input);
    QTRY_VERIFY_WITH_TIMEOUT(!hostile.received.isEmpty(), 20000);
    QCOMPARE(hostile.received.first().value("type").toString(), answer);
    if (staysConnected) {
        hostile.hello(0);
        hostile.send({{"type", "fly"}, {"id", "x"}});
        QTRY_COMPARE(hostile.ofType("result").size(), 1);
        QCOMPARE(hostile.ofType("result").first().value("ok").toBool(), false);
        hostile.send({{"type", "acknowledge"}, {"id", "y"}, {"keys", "everything"}});
        QTRY_COMPARE(hostile.ofType("result").size(), 2);
        QCOMPARE(hostile.ofType("result").last().value("ok").toBool(), false);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(hostile.socket.state(), QLocalSocket::UnconnectedState, 20000);
    }
    // The other desk and the alarm path never noticed.
    served.alarm.sendReport(3109);
    QTRY_COMPARE_WITH_TIMEOUT(other.events("alarm").size(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(served.modem.messages().size(), 1, 10000);
}

void TestDeskProtocol::deskThatNeverReadsIsDropped()
{
    ServedStation served;
    QLocalSocket silent;
    silent.connectToServer(served.path);
    QVERIFY(silent.waitForConnected(5000));
    silent.write(R"({"type":"hello","from":0})" "\n");
    silent.flush();
    QTRY_COMPARE(served.server->connectionCount(), 1);
    // It never reads again: the station's queue for it grows until it is dropped.
    const QByteArray filler(2000, 'z');
    for (int i = 0; i < 6000; ++i)
        served.station->events().publish("test", {{"filler", QString::fromLatin1(filler)}});
    QTRY_COMPARE_WITH_TIMEOUT(served.server->connectionCount(), 0, 30000);
    Desk next(served.path);
    next.hello(0);
    QTRY_VERIFY_WITH_TIMEOUT(next.caughtUp(), 20000);
    QCOMPARE(next.seqs().size(), int(served.station->database.journal().events().latest()));
}

void TestDeskProtocol::fiftyDesksAtOnceAndTheAlarmPathGoesOn()
{
    ServedStation served;
    std::vector<std::unique_ptr<Desk>> desks;
    for (int i = 0; i < 50; ++i) {
        desks.push_back(std::make_unique<Desk>(served.path));
        desks.back()->hello(0);
    }
    // And one that sends garbage without end.
    QLocalSocket hostile;
    hostile.connectToServer(served.path);
    QVERIFY(hostile.waitForConnected(5000));
    for (int i = 0; i < 200; ++i)
        hostile.write(QByteArray(1000, '\x7f') + '\n');
    served.alarm.sendReport(3108);
    QTRY_COMPARE_WITH_TIMEOUT(served.modem.messages().size(), 1, 10000);
    for (const auto& desk : desks)
        QTRY_COMPARE_WITH_TIMEOUT(desk->events("alarm").size(), 1, 10000);
}

void TestDeskProtocol::socatIsADesk()
{
    ServedStation served;
    served.alarm.sendReport(3108);
    QTRY_COMPARE_WITH_TIMEOUT(served.station->desk.unacknowledged().size(), 1, 10000);
    const QString key = served.station->desk.unacknowledged().first().key();
    QTRY_VERIFY(served.station->database.journal().events().latest() >= 2);
    QProcess socat;
    socat.start("socat", {"-t", "2", "-", "UNIX-CONNECT:" + served.path});
    QVERIFY(socat.waitForStarted(5000));
    socat.write(R"({"type":"hello","from":0})" "\n");
    socat.write(QByteArray(R"({"type":"acknowledge","id":"s","keys":[")") + key.toUtf8() + "\"]}\n");
    QTRY_VERIFY(served.station->desk.unacknowledged().isEmpty());
    socat.closeWriteChannel();
    QTRY_COMPARE_WITH_TIMEOUT(socat.state(), QProcess::NotRunning, 10000);
    const QList<QByteArray> lines = socat.readAllStandardOutput().split('\n');
    QVERIFY(lines.first().contains(R"("type":"welcome")"));
    QVERIFY(std::any_of(lines.cbegin(), lines.cend(), [](const QByteArray& line) { return line.contains(R"("id":"s","ok":true)"); }));
    QVERIFY(std::any_of(lines.cbegin(), lines.cend(), [](const QByteArray& line) { return line.contains(R"("kind":"alarm")"); }));
}

namespace {
QJsonObject member(const QString& room, const QString& name, const QString& phone)
{
    return {{"room", room}, {"name", name}, {"surname", "Test"}, {"phone1", phone},
            {"phone2", "--"}, {"phone3", "--"}, {"message", "Alarm " + room}};
}
} // namespace

void TestDeskProtocol::membersAreBrowsedAndChangedByCommand()
{
    ServedStation served;
    Desk guard(served.path), office(served.path);
    guard.send({{"type", "hello"}});
    office.send({{"type", "hello"}});
    QTRY_VERIFY(guard.caughtUp() && office.caughtUp());

    QJsonObject answer = guard.ask({{"type", "members"}});
    QVERIFY2(answer.value("ok").toBool(), qPrintable(answer.value("error").toString()));
    QCOMPARE(answer.value("members").toArray().size(), 2);
    const QJsonObject first = answer.value("members").toArray().first().toObject();
    QCOMPARE(first.value("room").toString(), QStringLiteral("3108"));

    // Added: stored, told to the other desk with who did it, and alerted from.
    answer = guard.ask({{"type", "member-add"}, {"member", member("4104", "Mali", "0844444444")}});
    QVERIFY2(answer.value("ok").toBool(), qPrintable(answer.value("error").toString()));
    const qint64 added = answer.value("rowId").toVariant().toLongLong();
    QVERIFY(added > 0);
    QTRY_COMPARE(office.events("member").size(), 1);
    QCOMPARE(office.events("member").first().value("change").toString(), QStringLiteral("added"));
    QVERIFY(office.events("member").first().value("by").toString().contains(" at desk "));
    QCOMPARE(guard.ask({{"type", "room"}, {"room", "4104"}}).value("member").toObject().value("name").toString(),
             QStringLiteral("Mali"));
    served.alarm.sendReport(4104);
    QTRY_VERIFY_WITH_TIMEOUT(served.modem.textsByNumber().value("0844444444").contains("Alarm 4104"), 15000);

    // Changed as the desk read it; a change over what another desk changed since is refused.
    QJsonObject was = member("4104", "Mali", "0844444444");
    answer = office.ask({{"type", "member-change"}, {"rowId", added}, {"was", was},
                         {"member", member("4104", "Malee", "0844444444")}});
    QVERIFY2(answer.value("ok").toBool(), qPrintable(answer.value("error").toString()));
    answer = guard.ask({{"type", "member-change"}, {"rowId", added}, {"was", was},
                        {"member", member("4104", "Mala", "0844444444")}});
    QCOMPARE(answer.value("ok").toBool(), false);
    QCOMPARE(answer.value("error").toString(), QStringLiteral("changed elsewhere"));

    answer = guard.ask({{"type", "member-delete"}, {"rowId", added}});
    QVERIFY(answer.value("ok").toBool());
    QTRY_COMPARE(office.events("member").size(), 3);
    QCOMPARE(office.events("member").last().value("change").toString(), QStringLiteral("deleted"));
    QCOMPARE(guard.ask({{"type", "members"}}).value("members").toArray().size(), 2);
    QVERIFY(!guard.ask({{"type", "room"}, {"room", "4104"}}).contains("member"));
}

void TestDeskProtocol::memberCommandsRefuseBadInput_data()
{
    QTest::addColumn<QJsonObject>("command");
    QTest::addColumn<QString>("error");
    QTest::newRow("a room with letters") << QJsonObject{{"type", "member-add"}, {"member", member("41a4", "X", "--")}}
                                         << "member: the room is digits only";
    QTest::newRow("an empty room") << QJsonObject{{"type", "member-add"}, {"member", member("", "X", "--")}}
                                   << "member: the room is empty";
    QJsonObject partial = member("4105", "X", "--");
    partial.remove("message");
    QTest::newRow("a field missing") << QJsonObject{{"type", "member-add"}, {"member", partial}}
                                     << "member: every field, as text";
    QTest::newRow("no row to change") << QJsonObject{{"type", "member-change"}, {"member", member("4105", "X", "--")}}
                                      << "rowId: a stored member's";
    QTest::newRow("a row that is not there") << QJsonObject{{"type", "member-change"}, {"rowId", 999},
                                                            {"was", member("4105", "X", "--")},
                                                            {"member", member("4105", "Y", "--")}}
                                             << "gone";
    QTest::newRow("a history day that is none") << QJsonObject{{"type", "history"}, {"from", "2027-13-01"}}
                                                << "from: a day, YYYY-MM-DD";
    QTest::newRow("a duty minute that is none")
        << QJsonObject{{"type", "settings-save"}, {"duty_numbers", QJsonArray{"0811111111"}}, {"escalate_minutes", 0},
                       {"escalate_call", false}, {"call_seconds", 30}}
        << "settings: duty_numbers (a list), escalate_minutes (1 to 1440), escalate_call (true or false), "
           "call_seconds (1 to 120)";
}

void TestDeskProtocol::memberCommandsRefuseBadInput()
{
    QFETCH(QJsonObject, command);
    QFETCH(QString, error);
    ServedStation served;
    Desk desk(served.path);
    desk.send({{"type", "hello"}});
    QTRY_VERIFY(desk.caughtUp());
    const QJsonObject answer = desk.ask(command);
    QCOMPARE(answer.value("ok").toBool(), false);
    QCOMPARE(answer.value("error").toString(), error);
    QCOMPARE(desk.ask({{"type", "members"}}).value("members").toArray().size(), 2);
    QVERIFY(desk.events("member").isEmpty());
}

void TestDeskProtocol::historyByCommand()
{
    ServedStation served;
    Desk desk(served.path);
    desk.send({{"type", "hello"}});
    QTRY_VERIFY(desk.caughtUp());
    served.alarm.sendReport(3108);
    served.alarm.sendReport(3109);
    QTRY_VERIFY_WITH_TIMEOUT(served.modem.textsByNumber().size() == 2, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(desk.ask({{"type", "history"}}).value("count").toInt() == 2, 10000);

    const QJsonObject one = desk.ask({{"type", "history"}, {"room", "3109"}, {"from", QDate::currentDate().toString(Qt::ISODate)}});
    QCOMPARE(one.value("alarms").toArray().size(), 1);
    QCOMPARE(one.value("alarms").toArray().first().toObject().value("room").toString(), QStringLiteral("3109"));
    // Each alarm's attempt is written behind it.
    QJsonObject csv;
    QTRY_VERIFY_WITH_TIMEOUT((csv = desk.ask({{"type", "history"}, {"format", "csv"}})).value("csv").toString().contains("0822222222"), 10000);
    QVERIFY(csv.value("ok").toBool());
    QVERIFY(!csv.value("csv").toString().startsWith(QChar(0xFEFF)));
    QCOMPARE(csv.value("count").toInt(), 2);
    QVERIFY(csv.value("csv").toString().contains("3108"));
    QVERIFY(csv.value("csv").toString().contains("0822222222"));
    const QJsonObject none = desk.ask({{"type", "history"}, {"to", "2000-01-01"}});
    QCOMPARE(none.value("count").toInt(), 0);
}

void TestDeskProtocol::roomNumberWrittenOnTheStationsLineOneDeskAtATime()
{
    ServedStation served;
    Desk guard(served.path), office(served.path);
    for (Desk* desk : {&guard, &office})
        desk->send({{"type", "hello"}});
    QTRY_VERIFY(guard.caughtUp() && office.caughtUp());

    for (const char* room : {"", "12345", "31a8", "-1"}) {
        const QJsonObject refused = guard.ask({{"type", "room-frame"}, {"room", room}});
        QVERIFY2(!refused.value("ok").toBool() && refused.value("error").toString().startsWith("room:"), room);
    }
    QVERIFY(served.alarm.received().isEmpty());
    QVERIFY(!guard.ask({{"type", "room-answer"}}).value("ok").toBool()); // no frame yet

    QVERIFY(guard.ask({{"type", "room-frame"}, {"room", "3108"}}).value("ok").toBool());
    QTRY_COMPARE(served.alarm.received().left(6), QByteArray::fromHex("FEA10C2400FD"));
    // The line is the guard's until it has its answer.
    const QJsonObject busy = office.ask({{"type", "room-frame"}, {"room", "12"}});
    QVERIFY2(busy.value("error").toString().startsWith("busy: "), qPrintable(busy.value("error").toString()));
    // An alarm meanwhile is an alarm, not the device's answer.
    served.alarm.sendReport(3109);
    QTRY_VERIFY_WITH_TIMEOUT(!guard.events("alarm").isEmpty(), 5000);
    const QJsonObject answer = guard.ask({{"type", "room-answer"}});
    QVERIFY(answer.value("ok").toBool());
    QCOMPARE(answer.value("reply").toString(), QStringLiteral("0C24"));
    QCOMPARE(answer.value("lineError").toString(), QString());
    QTRY_VERIFY(served.alarm.received().endsWith(char(0xFA)));

    // Then another desk may write, and a desk that leaves holds nothing.
    served.alarm.clearReceived();
    QVERIFY(office.ask({{"type", "room-frame"}, {"room", "12"}}).value("ok").toBool());
    office.socket.abort();
    // Asked again while the station has not yet heard that the office left.
    bool written = false;
    for (int tries = 0; tries < 50 && !written; ++tries) {
        written = guard.ask({{"type", "room-frame"}, {"room", "5"}}).value("ok").toBool();
        if (!written)
            QTest::qWait(100);
    }
    QVERIFY(written);
    // The line read past the device's answer once a later report is in.
    QTRY_VERIFY(served.alarm.received().endsWith(RoomFrame::frameFor(5)));
    served.alarm.sendReport(3108);
    QTRY_VERIFY_WITH_TIMEOUT(guard.events("alarm").size() == 2, 5000);
    QCOMPARE(guard.ask({{"type", "room-answer"}}).value("reply").toString(), QStringLiteral("0005"));
}

void TestDeskProtocol::senderPictureKeepsEveryStateOverTheSocket()
{
    // Every value of every state the window words, there and back by name.
    const auto roundTrip = [](const SenderPicture& picture) { return SenderPicture::fromJson(picture.toJson()); };
    for (int state = 0; state <= int(NumberState::Withdrawn); ++state) {
        SenderPicture picture;
        picture.run = SenderPicture::Run{};
        picture.run->numbers[1].state = NumberState(state);
        picture.run->numbers[1].delivery = Delivery(state % 4);
        picture.run->kind = Alert::Kind(state % 4);
        const SenderPicture back = roundTrip(picture);
        QVERIFY(back.run);
        QCOMPARE(int(back.run->numbers[1].state), state);
        QCOMPARE(int(back.run->numbers[1].delivery), state % 4);
        QCOMPARE(int(back.run->kind), state % 4);
    }
    for (int activity = 0; activity <= int(SenderActivity::Calling); ++activity) {
        SenderPicture picture;
        picture.activity = SenderActivity(activity);
        QCOMPARE(int(roundTrip(picture).activity), activity);
    }
    SenderPicture whole;
    whole.run = SenderPicture::Run{Alert::Kind::Escalation, "3108", "3108 Somchai Jaidee", "0899999999"};
    whole.run->numbers[0] = {"0899999999", NumberState::Sent, 2, Delivery::Delivered,
                             QDateTime::currentDateTime().addSecs(-5), "+CMGS: 7", ""};
    whole.run->finished = whole.run->hasNumberToSend = whole.run->reachedEveryone = true;
    whole.call = SenderPicture::Call{"0899999999", "3108", QDateTime::currentDateTime(), 30};
    whole.modem.state = ModemStatus::State::Ready;
    whole.modem.signal = 17;
    whole.modem.networkRefuses = true;
    whole.waiting = {{true, "3109"}, {false, "3110"}};
    HandledReply reply;
    reply.originator = "0812345678";
    reply.text = "รับ 4821";
    reply.outcome = "acknowledged";
    reply.centreTime = QDateTime::currentDateTime();
    whole.received = {reply};
    QCOMPARE(roundTrip(whole).toJson(), whole.toJson());
    QCOMPARE(roundTrip(whole).modem.shownText(), whole.modem.shownText());
}

void TestDeskProtocol::senderIsAskedOfTheStation()
{
    ServedStation served;
    Desk desk(served.path);
    desk.send({{"type", "hello"}});
    QTRY_VERIFY(desk.caughtUp());
    QVERIFY(!desk.ask({{"type", "sender"}}).value("sender").toObject().contains("run"));
    served.alarm.sendReport(3108);
    QTRY_VERIFY_WITH_TIMEOUT(served.modem.textsByNumber().size() == 1, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(
        SenderPicture::fromJson(desk.ask({{"type", "sender"}}).value("sender").toObject()).run->finished, 10000);
    const SenderPicture picture =
        SenderPicture::fromJson(desk.ask({{"type", "sender"}}).value("sender").toObject());
    QCOMPARE(picture.run->room, QStringLiteral("3108"));
    QCOMPARE(picture.run->caption, served.station->sender.shownRun()->alert.caption());
    QCOMPARE(picture.run->numbers[0].number, QStringLiteral("0812345678"));
    QCOMPARE(picture.run->numbers[0].state, NumberState::Sent);
    QCOMPARE(picture.modem.state, served.station->sender.modemStatus().state);
}

void TestDeskProtocol::eventTheJournalRefusedReachesADeskThatWasAway()
{
    SmallDisk disk(QFileInfo(Station::journalPathOf({}, "/members.db")).absolutePath());
    if (!disk.mounted())
        QSKIP("needs the right to mount a file system");
    ServedStation served;
    qint64 seen = 0;
    {
        Desk desk(served.path);
        desk.send({{"type", "hello"}});
        QTRY_VERIFY(desk.caughtUp());
        seen = desk.ofType("caught-up").last().value("seq").toVariant().toLongLong();
    }
    // The journal's disk is full while the room reports: the alarm is
    // alerted, and its event cannot be numbered.
    QVERIFY(disk.fill());
    served.alarm.sendReport(3109);
    QTRY_VERIFY_WITH_TIMEOUT(served.modem.textsByNumber().contains("0822222222"), 15000);

    // Back from where it was, the desk is given what the station holds.
    Desk desk(served.path);
    desk.hello(seen);
    QTRY_VERIFY(desk.caughtUp());
    QCOMPARE(desk.ofType("snapshot").size(), 1);
    const QJsonArray alarms = desk.ofType("snapshot").first().value("alarms").toArray();
    QCOMPARE(alarms.size(), 1);
    QCOMPARE(alarms.first().toObject().value("room").toString(), QStringLiteral("3109"));
    QVERIFY(disk.free());
}

QTEST_GUILESS_MAIN(TestDeskProtocol)
#include "test_desk_protocol.moc"
