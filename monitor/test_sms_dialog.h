#pragma once

#include <QDialog>

class QLineEdit;
class SmsSender;

// "ส่ง SMS ทดสอบ": a number and a text for a test message, which the sender
// sends after any alert. It proves the whole chain to the operator.
class TestSmsDialog : public QDialog {
    Q_OBJECT
public:
    TestSmsDialog(SmsSender& sender, const QString& station, QWidget* parent = nullptr);

public Q_SLOTS:
    void sendTestSms();

private:
    SmsSender& m_sender;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_text = nullptr;
};
