#include "app/WindowMenu.h"

#include "app/Shell.h"
#include "app/menubar/MenuBar1.h"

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
    // A Window menu left open when a question came up: the entry brings no
    // window out behind the question (or over it), as no other item acts.
    if (MenuBar1* bar = MenuBar1::OfApp(Shell::instance()); bar && !bar->StillOffered(this))
        return false;
    if (Shell* app = Shell::instance())
        app->BringWindowToFront(myWindow);
    return false;
}
