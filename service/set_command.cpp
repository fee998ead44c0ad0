#include "service/set_command.h"

#include "service/command_line.h"
#include "service/server_watchdog.h"
#include "settings/duty_code.h"
#include "settings/duty_settings.h"
#include "members/member_store.h"
#include "core/duty_numbers.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <cstdio>

namespace SetCommand {

std::optional<QMap<QString, QString>> parseAssignments(const QStringList& assignments, QString* error)
{
    QMap<QString, QString> values;
    for (const QString& assignment : assignments) {
        if (assignment.isEmpty())
            continue; // a bare --set: print only
        const int equals = assignment.indexOf(QLatin1Char('='));
        const QString name = assignment.left(equals).trimmed();
        const QString value = equals < 0 ? QString() : assignment.mid(equals + 1).trimmed();
        if (equals < 0) {
            *error = QStringLiteral("--set takes name=value: %1").arg(assignment);
            return std::nullopt;
        }
        if (name == DutySettings::kNumbersName) {
            QString problem;
            const std::optional<QStringList> numbers = DutyNumbers::parse(value, &problem);
            if (!numbers) {
                *error = QStringLiteral("duty_numbers: each number must be ten digits: %1").arg(value);
                return std::nullopt;
            }
            values.insert(name, numbers->join(QLatin1Char(',')));
        } else if (name == DutySettings::kMinutesName) {
            bool ok = false;
            const int minutes = value.toInt(&ok);
            if (!ok || minutes < 1 || minutes > kMostEscalateMinutes) {
                *error = QStringLiteral("escalate_minutes: a whole number of minutes from 1 to %1: %2")
                             .arg(kMostEscalateMinutes)
                             .arg(value);
                return std::nullopt;
            }
            values.insert(name, QString::number(minutes));
        } else if (name == DutySettings::kCallName) {
            if (value != QLatin1String("0") && value != QLatin1String("1")) {
                *error = QStringLiteral("escalate_call: 1 to call the duty numbers after their SMS, 0 not to: %1").arg(value);
                return std::nullopt;
            }
            values.insert(name, value);
        } else if (name == DutySettings::kCallSecondsName) {
            bool ok = false;
            const int seconds = value.toInt(&ok);
            if (!ok || seconds < 1 || seconds > DutySettings::kMostCallSeconds) {
                *error = QStringLiteral("call_seconds: a whole number of seconds from 1 to %1: %2")
                             .arg(DutySettings::kMostCallSeconds)
                             .arg(value);
                return std::nullopt;
            }
            values.insert(name, QString::number(seconds));
        } else if (name == DutySettings::kTestTimeName) {
            const std::optional<QTime> time = DutySettings::readTime(value);
            if (!time) {
                *error = QStringLiteral("test_sms_time: a time of day such as 08:00, or nothing for no daily "
                                        "message: %1")
                             .arg(value);
                return std::nullopt;
            }
            values.insert(name, time->isValid() ? time->toString(QStringLiteral("HH:mm")) : QString());
        } else if (name == DutySettings::kAckWordsName) {
            QStringList words;
            for (const QString& word : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (!word.trimmed().isEmpty())
                    words.append(word.trimmed());
            }
            values.insert(name, words.join(QLatin1Char(',')));
        } else if (name == DutySettings::kReplyCodeName) {
            if (!DutySettings::replyCodeModeOf(value)) {
                *error = QStringLiteral("reply_code: required (a reply acknowledges with the alarm's code), number "
                                        "(with the number alone) or off (replies never acknowledge): %1")
                             .arg(value);
                return std::nullopt;
            }
            values.insert(name, value);
        } else if (name == DutySettings::kDeskPhoneName) {
            static const QRegularExpression phone(QStringLiteral("^\\+?[0-9][0-9 -]{2,19}$"));
            if (!value.isEmpty() && !phone.match(value).hasMatch()) {
                *error = QStringLiteral("desk_phone: a phone number (digits, blanks and -), or nothing: %1").arg(value);
                return std::nullopt;
            }
            values.insert(name, value);
        } else if (name == DutySettings::kDutyCodeName) {
            // Never echoed: the error names the rule, not the value.
            if (!value.isEmpty() && !DutyCode::isWellFormed(value)) {
                *error = QStringLiteral("duty_code: %1 to %2 digits, or nothing for none")
                             .arg(DutyCode::kFewestDigits)
                             .arg(DutyCode::kMostDigits);
                return std::nullopt;
            }
            values.insert(name, value.isEmpty() ? QString() : DutyCode::hash(value));
        } else {
            *error = QStringLiteral("unknown setting %1 (duty_numbers, escalate_minutes, ack_words, escalate_call, "
                                    "call_seconds, test_sms_time, reply_code, desk_phone, duty_code)")
                         .arg(name);
            return std::nullopt;
        }
    }
    return values;
}

} // namespace SetCommand

int runSetCommand(const StartOptions& options)
{
    QString error;
    const auto values = SetCommand::parseAssignments(options.settings, &error);
    if (!values) {
        std::fprintf(stderr, "kestravo: %s\n", qPrintable(error));
        return 2;
    }
    const ServerWatchdog watchdog(options.databasePath);
    // Printing only reads: the file is opened to read, and nothing is made.
    MemberStore members; // refuses a file that is no member database
    const bool opened = values->isEmpty() ? members.openForReading(options.databasePath)
                                          : members.open(options.databasePath) && !members.isAway();
    if (!opened) {
        std::fprintf(stderr, "kestravo: cannot use the member database %s\n",
                     qPrintable(members.lastError()));
        return 1;
    }
    const QSqlDatabase db = QSqlDatabase::database(members.connectionName(), false);
    if (!values->isEmpty() && !DutySettings::write(db, *values, &error)) {
        std::fprintf(stderr, "kestravo: cannot store the settings: %s\n", qPrintable(error));
        return 1;
    }
    const std::optional<DutySettings> stored = DutySettings::read(db, &error);
    if (!stored) {
        std::fprintf(stderr, "kestravo: cannot read the settings: %s\n", qPrintable(error));
        return 1;
    }
    std::fputs(stored->text().toUtf8().constData(), stdout);
    return 0;
}
