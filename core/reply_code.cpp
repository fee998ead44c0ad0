#include "core/reply_code.h"

#include "pdu/gsm_alphabet.h"

#include <QRandomGenerator>

namespace ReplyCode {

QString fresh(const QSet<QString>& taken)
{
    // Ten thousand codes and a few alarms at a time: a free one comes at once.
    for (;;) {
        const QString code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000), kDigits, 10,
                                                      QLatin1Char('0'));
        if (!taken.contains(code))
            return code;
    }
}

bool isCodeShaped(const QString& word)
{
    if (word.size() != kDigits)
        return false;
    for (const QChar c : word) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString withLine(const QString& text, const QString& code)
{
    const QString line = GsmAlphabet::holdsAll(text) ? QStringLiteral("Reply %1 to acknowledge").arg(code)
                                                      : QStringLiteral("ตอบ %1 เพื่อรับทราบ").arg(code);
    return text.isEmpty() ? line : text + QLatin1Char('\n') + line;
}

} // namespace ReplyCode
