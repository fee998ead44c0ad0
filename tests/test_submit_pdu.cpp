// The SMS-SUBMIT encoder, each PDU read back by libgammu.
#include "pdu_decoder.h"
#include "core/recipient_check.h"
#include "pdu/status_report.h"
#include "pdu/submit_pdu.h"
#include "status_report_pdu.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Turns texts into PDUs with SubmitPdu::encode and passes the parts to expectDecodedAs, which
// reads the hex back through a separate decoder and compares number, coding, part numbering and
// the joined text with what went in. Fixed tables cover septet packing, the choice of alphabet and
// the part limits, and a seeded generator adds mixed texts. Status reports go the other way: a
// report is built, read by a reference decoder and then by StatusReport::decode, and both readings
// must match the input. Recipient numbers are judged without any PDU. The expected hex strings
// depend on the digits of kNumber, so changing it means changing them too.
const QString kNumber = QStringLiteral("0123456789");

// Decodes every part with libgammu and checks what a phone would show.
void expectDecodedAs(const SubmitPdu::Message& message, const QString& text, quint8 reference)
{
    // A failing QCOMPARE or QVERIFY2 returns from this helper only, not from the test that called
    // it. A caller that goes on afterwards, such as a loop, has to ask QTest::currentTestFailed()
    // itself.
    const QString coding = message.coding == SubmitPdu::Coding::Gsm7Bit ? "gsm7" : "ucs2";
    QString joined;
    for (int i = 0; i < message.parts.size(); ++i) {
        const SubmitPdu::Part& part = message.parts[i];
        // The command length counts octets, two hex digits each, and leaves out the leading 00
        // octet. "Emergency" gives 44 digits, so 22 octets and a length of 21.
        QCOMPARE(part.commandLength, part.pdu.size() / 2 - 1);
        const DecodedSms decoded = decodeSubmitPdu(part.pdu);
        QVERIFY2(decoded.ok, qPrintable(decoded.error + " in " + part.pdu));
        QCOMPARE(decoded.number, kNumber);
        QCOMPARE(decoded.numberType, 0x81);
        QCOMPARE(decoded.coding, coding);
        // Part numbers start at 1, and parts of one message share the reference, which is how a
        // phone puts them together. A message in one part must carry no such header, which the
        // decoder reports as a part count of 0.
        if (message.parts.size() > 1) {
            QCOMPARE(decoded.partNumber, i + 1);
            QCOMPARE(decoded.partCount, message.parts.size());
            QCOMPARE(decoded.reference, int(reference));
        } else {
            QCOMPARE(decoded.partCount, 0);
        }
        joined += decoded.text;
    }
    // Compared after joining, so a character lost or doubled at a part boundary shows up here even
    // when each part decodes without an error.
    QCOMPARE(joined, text);
}

QString repeat(const QString& piece, int count) { return piece.repeated(count); }

} // namespace

// Qt Test runs the private slots as tests in the order declared. A slot ending in _data is not a
// test: it fills the rows for the slot of the same name, which then runs once for each row.
class TestSubmitPdu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statusReportIsRead_data();
    void statusReportIsRead();
    void statusReportAskedFor();
    void workedExample();
    void plainTextUserData_data();
    void plainTextUserData();
    void characters_data();
    void characters();
    void lengths_data();
    void lengths();
    void splitsNeverCutACharacter();
    void referenceChanges();
    void randomTextsSurviveDecoding();
    void recipientCheck_data();
    void recipientCheck();
};

void TestSubmitPdu::workedExample()
{
    const SubmitPdu::Message m = SubmitPdu::encode(kNumber, "Emergency", 7);
    QCOMPARE(m.parts.size(), 1);
    // Octet by octet: 00, the first octet 11, reference 00, 0a for ten digits, number type 81, the
    // digits swapped in pairs, 00, 00 for the 7-bit coding, aa, then 09 septets and their packed
    // octets. The comparison is case-sensitive, so the small letters in the header and the
    // capitals in the user data matter. The reference octet is 00 although 7 was passed in, as
    // this is a single part.
    QCOMPARE(m.parts[0].pdu, QStringLiteral("0011000a8110325476980000aa09C576597E2EBBC779"));
    QCOMPARE(m.parts[0].commandLength, 21);
    QCOMPARE(SubmitPdu::swapDigitPairs("0123456789"), QStringLiteral("1032547698"));
    // The plus sign is swapped like a digit, +6 becoming 6+. The function does not strip it, so
    // that is left to whoever calls it with an international number.
    QCOMPARE(SubmitPdu::swapDigitPairs("+668123456"), QStringLiteral("6+86214365"));
    expectDecodedAs(m, "Emergency", 7);
}

