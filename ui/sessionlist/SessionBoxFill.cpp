// Filling the session list: the reload, the rebuild, the tree building, the
// update counter, and applying the window's view state and subtotal kinds.
#include "ui/sessionlist/SessionBox_o.h"

#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "reports/chart/Graph.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/MainWindow.h"
#include "ui/main/GraphAndLegend.h"
#include "ui/main/ListBoxScrollbar.h"
#include "ui/main/NewTimerContainer.h"
#include "ui/main/ProjectDisplayWin.h"
#include "ui/sessionlist/RowSubtotal.h"
#include "ui/main/TimerKeeper.h"

#include <algorithm>

namespace {

// Without an application object the answer is false, so a list used on its own loads and rebuilds
// at once.
bool appFrozen() {
    App* app = App::instance();
    return app && app->Freeze.load();
}

}  // namespace

// ---- the reload ----

void SessionBox_o::UpdateSessions() {
    try {
        // A reload asked for during a freeze is only noted. However many requests come in, the
        // single flag makes CatchUpAfterFreeze run one reload for all of them.
        if (appFrozen()) {
            UpdateSessionCalledWhileFrozen = true;
            return;
        }
        Debug::Msg(QStringLiteral("RELOAD Sessions"));
        UpdateSessionCalledWhileFrozen = false;
        mySessions.clear();
        ProjectsVisible.clear();
        App* app = App::instance();
        ModeState* mode = currentState();
        if (mode && mode->Mode() == 2 && mode->SegmentedLabelState() != 7) {
            // Favourites: the recent timers alone, entered under one hold.
            std::vector<std::shared_ptr<Session>> recent;
            // The sessions are copied into a vector of their own first, so the loop that adds them
            // does not walk the keeper's list while it works.
            if (app && app->TimerKeeper)
                if (const auto list = app->TimerKeeper->GetInvisibleRecentSessions())
                    for (const auto& s : *list)
                        if (s)
                            recent.push_back(s);
            // With the count lowered, an UpdateAllRows reached from the adding loop returns at
            // once, and the one rebuild comes after the release.
            SetUpdate(false, false, false);
            for (const auto& s : recent) {
                ProjectAdd(s->myProject(), false);
                CatAdd(s->TheCategory(), false);
                AddSession(s);
            }
            // The second argument must stay false: true would call UpdateSessions from within
            // itself, and it would come back to this line without end.
            SetUpdate(true, false, false);
            UpdateAllRows();
            return;
        }
        // Cleared before the sessions are tested, because CheckIfNothingShown reads it after the
        // rebuild to tell a list that is simply empty from one whose sessions are hidden.
        RejectedHiddenSessions = false;
        // A chosen project merged away since the set was made holds no
        // sessions now: they are its successor's, and a reload that read the
        // old project would drop every one of them (a report of it, and an
        // invoice made from the report, would bill nothing). Not every
        // merge posts to the list, so a set holding a gone project follows
        // it here, before it is read.
        if (!ShowAllProjects && std::any_of(myProjects.begin() + 1, myProjects.end(),
                                            [](const auto& p) { return p && p->Deleted(); }))
            FollowProjects(false);
        // Slot 0 is passed over here and in the search above, so real projects start at index 1.
        // With ShowAllProjects off, that search needs slot 0 to exist, since it starts at begin()
        // + 1.
        for (size_t i = 1; i < myProjects.size(); ++i) {
            const auto& project = myProjects[i];
            if (!project)
                continue;
            // A project enters ProjectsVisible with its first accepted session, so one whose
            // sessions all fail the test stays out. With 3 sessions of which the last 2 pass, it
            // is pushed once, at the second.
            bool seen = std::find(ProjectsVisible.begin(), ProjectsVisible.end(), project) != ProjectsVisible.end();
            for (const auto& s : project->Sessions) {
                if (!s || !isSessionValid(s))
                    continue;
                // A project given twice must not enter its sessions twice.
                if (mySessions.contains(s.get()))
                    continue;
                mySessions.push_back(s);
                if (!seen) {
                    ProjectsVisible.push_back(project);
                    seen = true;
                }
            }
        }
        // Under a hold the sessions are loaded but no lines are built. Whoever holds the list must
        // rebuild after the release, as SetStateFromUI does.
        if (OKToUpdate >= 1)
            UpdateAllRows();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.UpdateSessions"), 4, std::current_exception());
    }
}

