#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QTimer;
class SenderView;
struct SenderPicture;

// The SMS window: a view of the sender, in this process or a station's elsewhere. It shows the alert being sent (room
// and name), the report of each of its three numbers, what the sender waits
// for and the alerts queued behind it. Closing it only closes the view; the
// sending goes on, and the window shown again shows the sender as it is.
// Below, the latest message a phone sent the station and what came of it
// (the ten latest in its tool tip).
class SmsWindow : public QWidget {
    Q_OBJECT
public:
    // Takes view.
    explicit SmsWindow(SenderView* view, QWidget* parent = nullptr);

private:
    void buildLayout();
    void showSender();
    void showReports(const SenderPicture& picture);
    void showStatus(const SenderPicture& picture);
    void showActivity();
    void showCall(const SenderPicture& picture);
    void showReceived(const SenderPicture& picture);
    QLineEdit* reportBox(int index) const { return m_reports[index]; }

    SenderView* m_view;
    QLineEdit* m_reports[3] = {};
    QLabel* m_status = nullptr;
    QLabel* m_alert = nullptr;
    QLabel* m_activity = nullptr;
    QLabel* m_queue = nullptr;
    QLabel* m_modem = nullptr;
    QLabel* m_received = nullptr;
    QTimer* m_countdown = nullptr;
};
