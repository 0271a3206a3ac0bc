// The version-1 window's session list: it shows the window's project with
// its detail rows, takes its column widths from the preferences and gives
// them back when the window closes, and shows its heading row unless the
// preferences hide it; the new-session and new-expense buttons, the drawer
// dropping the list's highlight, and the resume column's clicks.
#include "tests/windows/projectwin/ProjectWinFixture.h"
#include "tests/app/WithShell.h"

#include "app/menubar/MenuBar1.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "settings/Preferences_o.h"
#include "ui/controls/Button.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/Highlight_o.h"
#include "ui/sessionlist/SessionBoxMessages.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/main/StartBut_o.h"

// Each test puts sessions on a project, opens a window on it, acts on the window, its list or its
// menu commands, and then compares the list, the window's timing flags and the stored sessions.
// Work that is queued by an action is run by flushAll() before the results are read. Rows are
// found through rowOf() or the selection and not by fixed numbers, because the list also holds
// rows without a session. The preferences, dialogs and sound recorder belong to the fixture, so
// counts are compared with values taken just before the action.
class ProjectWinList : public WithShell<ProjectWinFixture> {
protected:
    QStringList shownNotes(SessionBox_o* list) {
        QStringList notes;
        // GetSession() gives null for a row that stands for no session, so such rows are skipped.
        // A note that occurs twice is kept twice, which lets a caller see a duplicated session.
        for (int r = 0; r < list->ListCount(); ++r)
            if (auto s = list->GetSession(r))
                notes << s->Comment();
        // Sorting makes the result independent of the list's own order: sessions made as "sketch"
        // then "review" come back as "review", "sketch", so expected lists must be written
        // alphabetically.
        notes.sort();
        return notes;
    }
};

TEST_F(ProjectWinList, TheListShowsTheWindowsProjectAndFollowsASwitch) {
    newSession(design, 600, QStringLiteral("sketch"));
    newSession(design, 900, QStringLiteral("review"));
    newSession(support, 300, QStringLiteral("ticket"));
    ProjectWin* w = open(design);
    SessionBox_o* list = w->SessionBox();
    EXPECT_TRUE(list->SubTotalShowDetails) << "the detail rows are shown";
    EXPECT_EQ(shownNotes(list), (QStringList{"review", "sketch"}));
    w->SetCurrentProject(support);
    flushAll();
    // The comparison is with the whole list, so it also fails if a session of the first project is
    // left behind.
    EXPECT_EQ(shownNotes(list), QStringList{"ticket"});
}

TEST_F(ProjectWinList, ColumnWidthsComeFromThePreferencesAndGoBackOnClose) {
    // Entries are separated by a comma and a space and are looked up by column number from 0. 45
    // stands in one place only, at index 6, and neither 19 nor 77 occurs, so each width checked
    // below can have just one source.
    app->Prefs->ColumnWidths = QStringLiteral("0, 0, 0, 0, 22, 0, 45, 150, 48, 140, *");
    ProjectWin* w = open(design);
    SessionBox_o* list = w->SessionBox();
    // This reference points into the list, so it must not be used once the window has closed.
    const ColumnList& c = *list->ColumnList;
    EXPECT_EQ(list->ColumnWidthActual(int(c.Resume)), 19) << "widened to hold its button";
    // The list's own set-up lays out the columns it knows; the others keep
    // the preference's widths.
    EXPECT_EQ(list->ColumnWidthActual(int(c.Budget)), 45) << "from the preference";
    // 77 differs from every width in the preference, so finding it there after the close proves
    // that it was written back.
    list->SetColumnWidthActual(int(c.Duration), 77);
    const int duration = int(c.Duration);  // the closed window goes away with its list
    w->close();
    flushAll();
    // value() gives an empty string when the index is out of range, so a preference with too few
    // entries fails the check and does not crash the test.
    EXPECT_EQ(app->Prefs->ColumnWidths.split(", ").value(duration), "77");
}