// Replays what was asked for during a freeze and tells whether there was anything to replay. The
// reload is tried first because it ends in a rebuild of its own; running both would build the
// lines twice. True means a call was made, not that it succeeded, as both methods catch their own
// errors.
bool SessionBox_o::CatchUpAfterFreeze() {
    if (UpdateSessionCalledWhileFrozen) {
        UpdateSessions();
        return true;
    }
    if (UpdateAllRowsCalledWhileFrozen) {
        UpdateAllRows();
        return true;
    }
    return false;
}

// ---- the rebuild ----

void SessionBox_o::UpdateAllRows() {
    try {
        // The hold is tested before the freeze, so a call made under a hold leaves no flag behind
        // and CatchUpAfterFreeze will not make up for it. The holder has to call again after its
        // release.
        if (OKToUpdate < 1)
            return;
        if (appFrozen()) {
            UpdateAllRowsCalledWhileFrozen = true;
            return;
        }
        UpdateAllRowsCalledWhileFrozen = false;
        // The lines are built first; the totals, the notes field, the graph and the notice for an
        // empty list come after, so that they meet the new lines and not the old ones.
        CreateMasterSubtotal();
        MoveResumeButton(-1);
        if (DisplayTotalV2* totals = myDisplayTotal)
            totals->ListBoxContentsChanged();
        // With no line left there is no session to show notes for, so the field must let go of the
        // one it had.
        if (ListCount() == 0)
            if (CommentOldVersion1* notes = myComment)
                notes->SetSession(nullptr);
        if (Graph* graph = MyGraph)
            graph->Reload();
        CheckIfNothingShown();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.UpdateAllRows"), 3, std::current_exception());
    }
}