void TestSubmitPdu::plainTextUserData_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("userData"); // empty: only the digit count is checked
    // Septets are packed without gaps, so n characters need 7n/8 octets, rounded up: "hellohello"
    // is 70 bits and takes 9 octets, while 16 characters are 112 bits and fill exactly 14.
    QTest::addColumn<int>("octets");
    QTest::newRow("A") << "A" << "01" << "41" << 1;
    QTest::newRow("ABCD") << "ABCD" << "04" << "41E19008" << 4;
    QTest::newRow("Emergency") << "Emergency" << "09" << "C576597E2EBBC779" << 8;
    QTest::newRow("hellohello") << "hellohello" << "0A" << "E8329BFD4697D9EC37" << 9;
    QTest::newRow("16 characters") << repeat("Fire", 4) << "10" << "" << 14;
    // Nine copies of 14 characters make 126, cut to 120: 840 bits, or 105 octets. The length
    // column is hex, hence 78.
    QTest::newRow("120 characters") << repeat("Room 12 alarm ", 9).left(120) << "78" << "" << 105;
    QTest::newRow("empty") << "" << "00" << "" << 0;
}

void TestSubmitPdu::plainTextUserData()
{
    QFETCH(QString, text);
    QFETCH(QString, length);
    QFETCH(QString, userData);
    QFETCH(int, octets);
    const SubmitPdu::Message m = SubmitPdu::encode(kNumber, text, 1);
    QCOMPARE(m.coding, SubmitPdu::Coding::Gsm7Bit);
    QCOMPARE(m.parts.size(), 1);
    QCOMPARE(m.parts[0].userDataLength, length);
    if (!userData.isEmpty())
        QCOMPARE(m.parts[0].userData, userData);
    QCOMPARE(m.parts[0].userData.size(), 2 * octets);
    // The 28 digits are the 13 header octets and the length octet. With the leading 00 left out of
    // the count, 13 octets stand before the user data, which gives the sum checked next.
    QCOMPARE(m.parts[0].pdu.left(28), "0011000a8110325476980000aa" + length);
    QCOMPARE(m.parts[0].commandLength, 13 + octets);
    expectDecodedAs(m, text, 1);
}

void TestSubmitPdu::characters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("gsm");
    // The length octet counts septets in the 7-bit coding but octets in UCS2. "[]" is two escape
    // pairs and so 04, while the seven characters of "Ünïcödé" take 14 octets and so 0E.
    QTest::addColumn<QString>("length");
    QTest::newRow("at sign") << "@" << true << "01";
    QTest::newRow("dollar") << "$5" << true << "02";
    QTest::newRow("underscore") << "room_1" << true << "06";
    QTest::newRow("brackets take two septets each") << "[]" << true << "04";
    QTest::newRow("euro") << "€" << true << "02";
    QTest::newRow("all extension characters") << "^{}\\[~]|€" << true << "12";
    // One character outside the 7-bit alphabet moves the whole text to UCS2. Here it is the ï,
    // since Ü, ö and é belong to that alphabet.
    QTest::newRow("accented letters") << "Ünïcödé" << false << "0E";
    QTest::newRow("Thai") << "มีผู้บุกรุกห้อง 3108" << false << "28";
    // The flame is a surrogate pair and counts as two UCS2 characters: 5 + 2 = 7, or 14 octets.
    QTest::newRow("emoji") << "Fire 🔥" << false << "0E";
}