TEST_F(ProjectWinList, TheHeadingRowFollowsThePreference) {
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        app->Prefs->HideHeaderRow = hide;
        ProjectWin* w = open(design);
        EXPECT_EQ(w->SessionBox()->HasHeading(), !hide);
        // The argument means "hide", not "show": with hide false the heading starts visible,
        // UpdateHeader(true) is called, and HasHeading() must then be false.
        w->UpdateHeader(!hide);
        EXPECT_EQ(w->SessionBox()->HasHeading(), hide);
        // The next pass needs a window opened after the preference has changed, so this one is
        // removed first.
        delete w;
    }
}

namespace {

// Windows that refused to open are left out even if the object still exists, so an expense that
// could not be made counts as 0 windows.
std::vector<Expense_Win*> expenseWindows() {
    std::vector<Expense_Win*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<Expense_Win*>(w); e && !e->Refused())
            out.push_back(e);
    return out;
}

}  // namespace

// The new-session and new-expense buttons and menu items: the list makes
// them, an open drawer closes first, the window's timing stays as it was,
// and the tick follows the preference even when the list can make nothing.
TEST_F(ProjectWinList, NewSessionAndNewExpenseGoThroughTheList) {
    File::SetCurrentEmployee(QStringLiteral("Ann Smith"), QString());
    // With listHasProject false only the list is emptied; the test leaves the window's own project
    // alone. byMenu picks the menu action in place of a mouse click on the button.
    struct Row {
        const char* name;
        bool expense;
        bool byMenu;
        bool drawerOpen;
        bool mute;
        bool listHasProject;
    };
    const Row rows[] = {
        {"new session button, drawer open", false, false, true, false, true},
        {"new session item, muted", false, true, false, true, true},
        {"new session, list without project", false, false, false, false, false},
        {"new expense button, drawer open", true, false, true, false, true},
        {"new expense item", true, true, false, false, true},
        {"new expense, list without project", true, false, false, false, false},
    };
    // One window serves all the rows, so every pass has to set the list's project, the selection,
    // the drawer and the mute preference itself.
    ProjectWin* w = open(design);
    SessionBox_o* list = w->SessionBox();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.listHasProject)
            list->SetProject(design);
        else
            list->RemoveAllProjects(false);
        flushAll();
        // With nothing selected beforehand, the one selected row found later must be the new
        // session's.
        list->clearSelection();
        if (row.drawerOpen)
            w->ButtonNotes()->Press();
        // The button toggles the drawer, so this also catches a drawer left open by the previous
        // row, which would make the rest of the pass meaningless.
        ASSERT_EQ(w->NotesDrawerOpen, row.drawerOpen);
        app->Prefs->Mute = row.mute;
        const int beeps = dialogs.beeps;
        // Sounds pile up over the rows. The search below starts at this index, so a tick from an
        // earlier row is not taken for one of this row.
        const size_t played = sounds.played.size();
        const int sessions = int(app->SessionKeeper->GetSessionCount());
        const QString name = row.expense ? "ButtonNewExpense" : "ButtonNewSession";
        if (row.byMenu) {
            EXPECT_TRUE(row.expense ? w->FileNewExpense_Action() : w->FileNewSession_Action());
        } else {
            auto* button = w->ControlAs<Button>(name);
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        }
        flushAll();
        EXPECT_FALSE(w->NotesDrawerOpen) << "the drawer closes first";
        EXPECT_FALSE(w->SessionBox()->isHidden());
        EXPECT_FALSE(w->Running || w->Paused) << "nothing starts timing";
        EXPECT_EQ(w->CurrentSession, nullptr);
        // A list without a project answers with exactly one beep; a list that has one must stay
        // silent.
        EXPECT_EQ(dialogs.beeps, beeps + (row.listHasProject ? 0 : 1));
        const bool ticked = std::find(sounds.played.begin() + played, sounds.played.end(), TimerSound::Tick) !=
                            sounds.played.end();
        // Expense rows expect no tick whatever the preference says: "new expense item" has mute
        // false and still expects none.
        EXPECT_EQ(ticked, !row.expense && !row.mute);
        if (row.expense) {
            EXPECT_EQ(int(app->SessionKeeper->GetSessionCount()), sessions);
            const auto windows = expenseWindows();
            ASSERT_EQ(windows.size(), row.listHasProject ? 1u : 0u);
            if (!windows.empty()) {
                EXPECT_EQ(windows[0]->myProject, design);
                // Deleting the window keeps the next count right: two expense rows in turn each
                // expect 1 window, and the second would find 2 if the first were left open.
                delete windows[0];
            }
        } else if (row.listHasProject) {
            EXPECT_EQ(int(app->SessionKeeper->GetSessionCount()), sessions + 1);
            const std::vector<int> selected = list->SelectedRows();
            ASSERT_EQ(selected.size(), 1u);
            const auto made = list->GetSession(selected[0]);
            ASSERT_TRUE(made);
            EXPECT_EQ(made->myProject(), design);
            EXPECT_FALSE(made->IsTiming() || made->IsPaused()) << "the timer is not started";
            EXPECT_EQ(made->DurationNotIncludingRunningTimer(), 0);
        } else {
            EXPECT_EQ(int(app->SessionKeeper->GetSessionCount()), sessions);
        }
        // Any comment editor still open is closed here, before the next row changes the list's
        // project.
        list->CloseCommentEditing();
    }
    app->Prefs->Mute = false;
}