void SessionBox_o::CreateMasterSubtotal() {
    // The view hears of the new lines once, when the tree is built.
    BeginBuild();
    // Tells the handler whether the count is still lowered. It is cleared right after the release
    // because Update can still fail later: a second release would take the count from 1 to 2, and
    // the next hold, back to 1, would no longer stop a rebuild.
    bool lowered = false;
    // A QPointer turns null if the editor is destroyed during the rebuild, which the test at the
    // end relies on.
    QPointer<ccMultiLineTextArea> typing;
    try {
        Debug::Msg(QStringLiteral("** CREATE MasterSubTotal **"));
        AllowCellPaint = false;
        SetCellPaintingEnabled(false);
        // Notes being typed stay open over a rebuild (rows a sync brought
        // rebuild the list under the typing): their editor follows its
        // session to its new line below, or closes, keeping what was typed,
        // when the list no longer shows it.
        typing = CommentEditingTextArea;
        if (MasterSubTotal) {
            // killAllRows leaves the editor open, while DeleteAllRowsSafely closes it first. The
            // choice here decides whether typing survives the rebuild.
            if (typing && typing->EditedSession())
                killAllRows();
            else
                DeleteAllRowsSafely();
        }
        // Lets go of the sessions the previous rebuild made for empty categories, once the rows
        // that showed them are gone.
        dropPlaceholders();
        // This exit comes before the hold is taken, so there is no count to restore, but painting
        // and the build bracket must be put right here.
        if (mySessions.empty()) {
            AllowCellPaint = true;
            SetCellPaintingEnabled(true);
            EndBuild();
            return;
        }
        HideHighlight();
        // Kind 2 is put in front when the list lacks it: 1, 6 becomes 2, 1, 6. The next rebuild
        // finds it there and adds nothing.
        if (std::find(SubtotalList.begin(), SubtotalList.end(), 2) == SubtotalList.end())
            SubtotalList.insert(SubtotalList.begin(), 2);
        // Keeps an UpdateAllRows set off by the building below from starting a second rebuild
        // inside this one.
        SetUpdate(false, false, false);
        lowered = true;

        // A separate vector, so that the placeholders reach the tree without ever entering
        // mySessions.
        std::vector<std::shared_ptr<Session>> working;
        working.reserve(mySessions.size());
        ModeState* mode = currentState();
        ViewData* view = mode ? mode->ViewData() : nullptr;
        if (mode && view && mode->SegmentedLabelState() == 4 && view->SearchText.isEmpty()) {
            // One invisible session per category gives each category of the
            // segment its row, even one without sessions.
            App* app = App::instance();
            std::vector<std::shared_ptr<Category>> categories;
            if (CatsHaveAll) {
                if (app && app->CatKeeper)
                    categories = app->CatKeeper->GetAll(false);
            } else {
                // As with the projects, slot 0 is not a chosen category, and the vector must have
                // it for begin() + 1 to be valid.
                categories.assign(Cats.begin() + 1, Cats.end());
            }
            const auto noProject = app && app->ProjectKeeper ? app->ProjectKeeper->GetNoProject() : nullptr;
            for (const auto& category : categories) {
                if (!category)
                    continue;
                auto placeholder = Session::Create(nullptr, QString(), true);
                mPlaceholders.push_back(placeholder);
                // Frozen while its project and category are set, so that these changes to a
                // session made just for display are not posted to the rest of the program.
                placeholder->Freeze = true;
                placeholder->SetProjectForced(noProject);
                placeholder->SetTheCategory(category);
                placeholder->Freeze = false;
                working.push_back(placeholder);
            }
        }
        for (const auto& s : mySessions)
            if (s)
                working.push_back(s);
        // Without a view state the invisible sessions stay out, as a view
        // that hides empty subtotals would have it.
        const bool skipInvisible = !(view && view->ShowZeroDurationSubtotals);
        MasterSubTotal = RowSubtotal::Create(this, ColumnList, SubtotalList, working, nullptr, 0, skipInvisible);
        MasterSubTotal->SetShowDetails(SubTotalShowDetails);
        MasterSubTotal->AddToSessionBox(0);
        // No reload is asked for here, since UpdateSessions would lead through UpdateAllRows back
        // into this method.
        SetUpdate(true, false, false);
        lowered = false;
        AllowCellPaint = true;
        SetCellPaintingEnabled(true);
        MasterSubTotal->Update(false);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.CreateMasterSubtotal"), 3, std::current_exception());
        if (lowered)
            SetUpdate(true, false, false);
    }
    // On success this repeats what was done above; after a caught failure it is what turns
    // painting on again.
    AllowCellPaint = true;
    SetCellPaintingEnabled(true);
    EndBuild();
    if (typing && !typing->Closed) {
        // The search stops at the first line showing the session. An editor without a session
        // skips the loop, keeps line at -1 and is closed.
        const auto session = typing->EditedSession();
        int line = -1;
        for (int i = 0; session && i < ListCount() && line < 0; ++i)
            if (RowSession(i) == session)
                line = i;
        if (line >= 0) {
            typing->Row = line;
            typing->Redraw();
        } else {
            typing->CloseNow();
        }
    }
}

// For a teardown with no typing to keep: the editor is closed while the row under it still exists,
// and then the rows go.
void SessionBox_o::DeleteAllRowsSafely() {
    try {
        CloseCommentEditing();
        killAllRows();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.DeleteAllRowsSafely"), 3, std::current_exception());
    }
}

