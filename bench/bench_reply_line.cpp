// What the reply-code line costs in SMS parts: for the demo members' texts,
// an escalation's text and the longest texts a member record holds.
#include "core/member_record.h"
#include "core/reply_code.h"
#include "pdu/submit_pdu.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <cstdio>

namespace {

int partsOf(const QString& text) { return SubmitPdu::encode(QStringLiteral("0812345678"), text, 1).parts.size(); }

const char* codingOf(const QString& text)
{
    return SubmitPdu::codingFor(text) == SubmitPdu::Coding::Gsm7Bit ? "7-bit" : "UCS2";
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int longest = MemberRecord::kMaxLengths[MemberRecord::kFieldCount - 1];
    const QList<QPair<QString, QString>> texts = {
        {"demo 3108", QStringLiteral("มีผู้บุกรุกห้อง 3108 กรุณาตรวจสอบด่วน")},
        {"demo 1205, 2001", QStringLiteral("Emergency")},
        {"demo 0312", QStringLiteral("Intruder alarm in room 312, please check")},
        {"escalation 3108", QStringLiteral("ไม่มีผู้รับทราบสัญญาณเตือน ห้อง 3108 สมชาย ใจดี เวลา 2027-01-05 02:14:07 "
                                           "สถานี guard")},
        {QStringLiteral("longest, 7-bit (%1)").arg(longest), QString(longest, QLatin1Char('a'))},
        {QStringLiteral("longest, Thai (%1)").arg(longest), QString(longest, QChar(0x0E01))},
    };
    std::printf("%-24s %-6s %5s %5s  %s\n", "text", "coding", "parts", "+line", "line");
    for (const auto& [name, text] : texts) {
        const QString sent = ReplyCode::withLine(text, QStringLiteral("4821"));
        std::printf("%-24s %-6s %5d %5d  %s\n", qPrintable(name), codingOf(sent), partsOf(text), partsOf(sent),
                    qPrintable(sent.section(QLatin1Char('\n'), -1)));
    }
    return 0;
}
