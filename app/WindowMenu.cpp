#include "app/WindowMenu.h"

#include "core/diagnostics/Debug.h"

WindowMenu::WindowMenu(QObject* parent) : QAction(parent) {
    connect(this, &QAction::triggered, this, [this] { Action(); });
}

void WindowMenu::SetWindow(QWidget* window) {
    myWindow = window;
}

bool WindowMenu::Action() {
    Debug::Msg(text() + QStringLiteral(" window menu selected"));
    if (!myWindow)
        return false;
    myWindow->setVisible(true);
    myWindow->show();
    myWindow->raise();
    myWindow->activateWindow();
    return false;
}