void SessionBox_o::CheckIfNothingShown() {
    ::SafetyLock::Hold hold(SafetyLock);
    // The notice goes up only when the list is empty and sessions were turned away as hidden. An
    // empty list without such sessions, or a list with lines, takes it down again.
    ProjectDisplayWin* window = myWindow;
    if (ListCount() == 0 && RejectedHiddenSessions) {
        Debug::Msg(QStringLiteral("NOTHING SHOWN BECAUSE IS ALL HIDDEN"));
        if (window)
            window->SetNothingShown(true);
    } else if (window) {
        window->SetNothingShown(false);
    }
}

// Puts the check off until control is back in the event loop. Several requests before then make
// one check.
void SessionBox_o::CheckIfNothingShownLater() {
    if (mNothingShownCheckWaits)
        return;
    mNothingShownCheckWaits = true;
    // Passing this as the context makes Qt drop the call if the list is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the early return below, or a check skipped once would block all later
        // ones.
        mNothingShownCheckWaits = false;
        ProjectDisplayWin* window = myWindow;
        // Tested when the call runs, not when it was asked for, as the window may have gone or
        // begun closing in between.
        if (!mRegistered || !window || window->isClosing)
            return;
        try {
            CheckIfNothingShown();
        } catch (...) {
            rethrowIfEnding(std::current_exception());
            Debug::WarningFor(QStringLiteral("SessionBox_o.CheckIfNothingShown"), 3, std::current_exception());
        }
    });
}

// A counted hold: false lowers the count, true raises it, and rebuilding needs at least 1. Two
// nested holds go 1, 0, -1 and need two releases to get back to 1. Each hold must therefore be
// matched by exactly one release.
void SessionBox_o::SetUpdate(bool allow, bool updateNow, bool keepPainting) {
    try {
        if (allow) {
            // Painting is a plain flag and is not counted: the first release allows it again even
            // while an outer hold still stops rebuilding.
            AllowCellPaint = true;
            ++OKToUpdate;
            // The reload waits for the outermost release; an inner one that raises the count from
            // -1 to 0 passes it over.
            if (updateNow && OKToUpdate > 0)
                UpdateSessions();
        } else {
            if (!keepPainting)
                AllowCellPaint = false;
            --OKToUpdate;
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SetUpdate"), 3, std::current_exception());
    }
}

void SessionBox_o::RefreshVisible() {
    try {
        Invalidate();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(context(QStringLiteral("Refresh Visible: ")), 4, std::current_exception());
    }
}

void SessionBox_o::SetGraph(Graph* graph) {
    try {
        // Null is accepted and detaches the graph, as UpdateAllRows tests the pointer before
        // reloading it.
        MyGraph = graph;
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("Sessionbox.SetGraph"));
    }
}

// ---- view state and subtotal kinds ----

