#include "ui/window_parts.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <QWidget>
#include <QScreen>
#include <QLayout>
#include <QGuiApplication>

#include <QMenuBar>
#include <QVBoxLayout>


QWidget* addMenuAndClientArea(QWidget* window, QMenuBar* menuBar, QSize clientSize)
{
    auto* client = new QWidget(window);
    client->setFixedSize(clientSize);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(client);
    return client;
}

void placeCentredOn(QWidget* window, const QWidget* over)
{
    // The size it will have, not the one before its layout ran.
    window->ensurePolished();
    if (QLayout* layout = window->layout())
        layout->activate();
    // A window never given a size explicitly takes the one its contents ask for.
    if (window->size().isEmpty() || !window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // A hidden window has no useful place on the screen, so the screen's middle is used instead.
    const QPoint centre = over && over->isVisible() ? over->frameGeometry().center() : room.center();
    QRect placed(QPoint(), window->frameGeometry().size());
    placed.moveCenter(centre);
    // Whole on the screen: pushed in from the right and bottom, then the left and top.
    placed.moveRight(std::min(placed.right(), room.right()));
    placed.moveBottom(std::min(placed.bottom(), room.bottom()));
    // Left and top come last, so they win when the window is too big: 2000 pixels wide on a screen
    // of 1920, it is first pushed to -80, then back to 0, keeping the title's start in view.
    placed.moveLeft(std::max(placed.left(), room.left()));
    placed.moveTop(std::max(placed.top(), room.top()));
    window->move(placed.topLeft());
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
