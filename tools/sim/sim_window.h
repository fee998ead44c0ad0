#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class FakeAlarmDevice;
class FakeModem;

// The simulator as a small window: an alarm for a room at a click, how the
// modem and the room-number device answer, and the SMS the modem received.
class SimWindow : public QWidget {
    Q_OBJECT
public:
    SimWindow(FakeAlarmDevice& device, FakeModem& modem, QWidget* parent = nullptr);

private:
    void run(const QString& command);
    void addChoice(class QFormLayout* form, const QString& label, const char* name,
                   const QList<QPair<QString, QString>>& choices);

    FakeAlarmDevice& m_device;
    FakeModem& m_modem;
    QSpinBox* m_room = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QLineEdit* m_replyFrom = nullptr;
    QLineEdit* m_replyText = nullptr;
};
