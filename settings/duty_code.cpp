#include "settings/duty_code.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace DutyCode {

namespace {
// Checked on the alarm thread when a duty number replies: a few milliseconds.
constexpr int kRounds = 20000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString& code, const QByteArray& salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, code.toUtf8(), salt, rounds, kHashBytes);
}

// Every byte compared, whatever the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}
} // namespace

bool isWellFormed(const QString& code)
{
    if (code.size() < kFewestDigits || code.size() > kMostDigits)
        return false;
    for (const QChar c : code) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString hash(const QString& code)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(kRounds)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(derive(code, salt, kRounds).toHex()));
}

bool matches(const QString& code, const QString& stored)
{
    const QStringList fields = stored.split(QLatin1Char('$'));
    if (fields.size() != 4 || fields.at(0) != kScheme || !isWellFormed(code))
        return false;
    bool ok = false;
    const int rounds = fields.at(1).toInt(&ok);
    if (!ok || rounds < 1)
        return false;
    const QByteArray salt = QByteArray::fromHex(fields.at(2).toLatin1());
    const QByteArray kept = QByteArray::fromHex(fields.at(3).toLatin1());
    return !kept.isEmpty() && sameBytes(derive(code, salt, rounds), kept);
}

} // namespace DutyCode
