#pragma once

#include "platform/navigator.h"
#include "platform/port_map.h"

#include <QObject>
#include <QPointer>

class MemberStore;
class Form1;
class Form2;
class Form3;
class Form4;

// One instance of each window: loaded when first shown or referred to,
// unloaded (deleted) when left, loaded afresh the next time. When no window is
// left, the program ends.
class WindowDirectory : public QObject, public Navigator {
    Q_OBJECT
public:
    WindowDirectory(MemberStore& store, PortMap ports, QObject* parent = nullptr);
    ~WindowDirectory() override;

    void showMainWindow() override;
    void showStartScreen() override;
    void hideStartScreen() override;
    void showRoomNumberWindow() override;
    void showSmsWindow() override;
    QWidget* mainWindow() override;

    Form1* form1();
    Form2* form2();
    Form3* form3();
    Form4* form4();

    Form1* loadedForm1() const;
    Form2* loadedForm2() const;
    Form3* loadedForm3() const;
    Form4* loadedForm4() const;

Q_SIGNALS:
    void allWindowsClosed();

private:
    void watch(QObject* window);
    void checkAnyWindowLeft();

    MemberStore& m_store;
    PortMap m_ports;
    QPointer<Form1> m_form1;
    QPointer<Form2> m_form2;
    QPointer<Form3> m_form3;
    QPointer<Form4> m_form4;
};