void TestSubmitPdu::characters()
{
    QFETCH(QString, text);
    QFETCH(bool, gsm);
    QFETCH(QString, length);
    const SubmitPdu::Message m = SubmitPdu::encode(kNumber, text, 3);
    QCOMPARE(m.coding, gsm ? SubmitPdu::Coding::Gsm7Bit : SubmitPdu::Coding::Ucs2);
    QCOMPARE(m.parts.size(), 1);
    QCOMPARE(m.parts[0].userDataLength, length);
    // Digits 20 to 25 are the three octets after the ten-digit number. The middle one names the
    // coding, 00 for 7-bit and 08 for UCS2; the position holds only for a number of this length.
    QCOMPARE(m.parts[0].pdu.mid(20, 6), gsm ? QStringLiteral("0000aa") : QStringLiteral("0008aa"));
    expectDecodedAs(m, text, 3);
}

void TestSubmitPdu::lengths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("parts");
    // A single part holds 140 octets, which is 160 septets or 70 UCS2 characters. In a split
    // message the 6-octet header leaves 153 septets or 67 characters for each part, so 306 letters
    // still fit two parts and 307 need three.
    QTest::newRow("160 septets") << repeat("a", 160) << 1;
    QTest::newRow("161 septets") << repeat("a", 161) << 2;
    QTest::newRow("159 letters and a euro (161 septets)") << repeat("a", 159) + "€" << 2;
    QTest::newRow("306 septets") << repeat("b", 306) << 2;
    QTest::newRow("307 septets") << repeat("b", 307) << 3;
    QTest::newRow("70 UCS2") << repeat("ก", 70) << 1;
    QTest::newRow("71 UCS2") << repeat("ก", 71) << 2;
    QTest::newRow("120 Thai characters") << repeat("ห้อง", 30) << 2;
}

void TestSubmitPdu::lengths()
{
    QFETCH(QString, text);
    QFETCH(int, parts);
    const SubmitPdu::Message m = SubmitPdu::encode(kNumber, text, 200);
    QCOMPARE(m.parts.size(), parts);
    for (const SubmitPdu::Part& part : m.parts) {
        // The header flag, 0x40, turns the first octet from 11 into 51. Without it a phone would
        // show the part header as text.
        QCOMPARE(part.pdu.mid(2, 2), parts > 1 ? QStringLiteral("51") : QStringLiteral("11"));
        QVERIFY(part.userData.size() / 2 <= 140);
    }
    if (parts > 1) {
        const bool gsm = m.coding == SubmitPdu::Coding::Gsm7Bit;
        // The header takes 6 octets, which in the 7-bit coding count as 7 septets because the text
        // starts on a septet boundary: 48 bits and one fill bit make 49. Both sums describe a full
        // first part, 160 septets or 140 octets.
        QCOMPARE(m.parts[0].userDataLength.toInt(nullptr, 16), gsm ? 7 + 153 : 6 + 2 * 67);
        // The header reads 05 00 03, the reference 200 as C8, the number of parts and the part's
        // own number. The last one is left out here; the decoder checks it below.
        QCOMPARE(m.parts[0].userData.left(10), QStringLiteral("050003C8%1").arg(parts, 2, 10, QChar('0')));
    }
    expectDecodedAs(m, text, 200);
}

void TestSubmitPdu::splitsNeverCutACharacter()
{
    // The escape pair of the euro would straddle septets 153 and 154.
    const QString euro = repeat("a", 152) + "€" + repeat("a", 20);
    SubmitPdu::Message m = SubmitPdu::encode(kNumber, euro, 9);
    QCOMPARE(m.parts.size(), 2);
    // The first part closes one septet early at 159, and the second starts with the whole escape
    // pair.
    QCOMPARE(m.parts[0].userDataLength.toInt(nullptr, 16), 7 + 152);
    expectDecodedAs(m, euro, 9);

    // A surrogate pair would straddle UCS2 characters 67 and 68.
    const QString emoji = repeat("ก", 66) + "🔥" + repeat("ข", 10);
    m = SubmitPdu::encode(kNumber, emoji, 9);
    QCOMPARE(m.parts.size(), 2);
    // 66 characters and the header make 138 octets. The two left free could hold only half of the
    // pair.
    QCOMPARE(m.parts[0].userDataLength.toInt(nullptr, 16), 6 + 2 * 66);
    expectDecodedAs(m, emoji, 9);
}

