#include "modem/modem_status.h"

#include "modem/modem_errors.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {
// Thai as stored, or in the desk's language as shown.
QString inLanguage(bool shown, const char* thai)
{
    // The Thai text is itself the translation key, so changing a literal loses its translation;
    // where none is found, translate() gives the Thai back.
    return shown ? QCoreApplication::translate("Kestravo", thai) : QString::fromUtf8(thai);
}
} // namespace

bool ModemStatus::isGood(const QDateTime& now) const
{
    // An invalid weakSince means the signal is not weak. The limit is inclusive: exactly 600
    // seconds of weak signal already count.
    const bool weakTooLong = weakSince.isValid() && weakSince.secsTo(now) >= kWeakForSecs;
    return isReady() && !networkRefuses && !weakTooLong && recovery.isEmpty();
}

QString ModemStatus::signalText(int csq, bool shown)
{
    // 27.007 8.5: 0 is -113 dBm or less, 31 is -51 dBm or more, 2 dB a step.
    if (csq < 0 || csq == 99)
        return inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "ไม่มีสัญญาณ"));
    // Grades end at 9, 14 and 19. A reading of 18 is the third grade and -113 + 2 * 18 = -77 dBm;
    // the min() below holds anything over 31 at -51 dBm.
    const QString grade = csq <= kWeakSignal
                              ? inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "อ่อนมาก"))
                          : csq <= 14 ? inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "พอใช้"))
                          : csq <= 19 ? inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "ดี"))
                                      : inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "ดีมาก"));
    return QStringLiteral("%1 (%2 dBm)").arg(grade).arg(-113 + 2 * std::min(csq, 31));
}

QString ModemStatus::refusalHint(bool shown) const
{
    return inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo",
                                               "ตรวจสอบเงินคงเหลือในซิมการ์ด และหมายเลขศูนย์ข้อความ %1"))
        .arg(serviceCentre.isEmpty() ? inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "(ไม่ทราบ)"))
                                     : serviceCentre);
}

QString ModemStatus::describe(bool shown) const
{
    // There is no default on purpose of the check it allows: a compiler that warns of unhandled
    // enum values can point to a State added without words.
    switch (state) {
    case State::Unknown:
        return inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "ยังไม่ได้ตรวจสอบโมเด็ม"));
    case State::Ready:
        // Refusal by the network is told only of a ready modem; in the other states their own
        // trouble is named instead.
        if (networkRefuses)
            return inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "เครือข่ายปฏิเสธการส่ง"));
        // Known ready from a send, before a check has read the signal: no number for it.
        return (signal < 0
                    ? inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "โมเด็มพร้อม"))
                    : inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "โมเด็มพร้อม สัญญาณ %1/31 %2"))
                          .arg(signal)
                          .arg(signalText(signal, shown))) +
               (roaming ? inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", " (โรมมิ่ง)")) : QString());
    case State::NoAnswer:
        return inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "โมเด็มไม่ตอบที่พอร์ตอนุกรม 2"));
    case State::NoSim:
        return inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "ไม่พบซิมการ์ดในโมเด็ม"));
    case State::PinNeeded:
        return inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "ซิมการ์ดต้องใส่รหัส PIN"));
    case State::NotRegistered:
        return inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "โมเด็มยังไม่ได้ลงทะเบียนกับเครือข่าย"));
    case State::Searching:
        return inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "โมเด็มกำลังค้นหาเครือข่าย"));
    case State::Denied:
        return inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "เครือข่ายปฏิเสธการลงทะเบียนของซิมการ์ด"));
    case State::NoSignal:
        return inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "ไม่มีสัญญาณโทรศัพท์"));
    case State::Failed:
        return inLanguage(shown, QT_TRANSLATE_NOOP("Kestravo", "โมเด็มตอบไม่ถูกต้อง"));
    }
    return {};
}

