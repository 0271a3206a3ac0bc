// The current-session fields inside the main window: the window's key
// table, Tab between the fields, the keys the fields hand to the window,
// the notes editor's neighbours, and the menu items the window answers.
#include "tests/sync/CloudRecordsFixture.h"

#include "app/menubar/MenuBar1.h"
#include "core/bus/CallLater.h"
#include "core/bus/Wait.h"
#include "core/diagnostics/Debug.h"
#include "model/money/Number.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"
#include "tests/app/WithShell.h"
#include "ui/controls/Button.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/sessionlist/ListboxHeader.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/SteadyClock.h"
#include "ui/controls/UIState.h"
#include "ui/main/ButtonAddMenu.h"
#include "ui/main/DateTextField.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/MainDuration.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/MainWindow.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

// Drives a shown MainWindow on the project Design, either by calling its methods or by sending Qt
// key events, and then reads the window's state, sessions, fields and menu items. SetUp builds the
// window last, on top of the fixture's records, a menu bar and a fixed clock, and attaches a
// listener that collects in keys whatever the window puts on its BCClicks channel. The window does
// part of its work through buses and delayed calls, so a test runs settle() after an action before
// it relies on the result. TearDown deletes the window first and then takes back the global
// sources that SetUp replaced.
class MainWindowFieldsTest : public WithShell<CloudRecordsFixture> {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        // A default-constructed QLocale is a copy of the current default, so this must be read
        // before the next line replaces it; TearDown puts it back for later tests.
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        // The clock reads the micros member through this, so steady time stands still unless a
        // test changes the member. TearDown has to clear the source because the lambda must not
        // outlive the fixture.
        SteadyClock::setSource([this] { return micros; });
        design = newProject(QStringLiteral("Design"));
        app->Prefs->SetDefaultProject(design);
        // The menu bar and the formatter have to be in place before the window is built below; the
        // menu test later looks its items up in this same bar.
        app->MenuBar = std::make_shared<MenuBar1>();
        app->TimeFormatter = std::make_shared<Number>();  // the window's session list writes durations
        w = new MainWindow(design);
        settle();
        w->show();
        QApplication::setActiveWindow(w);
        // Qt reports hasFocus() only inside the active window, so the focus checks mean nothing
        // until activation has come through. As a fatal check in SetUp, a failure here keeps the
        // test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // Registered after the window has settled, so keys starts empty and holds just what the
        // test itself causes.
        keyListener = std::make_shared<FunctionListener>([this](const QVariant& v) {
            keys << v.toString();
            return false;
        });
        w->BCClicks->Register(keyListener);
    }
    void TearDown() override {
        // topLevelWidgets() returns a list of its own, so deleting a picker inside the loop does
        // not disturb the iteration. Pickers are windows in their own right and are removed here
        // before the main window goes.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<CalendarPicker*>(top))
                delete top;
        delete w;
        app->MenuBar.reset();
        SteadyClock::setSource({});
        ColourScheme::setSource(nullptr);
        QLocale::setDefault(previousLocale);
        CloudRecordsFixture::TearDown();
    }
    // Delivers the buses' posts and the calls asked for later until none is
    // left waiting.
    void settle() {
        // One pass may queue further work, so the passes repeat until both counts are zero at the
        // same time, for at most ten seconds. It is a non-fatal check: on a timeout the test goes
        // on, and the message gives the counts left over.
        EXPECT_TRUE(waitUntil(
            [&] {
                flush();
                // The current session can have a bus of its own, which is processed here besides
                // flush(). The tests for null cover a call made before the window exists, a window
                // without a session and a session without a bus.
                if (w && w->CurrentSession() && w->CurrentSession()->BusIfAny())
                    w->CurrentSession()->Bus()->ProcessQueue(true);
                return CallLater::WaitingCount() == 0 && Wait::TimerCount() == 0;
            },
            10000))
            << CallLater::WaitingCount() << " calls and " << Wait::TimerCount() << " timers still waiting";
    }
    void openAdd() {
        // A failed ASSERT returns from this helper alone; the calling test carries on with its
        // next line.
        ASSERT_TRUE(w->FileNewSession_Action());
        settle();
        ASSERT_TRUE(w->TheUIState()->MainAreaShowingAdd());
    }
    template <typename T>
    T* control(const char* name) {
        return w->ControlAs<T>(QString::fromLatin1(name));
    }
    // Gives the first visible picker, or null when none is showing. Hidden pickers are passed
    // over, since a closed one can still be among the top-level widgets.
    CalendarPicker* openPicker() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<CalendarPicker*>(top); p && p->isVisible())
                return p;
        return nullptr;
    }
    void closePickers() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<CalendarPicker*>(top))
                p->close();
        // An open picker may have taken the activation, so the window is made active again;
        // otherwise the next hasFocus() check would fail whatever the fields did.
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }

    QLocale previousLocale;
    ScriptedUserDialogs dialogs;
    // Must stay declared after dialogs: members are built in order of declaration and destroyed in
    // reverse, so the object pointed to outlives this installation.
    ScopedUserDialogs installed{&dialogs};
    std::shared_ptr<ColourScheme::StandInSource> scheme;
    std::shared_ptr<Project> design;
    qint64 micros = 10'000'000;
    MainWindow* w = nullptr;
    std::shared_ptr<FunctionListener> keyListener;
    QStringList keys;
};

