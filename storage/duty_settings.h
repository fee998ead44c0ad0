#pragma once

#include <QMap>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

// Who hears of an alarm that nobody at the desk acknowledges, and when: the
// duty numbers (the guard, the manager) and the delay in minutes. They are
// kept in the member database's table "kestravo_setting" (name, value), so
// that every station that shares the database shares them too.
struct DutySettings {
    static constexpr int kDefaultEscalateMinutes = 3;
    static inline const QString kNumbersName = QStringLiteral("duty_numbers");
    static inline const QString kMinutesName = QStringLiteral("escalate_minutes");
    static inline const QString kAckWordsName = QStringLiteral("ack_words");

    QStringList numbers;
    int escalateMinutes = kDefaultEscalateMinutes;
    // Words that acknowledge an alarm in a reply, besides the built-in ones.
    QStringList ackWords;

    bool operator==(const DutySettings& other) const
    {
        return numbers == other.numbers && escalateMinutes == other.escalateMinutes && ackWords == other.ackWords;
    }

    // "name=value" lines, as --set prints them.
    QString text() const;

    // The settings stored in db; the defaults when none are. Nothing when
    // they cannot be read, with error set.
    static std::optional<DutySettings> read(QSqlDatabase db, QString* error);
    // Stores the values given by name, together; the others stay.
    static bool write(QSqlDatabase db, const QMap<QString, QString>& values, QString* error);
};
