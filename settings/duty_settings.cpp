#include "settings/duty_settings.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
const QString kTable = QStringLiteral("kestravo_setting");
const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS kestravo_setting (name TEXT PRIMARY KEY, value TEXT)");
// A name already stored gets its value replaced; a plain INSERT would fail on the primary key.
const QString kUpsert = QStringLiteral(
    "INSERT INTO kestravo_setting (name, value) VALUES (?, ?) "
    "ON CONFLICT (name) DO UPDATE SET value = excluded.value");
} // namespace

QString DutySettings::text() const
{
    return QStringLiteral("%1=%2\n%3=%4\n%5=%6\n%7=%8\n%9=%10\n")
               .arg(kNumbersName, numbers.join(QLatin1Char(',')), kMinutesName)
               .arg(escalateMinutes)
               .arg(kAckWordsName, ackWords.join(QLatin1Char(',')), kCallName)
               .arg(escalateCall ? 1 : 0)
               .arg(kCallSecondsName)
               .arg(callSeconds) +
           QStringLiteral("%1=%2\n").arg(kTestTimeName, testSmsTimeText()) +
           QStringLiteral("%1=%2\n%3=%4\n%5=%6\n")
               .arg(kReplyCodeName, nameOf(replyCode), kDeskPhoneName, deskPhone, kDutyCodeName,
                    dutyCodeHash.isEmpty() ? QStringLiteral("(not set)") : QStringLiteral("(set)"));
}

QString DutySettings::nameOf(ReplyCodeMode mode)
{
    switch (mode) {
    case ReplyCodeMode::Required: return QStringLiteral("required");
    case ReplyCodeMode::Number: return QStringLiteral("number");
    case ReplyCodeMode::Off: return QStringLiteral("off");
    }
    return {};
}

std::optional<DutySettings::ReplyCodeMode> DutySettings::replyCodeModeOf(const QString& name)
{
    for (const ReplyCodeMode mode : {ReplyCodeMode::Required, ReplyCodeMode::Number, ReplyCodeMode::Off}) {
        if (name == nameOf(mode))
            return mode;
    }
    return std::nullopt;
}

QString DutySettings::testSmsTimeText() const
{
    return testSmsTime.isValid() ? testSmsTime.toString(QStringLiteral("HH:mm")) : QString();
}

std::optional<QTime> DutySettings::readTime(const QString& text)
{
    // Empty text yields a present but invalid QTime, meaning "none", while text that is no time
    // yields nullopt.
    if (text.trimmed().isEmpty())
        return QTime();
    const QTime time = QTime::fromString(text.trimmed(), QStringLiteral("H:mm"));
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<DutySettings> DutySettings::read(QSqlDatabase db, QString* error)
{
    DutySettings settings;
    // A connection that is closed, or a server that is away, has not said
    // that nothing is stored: the settings last read stay.
    if (!db.isOpen()) {
        *error = QStringLiteral("the database is not connected");
        return std::nullopt;
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT name, value FROM kestravo_setting"))) {
        *error = query.lastError().text();
        QSqlQuery alive(db);
        if (alive.exec(QStringLiteral("SELECT 1")) && !db.tables().contains(kTable))
            return settings; // nothing stored yet
        return std::nullopt;
    }
    while (query.next()) {
        const QString name = query.value(0).toString();
        const QString value = query.value(1).toString();
        if (name == kNumbersName)
            settings.numbers = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        bool ok = false;
        const int minutes = value.toInt(&ok);
        if (name == kMinutesName && ok && minutes >= 0)
            settings.escalateMinutes = minutes;
        if (name == kAckWordsName)
            settings.ackWords = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (name == kCallName)
            settings.escalateCall = value == QLatin1String("1");
        if (name == kCallSecondsName && ok && minutes > 0 && minutes <= kMostCallSeconds)
            settings.callSeconds = minutes;
        if (name == kTestTimeName)
            settings.testSmsTime = readTime(value).value_or(QTime());
        // A mode no version wrote is the safe one.
        if (name == kReplyCodeName)
            settings.replyCode = replyCodeModeOf(value).value_or(ReplyCodeMode::Required);
        if (name == kDeskPhoneName)
            settings.deskPhone = value;
        if (name == kDutyCodeName)
            settings.dutyCodeHash = value;
    }
    return settings;
}

bool DutySettings::write(QSqlDatabase db, const QMap<QString, QString>& values, QString* error)
{
    QSqlQuery query(db);
    if (!db.tables().contains(kTable) && !query.exec(kCreate)) {
        *error = query.lastError().text();
        return false;
    }
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        query.prepare(kUpsert);
        query.addBindValue(it.key());
        query.addBindValue(it.value());
        if (!query.exec()) {
            *error = query.lastError().text();
            // One failed row undoes the earlier ones, so the values are stored together or not at
            // all.
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}
