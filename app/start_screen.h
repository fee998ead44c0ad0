#pragma once

#include <QWidget>

class QLabel;
class QTimer;
class Navigator;
class SmsSender;

// The start screen: the program's main menu with its slideshow of three
// pictures and the commands to enter or leave the program.
class AlertDesk;

class StartScreen : public QWidget {
    Q_OBJECT
public:
    StartScreen(Navigator& navigator, const SmsSender& sender, const AlertDesk& desk, QWidget* parent = nullptr);

public Q_SLOTS:
    void startPictures();
    void openMainWindow();
    void quitProgram();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showSecondPicture();
    void showFirstPicture();
    void showThirdPicture();
    void showOnly(QLabel* image);
    void stopAllTimers();
    void buildLayout();
    bool confirmExit();
    void showWaitingAlarms();

    Navigator& m_navigator;
    const SmsSender& m_sender;
    const AlertDesk& m_desk;
    QLabel* m_waitingAlarms = nullptr;
    bool m_exitConfirmed = false;
    QLabel* m_image1 = nullptr;
    QLabel* m_image2 = nullptr;
    QLabel* m_image3 = nullptr;
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    QTimer* m_timer3 = nullptr;
};