TEST_F(MainWindowFieldsTest, KeyTable) {
    UIState* state = w->TheUIState();
    ASSERT_TRUE(state->MainAreaShowingNothingTiming());

    // 203 is not the window's at all.
    EXPECT_FALSE(w->Event_KeyDown(QString(QChar(203)), Qt::NoModifier));
    EXPECT_TRUE(keys.isEmpty());

    // "." in the idle state presses the add button, which pops its menu up.
    QSignalSpy addButton(w->IdlePanel()->bMore, &Button::ButtonPushed);
    int menus = 0;
    // Replaces the step that shows the menu, so no real menu waits for a click; returning null
    // stands for a menu closed without a choice. The hook is global and captures the local counter
    // by reference, so it is cleared right after the key press.
    ButtonAddMenu::PopUp = [&](QMenu&, const QPoint&) -> QAction* {
        ++menus;
        return nullptr;
    };
    EXPECT_TRUE(w->Event_KeyDown(QStringLiteral("."), Qt::NoModifier));
    ButtonAddMenu::PopUp = nullptr;
    EXPECT_EQ(addButton.size(), 1);
    EXPECT_EQ(menus, 1);

    // Back keys are handled and not passed on; other keys reach the channel.
    for (const QString& back : {QString(QChar(8)), QString(QChar(28)), QStringLiteral("[")})
        EXPECT_TRUE(w->Event_KeyDown(back, Qt::NoModifier));
    // Nothing empties keys in between, so this also shows that the "." pressed earlier was not
    // passed on.
    EXPECT_TRUE(keys.isEmpty());
    LogCapture log;
    File::FileLoaded = false;  // no data file behind these records: nothing to write
    w->Event_KeyDown(QStringLiteral("s"), Qt::ControlModifier);
    // The flag is static and shared with other tests, so it is set back at once.
    File::FileLoaded = true;
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("Saved")));
    EXPECT_EQ(keys, QStringList{QStringLiteral("s")}) << "Ctrl+S is still passed on";

    // Return in the idle state opens the add state as of now.
    QTest::keyClick(w, Qt::Key_Return);
    settle();
    EXPECT_TRUE(state->MainAreaShowingAdd());
    EXPECT_TRUE(state->MainAreaShowingAddAsOfNow);
    // Esc in the add state drops the entry and goes back to idle.
    const auto placeholder = w->CurrentSession();
    QTest::keyClick(w, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(state->MainAreaShowingNothingTiming());
    EXPECT_TRUE(placeholder->Deleted());
    EXPECT_NE(w->CurrentSession(), placeholder);

    // Space toggles timing; Return while timing only logs.
    QTest::keyClick(w, Qt::Key_Space);
    settle();
    EXPECT_TRUE(w->Running());
    // The history may already hold this text, so the test compares counts and expects exactly one
    // more.
    const qsizetype before = Debug::WarningHistory().count(QStringLiteral("Return pressed but nothing handled it"));
    w->Event_KeyDown(QString(QChar(13)), Qt::NoModifier);
    EXPECT_EQ(Debug::WarningHistory().count(QStringLiteral("Return pressed but nothing handled it")), before + 1);
    // The second Space pauses the session and does not end it, hence the check for Paused() below.
    QTest::keyClick(w, Qt::Key_Space);
    settle();
    EXPECT_TRUE(w->Paused());
}