// Opening the drawer drops the list's edit highlight and hides the list;
// closing shows it again.
TEST_F(ProjectWinList, TheDrawerDropsTheListsHighlight) {
    const auto s = newSession(design, 600, QStringLiteral("sketch"));
    ProjectWin* w = open(design);
    SessionBox_o* list = w->SessionBox();
    const int row = rowOf(list, s);
    // A negative row would mean that the session has no row, and the highlight could not be
    // placed.
    ASSERT_GE(row, 0);
    list->SetHighlightDate(row);
    ASSERT_TRUE(list->Highlight && list->Highlight->Visible);
    // The same call opens and closes the drawer, so the order of the two calls matters. isHidden()
    // is checked because it reports the list's own state, while isVisible() would also depend on
    // its parents.
    w->ShowHideNotes();
    EXPECT_FALSE(list->Highlight->Visible);
    EXPECT_FALSE(list->AmVisible);
    EXPECT_TRUE(list->isHidden());
    w->ShowHideNotes();
    EXPECT_TRUE(list->AmVisible);
    EXPECT_FALSE(list->isHidden());
}

// A click in the resume column changes the row's session and the window
// takes it up: start, stop, pause (the context click) and resume.
TEST_F(ProjectWinList, ResumeColumnClicksDriveTheWindow) {
    File::SetCurrentEmployee(QStringLiteral("Ann Smith"), QString());
    const auto s = newSession(design, 600, QStringLiteral("sketch"));
    ProjectWin* w = open(design);
    SessionBox_o* list = w->SessionBox();
    const int resume = int(list->ColumnList->Resume);
    enum State { Idle, Timing, Paused };
    // state is what the step must lead to, and it is also where the next step starts.
    struct Step {
        const char* name;
        bool contextual;
        State state;
    };
    // The steps form one chain and cannot be reordered: idle, timing, paused, timing, idle,
    // timing, paused, idle. Both ways to stop are covered, the button while timing and the context
    // click while paused.
    const Step steps[] = {
        {"a stopped session's button starts it", false, Timing},
        {"a timing session's context click pauses it", true, Paused},
        {"a paused session's button resumes it", false, Timing},
        {"a timing session's button stops it", false, Idle},
        {"started again", false, Timing},
        {"paused again", true, Paused},
        {"a paused session's context click stops it", true, Idle},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The row is looked up again for each step, so a number from before the last click's
        // update is not reused.
        const int row = rowOf(list, s);
        ASSERT_GE(row, 0);
        EXPECT_TRUE(list->Event_CellClick(row, resume, 5, 5, step.contextual));
        flushAll();
        // A paused session counts as Paused even if IsTiming() is also true, so the pause is
        // tested in both branches.
        const State own = s->IsTiming() && !s->IsPaused() ? Timing : s->IsPaused() ? Paused : Idle;
        EXPECT_EQ(own, step.state);
        EXPECT_EQ(w->Running, step.state == Timing);
        EXPECT_EQ(w->Paused, step.state == Paused);
        EXPECT_EQ(w->CurrentSession, step.state == Idle ? nullptr : s);
        const QString suffix = step.state == Timing   ? QStringLiteral("...Timing...")
                               : step.state == Paused ? QStringLiteral("...PAUSED...")
                                                      : QString();
        // The space after the project's name stays when nothing is timed, so the idle title is
        // "Design " and not "Design".
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Design ") + suffix);
        EXPECT_EQ(w->StartBut()->Timing, step.state == Timing);
    }
}

