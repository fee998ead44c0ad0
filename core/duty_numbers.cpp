/*
 * Splits a comma-separated list into trimmed numbers in the order given and stops at the first
 * that is refused or repeated. Blank items are skipped, so an empty text gives an empty list, not
 * nullopt. The problem text is written only on failure, and its pointer must then be valid.
 */
#include "core/duty_numbers.h"

#include "core/recipient_check.h"

namespace DutyNumbers {

std::optional<QStringList> parse(const QString& text, QString* problem)
{
    QStringList numbers;
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString number = item.trimmed();
        if (number.isEmpty())
            continue;
        if (RecipientCheck::judge(number) != RecipientCheck::Verdict::Accepted) {
            *problem = QStringLiteral("หมายเลข %1 ไม่ใช่หมายเลขโทรศัพท์ 10 หลัก").arg(number);
            return std::nullopt;
        }
        // Given twice, a phone would get every escalation twice.
        if (numbers.contains(number)) {
            *problem = QStringLiteral("หมายเลข %1 ซ้ำกัน ใส่ได้ครั้งเดียว").arg(number);
            return std::nullopt;
        }
        numbers.append(number);
    }
    return numbers;
}

} // namespace DutyNumbers