void SessionBox_o::SetStateFromUI(ModeState* state) {
    // Applies a view in a fixed order: subtotal kinds, filters and columns first, then the
    // sessions under a hold, one rebuild, and last the scroll position, which needs the final
    // number of lines.
    bool lowered = false;
    try {
        if (!state)
            throw NilObjectException(QStringLiteral("no view state"));
        ViewData* view = state->ViewData();
        if (!view)
            throw NilObjectException(QStringLiteral("no view"));
        if (!view->SessionBoxReloadNeeded && !view->SortNeeded)
            return;
        // Read before it is cleared in the next line, since several steps below depend on it. When
        // just the order changed it is false, and the projects, categories and loaded sessions
        // stay as they are.
        const bool reload = view->SessionReloadNeeded();
        view->SetSessionReloadNeeded(false);
        ShowArchived = view->ShowArchived();
        SubTotalShowDetails = view->ShowDetails();
        enum class Columns { Summary, Details, SummaryAndDetails };
        // Details off with subtotals on gives Summary, and details on with subtotals off gives
        // Details. Both on, or both off, stay with this default.
        Columns columns = Columns::SummaryAndDetails;
        if (!view->ShowDetails() && view->ShowSubtotals)
            columns = Columns::Summary;
        else if (view->ShowDetails() && !view->ShowSubtotals)
            columns = Columns::Details;
        switch (columns) {
        case Columns::Summary:
            ResetSubtotals();
            SetSubtotal(false, QStringLiteral("details"));
            SetSubtotals(&view->ReportSubtotals);
            // True when exactly one kind is in the list after the view's own have been added.
            BlankLinesFollowUserDividers = SubtotalList.size() == 1;
            break;
        case Columns::Details:
            ResetSubtotals();
            SetSubtotal(true, QStringLiteral("details"));
            break;
        case Columns::SummaryAndDetails:
            ResetSubtotals();
            // Not a repeat of the assignment above: with both view options off that one stored
            // false, and this turns details on.
            SetSubtotal(true, QStringLiteral("details"));
            SetSubtotals(&view->ReportSubtotals);
            BlankLinesFollowUserDividers = false;
            break;
        }
        if (reload) {
            SetProjects(view->GetProjects());
            if (view->ShowAllCategories())
                CatsHaveAll = true;
            else
                SetCategories(view->GetCategories());
            if (!view->ShowAllEmployees())
                SetEmployees(view->GetEmployees());
        }
        CloseCommentEditing();
        HideSessions = !view->ShowSessions();
        HideExpenses = !view->ShowExpenses();
        HideTicked = !view->ShowComplete();
        SetLowDate(view->LowDate, false);
        SetHighDate(view->HighDate, false);
        if (auto* main = qobject_cast<MainWindow*>(myWindow.data())) {
            if (auto* strip = main->ControlAs<QWidget>(QStringLiteral("NewTimerButtonContainer1")))
                strip->hide();
            if (auto* panel = main->ControlAs<QWidget>(QStringLiteral("NewTimerContainer1")))
                panel->hide();
        }
        const int64_t segment = state->SegmentedLabelState();
        if (segment == 7 || segment == 22) {
            // Sets the width so that the right edges meet: a graph at x 200 and 600 wide, with the
            // list at x 50, gives 750, and both end at 800.
            if (GraphAndLegend* graph = theGraphandLegend)
                resize(graph->x() + graph->width() - x(), height());
            if (ProjectDisplayWin* window = myWindow)
                resize(width(), window->height() - y());
            ShowBackMode();
            // Leaves before the hold is taken, so nothing has to be released.
            return;
        }
        switch (columns) {
        case Columns::Summary:
            // The test for empty must come first, as front() on an empty vector is undefined. Kind
            // 1 is the one SetSubtotal knows as "project".
            if (!view->ReportSubtotals.empty() && view->ReportSubtotals.front() == 1)
                SetColumnsSummaryWithBudget();
            else
                SetColumnsSummary();
            break;
        case Columns::Details:
            SetColumnsDetails();
            break;
        case Columns::SummaryAndDetails:
            SetColumnsSummaryAndDetails();
            break;
        }
        // Under this hold UpdateSessions loads without building, so a reload costs one rebuild,
        // the one after the release, instead of two.
        SetUpdate(false, false, false);
        lowered = true;
        if (state->Mode() == 1) {
            SetRowHeight(UIStyles::GetListBoxHeightDetails());
            // A segment outside 1 to 6 is only logged; the view is still applied.
            if (segment < 1 || segment > 6)
                Debug::Warning(QStringLiteral("SessionBox_o.SetStateFromUI unknown segmented state ") +
                                   QString::number(segment),
                               3);
        }
        if (reload)
            UpdateSessions();
        SetUpdate(true, false, false);
        lowered = false;
        UpdateAllRows();
        if (ListBoxScrollbar* bar = TheListBoxScrollbar) {
            // Restoring the view's position is no scroll of the user's: a
            // range clamped by fewer rows must not be written back into it.
            const QSignalBlocker quiet(bar);
            // The range is set before the value because Qt clamps a value to the current range:
            // with an old maximum of 9, position 25 would end at 9. An empty list gives 0, not -1,
            // and 40 lines give 39.
            bar->setMaximum(std::max(0, ListCount() - 1));
            bar->setValue(int(view->ListBoxScrollPosition));
        }
        // The bar's signals are blocked, so its new value does not reach the list by that way and
        // the list is moved here directly.
        SetScrollPosition(int(view->ListBoxScrollPosition));
        // Cleared last, so that a failure on the way leaves the request standing for the next
        // call.
        view->SortNeeded = false;
    } catch (...) {
        // The list must not stay held after a failure between the hold and
        // its release, not even when the program is ending.
        if (lowered)
            SetUpdate(true, false, false);
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SetStateFromUI"), 3, std::current_exception());
    }
}

