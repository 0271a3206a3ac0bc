#pragma once

#include "ui/controls/Button.h"

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class MainWindow;
class QAction;
class QMenu;

// The pop-up menu that starts, stops, pauses, resumes or switches timing in a
// main window, now or as of an earlier moment (through the window's
// retroactive editor), and quick-starts a recent project. The add button's
// menu appends these entries below its own and offers the choice here first.
//
// Building and carrying out are apart: ShowMenu fills a menu, and with no
// menu of the caller's builds one, pops it up (through PopUp) and hands the
// chosen action to HandleMenuItemChosen. Action data is a text tag, or a
// project or session held weakly. Main thread.
class RetroactiveEditMenu {
public:
    // Records the window and fills menu for its current session's state;
    // with no menu builds its own, pops it up and carries out the choice.
    static void ShowMenu(MainWindow* window, QMenu* menu);
    static void ShowMenuTimerPlaying(QMenu* menu);
    static void ShowMenuTimerStopped(QMenu* menu);
    // The "START RECENT:" section: nothing when there are no recent projects.
    static void AddRecent(QMenu* menu);
    static QAction* AddMenuItem(const QString& caption, bool enabled, QMenu* parent, const QVariant& tag,
                                const QIcon& icon);
    // True when the item was one of this menu's and was carried out. A
    // dismissed menu (null) gives false.
    static bool HandleMenuItemChosen(QAction* item);
    // Starts the window's current session now, its start moved back to the
    // moment the last session stopped (to now when that moment lies ahead).
    static void StartFromLastSession();

    // The text tag an action carries ("" for none, a project or a session).
    static QString TagText(const QAction* action);

    // The window the menu was last built for; a window that closed since
    // leaves it null and the menu then does nothing.
    static QPointer<MainWindow> ParentWindow;
    // How a menu of our own is popped up: by default exec() at the pointer.
    // Tests put a chooser here. Answers the chosen action or null.
    static std::function<QAction*(QMenu&)> PopUp;
};

// The small drop-down button that opens the menu for its main window's
// current session, at once on the press.
class ButtonRetroactiveEditMenu : public Button {
    Q_OBJECT
public:
    explicit ButtonRetroactiveEditMenu(QWidget* parent = nullptr);
    void PushButton();
};
