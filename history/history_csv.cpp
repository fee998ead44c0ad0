#include "history/history_csv.h"

#include "history/alarm_stages.h"

#include "core/alert.h"
#include "history/history_store.h"

#include <QDateTime>
#include <QIODevice>
#include <QVariant>

namespace HistoryCsv {

namespace {
constexpr int kPageRows = 500;
const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// Positions in HistoryStore::alarmColumns(), whose last three columns are not read here. Key goes
// into no field; write() uses it to fetch the attempts.
enum Column { Key, ReadAt, Room, Name, Surname, Found, Outcome1, Outcome2, Outcome3, Acknowledged, Station };
// Columns of HistoryStore::attemptsQuery().
enum AttemptColumn { AttemptPosition, AttemptNumber, AttemptCount, AttemptVerdict, AttemptWords,
                     AttemptReference, AttemptCoding, AttemptParts, AttemptStarted, AttemptEnded,
                     AttemptDelivery, AttemptDeliveredAt };
// One row per send attempt: who got it and when.
const QStringList kAttemptHeader = {
    QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ลำดับเบอร์")), QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "หมายเลขที่ส่ง")), QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ครั้งที่")),
    QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "เริ่มส่ง")),    QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ได้ผลเมื่อ")),    QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ผลการส่ง")),
    QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "คำตอบของโมเด็ม")), QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ถึงผู้รับ"))};

// The CSV's short form: the duty numbers all share one word, 3 becomes the word for police, and 1
// stays "1". The overload for text numbers the duty places instead and leaves 3 as it is.
QString positionText(int position)
{
    if (position >= HistoryStore::kFirstDutyPosition)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ผู้ดูแล"));
    return position == 3 ? QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ตำรวจ")) : QString::number(position);
}
} // namespace

QString positionText(const QString& position)
{
    bool isNumber = false;
    const int place = position.toInt(&isNumber);
    // The first duty position gives 1, the one after it 2. Text that is no number is returned as
    // it came.
    if (isNumber && place >= Alert::kFirstDutyPosition)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ผู้ดูแล %1")).arg(place - Alert::kFirstDutyPosition + 1);
    return position;
}

// Takes an attempt's own verdict, and also the outcome columns of alarmPage(), where a sent
// message may already read as delivered or failed; hence the two delivery codes among the
// verdicts.
QString verdictText(const QString& verdict)
{
    if (verdict == HistoryStore::kSent)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ส่งแล้ว"));
    if (verdict == HistoryStore::kNotSent)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ส่งไม่ได้"));
    if (verdict == HistoryStore::kNoNumber)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ไม่มีหมายเลข"));
    if (verdict == HistoryStore::kNotTenDigits)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "หมายเลขไม่ครบ 10 หลัก"));
    if (verdict == HistoryStore::kWaitingForModem)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "รอโมเด็ม"));
    if (verdict == HistoryStore::kDelivered)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ถึงผู้รับแล้ว"));
    if (verdict == HistoryStore::kDeliveryFailed)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ส่งแล้วแต่ไม่ถึงผู้รับ"));
    if (verdict == HistoryStore::kCalled)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "โทรแล้ว"));
    if (verdict == HistoryStore::kCallFailed)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "โทรไม่ติด"));
    return verdict;
}

QString replyOutcomeText(const QString& outcome)
{
    if (outcome == HistoryStore::kAcknowledgedByReply)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "รับทราบด้วยรหัสที่ถูกต้อง"));
    if (outcome == HistoryStore::kWrongCode)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "รหัสไม่ถูกต้อง"));
    if (outcome == HistoryStore::kLockedOut)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ถูกระงับเพราะตอบรหัสผิดหลายครั้ง"));
    if (outcome == HistoryStore::kNoCode)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ไม่มีรหัส"));
    if (outcome == HistoryStore::kReplyIgnored)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ไม่ได้ดำเนินการ"));
    return outcome;
}

QString deliveryText(const QString& delivery)
{
    if (delivery == HistoryStore::kDelivered)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ถึงผู้รับแล้ว"));
    if (delivery == HistoryStore::kDeliveryFailed)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ไม่ถึงผู้รับ"));
    if (delivery == HistoryStore::kPending)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "รอผล"));
    return delivery;
}

QString readableTime(const QString& stored)
{
    // With the machine at UTC+7, 2026-12-13T04:44:22.000Z becomes 2026-12-13 11:44:22; the
    // milliseconds are dropped. An empty time does not parse and so stays empty.
    const QDateTime time = QDateTime::fromString(stored, Qt::ISODateWithMs);
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : stored;
}

QString foundText(const QString& found)
{
    if (found == HistoryStore::kNamed)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "พบสมาชิก"));
    if (found == HistoryStore::kNoName)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "พบห้องแต่ไม่มีชื่อ"));
    if (found == HistoryStore::kNotFound)
        return QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ไม่พบห้อง"));
    return found;
}

QStringList header()
{
    return {QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "เวลาแจ้งเตือน")), QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ห้อง")), QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ชื่อ")),
            QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "นามสกุล")), QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "ผลการค้นหา")),
            QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "เบอร์โทรศัพท์ <1>")), QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "เบอร์โทรศัพท์ <2>")),
            QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "สถานีตำรวจ")), QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "รับทราบเมื่อ")), QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "สถานี"))};
}

