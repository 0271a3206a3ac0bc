/*
 * Runs the add menu from the press of the button to the change in the window. ButtonAdd finds its
 * main window and calls ShowMenu, which builds the menu, lets the user choose and passes the
 * chosen action on to be carried out. Actions are recognised by a tag in their data, so the tags
 * in Build and those compared in HandleMenuItemChosen must stay the same. Entries that add
 * something set flags in the window's UIState and then call its Update.
 */
#include "ui/main/ButtonAddMenu.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsMoments.h"
#include "model/session/Session.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/Date.h"
#include "platform/RuntimeException.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RetroactiveEditMenu.h"
#include "ui/ShellCommands.h"

#include <QAction>
#include <QMenu>

#include <cmath>

// Empty until something is assigned, and an empty function makes ShowMenu fall back to exec().
std::function<QAction*(QMenu&, const QPoint&)> ButtonAddMenu::PopUp;

namespace {

// Gives a usable state or throws, so callers need no null check of their own.
UIState& stateOf(MainWindow* window) {
    UIState* state = window ? window->TheUIState() : nullptr;
    if (!state)
        throw NilObjectException(QStringLiteral("ButtonAddMenu: no view state"));
    return *state;
}

}  // namespace

void ButtonAddMenu::Build(MainWindow* window, QMenu& menu) {
    // A null tag marks a separator; its "-" is never shown. The last one divides these entries
    // from the retroactive ones appended below.
    const std::pair<const char*, const char*> entries[] = {
        {"Add Expense...", "kAddExpense"},
        {"-", nullptr},
        {"Add Now...", "kAddNow"},
        {"Add From Last Entry...", "kAddAtEndOfLastSession"},
        {"Add From Last to Now...", "kAddAtEndOfLastSessionToNow"},
        {"-", nullptr},
        {"New Client...", "kAddClient"},
        {"New Project...", "kAddProject"},
        {"New Category...", "kAddCategory"},
        {"-", nullptr},
    };
    for (const auto& [caption, tag] : entries) {
        if (!tag) {
            menu.addSeparator();
            continue;
        }
        // The choice is matched by this tag, not by the caption, so a caption can be reworded
        // without touching the handling.
        menu.addAction(QString::fromLatin1(caption))->setData(QString::fromLatin1(tag));
    }
    RetroactiveEditMenu::ShowMenu(window, &menu);
}

QPoint ButtonAddMenu::MenuPosition(MainWindow* window) {
    MainAreaNothingTiming* panel = window ? window->IdlePanel() : nullptr;
    // Thrown inside ShowMenu's try block, this ends in a logged warning and no menu appears.
    if (!panel || !panel->bAdd)
        throw NilObjectException(QStringLiteral("ButtonAddMenu: no add button"));
    return panel->bAdd->mapToGlobal(QPoint(0, 0));
}

void ButtonAddMenu::ShowMenu(MainWindow* window) {
    try {
        // The menu owns its actions, so the choice has to be carried out before this local goes
        // out of scope. Dismissing the menu gives a null action, which the handler turns down.
        QMenu menu(window);
        Build(window, menu);
        const QPoint at = MenuPosition(window);
        QAction* chosen = PopUp ? PopUp(menu, at) : menu.exec(at);
        HandleMenuItemChosen(window, chosen);
    } catch (...) {
        // Gets the exception first; whatever it does not throw again is logged and goes no
        // further.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ButtonAddMenu.ShowMenu"), 3, std::current_exception());
    }
}

