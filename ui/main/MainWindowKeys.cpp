// The main window's keys that no focused control handled, and the Tab chain
// between the fields of the current session: time range, date, duration,
// notes, and round again.
#include "ui/main/MainWindow.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "storage/datafile/File.h"
#include "ui/controls/KeyCodes.h"
#include "ui/controls/KeyState.h"
#include "ui/controls/RetroactiveTimeEdit.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/MainDuration.h"
#include "ui/main/DateTextField.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/StartEndTimeTextField.h"
#include "ui/main/ButtonAddMenu.h"
#include "ui/ShellCommands.h"

// Runs the tests from most to least specific. A branch that returns true ends the key there, while
// Return, Command-S and a cancelled retroactive edit fall through and are still logged and passed
// to MyKeyDown, whose result then tells whether the key was handled.
bool MainWindow::Event_KeyDown(const QString& key, Qt::KeyboardModifiers modifiers) {
    if (key.isEmpty())
        return false;
    const int code = key.at(0).unicode();
    if (code == 203)
        return false;
    // A modifier counts when either the event or the keyboard's present state reports it. Qt maps
    // the Mac's Command key to ControlModifier and its Control key to MetaModifier.
    const Qt::KeyboardModifiers held = modifiers | KeyState::now();
    const bool command = held.testFlag(Qt::ControlModifier);
    if (code == KeyCodes::Return || code == 10) {
        ReturnWasPressed();
    }
    const bool idle = mUIState && mUIState->MainAreaShowingNothingTiming();
    const bool adding = mUIState && (mUIState->MainAreaShowingAdd() || mUIState->MainAreaShowingAddExpense);
    // The key is used up while nothing is being timed, even if the panel or its button is absent,
    // so it does not reach the broadcast below.
    if (idle && (key == QLatin1String(".") || key == QLatin1String(">"))) {
        if (IdlePanel() && IdlePanel()->bMore)
            IdlePanel()->bMore->Press();
        return true;
    }
    if (code == KeyCodes::Escape) {
        if (adding) {
            CloseMainEditingAreaWithoutSaving();
            return true;
        }
        // Cancelling does not return, so Escape also goes on to the listeners in MyKeyDown. The
        // control is looked up by name and may be missing.
        if (mUIState && (mUIState->MainAreaShowingAddAsOfNow || mUIState->MainAreaShowRetroactiveEdit()))
            if (auto* retro = ControlAs<RetroactiveTimeEdit>(QStringLiteral("ccRetroactiveTimeEdit")))
                retro->Cancel();
    }
    if (command && key.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0) {
        Debug::Msg(QStringLiteral("Saved"));
        File::SaveFile();
    }
    // No modifier is tested, so "[" goes back with or without Command.
    if (code == KeyCodes::Backspace || code == KeyCodes::Left || key == QLatin1String("[")) {
        mWindowGoBack();
        return true;
    }
    // Shift can turn the letter into a capital, hence the comparison without case. Both Shift and
    // Meta must be held.
    if ((key.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0 || code == 20) &&
        held.testFlag(Qt::ShiftModifier) && held.testFlag(Qt::MetaModifier)) {
        if (App* app = App::instance())
            ShellCommands::Of().ShowEasterEgg();
    }
    Debug::Msg(QStringLiteral("Projectwin keydown ") + key + QStringLiteral(" Chr(") + QString::number(code) +
               QStringLiteral(")"));
    return MyKeyDown(key);
}

// Space starts or stops the timer; other keys are broadcast, and the listeners' answer becomes the
// result. Without a broadcaster, or after a logged exception, the key counts as not handled.
bool MainWindow::MyKeyDown(const QString& key) {
    try {
        if (key == QLatin1String(" ")) {
            StartStop();
            return true;
        }
        return BCClicks ? BCClicks->BroadcastNow(key, nullptr) : false;
    } catch (...) {
        // Comes before the logging, so that an exception it rethrows leaves this handler at once.
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("Exception: ProjectWin:Keydown"), 3);
        return false;
    }
}

// Call it once, after the named controls exist: Qt makes no connection from a null sender, and a
// second call would run each handler twice per Tab.
void MainWindow::ConnectFieldTabs() {
    connect(ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime")), &StartEndTimeTextField::TabPressed,
            this, &MainWindow::tStartEndTime_TabPressed);
    connect(tDate(), &DateTextField::TabPressed, this, &MainWindow::tDate_TabPressed);
    connect(ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing")), &MainDurationEditing::TabPressed,
            this, &MainWindow::tfDurationEditing_TabPressed);
    connect(ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing")), &MainCommentEditing::TabPressed,
            this, &MainWindow::taMainCommentEditing_TabPressed);
}

namespace {
void dateWithCalendar(DateTextField* date) {
    // The field takes the focus before its calendar opens.
    date->setFocus(Qt::TabFocusReason);
    date->ShowCalendar();
}
}  // namespace

// The date is skipped while hidden: Tab then goes straight to the duration. Shift-Tab closes the
// ring by going back to the notes.
void MainWindow::tStartEndTime_TabPressed(bool shift) {
    if (shift)
        ControlAs<MainComment>(QStringLiteral("taMainComment"))->TabInto();
    else if (tDate()->isVisible())
        dateWithCalendar(tDate());
    else
        SessionTotal()->TabInto();
}

void MainWindow::tDate_TabPressed(bool shift) {
    if (shift)
        ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"))->setFocus(Qt::BacktabFocusReason);
    else
        SessionTotal()->TabInto();
}

// Mirrors tStartEndTime_TabPressed: Shift-Tab reaches the date only while it is visible, otherwise
// the time range.
void MainWindow::tfDurationEditing_TabPressed(bool shift) {
    try {
        if (!shift)
            ControlAs<MainComment>(QStringLiteral("taMainComment"))->TabInto();
        else if (tDate()->isVisible())
            dateWithCalendar(tDate());
        else
            ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"))->setFocus(Qt::BacktabFocusReason);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("MainWindow.tfDurationEditing.TabPressed"), 3, std::current_exception());
    }
}

void MainWindow::taMainCommentEditing_TabPressed(bool shift) {
    if (shift) {
        SessionTotal()->TabInto();
        return;
    }
    // The focus moves before the notes editor is hidden, because Qt picks a next widget by itself
    // when the focused one disappears.
    ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"))->setFocus(Qt::TabFocusReason);
    ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"))->HideControl();
}
