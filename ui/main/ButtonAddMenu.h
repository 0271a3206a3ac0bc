#pragma once

#include "ui/controls/Button.h"

#include <QPoint>

#include <functional>

class MainWindow;
class QAction;
class QMenu;

// The add menu of the idle panel: enter a session now, from the end of the
// last session (up to now or not), an expense, a new client, project or
// category, and below these the retroactive timing entries. The entries
// only prepare the window's current session and switch its view state to
// the add state; the window then opens its entry area. Main thread.
class ButtonAddMenu {
public:
    // Builds the menu for the window (without showing it).
    static void Build(MainWindow* window, QMenu& menu);
    // Builds the menu, pops it up at the idle panel's add button and
    // carries out the choice.
    static void ShowMenu(MainWindow* window);
    // Carries out a chosen entry (the retroactive ones first); false for
    // nothing chosen or an entry that does nothing.
    static bool HandleMenuItemChosen(MainWindow* window, QAction* item);
    // Moves the current session's start to the end of the member's last
    // session (never later than now), its duration 0 or up to now, and
    // switches the window to the add state. Nothing without a last session.
    static void AddToEndOfLastSession(MainWindow* window, bool toNow);
    // Where the menu pops up: the add button's top-left corner on screen.
    static QPoint MenuPosition(MainWindow* window);

    // How the menu is popped up: by default exec() at the point. Tests put
    // a chooser here.
    static std::function<QAction*(QMenu&, const QPoint&)> PopUp;
};

// The idle panel's "more" button: opens the add menu on the press.
class ButtonAdd : public Button {
    Q_OBJECT
public:
    explicit ButtonAdd(QWidget* parent = nullptr);
    void PushButton();
};
