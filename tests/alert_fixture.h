#pragma once

// What the alert tests share: members with three good numbers, the SMS window
// of an alarm and the numbers the simulated modem was given, in order.
#include "monitor/main_window.h"
#include "sms/sms_window.h"
#include "modem/sms_sender.h"
#include "support/program.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace AlertFixture {

inline const QString kFinished = QStringLiteral("การส่งข้อความ SMS เสร็จสิ้น");
inline const QString kSent = QStringLiteral("สามารถส่งข้อความ SMS ไปยังหมายเลข ");
inline const QString kNotSent = QStringLiteral("ไม่สามารถส่งข้อความ SMS ไปยังหมายเลข ");
inline const QString kModemWaiting = QStringLiteral("รอโมเด็มเพื่อส่งข้อความ SMS ไปยังหมายเลข ");
inline const QString kWrongNumber =
    QStringLiteral("ข้อมูลผิดพลาด : เนื่องจากหมายเลขโทรศัพท์ไม่ครบ 10 หลัก");
inline const QColor kGreenBox(128, 255, 128);
inline const QColor kOrangeBox(255, 192, 128);
inline const QColor kGreenText(0, 192, 0);

inline MemberRecord named(const QString& room, const QString& phone1 = "0811111111",
                          const QString& phone2 = "0822222222",
                          const QString& phone3 = "0191919191",
                          const QString& message = "Emergency")
{
    return MemberFile::member(room, "Somchai", phone1, phone2, phone3, message);
}

inline SmsWindow* alarmFor(Program& program, int room)
{
    if (!program.windows->loadedMainWindow())
        program.windows->showMainWindow();
    program.alarm.sendReport(room);
    // The caller checks for the window; a null one fails its test.
    (void)QTest::qWaitFor([&] { return program.windows->loadedSmsWindow() != nullptr; }, 5000);
    program.showWhatTheAlarmThreadSaid();
    return program.windows->loadedSmsWindow();
}

inline QLineEdit* report(SmsWindow* form, int i)
{
    return Program::child<QLineEdit>(form, qPrintable(QStringLiteral("Text_Phone_%1").arg(i)));
}

inline QLabel* status(SmsWindow* form) { return Program::child<QLabel>(form, "Label_sus"); }

inline QColor background(QWidget* w) { return w->palette().color(QPalette::Base); }

// The rooms of the alarms, in their order.
inline QStringList rooms(const QList<Alarm>& alarms)
{
    QStringList list;
    for (const Alarm& alarm : alarms)
        list.append(alarm.alert.reportedRoom);
    return list;
}

// The numbers the modem was asked to send to, in order.
inline QStringList sentTo(const Program& program)
{
    QStringList numbers;
    for (const FakeModem::ReceivedSms& sms : program.modem.messages())
        numbers.append(sms.decoded.number);
    return numbers;
}

inline bool waitUntilIdle(Program& program, int timeoutMs)
{
    if (!QTest::qWaitFor([&] { return !program.sender().isBusy(); }, timeoutMs))
        return false;
    program.showWhatTheAlarmThreadSaid(); // the sender's last news included
    return true;
}

// Duty numbers 0899990001 and 0899990002, two minutes' delay unless more
// says otherwise.
inline bool setDutyNumbers(Program& program, const QMap<QString, QString>& more = {})
{
    QString error;
    QMap<QString, QString> values{{"duty_numbers", "0899990001,0899990002"}, {"escalate_minutes", "2"}};
    values.insert(more);
    const bool saved = program.database.saveDutySettings(values, &error);
    if (!saved)
        qWarning("%s", qPrintable(error));
    return saved;
}

// The member's message of an alarm's SMS, without the line with the reply
// code that the station adds; the text itself when it has none.
inline QString withoutReplyLine(const QString& text)
{
    static const QRegularExpression line(QStringLiteral("\\n?(Reply [0-9]{4} to acknowledge|ตอบ [0-9]{4} เพื่อรับทราบ)$"));
    QString message = text;
    return message.remove(line);
}

// The code that the SMS's last line holds; empty when it has none.
inline QString replyCodeIn(const QString& text)
{
    static const QRegularExpression line(QStringLiteral("(?:Reply |ตอบ )([0-9]{4})(?: to acknowledge| เพื่อรับทราบ)$"));
    return line.match(text).captured(1);
}

// The code of the latest SMS the number got, whole (its parts joined).
inline QString replyCodeSentTo(const Program& program, const QString& number)
{
    QString latest;
    for (const FakeModem::ReceivedSms& sms : program.modem.messages()) {
        if (sms.decoded.number == number && !replyCodeIn(sms.decoded.text).isEmpty())
            latest = replyCodeIn(sms.decoded.text);
    }
    return latest;
}

// For the tests of what a member's text becomes on the wire: alarms raised
// from now on carry no reply line.
inline bool withoutReplyCodes(Program& program)
{
    QString error;
    const bool saved = program.database.saveDutySettings({{"reply_code", "off"}}, &error);
    if (!saved)
        qWarning("%s", qPrintable(error));
    return saved;
}

inline void click(QWidget* window, const char* name)
{
    QTest::mouseClick(Program::child<QAbstractButton>(window, name), Qt::LeftButton);
}

} // namespace AlertFixture