void SessionBox_o::SetSubtotal(bool on, const QString& key) {
    try {
        // The leading :: names the type, which the member of the same name hides inside this
        // class.
        const ::ColumnList& c = *ColumnList;
        struct Kind {
            const char* key;
            int kind;
            int64_t column;
        };
        // Each key gives the number kept in SubtotalList and the column to sort by. The four date
        // kinds share one column, and so do project, client and both timer kinds: "week" switched
        // on selects StartEndTime and appends 5.
        const Kind kinds[] = {{"month", 6, c.StartEndTime}, {"week", 5, c.StartEndTime},
                              {"year", 8, c.StartEndTime},  {"day", 4, c.StartEndTime},
                              {"project", 1, c.Project},    {"client", 12, c.Project},
                              {"timer", 10, c.Project},     {"timerOneLine", 11, c.Project},
                              {"category", 3, c.Category},  {"employee", 7, c.Who}};
        for (const Kind& k : kinds) {
            if (key.compare(QLatin1String(k.key), Qt::CaseInsensitive) != 0)
                continue;
            if (on) {
                SetSortColumnDontSort(k.column);
                // Kinds are appended, so the order of the calls becomes the order of the list:
                // "project" and then "month" gives 1, 6. Switching a kind off leaves the sort
                // column as it was.
                SubtotalList.push_back(k.kind);
            } else if (const auto it = std::find(SubtotalList.begin(), SubtotalList.end(), k.kind);
                       it != SubtotalList.end()) {
                SubtotalList.erase(it);
            }
            return;
        }
        // These keys set flags and leave SubtotalList alone. The first two are stored inverted, as
        // the members say what to hide. "GrandTotal" is accepted without effect, and an unknown
        // key is logged.
        if (key.compare(QLatin1String("sessions"), Qt::CaseInsensitive) == 0)
            HideSessions = !on;
        else if (key.compare(QLatin1String("expenses"), Qt::CaseInsensitive) == 0)
            HideExpenses = !on;
        else if (key.compare(QLatin1String("details"), Qt::CaseInsensitive) == 0)
            SubTotalShowDetails = on;
        else if (key.compare(QLatin1String("GrandTotal"), Qt::CaseInsensitive) != 0)
            Debug::Warning(QStringLiteral("Sessionbox.setsubtotal given ") + key, 3);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SetSubtotal"), 3, std::current_exception());
    }
}

// Replaces the kinds instead of adding to them; null leaves the list as ResetSubtotals made it.
// Unlike SetSubtotal it does not touch the sort column.
void SessionBox_o::SetSubtotals(const std::vector<int64_t>* kinds) {
    ResetSubtotals();
    if (kinds)
        for (const int64_t k : *kinds)
            SubtotalList.push_back(int(k));
}

void SessionBox_o::RemoveSubTotals() {
    try {
        // The list does not stay empty: the next rebuild that has sessions to show puts kind 2
        // back in.
        SubtotalList.clear();
        if (ProjectDisplayWin* window = myWindow) {
            window->SetSubtotalsOff();
            window->SetShowDetailed(true);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.RemoveSubTotals"), 3, std::current_exception());
    }
}
