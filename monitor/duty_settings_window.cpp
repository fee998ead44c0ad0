#include "monitor/duty_settings_window.h"
#include "core/shown_text.h"
#include "ui/desk_texts.h"

#include "settings/duty_settings.h"
#include "ui/operator_message.h"
#include "ui/thai_fonts.h"
#include "core/duty_numbers.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>

#include "ui/alarm_waiting_strip.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {
const ShownText kTitle = DeskTexts::kDutySettingsTitle;
const ShownText kExplanation = QT_TRANSLATE_NOOP(
    "Kestravo", "เมื่อไม่มีผู้กดรับทราบสัญญาณเตือนภายในเวลาที่กำหนด โปรแกรมจะส่ง SMS ไปยังหมายเลขผู้ดูแลทุกหมายเลข");
const ShownText kNotSaved = QT_TRANSLATE_NOOP("Kestravo", "ไม่สามารถบันทึกการตั้งค่าได้");
// One day, 1440 minutes: the upper end of the escalation delay.
constexpr int kMostMinutes = 24 * 60;
} // namespace

DutySettingsWindow::DutySettingsWindow(const DutySettings& shown, Save store, QWidget* parent)
    : QDialog(parent), m_save(std::move(store))
{
    setObjectName(QStringLiteral("FormDutySettings"));
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    AlarmWaitingStrip::markGivesWay(this);
    setFont(ThaiFonts::sansSerif(9));
    const DutySettings& settings = shown;

    auto* explanation = new QLabel(kExplanation, this);
    explanation->setWordWrap(true);
    m_numbers = new QLineEdit(settings.numbers.join(QStringLiteral(", ")), this);
    m_numbers->setObjectName(QStringLiteral("Text_duty_numbers"));
    m_numbers->setPlaceholderText(QStringLiteral("0811111111, 0822222222"));
    m_minutes = new QSpinBox(this);
    m_minutes->setObjectName(QStringLiteral("Spin_escalate_minutes"));
    m_minutes->setRange(1, kMostMinutes);
    m_minutes->setValue(std::max(1, settings.escalateMinutes));
    m_minutes->setSuffix(QCoreApplication::translate("Kestravo", " นาที"));
    m_call = new QCheckBox(QCoreApplication::translate("Kestravo", "โทรหาผู้ดูแลหลังส่ง SMS"), this);
    m_call->setObjectName(QStringLiteral("Check_escalate_call"));
    m_call->setChecked(settings.escalateCall);
    m_callSeconds = new QSpinBox(this);
    m_callSeconds->setObjectName(QStringLiteral("Spin_call_seconds"));
    m_callSeconds->setRange(1, DutySettings::kMostCallSeconds);
    m_callSeconds->setValue(settings.callSeconds);
    m_callSeconds->setSuffix(QCoreApplication::translate("Kestravo", " วินาที"));
    m_callSeconds->setEnabled(settings.escalateCall);
    connect(m_call, &QCheckBox::toggled, m_callSeconds, &QWidget::setEnabled);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(QCoreApplication::translate("Kestravo", "บันทึก"),
                                           QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("Command_duty_save"));
    save->setDefault(true);
    buttons->addButton(DeskTexts::kCancel, QDialogButtonBox::RejectRole);
    connect(save, &QPushButton::clicked, this, &DutySettingsWindow::saveSettings);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(new AlarmWaitingStrip(this));
    form->addRow(explanation);
    form->addRow(QCoreApplication::translate("Kestravo", "หมายเลขผู้ดูแล (คั่นด้วย ,)"), m_numbers);
    form->addRow(QCoreApplication::translate("Kestravo", "แจ้งเมื่อไม่มีผู้รับทราบภายใน"), m_minutes);
    form->addRow(m_call);
    form->addRow(QCoreApplication::translate("Kestravo", "ให้โทรศัพท์ดังนาน"), m_callSeconds);
    form->addRow(buttons);
    resize(520, sizeHint().height());
}

void DutySettingsWindow::saveSettings()
{
    QString problem;
    const std::optional<QStringList> numbers = DutyNumbers::parse(m_numbers->text(), &problem);
    if (!numbers) {
        OperatorMessage::error(this, OperatorMessage::kErrorTitle, problem);
        m_numbers->setFocus();
        return;
    }
    const QMap<QString, QString> values{{DutySettings::kNumbersName, numbers->join(QLatin1Char(','))},
                                        {DutySettings::kMinutesName, QString::number(m_minutes->value())},
                                        {DutySettings::kCallName, m_call->isChecked() ? "1" : "0"},
                                        {DutySettings::kCallSecondsName, QString::number(m_callSeconds->value())}};
    if (!m_save(values, &problem)) {
        OperatorMessage::error(this, OperatorMessage::kErrorTitle, kNotSaved + QLatin1Char('\n') + problem);
        return;
    }
    accept();
}