void TestSubmitPdu::referenceChanges()
{
    const quint8 first = SubmitPdu::nextReference();
    const quint8 second = SubmitPdu::nextReference();
    QVERIFY(first != second);
}

void TestSubmitPdu::randomTextsSurviveDecoding()
{
    // The pools aim at different paths: plain letters with line breaks, two-septet characters with
    // a single "a" to shift where the pairs fall, Thai for UCS2, and a mix in which the drawn
    // characters decide the coding.
    const QStringList pools{
        "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,!?@$_\r\n",
        "^{}\\[~]|€a",
        "กขคงจฉชซฌญฎฏฐฑฒณดตถทธนบปผฝพฟภมยรลวศษสหฬอฮะาำิีึืุู่้๊๋ ",
        "aก€🔥é@"};
    // The fixed seed makes each run draw the same texts, so a failure can be repeated.
    QRandomGenerator random(20261212);
    for (int round = 0; round < 400; ++round) {
        const QString& pool = pools[random.bounded(pools.size())];
        // One round in ten may reach 399 characters and so several parts. A length of 0 can also
        // be drawn, which tests the empty text.
        const int length = random.bounded(round % 10 == 0 ? 400 : 130);
        QString text;
        while (text.size() < length) {
            const int at = random.bounded(pool.size());
            // Keep surrogate pairs whole.
            if (pool.at(at).isLowSurrogate())
                continue;
            // A pair adds two units at once, so the text can end one unit longer than the length
            // drawn.
            text += pool.at(at).isHighSurrogate() ? pool.mid(at, 2) : QString(pool.at(at));
        }
        const quint8 reference = quint8(random.bounded(256));
        const SubmitPdu::Message m = SubmitPdu::encode(kNumber, text, reference);
        expectDecodedAs(m, text, reference);
        // Stops at the first bad text, which would otherwise be buried under later rounds.
        if (QTest::currentTestFailed()) {
            qWarning() << "failed for" << text;
            return;
        }
    }
}

void TestSubmitPdu::recipientCheck_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("verdict");
    const int accepted = int(RecipientCheck::Verdict::Accepted);
    const int none = int(RecipientCheck::Verdict::NoNumber);
    const int wrong = int(RecipientCheck::Verdict::WrongNumber);
    QTest::newRow("ten digits") << "0812345678" << accepted;
    QTest::newRow("placeholder") << "--" << none;
    // Only the placeholder "--" counts as having no number. An empty string is a wrong one.
    QTest::newRow("empty") << "" << wrong;
    QTest::newRow("nine") << "081234567" << wrong;
    QTest::newRow("eleven is never cut") << "66812345678" << wrong;
    QTest::newRow("blanks") << "081 234 567" << wrong;
    // Ten characters long, so a check of the length alone would accept it.
    QTest::newRow("ten signs") << "+66 812-34" << wrong;
    // Ten characters that Unicode also calls digits. A test with QChar::isDigit would let this row
    // and the next one through, so the check has to be for 0 to 9.
    QTest::newRow("Thai digits") << QStringLiteral("๐๘๑๒๓๔๕๖๗๘") << wrong;
    QTest::newRow("full-width digits") << QStringLiteral("０８１２３４５６７８") << wrong;
}

void TestSubmitPdu::recipientCheck()
{
    QFETCH(QString, number);
    QFETCH(int, verdict);
    QCOMPARE(int(RecipientCheck::judge(number)), verdict);
}