bool ButtonAddMenu::HandleMenuItemChosen(MainWindow* window, QAction* item) {
    if (!item || !window)
        return false;
    if (RetroactiveEditMenu::HandleMenuItemChosen(item))
        return true;
    const QString tag = RetroactiveEditMenu::TagText(item);
    App* app = App::instance();
    if (tag == QLatin1String("kAddNow")) {
        UIState& state = stateOf(window);
        state.SetMainAreaShowingAdd(true);
        // Set before Update, so that the refresh already sees both flags.
        state.MainAreaShowingAddAsOfNow = true;
        state.Update(false);
    } else if (tag == QLatin1String("kAddExpense")) {
        // Turning the add state on clears the expense flag: it comes after.
        UIState& state = stateOf(window);
        state.SetMainAreaShowingAdd(true);
        state.MainAreaShowingAddExpense = true;
        state.Update(false);
    } else if (tag == QLatin1String("kAddAtEndOfLastSession")) {
        AddToEndOfLastSession(window, false);
    } else if (tag == QLatin1String("kAddAtEndOfLastSessionToNow")) {
        AddToEndOfLastSession(window, true);
    } else if (tag == QLatin1String("kAddProject")) {
        // Without an App the entry does nothing but still counts as handled, as do the two below.
        if (app)
            ShellCommands::Of().EditProject(window, nullptr);
    } else if (tag == QLatin1String("kAddCategory")) {
        if (app)
            ShellCommands::Of().mNewCategory();
    } else if (tag == QLatin1String("kAddClient")) {
        if (app)
            ShellCommands::Of().mNewClient();
    } else {
        return false;
    }
    return true;
}

void ButtonAddMenu::AddToEndOfLastSession(MainWindow* window, bool toNow) {
    try {
        App* app = App::instance();
        const auto last = app && app->SessionKeeper ? app->SessionKeeper->GetLastSession(true) : nullptr;
        if (!last) {
            // With no earlier session there is no end to start from, so session and view stay as
            // they are.
            Debug::Msg(QStringLiteral("ButtonAddMenu.AddToEndOfLastSession Last session was nil"));
            return;
        }
        if (!window)
            throw NilObjectException(QStringLiteral("ButtonAddMenu.AddToEndOfLastSession no window"));
        const auto session = window->CurrentSession();
        if (!session)
            throw NilObjectException(QStringLiteral("ButtonAddMenu.AddToEndOfLastSession no current session"));
        // Fetched before the session is touched: a missing state throws here and leaves date and
        // duration unchanged.
        UIState& state = stateOf(window);
        Date start = last->GetEndTimeRounded();
        const Date now = Date::now();
        // A rounded end can lie ahead of the clock: with an end of 10:05 at 10:03 the start
        // becomes 10:03, and the duration up to now is 0, not negative.
        if (start > now)
            start = now;
        // That moment on the session's clock: after the clocks changed, at
        // the offset it had then.
        const Date current = session->TheDate();
        // Passes the signed distance in seconds: from 09:00 to 11:30 on one day it is 9000, the
        // other way round -9000.
        session->SetTheDate(Utils::ElapsedFrom(current, start.UnixSeconds() - current.UnixSeconds()));
        // Drops the fraction of a second: 90.7 is stored as 90.
        session->SetTime(toNow ? static_cast<int64_t>(std::trunc(now.UnixSeconds() - start.UnixSeconds())) : 0);
        state.SetMainAreaShowingAdd(true);
        // The start was just set from the last session, so a flag left over from "Add Now..." must
        // not stay on.
        state.MainAreaShowingAddAsOfNow = false;
        state.Update(false);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ButtonAddMenu.AddToEndOfLastSession"), 3, std::current_exception());
    }
}

ButtonAdd::ButtonAdd(QWidget* parent) : Button(parent) {
    Init(QStringLiteral("more"), QString(), QString(), QStringLiteral("Add or start retroactively.\nShortcut: . (period)"),
         false, false, false, QString());
    ActivateOnMouseDown = true;
    connect(this, &Button::ButtonPushed, this, &ButtonAdd::PushButton);
}

void ButtonAdd::PushButton() {
    try {
        // The cast gives null when the button's top-level window is of another class; the press is
        // then only logged.
        auto* main = qobject_cast<MainWindow*>(window());
        if (!main) {
            Debug::Warning(QStringLiteral("ButtonAdd.PushButton needs to be on a MainWindow"), 3);
            return;
        }
        ButtonAddMenu::ShowMenu(main);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ButtonAdd.PushButton"), 3, std::current_exception());
    }
}
