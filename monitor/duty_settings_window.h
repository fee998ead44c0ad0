#pragma once

#include "settings/duty_settings.h"

#include <QDialog>
#include <QMap>
#include <functional>

class QLineEdit;
class QCheckBox;
class QSpinBox;

// "ตั้งค่าการแจ้งผู้ดูแล": the duty numbers that hear of an alarm nobody at
// the desk acknowledges, and after how many minutes. Stored in the member
// database, so every station that shares it uses the same.
class DutySettingsWindow : public QDialog {
    Q_OBJECT
public:
    // save stores the values by name: in the station's own database, or by
    // a command to a station that runs elsewhere; false with the reason.
    using Save = std::function<bool(const QMap<QString, QString>& values, QString* problem)>;
    DutySettingsWindow(const DutySettings& shown, Save save, QWidget* parent = nullptr);

public Q_SLOTS:
    void saveSettings();

private:
    Save m_save;
    QLineEdit* m_numbers = nullptr;
    QSpinBox* m_minutes = nullptr;
    QCheckBox* m_call = nullptr;
    QSpinBox* m_callSeconds = nullptr;
};
