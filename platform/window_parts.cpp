/*
 * Stacks the menu bar and a new fixed-size client widget in the window without margins or gaps;
 * the window owns the client.
 */
#include "platform/window_parts.h"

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
