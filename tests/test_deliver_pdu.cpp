// Messages that reach the modem: each SMS-DELIVER PDU read by the program
// and by libgammu, a decoder written elsewhere, and the parts of a long
// message joined whatever order they come in.
#include "deliver_pdu_builder.h"
#include "pdu_decoder.h"
#include "pdu/concatenated_messages.h"
#include "pdu/deliver_pdu.h"
#include "status_report_pdu.h"

#include <QTest>

namespace {

// Reads t.Timezone as seconds east of UTC, the unit QDateTime takes for an offset. 7 hours is
// therefore 25200, not 7 or 28.
QDateTime fromGammu(const GSM_DateTime& t)
{
    return QDateTime(QDate(t.Year, t.Month, t.Day), QTime(t.Hour, t.Minute, t.Second), Qt::OffsetFromUTC,
                     t.Timezone);
}

} // namespace

class TestDeliverPdu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messagesAreRead_data();
    void messagesAreRead();
    void partsThatStopComingAreKept();
    void partsOutsideTheirCountJoinNothing();
    void storedPdusAreTold();
    void cutShortIsRefused();
};

// Each row's last column lists part numbers from 1 in the order they arrive, and its length is
// also the number of PDUs the builder must make.
void TestDeliverPdu::messagesAreRead_data()
{
    QTest::addColumn<QString>("originator");
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("zoneSeconds");
    QTest::addColumn<bool>("sixteenBit");
    QTest::addColumn<QList<int>>("order"); // the parts as they come
    // 32 UTF-16 units with its last space, so six repeats make 192. A UCS2 part with an 8-bit
    // reference holds 67 units, which gives parts of 67, 67 and 58.
    const QString thai = QStringLiteral("รับทราบ ห้อง 3108 เรียบร้อยแล้ว ");
    QTest::newRow("7-bit") << "0812345678" << false << "OK" << 7 * 3600 << false << QList<int>{1};
    QTest::newRow("extension characters")
        << "0812345678" << false << QStringLiteral("{3108} [x] ~ \u20AC | ^ \\ end") << 7 * 3600 << false
        << QList<int>{1};
    QTest::newRow("UCS2 Thai") << "0812345678" << false << QStringLiteral("รับ 3108") << 7 * 3600 << false
                               << QList<int>{1};
    QTest::newRow("surrogate pair") << "0812345678" << false << QStringLiteral("รับ \U0001F600") << 7 * 3600
                                    << false << QList<int>{1};
    QTest::newRow("international originator")
        << "+66812345678" << false << "ok" << 7 * 3600 << false << QList<int>{1};
    QTest::newRow("named originator") << "AIS" << true << "Top up now" << 7 * 3600 << false << QList<int>{1};
    // -(3 * 3600 + 30 * 60) is -12600 seconds, or UTC-03:30. It covers both the sign and an offset
    // that is not a whole hour.
    QTest::newRow("negative zone") << "0812345678" << false << "1" << -(3 * 3600 + 30 * 60) << false
                                   << QList<int>{1};
    QTest::newRow("three parts as 3, 1, 2")
        << "0812345678" << false << thai.repeated(6) << 7 * 3600 << false << QList<int>{3, 1, 2};
    // 7 characters 30 times make 210 septets. The header with a 16-bit reference leaves 152 for
    // each part, so the parts hold 152 and 58.
    QTest::newRow("16-bit reference, 7-bit parts as 2, 1")
        << "+66812345678" << false << QStringLiteral("status ").repeated(30) << 7 * 3600 << true
        << QList<int>{2, 1};
    // 66 letters and the first half of the pair fill the 67 units of a UCS2 part. A cut there
    // leaves the second half to part 2, so joining must put the two halves side by side again.
    QTest::newRow("surrogate pair across two parts")
        << "0812345678" << false << QStringLiteral("ก").repeated(66) + QStringLiteral("\U0001F600 ท้าย") << 0
        << false << QList<int>{2, 1};
}