QString ModemStatus::reportsNote(bool shown)
{
    return inLanguage(
        shown,
        QT_TRANSLATE_NOOP("Kestravo", "โมเด็มไม่แจ้งผลการส่งถึงผู้รับ: ข้อความที่ส่งแล้วจะแสดงเพียงว่าส่งแล้ว"));
}

ModemStatus::State ModemStatus::fromPin(const QString& words, bool answered)
{
    if (!answered)
        return State::NoAnswer;
    // Must come before the general "+CPIN:" test below, which would take READY for a PIN request.
    if (words.contains(QLatin1String("+CPIN: READY")))
        return State::Ready;
    if (words.contains(QLatin1String("+CME ERROR: 10")))
        return State::NoSim;
    // Whatever else the SIM asks for, such as "+CPIN: SIM PIN" or "+CPIN: SIM PUK".
    if (words.contains(QLatin1String("+CPIN:")))
        return State::PinNeeded;
    return State::Failed;
}

ModemStatus::State ModemStatus::fromRegistration(const QString& words, bool* roaming)
{
    // The answer has two fields or more; an unsolicited "+CREG: stat" has one.
    static const QRegularExpression answer(QStringLiteral("\\+CREG:\\s*\\d+\\s*,\\s*(\\d+)"));
    // The first number is the mode and is skipped: "+CREG: 0,5" gives 5, ready and roaming. The
    // roaming flag is written for 1 and 5 alone and keeps its value otherwise, so the pointer must
    // be valid and the caller must set a starting value.
    const QRegularExpressionMatch match = answer.match(words);
    if (!match.hasMatch())
        return State::Failed;
    switch (match.captured(1).toInt()) {
    case 1: *roaming = false; return State::Ready;
    case 5: *roaming = true; return State::Ready;
    case 2: return State::Searching;
    case 3: return State::Denied;
    default: return State::NotRegistered;
    }
}

ModemStatus::State ModemStatus::fromSignal(const QString& words, int* signal)
{
    static const QRegularExpression answer(QStringLiteral("\\+CSQ:\\s*(\\d+)\\s*,"));
    const QRegularExpressionMatch match = answer.match(words);
    if (!match.hasMatch())
        return State::Failed;
    // "+CSQ: 18,99" gives 18. The caller's signal is written only when the result is Ready; after
    // NoSignal or Failed it still holds the earlier value.
    const int rssi = match.captured(1).toInt();
    if (rssi == 0 || rssi == 99)
        return State::NoSignal;
    *signal = rssi;
    return State::Ready;
}

ModemStatus::State ModemStatus::fromSendError(const QString& words)
{
    // Ready covers both a refused message and text without a readable report, so it does not prove
    // that the send worked. "+CMS ERROR: 331" gives NotRegistered, "+CMS ERROR: 28" gives Ready.
    const std::optional<ModemErrors::Error> error = ModemErrors::read(words);
    return error ? error->state : State::Ready;
}

namespace {
const std::pair<ModemStatus::State, const char*> kStateNames[] = {
    {ModemStatus::State::Unknown, "unknown"},         {ModemStatus::State::Ready, "ready"},
    {ModemStatus::State::NoAnswer, "no answer"},      {ModemStatus::State::NoSim, "no sim"},
    {ModemStatus::State::PinNeeded, "pin needed"},    {ModemStatus::State::NotRegistered, "not registered"},
    {ModemStatus::State::Searching, "searching"},     {ModemStatus::State::Denied, "denied"},
    {ModemStatus::State::NoSignal, "no signal"},      {ModemStatus::State::Failed, "failed"},
};
} // namespace

QString ModemStatus::nameOf(State state)
{
    for (const auto& [each, name] : kStateNames) {
        if (each == state)
            return QLatin1String(name);
    }
    return QStringLiteral("unknown");
}

ModemStatus::State ModemStatus::stateNamed(const QString& name)
{
    for (const auto& [each, known] : kStateNames) {
        if (name == QLatin1String(known))
            return each;
    }
    return State::Unknown;
}