// Delete and Duplicate from the window's menu act on the list's selection
// even while the list does not have the focus.
TEST_F(ProjectWinList, DeleteAndDuplicateActOnTheListsSelection) {
    const auto a = newSession(design, 600, QStringLiteral("sketch"));
    const auto b = newSession(design, 900, QStringLiteral("review"));
    ProjectWin* w = open(design);
    SessionBox_o* list = w->SessionBox();
    QStringList asked;
    bool confirm = false;
    // The presenter stands in for the question to the user. It captures by reference, so changing
    // confirm later changes the next answer.
    SessionBoxMessages::setPresenter([&](const SessionBoxMessages::Message& m) {
        asked << m.text;
        return confirm;
    });
    // The presenter refers to locals of this test. reset is declared after them and so is
    // destroyed first, which removes the presenter while they still exist.
    struct Reset {
        ~Reset() { SessionBoxMessages::setPresenter({}); }
    } reset;
    // The focus goes to the comment field after the row is selected, so the commands are routed
    // from a control other than the list. The row is looked up on each call because a duplicate
    // can shift it.
    auto selectOnly = [&](const std::shared_ptr<Session>& s) {
        list->clearSelection();
        list->selectionModel()->select(list->model()->index(rowOf(list, s), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        w->Comment_f()->setFocus();
    };
    const size_t before = design->GetAllSessions().size();
    selectOnly(a);
    EXPECT_TRUE(MenuBar1::Route(QStringLiteral("EditDuplicateSession"), -1, w->Comment_f(), w));
    flushAll();
    EXPECT_EQ(design->GetAllSessions().size(), before + 1) << "a copy of the selected session";
    EXPECT_EQ(shownNotes(list), (QStringList{"review", "sketch", "sketch"}));

    selectOnly(b);
    // Route() answers true although the deletion is declined: the command was handled, even if
    // nothing was deleted.
    EXPECT_TRUE(MenuBar1::Route(QStringLiteral("EditDelete"), -1, w->Comment_f(), w));
    EXPECT_EQ(asked.size(), 1) << "asks first";
    EXPECT_FALSE(b->Deleted()) << "declined";
    confirm = true;
    // The row is not selected again, so this also needs the declined attempt to have left the
    // selection in place.
    EXPECT_TRUE(MenuBar1::Route(QStringLiteral("EditDelete"), -1, w->Comment_f(), w));
    flushAll();
    EXPECT_TRUE(b->Deleted());
    EXPECT_FALSE(a->Deleted());
}

// A window opened when nothing else is pending rebuilds its list with the
// detail rows it switches on: the project's session and a new one get rows.
TEST_F(ProjectWinList, AWindowOpenedWithNothingPendingShowsItsSessionsAndANewOne) {
    File::SetCurrentEmployee(QStringLiteral("Ann Smith"), QString());
    const auto s = newSession(support, 600, QStringLiteral("ticket"));
    // This runs whatever the new session queued, so the window cannot owe its rows to an update
    // that was still waiting.
    flushAll();
    ProjectWin* w = open(support);
    SessionBox_o* list = w->SessionBox();
    EXPECT_EQ(shownNotes(list), QStringList{"ticket"});
    auto* button = w->ControlAs<Button>(QStringLiteral("ButtonNewSession"));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    flushAll();
    const std::vector<int> selected = list->SelectedRows();
    ASSERT_EQ(selected.size(), 1u) << "the new session has a row, selected";
    const auto made = list->GetSession(selected[0]);
    ASSERT_TRUE(made);
    // The selected row must hold a different session, so selecting the existing one does not pass.
    EXPECT_NE(made, s);
    EXPECT_EQ(made->myProject(), support);
    EXPECT_GE(rowOf(list, s), 0);
    list->CloseCommentEditing();
}