void TestSubmitPdu::statusReportIsRead_data()
{
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("offsetMinutes");
    QTest::addColumn<int>("outcome");
    QTest::newRow("delivered, national number") << "0811111111" << 0x00 << 420 << int(StatusReport::Outcome::Delivered);
    QTest::newRow("international number") << "+66811111111" << 0x00 << 420 << int(StatusReport::Outcome::Delivered);
    // An odd count of digits leaves half an octet to fill, and the filler must not come back as
    // part of the number. The negative offset tests the sign of the time zone.
    QTest::newRow("odd digits, west of UTC") << "12345" << 0x01 << -180 << int(StatusReport::Outcome::Delivered);
    QTest::newRow("still trying") << "0811111111" << 0x30 << 0 << int(StatusReport::Outcome::Pending);
    QTest::newRow("failed") << "0811111111" << 0x41 << 420 << int(StatusReport::Outcome::Failed);
}

void TestSubmitPdu::statusReportIsRead()
{
    // The simulator's report is checked by libgammu; the program's reader
    // must agree with both.
    QFETCH(QString, recipient);
    QFETCH(int, status);
    QFETCH(int, offsetMinutes);
    QFETCH(int, outcome);
    const QDateTime taken(QDate(2026, 12, 13), QTime(11, 44, 22), Qt::OffsetFromUTC, offsetMinutes * 60);
    // The two times differ so that a reader that mixed them up would fail.
    const QDateTime delivered = taken.addSecs(5);
    const QString pdu = StatusReportPdu::build(201, recipient, status, taken, delivered);
    const StatusReportPdu::Decoded gammu = StatusReportPdu::decode(pdu);
    QVERIFY2(gammu.ok, qPrintable(gammu.error));
    QCOMPARE(gammu.reference, 201);
    QCOMPARE(gammu.recipient, recipient);
    QCOMPARE(gammu.status, status);

    const std::optional<StatusReport> report = StatusReport::decode(pdu);
    QVERIFY(report);
    QCOMPARE(report->reference, 201);
    QCOMPARE(report->recipient, recipient);
    QCOMPARE(report->status, status);
    QCOMPARE(int(report->outcome()), outcome);
    QCOMPARE(report->centreTime, taken);
    QCOMPARE(report->dischargeTime, delivered);
    // QDateTime compares moments, not offsets: 11:44 at +07:00 equals 04:44 UTC. The offset
    // therefore needs its own check.
    QCOMPARE(report->dischargeTime.offsetFromUtc(), offsetMinutes * 60);
    // Cut anywhere, or not a report at all: nothing is read.
    for (int cut = 2; cut < pdu.size(); cut += 2)
        QVERIFY(!StatusReport::decode(pdu.left(cut)));
    QVERIFY(!StatusReport::decode(SubmitPdu::encode("0811111111", "hello", 1).parts.first().pdu));
    // The national and the international form of one number must give the same key, so that a
    // report can be matched to a message whichever form it carries.
    QCOMPARE(StatusReport::numberKey("+66811111111"), StatusReport::numberKey("0811111111"));
}

void TestSubmitPdu::statusReportAskedFor()
{
    // One 7-bit part, two 7-bit parts (200 is more than 160) and one UCS2 part.
    for (const QString& text : {QStringLiteral("hello"), QString(200, QLatin1Char('x')), QStringLiteral("สวัสดี")}) {
        const SubmitPdu::Message asked = SubmitPdu::encode("0811111111", text, 9, true);
        const SubmitPdu::Message plain = SubmitPdu::encode("0811111111", text, 9);
        for (int i = 0; i < asked.parts.size(); ++i) {
            const DecodedSms decoded = decodeSubmitPdu(asked.parts[i].pdu);
            QVERIFY2(decoded.ok, qPrintable(decoded.error));
            QVERIFY(decoded.statusReportRequested);
            QVERIFY(!decodeSubmitPdu(plain.parts[i].pdu).statusReportRequested);
            QCOMPARE(decoded.text, decodeSubmitPdu(plain.parts[i].pdu).text);
            // Skips the 00 octet and the first octet. Asking for a report may change the first
            // octet alone; reference, number, coding and text stay as they were.
            QCOMPARE(asked.parts[i].pdu.mid(4), plain.parts[i].pdu.mid(4));
        }
    }
}

// Creates no application object, so these tests cannot rely on one or on its event loop. The moc
// include below is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_APPLESS_MAIN(TestSubmitPdu)
#include "test_submit_pdu.moc"