void TestDeliverPdu::messagesAreRead()
{
    QFETCH(QString, originator);
    QFETCH(bool, named);
    QFETCH(QString, text);
    QFETCH(int, zoneSeconds);
    QFETCH(bool, sixteenBit);
    QFETCH(QList<int>, order);
    DeliverPduBuilder::Options options;
    // The timestamp in a PDU has whole seconds and counts its zone in quarter hours. The time here
    // has no milliseconds and the rows' offsets are multiples of 15 minutes, so it can come back
    // exactly equal.
    options.centreTime = QDateTime(QDate(2026, 12, 13), QTime(2, 14, 5), Qt::OffsetFromUTC, zoneSeconds);
    // 0x1234 does not fit in one byte, so a reader that kept only half of a 16-bit reference would
    // fail the comparison below.
    options.reference = sixteenBit ? 0x1234 : 0x42;
    options.sixteenBitReference = sixteenBit;
    options.namedOriginator = named;
    const QStringList pdus = DeliverPduBuilder::build(originator, text, options);
    // Also keeps the index below in range: the largest number in order is its length.
    QCOMPARE(pdus.size(), order.size());

    ConcatenatedMessages joiner;
    std::optional<ConcatenatedMessages::Message> message;
    for (int i = 0; i < order.size(); ++i) {
        // Part numbers count from 1 and the list from 0: the order 3, 1, 2 takes entries 2, 0, 1.
        const QString& hex = pdus.at(order.at(i) - 1);
        QCOMPARE(storedPduKind(hex), StoredPduKind::Deliver);
        const std::optional<DeliverPdu> pdu = DeliverPdu::decode(hex);
        QVERIFY2(pdu, qPrintable(hex));
        // libgammu reads the same.
        GSM_SMSMessage sms;
        QString error;
        QVERIFY2(decodeWithGammu(hex, &sms, &error), qPrintable(error + " in " + hex));
        QCOMPARE(sms.PDU, SMS_Deliver);
        QCOMPARE(pdu->originator, fromGammuUnicode(sms.Number));
        QCOMPARE(pdu->text, fromGammuUnicode(sms.Text));
        QCOMPARE(pdu->centreTime, fromGammu(sms.DateTime));
        // QDateTime's == compares moments, not offsets: 02:14 at +07:00 equals 19:14 UTC the day
        // before. The offset needs a check of its own.
        QCOMPARE(pdu->centreTime.offsetFromUtc(), zoneSeconds);
        QCOMPARE(pdu->namedOriginator, named);
        if (order.size() > 1) {
            QVERIFY(pdu->part);
            QCOMPARE(pdu->part->number, order.at(i));
            QCOMPARE(pdu->part->count, int(order.size()));
            // libgammu keeps 8-bit and 16-bit references in separate fields, so the one to compare
            // depends on the header's kind.
            QCOMPARE(pdu->part->reference, sixteenBit ? sms.UDH.ID16bit : sms.UDH.ID8bit);
            QCOMPARE(sms.UDH.PartNumber, order.at(i));
        }
        // Checked before add(), so it looks at the result of the part before. The last part's
        // result is left for the check after the loop.
        QVERIFY(!message); // nothing before the last part
        message = joiner.add(*pdu, i * 1000);
    }
    QVERIFY(message);
    QCOMPARE(message->text, text);
    QCOMPARE(message->originator, originator);
    QCOMPARE(message->centreTime, options.centreTime);
    QVERIFY(message->complete);
    QCOMPARE(joiner.waitingMessages(), 0);
}

