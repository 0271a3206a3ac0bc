#include "app/WindowMenu.h"

#include "core/diagnostics/Debug.h"
#include "integrations/globalmenus/UtilsMenus.h"

WindowMenu::WindowMenu(QObject* parent) : QAction(parent) {
    connect(this, &QAction::triggered, this, [this] { Action(); });
}

void WindowMenu::SetWindow(QWidget* window) {
    myWindow = window;
}

void WindowMenu::SetCaption(const QString& caption) {
    mCaption = caption;
    setText(Utils::MenuFriendlyName(caption));
}

bool WindowMenu::Action() {
    // The caption as shown, not the menu's text with its "&" doubled.
    Debug::Msg(mCaption + QStringLiteral(" window menu selected"));
    if (!myWindow)
        return false;
    myWindow->setVisible(true);
    myWindow->show();
    myWindow->raise();
    myWindow->activateWindow();
    return false;
}
