#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

// "ส่ง SMS ทดสอบ": a number and a text for a test message, which the sender
// sends after any alert. It proves the whole chain to the operator.
class TestSmsDialog : public QDialog {
    Q_OBJECT
public:
    // send queues the message: at the station's own sender, or by a command
    // to a station that runs elsewhere.
    using Send = std::function<void(const QString& number, const QString& text)>;
    TestSmsDialog(Send send, const QString& station, QWidget* parent = nullptr);

public Q_SLOTS:
    void sendTestSms();

private:
    Send m_send;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_text = nullptr;
};
