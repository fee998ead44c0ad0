#pragma once

#include <QMap>
#include <QTime>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

// Who hears of an alarm that nobody at the desk acknowledges, and when: the
// duty numbers (the guard, the manager) and the delay in minutes. They are
// stored in the member database's table "kestravo_setting" (name, value), so
// that every station that shares the database shares them too.
struct DutySettings {
    static constexpr int kDefaultEscalateMinutes = 3;
    static inline const QString kNumbersName = QStringLiteral("duty_numbers");
    static inline const QString kMinutesName = QStringLiteral("escalate_minutes");
    static inline const QString kAckWordsName = QStringLiteral("ack_words");
    static inline const QString kCallName = QStringLiteral("escalate_call");
    static inline const QString kCallSecondsName = QStringLiteral("call_seconds");
    static constexpr int kDefaultCallSeconds = 30;
    static constexpr int kMostCallSeconds = 120;
    static inline const QString kTestTimeName = QStringLiteral("test_sms_time");
    static inline const QString kReplyCodeName = QStringLiteral("reply_code");
    static inline const QString kDeskPhoneName = QStringLiteral("desk_phone");
    static inline const QString kDutyCodeName = QStringLiteral("duty_code");

    // What a reply must hold to acknowledge: the alarm's code from a number
    // that alarm alerted (required), the number alone as before codes
    // (number), or nothing acknowledges (off).
    enum class ReplyCodeMode { Required, Number, Off };
    static QString nameOf(ReplyCodeMode mode);
    static std::optional<ReplyCodeMode> replyCodeModeOf(const QString& name);

    QStringList numbers;
    int escalateMinutes = kDefaultEscalateMinutes;
    // Words that acknowledge an alarm in a reply, besides the built-in ones.
    QStringList ackWords;
    // The escalation also calls each duty number after its SMS, ringing
    // for callSeconds.
    bool escalateCall = false;
    int callSeconds = kDefaultCallSeconds;
    // Each day at this time every station sends the duty numbers a message
    // saying that it works; invalid: none.
    QTime testSmsTime;
    ReplyCodeMode replyCode = ReplyCodeMode::Required;
    // A phone at the desk, that the confirmation of a reply names; may be empty.
    QString deskPhone;
    // The duty code as DutyCode keeps it (never the digits); empty: none is set.
    QString dutyCodeHash;

    bool operator==(const DutySettings& other) const
    {
        return numbers == other.numbers && escalateMinutes == other.escalateMinutes && ackWords == other.ackWords &&
               escalateCall == other.escalateCall && callSeconds == other.callSeconds &&
               testSmsTime == other.testSmsTime && replyCode == other.replyCode && deskPhone == other.deskPhone &&
               dutyCodeHash == other.dutyCodeHash;
    }

    // "name=value" lines, as --set prints them: the duty code only as
    // whether it is set.
    QString text() const;
    // "08:00", or empty for none.
    QString testSmsTimeText() const;
    // "8:00" or "08:00"; empty for none. Nothing when it is no time of day.
    static std::optional<QTime> readTime(const QString& text);

    // The settings stored in db; the defaults when none are. Nothing when
    // they cannot be read, with error set.
    static std::optional<DutySettings> read(QSqlDatabase db, QString* error);
    // Stores the values given by name, together; the others stay.
    static bool write(QSqlDatabase db, const QMap<QString, QString>& values, QString* error);
};
