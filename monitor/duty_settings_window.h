#pragma once

#include <QDialog>

class DatabaseThread;
class QLineEdit;
class QCheckBox;
class QSpinBox;

// "ตั้งค่าการแจ้งผู้ดูแล": the duty numbers that hear of an alarm nobody at
// the desk acknowledges, and after how many minutes. Stored in the member
// database, so every station that shares it uses the same.
class DutySettingsWindow : public QDialog {
    Q_OBJECT
public:
    DutySettingsWindow(DatabaseThread& database, QWidget* parent = nullptr);

public Q_SLOTS:
    void saveSettings();

private:
    DatabaseThread& m_database;
    QLineEdit* m_numbers = nullptr;
    QSpinBox* m_minutes = nullptr;
    QCheckBox* m_call = nullptr;
    QSpinBox* m_callSeconds = nullptr;
};