TEST_F(MainWindowFieldsTest, FieldsHandEscapeAndReturnToTheWindowOnlyInTheAddState) {
    auto* range = control<StartEndTimeTextField>("tStartEndTime");
    auto* date = w->tDate();
    auto* duration = control<MainDurationEditing>("tfDurationEditing");
    // Outside the add state Esc is none of theirs.
    EXPECT_FALSE(date->KeyDown(27, Qt::NoModifier));
    EXPECT_FALSE(duration->KeyDown(27, Qt::NoModifier));
    struct Row {
        const char* field;
        std::function<bool()> escape;
    };
    const Row rows[] = {
        {"start-end", [&] { return range->KeyDown(27, Qt::NoModifier); }},
        {"date", [&] { return date->KeyDown(27, Qt::NoModifier); }},
        {"duration", [&] { return duration->KeyDown(27, Qt::NoModifier); }},
    };
    // Esc throws the entry away, so each field needs a freshly opened add state. The lambdas can
    // be reused because the field widgets stay the same while the session changes.
    for (const Row& row : rows) {
        openAdd();
        const auto placeholder = w->CurrentSession();
        EXPECT_TRUE(row.escape()) << row.field;
        settle();
        EXPECT_TRUE(placeholder->Deleted()) << row.field;
        EXPECT_TRUE(w->TheUIState()->MainAreaShowingNothingTiming()) << row.field;
    }
    // Return in the start-end field commits the entry through the window.
    openAdd();
    const auto entry = w->CurrentSession();
    EXPECT_TRUE(range->KeyDown(13, Qt::NoModifier));
    settle();
    // The entry loses its Invisible mark when it is committed; checking Deleted() as well tells a
    // commit from a cancel, since both return the window to idle.
    EXPECT_FALSE(entry->Invisible());
    EXPECT_FALSE(entry->Deleted());
    EXPECT_TRUE(w->TheUIState()->MainAreaShowingNothingTiming());
}

