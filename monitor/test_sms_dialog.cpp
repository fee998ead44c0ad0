#include "monitor/test_sms_dialog.h"
#include "core/shown_text.h"
#include "ui/desk_texts.h"

#include "ui/operator_message.h"
#include "ui/thai_fonts.h"
#include "core/recipient_check.h"

#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {
const ShownText kTitle = DeskTexts::kTestSmsTitle;
const ShownText kDefaultText =
    QT_TRANSLATE_NOOP("Kestravo", "ทดสอบระบบแจ้งเตือน Kestravo สถานี %1 เวลา %2");
const ShownText kNeedsTenDigits = QT_TRANSLATE_NOOP("Kestravo", "กรุณาใส่หมายเลขโทรศัพท์ตัวเลข 10 หลัก");
constexpr int kMostText = 300;
constexpr int kWidestText = 900; // fits a 1024-pixel screen with the labels
} // namespace

TestSmsDialog::TestSmsDialog(Send sendMessage, const QString& station, QWidget* parent)
    : QDialog(parent), m_send(std::move(sendMessage))
{
    setObjectName(QStringLiteral("FormTestSms"));
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(ThaiFonts::sansSerif(9));
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("Text_test_number"));
    m_number->setMaxLength(10);
    m_text = new QLineEdit(kDefaultText.arg(
                               station, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))),
                           this);
    m_text->setObjectName(QStringLiteral("Text_test_message"));
    m_text->setMaxLength(kMostText);
    // Read from its start, and whole where the screen allows.
    m_text->setCursorPosition(0);
    m_text->setMinimumWidth(
        std::min(kWidestText, m_text->fontMetrics().horizontalAdvance(m_text->text()) + 24));
    auto* send = new QPushButton(QCoreApplication::translate("Kestravo", "ส่ง"), this);
    send->setObjectName(QStringLiteral("Command_test_send"));
    send->setDefault(true);
    connect(send, &QPushButton::clicked, this, &TestSmsDialog::sendTestSms);
    auto* cancel = new QPushButton(DeskTexts::kCancel, this);
    cancel->setObjectName(QStringLiteral("Command_test_cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(send);
    commands->addWidget(cancel);

    auto* form = new QFormLayout(this);
    form->addRow(QCoreApplication::translate("Kestravo", "หมายเลขโทรศัพท์"), m_number);
    form->addRow(QCoreApplication::translate("Kestravo", "ข้อความ"), m_text);
    form->addRow(commands);
}

void TestSmsDialog::sendTestSms()
{
    if (RecipientCheck::judge(m_number->text()) != RecipientCheck::Verdict::Accepted) {
        OperatorMessage::error(this, OperatorMessage::kErrorTitle, kNeedsTenDigits);
        m_number->setFocus();
        return;
    }
    m_send(m_number->text(), m_text->text());
    accept();
}