// The alarm's way, after its attempt's columns: times in ISO 8601, as
// --history --json gives them.
const QStringList kStageHeader = {
    QStringLiteral("journaled_at"),  QStringLiteral("shown_at"),           QStringLiteral("shown_on"),
    QStringLiteral("first_byte_at"), QStringLiteral("first_sent_at"),      QStringLiteral("first_delivered_at"),
    QStringLiteral("acknowledged_at"), QStringLiteral("acknowledged_by"), QStringLiteral("acknowledged_how")};

QStringList exportHeader()
{
    return header() << QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "เวลาแจ้งเตือน (ISO 8601)")) << kAttemptHeader
                    << kStageHeader;
}

QString spreadsheetSafe(const QString& field)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // Only the first character counts: =1+1 becomes '=1+1, while A=1 is left alone. The test for
    // empty comes first because at(0) needs a character.
    return !field.isEmpty() && formulaStarts.contains(field.at(0)) ? QLatin1Char('\'') + field : field;
}

QStringList rowOf(const QVariantList& values)
{
    auto text = [&](int column) { return values.value(column).toString(); };
    // Rooms, names and station names come from tables other programs fill:
    // none may become a formula in the spreadsheet that opens the file.
    auto typed = [&](int column) { return spreadsheetSafe(text(column)); };
    // The alarm's time goes in twice, readable first and as stored at the end. The third outcome
    // stands under the police station's heading.
    return {readableTime(text(ReadAt)), typed(Room),          typed(Name),
            typed(Surname),        foundText(text(Found)), verdictText(text(Outcome1)),
            verdictText(text(Outcome2)), verdictText(text(Outcome3)), readableTime(text(Acknowledged)),
            typed(Station), text(ReadAt)};
}

QString line(const QStringList& fields)
{
    QStringList quoted;
    for (QString field : fields) {
        if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
            field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))) {
            // Inner quotes are doubled before the outer pair is added, or that pair would be
            // doubled too: a"b,c becomes "a""b,c".
            field.replace(QLatin1String("\""), QLatin1String("\"\""));
            field = QLatin1Char('"') + field + QLatin1Char('"');
        }
        quoted.append(field);
    }
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QString alarmLines(const QVariantList& alarm, const QVector<QVariantList>& attempts, const AlarmStages& stages)
{
    const QStringList alarmFields = rowOf(alarm);
    const QStringList stageFields{stages.journaledAt, stages.shownAt, spreadsheetSafe(stages.shownOn),
                                  stages.firstByteAt, stages.firstSentAt, stages.firstDeliveredAt,
                                  stages.acknowledgedAt, spreadsheetSafe(stages.acknowledgedBy),
                                  stages.acknowledgedHow};
    if (attempts.isEmpty())
        return line(alarmFields + QStringList(kAttemptHeader.size()) + stageFields);
    QString lines;
    for (const QVariantList& attempt : attempts) {
        auto text = [&](int column) { return attempt.value(column).toString(); };
        const int position = attempt.value(AttemptPosition).toInt();
        lines += line(alarmFields + QStringList{positionText(position),
                                                text(AttemptNumber),
                                                text(AttemptCount),
                                                readableTime(text(AttemptStarted)),
                                                readableTime(text(AttemptEnded)),
                                                verdictText(text(AttemptVerdict)),
                                                spreadsheetSafe(text(AttemptWords)),
                                                deliveryText(text(AttemptDelivery))} +
                      stageFields);
    }
    return lines;
}

std::optional<QString> alarmLinesOf(const HistoryStore& history, const QVariantList& alarm, QString* error)
{
    const QString key = alarm.value(Key).toString();
    const HistoryStore::Page attempts = history.attemptsOf(key);
    if (!attempts.error.isEmpty()) {
        *error = attempts.error;
        return std::nullopt;
    }
    return alarmLines(alarm, attempts.rows,
                      AlarmStages::of(history, key, alarm.value(Acknowledged).toString(), attempts.rows));
}

int write(const HistoryStore& history, const HistoryStore::Filter& filter, QIODevice& out,
          bool byteOrderMark, QString* error)
{
    auto put = [&out](const QByteArray& bytes) { return out.write(bytes) == bytes.size(); };
    if (!writeHeader(out, byteOrderMark)) {
        *error = out.errorString();
        return -1;
    }
    int written = 0;
    for (;;) {
        const HistoryStore::Page page = history.alarmPage(filter, written, kPageRows);
        if (!page.error.isEmpty()) {
            *error = page.error;
            return -1;
        }
        for (const QVariantList& alarm : page.rows) {
            const std::optional<QString> lines = alarmLinesOf(history, alarm, error);
            if (!lines)
                return -1;
            if (!put(lines->toUtf8())) {
                *error = out.errorString();
                return -1;
            }
        }
        written += page.rows.size();
        if (page.rows.size() < kPageRows)
            return written;
    }
}

bool writeHeader(QIODevice& out, bool byteOrderMark)
{
    auto put = [&out](const QByteArray& bytes) { return out.write(bytes) == bytes.size(); };
    // The mark has to be the very first bytes of the file, so the header follows only once it is
    // written.
    return (!byteOrderMark || put(kByteOrderMark)) && put(line(exportHeader()).toUtf8());
}

} // namespace HistoryCsv