TEST_F(MainWindowFieldsTest, TabChain) {
    openAdd();
    auto* range = control<StartEndTimeTextField>("tStartEndTime");
    auto* date = w->tDate();
    auto* durationEditor = control<MainDurationEditing>("tfDurationEditing");
    auto* notesEditor = control<MainCommentEditing>("taMainCommentEditing");
    struct Row {
        const char* from;
        bool shift;
        const char* to;  // the field that has the focus afterwards
        bool calendar;
    };
    // Tab runs in a ring: range, date, duration, notes and back to range, and Shift reverses it.
    // Moving onto the date opens the calendar, so those rows expect a picker and do not check the
    // field's focus. From range, Tab gives date with a calendar, while Shift+Tab gives notes
    // without one.
    const Row rows[] = {
        {"range", false, "date", true},     {"range", true, "notes", false},
        {"date", false, "duration", false}, {"date", true, "range", false},
        {"duration", false, "notes", false}, {"duration", true, "date", true},
        {"notes", false, "range", false},   {"notes", true, "duration", false},
    };
    auto fieldNamed = [&](const char* name) -> QWidget* {
        const QByteArray n(name);
        if (n == "range")
            return range;
        if (n == "date")
            return date;
        if (n == "duration")
            return durationEditor;
        return notesEditor;
    };
    for (const Row& row : rows) {
        // Duration and notes are each shown by one control and edited in another; TabInto() on the
        // shown control brings up the editor and gives it the focus, which the ASSERT below
        // confirms.
        if (QByteArray(row.from) == "duration")
            w->SessionTotal()->TabInto();
        else if (QByteArray(row.from) == "notes")
            control<MainComment>("taMainComment")->TabInto();
        else
            fieldNamed(row.from)->setFocus();
        QWidget* from = fieldNamed(row.from);
        ASSERT_TRUE(from->hasFocus()) << row.from;
        // Qt delivers Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
        QTest::keyClick(from, row.shift ? Qt::Key_Backtab : Qt::Key_Tab, row.shift ? Qt::ShiftModifier : Qt::NoModifier);
        // The result is not used: if the wait runs out, the checks below fail and name the row.
        waitUntil([&] { return row.calendar ? openPicker() != nullptr : fieldNamed(row.to)->hasFocus(); });
        const QString what = QStringLiteral("%1 %2").arg(QString::fromLatin1(row.from)).arg(row.shift);
        EXPECT_EQ(openPicker() != nullptr, row.calendar) << what.toStdString();
        if (!row.calendar)
            EXPECT_TRUE(fieldNamed(row.to)->hasFocus()) << what.toStdString();
        else
            EXPECT_EQ(date->myCalendar.data(), openPicker()) << what.toStdString();
        closePickers();
        w->SetFocusCustom();
        settle();  // the focus the window clears once it is active again
    }
    // Tab from the notes closes the notes editor, once its hiding delay is up.
    EXPECT_TRUE(waitUntil([&] { return !notesEditor->isVisible(); }));
}

TEST_F(MainWindowFieldsTest, NotesHideTheirNeighboursAsTheyGrowAndShiftReturnAddsAnother) {
    openAdd();
    auto* editor = control<MainCommentEditing>("taMainCommentEditing");
    auto* header = control<ListboxHeader>("lbheader");
    auto* segments = w->SegmentedChooser();
    control<MainComment>("taMainComment")->TabInto();
    ASSERT_TRUE(editor->hasFocus());
    struct Row {
        const char* text;
        bool hints, segmentBar, header, forceDisable;
    };
    // Two lines already hide the hints and force the header to be disabled, though it stays
    // visible; at four lines the header and the segment bar disappear too. The last row returns to
    // one line to show that everything comes back.
    const Row rows[] = {
        {"one", true, true, true, false},
        {"one\ntwo", false, true, true, true},
        {"one\ntwo\nthree", false, true, true, true},
        {"one\ntwo\nthree\nfour", false, false, false, true},
        {"one", true, true, true, false},
    };
    for (const Row& row : rows) {
        // No settle() follows, so the neighbours have to change during the text change itself.
        editor->setPlainText(QString::fromLatin1(row.text));
        EXPECT_EQ(control<QLabel>("lHintNotes1")->isVisible(), row.hints) << row.text;
        EXPECT_EQ(control<QLabel>("lHintNotes3")->isVisible(), row.hints) << row.text;
        EXPECT_EQ(segments->isVisible(), row.segmentBar) << row.text;
        EXPECT_EQ(header->isVisible(), row.header) << row.text;
        EXPECT_EQ(header->ForceDisable, row.forceDisable) << row.text;
    }

    // Shift+Return commits with the notes and opens the next entry; no line
    // break reaches the text.
    editor->setPlainText(QStringLiteral("first"));
    const auto first = w->CurrentSession();
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(first->Comment(), QStringLiteral("first"));
    EXPECT_FALSE(first->Invisible());
    EXPECT_NE(w->CurrentSession(), first);
    EXPECT_TRUE(w->TheUIState()->MainAreaShowingAdd());
    // By now the editor belongs to the next entry; the exact comparison with "first" above covers
    // the committed notes.
    EXPECT_FALSE(editor->toPlainText().contains(QLatin1Char('\n')));
}

