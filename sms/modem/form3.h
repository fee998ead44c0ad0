#pragma once

#include "platform/member_record.h"
#include "platform/port_map.h"
#include "sms/encode/submit_pdu.h"
#include "sms/modem/modem_exchange.h"

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QTimer;
class SerialLine;

// The SMS window. Loading it starts one run over the room's three numbers:
// each accepted number gets the room's message through the GSM modem on
// serial port 2, and the window reports per number whether it went out.
class Form3 : public QWidget {
    Q_OBJECT
public:
    // currentMember reads the main window's member panel at each step.
    Form3(const PortMap& ports, std::function<MemberRecord()> currentMember,
          QWidget* parent = nullptr);

    int phoneIndex() const { return m_phoneIndex; }

    // How long the modem may take for each answer. Real networks take up to
    // about 15 s to take a message; tests shorten the limits.
    struct AnswerLimits {
        int pduModeMs = 5000;
        int promptMs = 10000;
        int submitMs = 60000;
    };
    static void setAnswerLimits(const AnswerLimits& limits);

public Q_SLOTS:
    void close_Click();
    void Command2_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Outcome { Sent, NotSent };

    void buildLayout();
    void buildWorkingControls();

    // Recipient check and the encoder's stages.
    void Command_chk_len_sms_1_Click();
    void markRejected(int index, bool noNumber);
    void showFinished();
    void Command_PDU1_Click();
    void Command_PDU8_Click();
    void Command_PDU9_Click();
    void Command_PDU11_Click();

    // The modem dialogue for one number.
    void Command_send_sms5_Click();
    void Command_send_sms6_Click();
    void Command_send_sms1_Click();
    void Command_send_sms22_Click(const ModemExchange::Answer& answer);
    void Command_chk_send_sms_wait_Click();
    void Command_send_sms33_Click(const ModemExchange::Answer& answer);
    void Command_Send_sms_Click();
    void Command_Send_sms_OK_Click(const ModemExchange::Answer& answer);
    void reportNumber(Outcome outcome, const QString& modemWords);
    void Timer_sms_end_Timer();

    void clearReport();
    QLineEdit* reportBox(int index) const;

    std::function<MemberRecord()> m_currentMember;
    SerialLine* m_line = nullptr;
    ModemExchange* m_exchange = nullptr;
    int m_phoneIndex = 0;
    SubmitPdu::Message m_message;
    int m_partIndex = 0;
    bool m_closing = false;

    QLineEdit* m_reports[3] = {};
    QLabel* m_status = nullptr;

    QLineEdit* m_text1P = nullptr;
    QLineEdit* m_phoneSms1 = nullptr;
    QLineEdit* m_phoneChk = nullptr;
    QLineEdit* m_phoneSms3 = nullptr;
    QLineEdit* m_lenSms1 = nullptr;
    QLineEdit* m_sendSms2 = nullptr;
    QLineEdit* m_sendSmsOk = nullptr;
    QLineEdit* m_sendSms3_3 = nullptr;
    QLineEdit* m_chkSms1 = nullptr;
    QLineEdit* m_chkSms2 = nullptr;
    QLineEdit* m_chkComplete = nullptr;

    QTimer* m_hexTimer1 = nullptr;
    QTimer* m_hexTimer = nullptr;
    QTimer* m_hexTimer3 = nullptr;
    QTimer* m_smsTimer1 = nullptr;
    QTimer* m_smsTimer2 = nullptr;
    QTimer* m_smsTimer3 = nullptr;
    QTimer* m_smsEndTimer = nullptr;
};