void TestDeliverPdu::partsThatStopComingAreKept()
{
    DeliverPduBuilder::Options options;
    // 150 letters at 67 to a part give 67, 67 and 16.
    const QStringList pdus =
        DeliverPduBuilder::build("0812345678", QStringLiteral("ก").repeated(150), options); // three parts
    QCOMPARE(pdus.size(), 3);
    ConcatenatedMessages joiner;
    QVERIFY(!joiner.add(*DeliverPdu::decode(pdus[2]), 0));
    QVERIFY(!joiner.add(*DeliverPdu::decode(pdus[2]), 1000)); // the same part twice
    QVERIFY(!joiner.add(*DeliverPdu::decode(pdus[0]), 2000));
    // Another sender's message of the same reference is its own.
    const QStringList other = DeliverPduBuilder::build("0899999999", QStringLiteral("ข").repeated(100), options);
    // 100 letters make two parts and only the first is given, so this message waits too. The same
    // options give it the same reference; just the originator keeps the two apart.
    QVERIFY(!joiner.add(*DeliverPdu::decode(other[0]), 3000));
    QCOMPARE(joiner.waitingMessages(), 2);

    // The wait runs from a message's first part, here at 0. Neither the repeat at 1000 nor part 1
    // at 2000 puts it off, so one millisecond before kWaitMs nothing is due and at kWaitMs the
    // message is.
    QVERIFY(joiner.takeOverdue(ConcatenatedMessages::kWaitMs - 1).isEmpty());
    const QList<ConcatenatedMessages::Message> overdue = joiner.takeOverdue(ConcatenatedMessages::kWaitMs);
    QCOMPARE(overdue.size(), 1);
    QVERIFY(!overdue[0].complete);
    // Part 1 with 67 letters, one mark where part 2 should be, then part 3 with 16. Part 3 came
    // twice and first, yet stands once and last.
    QCOMPARE(overdue[0].text, QStringLiteral("ก").repeated(67) + QChar(ConcatenatedMessages::kMissingPart) +
                                  QStringLiteral("ก").repeated(16));
    // The other sender's part came at 3000, so its own wait is not over.
    QCOMPARE(joiner.waitingMessages(), 1);
}

void TestDeliverPdu::partsOutsideTheirCountJoinNothing()
{
    const QStringList pdus = DeliverPduBuilder::build("0812345678", QStringLiteral("ก").repeated(100)); // two parts
    QCOMPARE(pdus.size(), 2);
    DeliverPdu zero = *DeliverPdu::decode(pdus[0]);
    DeliverPdu three = *DeliverPdu::decode(pdus[1]);
    // The count stays 2, so the valid numbers are 1 and 2. These two lie just outside, one on each
    // side, and a joiner that only counted different parts would take them for a whole message.
    zero.part->number = 0;
    three.part->number = 3;
    ConcatenatedMessages joiner;
    // Each is read alone, as it came: no "whole" message of parts 0 and 3.
    for (const DeliverPdu& outside : {zero, three}) {
        const std::optional<ConcatenatedMessages::Message> alone = joiner.add(outside, 0);
        QVERIFY(alone);
        QCOMPARE(alone->text, outside.text);
    }
    QCOMPARE(joiner.waitingMessages(), 0);
}

void TestDeliverPdu::storedPdusAreTold()
{
    const QString report = StatusReportPdu::build(7, "0812345678", StatusReportPdu::kDelivered,
                                                  QDateTime::currentDateTime(), QDateTime::currentDateTime());
    QCOMPARE(storedPduKind(report), StoredPduKind::StatusReport);
    // A status report is a different message type from SMS-DELIVER, so the decoder must refuse it
    // although it is well formed.
    QVERIFY(!DeliverPdu::decode(report));
    QCOMPARE(storedPduKind(""), StoredPduKind::Other);
}

void TestDeliverPdu::cutShortIsRefused()
{
    const QString whole = DeliverPduBuilder::build("0812345678", QStringLiteral("รับ 3108")).first();
    // Shows that the whole PDU is readable, so the refusals below come from the missing octets
    // alone.
    QVERIFY(DeliverPdu::decode(whole));
    // Two hex digits are one octet, so this tries each cut at an octet boundary, from the empty
    // string to the PDU without its last octet.
    for (int length = 0; length < whole.size(); length += 2)
        QVERIFY2(!DeliverPdu::decode(whole.left(length)), qPrintable(whole.left(length)));
}

// Runs with QCoreApplication, so this test needs no display. The .moc include below is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDeliverPdu)
#include "test_deliver_pdu.moc"