TEST_F(MainWindowFieldsTest, MenuCaptionsAndEnabling) {
    auto item = [this](const char* name) { return app->MenuBar->Lookup(QString::fromLatin1(name)); };
    struct Name {
        QString name;
        QString shown;  // in the start item
        QString edit;   // the edit item
    };
    const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    // Twenty characters is the longest name shown whole. With "U" added there are 21, so the first
    // 17 stay and three dots bring it back to 20. The edit item adds its own dots only if the name
    // does not already end in them, as "Design..." shows. A single "&" would mark a shortcut
    // letter in a Qt menu, so it is doubled.
    const Name names[] = {
        {twenty, twenty, QStringLiteral("&Edit ") + twenty + QStringLiteral("...")},
        {twenty + QStringLiteral("U"), QStringLiteral("ABCDEFGHIJKLMNOPQ..."), QStringLiteral("&Edit ABCDEFGHIJKLMNOPQ...")},
        {QStringLiteral("Design..."), QStringLiteral("Design..."), QStringLiteral("&Edit Design...")},
        {QStringLiteral("R&D"), QStringLiteral("R&&D"), QStringLiteral("&Edit R&&D...")},
        // A tab would start the item's shortcut column and split the name.
        {QStringLiteral("Q4\tplan"), QStringLiteral("Q4 plan"), QStringLiteral("&Edit Q4 plan...")},
        // Characters, not UTF-16 units: the emoji at 17 stays whole.
        {QString(16, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("yyyy"),
         QString(16, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("..."),
         QStringLiteral("&Edit ") + QString(16, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80") +
             QStringLiteral("...")},
    };
    for (const Name& n : names) {
        design->SetName(n.name);
        w->EnableMenuItems();
        // The name is followed by eight spaces and the word "space", the key that toggles timing.
        // The stop caption has two spaces after "Stop" while nothing runs, and one while timing.
        EXPECT_EQ(item("EditStartPause")->text(), QStringLiteral("&Start ") + n.shown + QStringLiteral("        space"));
        EXPECT_EQ(item("EditEditCurrentProject")->text(), n.edit);
        EXPECT_EQ(item("EditStop")->text(), QStringLiteral("&Stop  ") + n.shown);
        EXPECT_FALSE(item("EditStop")->isEnabled());
    }
    // The loop leaves its last test name on the project, and the captions below expect Design.
    design->SetName(QStringLiteral("Design"));
    w->StartStop();
    settle();
    w->EnableMenuItems();
    EXPECT_EQ(item("EditStartPause")->text(), QStringLiteral("&Pause Design        space"));
    EXPECT_EQ(item("EditStop")->text(), QStringLiteral("&Stop Design"));
    EXPECT_TRUE(item("EditStop")->isEnabled());
    w->StartStop();
    settle();
    w->EnableMenuItems();
    // A paused session gets the idle form of the stop caption, with two spaces, but its item stays
    // enabled because there is still something to stop.
    EXPECT_EQ(item("EditStartPause")->text(), QStringLiteral("&Resume Design        space"));
    EXPECT_EQ(item("EditStop")->text(), QStringLiteral("&Stop  Design"));
    EXPECT_TRUE(item("EditStop")->isEnabled());
    // Windows with no maker in this registry (the test registers none):
    // their items are off.
    EXPECT_FALSE(item("FileMakeInvoice")->isEnabled());
    EXPECT_FALSE(item("EditEditProjectNotes")->isEnabled());

    // Delete and Duplicate follow the list's selection.
    SessionBox_o* list = w->SessionBox();
    for (int i = 0; i < 2; ++i)
        list->AddRow({QStringLiteral("row")}, newSession(design, 60));
    struct Sel {
        int rows;
        bool enabled;
        const char* del;
        const char* dup;
    };
    // Switched off beforehand, so the row with one selected session shows that EnableMenuItems()
    // turns the items on.
    item("EditDelete")->setEnabled(false);
    item("EditDuplicateSession")->setEnabled(false);
    for (const Sel& sel : {Sel{0, false, "&Delete Session", "D&uplicate Session"},
                           Sel{1, true, "&Delete Session", "D&uplicate Session"},
                           Sel{2, true, "&Delete Sessions", "D&uplicate Sessions"}}) {
        list->selectionModel()->clearSelection();
        // Select without Clear adds to the selection, so the loop builds up the wanted number of
        // rows; Rows extends each index to its whole row.
        for (int r = 0; r < sel.rows; ++r)
            list->selectionModel()->select(list->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ASSERT_EQ(list->SelectedRowCount(), sel.rows);
        w->EnableMenuItems();
        EXPECT_EQ(item("EditDelete")->isEnabled(), sel.enabled) << sel.rows;
        EXPECT_EQ(item("EditDuplicateSession")->isEnabled(), sel.enabled) << sel.rows;
        // The captions are compared only for enabled items, so the texts in the row without a
        // selection are not checked.
        if (sel.enabled) {
            EXPECT_EQ(item("EditDelete")->text(), QString::fromLatin1(sel.del));
            EXPECT_EQ(item("EditDuplicateSession")->text(), QString::fromLatin1(sel.dup));
        }
    }
}

TEST_F(MainWindowFieldsTest, NewSessionAndNewExpenseByStateBackAndConstraintErrors) {
    UIState* state = w->TheUIState();
    // Timing: New Session only beeps (and counts as handled); New Expense
    // opens the expense dialog for the window's project.
    w->StartStop();
    settle();
    // Reset here so that a beep from starting the timer cannot count towards the one expected
    // below.
    dialogs.beeps = 0;
    EXPECT_TRUE(w->FileNewSession_Action());
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_FALSE(state->MainAreaShowingAdd());
    EXPECT_TRUE(w->FileNewExpense_Action());
    QWidget* expenseDialog = nullptr;
    // The dialog is a top-level widget and is found by its class name; it is deleted directly
    // below so that it does not stay open for the rest of the test.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("Expense_Win") && top->isVisible())
            expenseDialog = top;
    ASSERT_NE(expenseDialog, nullptr);
    delete expenseDialog;
    w->StopTiming(nullptr);
    settle();
    ASSERT_TRUE(state->MainAreaShowingNothingTiming());

    // Idle: New Expense opens the editing area for an expense.
    EXPECT_TRUE(w->FileNewExpense_Action());
    EXPECT_TRUE(state->MainAreaShowingAdd());
    EXPECT_TRUE(state->MainAreaShowingAddExpense);
    // Marks the area as being edited, so the close below is tested with input in progress and
    // still has to return to idle.
    state->MainAreaIsEditing = true;  // as after typing an amount
    w->CloseMainEditingAreaWithoutSaving();
    settle();
    ASSERT_TRUE(state->MainAreaShowingNothingTiming());
    // Idle: New Session opens the add state.
    EXPECT_TRUE(w->FileNewSession_Action());
    EXPECT_TRUE(state->MainAreaShowingAdd());
    // The expense flag was set by the entry opened before, so this shows that a new session does
    // not inherit it.
    EXPECT_FALSE(state->MainAreaShowingAddExpense);

    // Back outside a back mode changes nothing.
    EXPECT_TRUE(w->WindowGoBack_Action());
    EXPECT_TRUE(state->MainAreaShowingAdd());

    // A constraint error is only logged.
    const qsizetype before = Debug::WarningHistory().count(QStringLiteral("MainWindow.ConstraintError not used"));
    w->ConstraintError(QStringLiteral("unique"), QStringLiteral("S-1"));
    EXPECT_EQ(Debug::WarningHistory().count(QStringLiteral("MainWindow.ConstraintError not used")), before + 1);
    // The scripted dialogs record what the user is asked; an empty list shows that the error
    // raised no question.
    EXPECT_TRUE(dialogs.asked.isEmpty());
}
