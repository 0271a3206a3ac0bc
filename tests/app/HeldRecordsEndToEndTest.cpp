// Everything in the program that holds a record across an event loop (a
// window, a timer, a menu entry, a list row, a notes area, a row from the
// cloud or from a phone) against what the stores do to that record while it
// is held: deleted, merged once, merged twice (A into B into C), merged and
// then deleted, renamed in letter case. Each holder then acts, and must act
// on the live record at the end of the chain or on nothing, saying so where
// the user acted; no session is ever timed, noted or filtered into a record
// the store no longer holds, and what was timed survives a save and a reopen.
#include "tests/app/MainWindowProgramFixture.h"

#include "app/menubar/MenuBar1.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/employee/cEmployee.h"
#include "model/stores/LiveRecord.h"
#include "reports/ReportDrawerListBox.h"
#include "sync/device/XMLParser.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/controls/PopupHost.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/PopUpWindow.h"
#include "ui/controls/PopupMenuItem.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/controls/ccCustomPopup.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"
#include "ui/main/TimerKeeper.h"
#include "ui/main/Updater.h"
#include "ui/main/wBudgetChooser.h"
#include "ui/controls/Expense_Win.h"
#include "windows/away/Away_win.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/projects/ClientPopup.h"
#include "windows/projects/NewProjectDialog.h"
#include "windows/projects/ProjectNotes.h"
#include "windows/projectwin/ProjectNotes_o.h"
#include "windows/projectwin/ProjectWin.h"
#include "windows/support/Open_Quit_win.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

using Any = std::shared_ptr<void>;

// Gives a type-erased record its type back. The cast is unchecked, so T must be the very type the
// record was made as; a wrong T compiles and then reads the memory as something else.
template <class T>
std::shared_ptr<T> as(const Any& a) {
    return std::static_pointer_cast<T>(a);
}

// The first of the records of which the test holds; none when no one does.
template <class T>
Any which(const std::vector<Any>& records, const std::function<bool(const std::shared_ptr<T>&)>& test) {
    // Records are tried in the order given, which is A, B, C, twin when the caller passes
    // Ctx::four(). Holders whose action leaves its mark in a record use this search to find out
    // where it landed.
    for (const Any& r : records)
        if (test(as<T>(r)))
            return r;
    return nullptr;
}

// Lets queued work run for at least five waits of 10 ms, because one queued event may post the
// next. Deferred deletes are then flushed by name, so that a window closed by way of deleteLater
// is really gone and a QPointer to it reads null before the test goes on.
void deliver() {
    for (int i = 0; i < 5; ++i)
        QTest::qWait(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What the stores can do to a record of one kind.
struct Kind {
    // Each function takes the record as Any, so one loop can drive all kinds; the function itself
    // casts back to the type that its own make produced.
    std::function<Any(const QString& name)> make;
    std::function<void(const Any&)> remove;
    // Argument order is the record that disappears, then the one that takes over. The stores
    // differ in this, and the lambdas below do the swapping.
    std::function<void(const Any& from, const Any& into)> merge;  // null: the kind never merges
    std::function<void(const Any&, const QString&)> rename;
};

class HeldRecords : public MainWindowProgram {
protected:
    // The base class comes first because app and its keepers are used right after it. The current
    // employee must exist: the cloud row below carries its UID.
    void SetUp() override {
        MainWindowProgram::SetUp();
        loadNewFile();
        app->Prefs->StopOthers = 0;
        app->Prefs->WinPrefsSyncWifi = true;
        me = app->EmployeeKeeper->GetCurrentEmployee();
        ASSERT_TRUE(me);
    }
    void TearDown() override {
        // The list window is shared through instance(), so one left up by a failed case is closed
        // before the base class takes the program down.
        PopUpWindow::instance()->Close();
        MainWindowProgram::TearDown();
    }
    // Tells the fixture which widgets count as closable at the end: menus and the window kept in
    // app->NoFileWindow are excepted, everything else counts.
    bool closesAtEnd(QWidget* w) const override {
        return !qobject_cast<QMenu*>(w) && w != static_cast<QWidget*>(app->NoFileWindow.get());
    }

    // Builds the project operations. Here and in the functions below, store is a reference to the
    // keeper, so the lambdas go on working after this function returns, for as long as the keeper
    // itself lives.
    Kind projects() {
        auto& store = *app->ProjectKeeper;
        return {[&store](const QString& n) -> Any {
                    auto p = std::make_shared<Project>(n, QString());
                    store.AddNewProject(p, false, false);
                    // The starting text matters: the notes cases look for a record whose notes
                    // equal the longer typed text, so an untouched project cannot pass for one
                    // that was written to.
                    p->SetNotes(QStringLiteral("old notes"));
                    return p;
                },
                [&store](const Any& r) { store.Delete(as<Project>(r), std::nullopt, true, nullptr); },
                [&store](const Any& from, const Any& into) {
                    // MergeProjects takes the surviving project first, the reverse of Kind::merge.
                    store.MergeProjects(as<Project>(into), as<Project>(from));
                },
                [&store](const Any& r, const QString& n) { store.RenameProject(as<Project>(r), n); }};
    }
    // Categories have no merge call of their own here: deleting one with a successor is the merge,
    // and deleting it with nullptr is the plain removal.
    Kind categories() {
        auto& store = *app->CatKeeper;
        return {[&store](const QString& n) -> Any {
                    auto c = Category::make(n, Currency(), 0x336699, QString());
                    store.AddNewCategory(c, true);
                    return c;
                },
                [&store](const Any& r) { store.DeleteCategory(as<Category>(r), nullptr); },
                [&store](const Any& from, const Any& into) {
                    store.DeleteCategory(as<Category>(from), as<Category>(into));
                },
                [](const Any& r, const QString& n) { as<Category>(r)->SetName(n); }};
    }
    // The null merge leaves an empty std::function, which the test loop checks in order to skip
    // the three merging events for clients.
    Kind clients() {
        auto& store = *app->ClientKeeper;
        return {[&store](const QString& n) -> Any { return store.CreateClient(n); },
                [&store](const Any& r) { store.Delete(as<Client>(r)); }, nullptr,
                [](const Any& r, const QString& n) { as<Client>(r)->SetName(n); }};
    }
    // As with clients, merge is empty, so members go through deletion and renaming only. Rename
    // passes the same second argument that makeLocal was given, so that just the name changes.
    Kind members() {
        auto& store = *app->EmployeeKeeper;
        return {[&store](const QString& n) -> Any {
                    auto m = cEmployee::makeLocal(n, QStringLiteral("X"));
                    store.AddEmployee(m);
                    return m;
                },
                [&store](const Any& r) { store.Remove(as<cEmployee>(r), false); }, nullptr,
                [&store](const Any& r, const QString& n) { store.Rename(n, QStringLiteral("X"), as<cEmployee>(r)); }};
    }

    // The filter bar of one main window, made once.
    BottomMenus* filterBar() {
        // filterWindow is a QPointer, so the window is built on the first call and again if it has
        // been destroyed in between. The popup cases share it, which is why each of them has to
        // reset the filter first.
        if (!filterWindow) {
            filterWindow = new MainWindow(std::shared_ptr<Project>());
            filterWindow->resize(1100, 700);
            filterWindow->show();
            // The filter bar stands in the reports.
            QAction* reports = app->MenuBar->Lookup(QStringLiteral("ReportsThisWeek"));
            EXPECT_TRUE(reports);
            MenuBar1::Route(QStringLiteral("ReportsThisWeek"), reports ? MenuBar1::IndexOf(reports) : -1, nullptr,
                            filterWindow);
            // The routed command gets time to take effect before the reports container is looked
            // up by name below.
            deliver();
        }
        return filterWindow->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter;
    }
    // Dereferences filterWindow without a check, so filterBar() must have been called before.
    ViewData& filterView() { return *filterWindow->TheUIState()->GetCurrentState()->ViewData(); }
    // The list row whose item carries the record.
    template <class T>
    static int rowOf(PopUpWindow* w, const std::shared_ptr<T>& record) {
        // The type of the tag is compared before its value: rows may carry other things, and
        // QVariant::value on a foreign type yields a null pointer, which would equal a null
        // record. Returns -1 when no row matches.
        for (int r = 0; r < w->RowCount(); ++r)
            if (auto item = w->RowItem(r);
                item && item->Tag.metaType() == QMetaType::fromType<std::shared_ptr<T>>() &&
                item->Tag.value<std::shared_ptr<T>>() == record)
                return r;
        return -1;
    }
    // A popup of the filter bar with its list open: the store changes, then
    // the user ticks the held record's row and leaves the list. What the
    // filter holds of the four records afterwards is what the popup acted on
    // (nothing while it shows every record).
    template <class T, class List>
    Any tickInPopup(ccCustomPopup* BottomMenus::*popup, const List& (ViewData::*chosen)() const,
                    bool (ViewData::*showsAll)() const, const std::function<void()>& change,
                    const std::vector<Any>& four, const Any& held) {
        // The bar is fetched first, since this creates the window that filterView() reads. The
        // popup, the list of chosen records and the shows-all test come in as member pointers, so
        // one routine serves all four kinds.
        ccCustomPopup* list = filterBar()->*popup;
        // Clears what an earlier case ticked; otherwise a leftover choice would be taken for this
        // one's.
        filterView().ShowAll();
        runWhileListOpen(list, [&](PopUpWindow* w) {
            // The row number is taken before the change and clicked after it, like a user whose
            // list was drawn while the record still existed.
            const int row = rowOf(w, as<T>(held));
            EXPECT_GE(row, 0) << "the held record is listed";
            change();
            if (row >= 0) {
                w->setListIndex(row);
                w->lbPopupList_CellClick(row, 0, 10, PopUpWindow::kRowHeight / 2);
            }
            // Leaving the list comes after the click and also happens when no row was found, so a
            // failed lookup does not leave the popup up.
            w->Deactivate();
        });
        // Lets events queued by the closing list run before the filter is read.
        QCoreApplication::processEvents();
        // A filter that shows everything has chosen no record, so this is asked before the chosen
        // ones are compared.
        if ((filterView().*showsAll)())
            return nullptr;
        for (const auto& r : (filterView().*chosen)())
            for (const Any& one : four)
                if (r == as<T>(one))
                    return one;
        // Reached when the filter is narrowed but to none of the four records. The caller sees the
        // same null as for no filter at all.
        return nullptr;
    }

    // Seconds a save keeps, per project name.
    QMap<QString, int64_t> timedByProject() {
        // Deleted sessions and those without time are left out, so a project with nothing timed
        // has no entry. Keys differ by letter case, which keeps "Design 3" and "design 3" apart.
        QMap<QString, int64_t> out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            for (const auto& s : p->GetAllSessions())
                if (s && !s->Deleted() && s->GetTimeUnrounded() > 0)
                    out[p->Name()] += s->GetTimeUnrounded();
        return out;
    }

    // Beeps and messages the user was given.
    qsizetype notices() const { return dialogs.beeps + dialogs.asked.size(); }

    std::shared_ptr<cEmployee> me;
    QPointer<MainWindow> filterWindow;
};

}  // namespace

TEST_F(HeldRecords, EveryHolderActsOnTheEndOfTheChainOrOnNothingAndSaysSo) {
    // What the store does to A while it is held.
    enum class Event { Deleted, MergedOnce, MergedTwice, MergedThenDeleted, RenamedInCase };
    // One line of the outcome table. The expected letter applies to holders that follow a merge;
    // for those with mergedActsOnNothing the loop turns it into '-' on the merging events.
    struct EventRow {
        const char* name;
        Event event;
        char expected;  // the record the holder acts on: 'A', 'B', 'C' or '-' (none)
    };
    const EventRow events[] = {
        {"deleted", Event::Deleted, '-'},
        {"merged once", Event::MergedOnce, 'B'},
        {"merged twice A->B->C", Event::MergedTwice, 'C'},
        {"merged, then deleted", Event::MergedThenDeleted, '-'},
        {"renamed in letter case", Event::RenamedInCase, 'A'},
    };

    // One holder: what kind of record it holds, how it takes hold of A, and
    // how it acts after the change (answering the record it acted on).
    struct Ctx {
        // a is the record held, b and c are the successors in the chain, and twin has a's name in
        // lower case. A holder that finds its record again by a case-blind name would land on
        // twin.
        Any a, b, c, twin;
        std::vector<Any> four() const { return {a, b, c, twin}; }

        // Set by the loop before hold runs. It refers to that round's variables, so it must not be
        // called once the round is over.
        std::function<void()> change;  // the event, for holders that act while a list is up
        // Filled by hold for use and done.
        QPointer<QWidget> window;
        // Strong pointers, so a session or project can still be compared or stopped after the
        // stores have dropped it.
        std::shared_ptr<Session> session;
        std::shared_ptr<Project> project;
        std::shared_ptr<ReportDrawerListBoxProjects> drawer;
        int reportRow = -1;
        QString uid;
    };
    struct Holder {
        const char* name;
        std::function<Kind()> kind;
        // A list row of a merged record is not its successor's row, and a
        // notes area's notes went with the merged record: both act on nothing.
        bool mergedActsOnNothing;
        // The user acts: acting on nothing is said with a beep.
        bool userActs;
        // Whether the change happens inside use (a list that is up) or before.
        bool changesWhileUsing;
        // hold runs before the event, use after it, or around it when changesWhileUsing is set.
        // use returns the record that was acted on, or null for none.
        std::function<void(Ctx&)> hold;
        std::function<Any(Ctx&)> use;
        // What "nothing" is for this holder (none; "No Project" for a cloud row).
        std::function<Any()> nothing;
    };
    auto none = [] { return Any(); };
    // Continues the notes projects() gives each project, as if the user had added a line. The
    // lambdas capture it by reference, so it has to outlive the table.
    const QString typed = QStringLiteral("old notes, and the typed line");

    const Holder holders[] = {
        {"version-1 window, idle", [this] { return projects(); }, false, true, false,
         [](Ctx& x) {
             x.window = new ProjectWin(as<Project>(x.a));
             deliver();
         },
         [](Ctx& x) -> Any {
             auto* w = qobject_cast<ProjectWin*>(x.window.data());
             // The user presses start before the window has heard of it.
             w->StartTiming(nullptr);
             // Gives the window the chance to hear of the change and close. That is why x.window
             // is tested first on the next line: w is a raw pointer and may be dangling by then.
             deliver();
             if (!x.window || !w->CurrentSession || !w->CurrentSession->IsTiming())
                 return nullptr;
             // The project is read while the session is still running, then the timer is stopped
             // so that the next case starts with none going.
             const auto on = w->CurrentSession->myProject();
             w->StopTiming(nullptr);
             return on;
         },
         none},
        {"version-1 window, timing", [this] { return projects(); }, false, false, false,
         [this](Ctx& x) {
             auto* w = new ProjectWin(as<Project>(x.a));
             x.window = w;
             deliver();
             // The session is remembered to prove later that the same one went on, rather than a
             // new one started in the successor. These 600 seconds and the 300 in use make 900 for
             // a case that survives the event.
             w->StartTiming(nullptr);
             x.session = w->CurrentSession;
             advance(600);
         },
         [this](Ctx& x) -> Any {
             // The window is told of the change before time moves on, so the 300 seconds fall
             // after the event. In the deleted cases the window or its session may have ended
             // here, and null is returned.
             deliver();
             advance(300);
             auto* w = qobject_cast<ProjectWin*>(x.window.data());
             if (!w || !w->CurrentSession || !w->CurrentSession->IsTiming())
                 return nullptr;
             EXPECT_EQ(w->CurrentSession, x.session) << "the running session went on timing";
             const auto on = w->CurrentSession->myProject();
             w->StopTiming(nullptr);
             return on;
         },
         none},
        {"main window's current session", [this] { return projects(); }, false, true, false,
         [](Ctx& x) {
             x.window = new MainWindow(as<Project>(x.a));
             deliver();
         },
         [this](Ctx& x) -> Any {
             auto* w = qobject_cast<MainWindow*>(x.window.data());
             // No session is handed in, so the window has to start from the project it was opened
             // on. Running() then tells whether it started at all.
             w->StartTiming(std::shared_ptr<Session>());
             if (!w->Running())
                 return nullptr;
             const auto on = w->CurrentSession()->myProject();
             advance(120);
             w->StopTiming(nullptr);
             return on;
         },
         none},
        {"away window", [this] { return projects(); }, false, true, false,
         [this](Ctx& x) {
             // A separate project hosts the running session, because the record under test is only
             // what the away time will be assigned to. It takes A's unique name as its ending.
             auto host = std::make_shared<Project>(QStringLiteral("Host ") + as<Project>(x.a)->Name(), QString());
             app->ProjectKeeper->AddNewProject(host, false, false);
             x.session = addSession(host, 0, QStringLiteral("hosting"));
             x.session->StartTiming(false);
             // The host has timed 1200 seconds and the idle stretch is set to begin 600 seconds
             // ago, so the window is asked about the last 600.
             advance(1200);
             Date idleSince = Date::now();
             idleSince.SetTotalSeconds(idleSince.TotalSeconds() - 600);
             auto* w = new Away_win(idleSince, x.session);
             w->show();
             w->SetCurrentProject(as<Project>(x.a));
             x.window = w;
         },
         [](Ctx& x) -> Any {
             auto* w = qobject_cast<Away_win*>(x.window.data());
             // Confirming is the act under test. The host session is stopped afterwards so that it
             // does not run on into the next case.
             w->OK_Action();
             x.session->StopTiming(true, false);
             // Looks for a session of exactly the 600 idle seconds. The four projects were made
             // for this case, so a match comes from this window; the host is not among them.
             return which<Project>(x.four(), [](const std::shared_ptr<Project>& r) {
                 const auto sessions = r->GetAllSessions();
                 return std::any_of(sessions.begin(), sessions.end(), [](const std::shared_ptr<Session>& s) {
                     return !s->Deleted() && !s->Invisible() && s->GetTimeUnrounded() == 600;
                 });
             });
         },
         none},
        {"quick start", [this] { return projects(); }, false, true, false, [](Ctx&) {},
         [this](Ctx& x) -> Any {
             // Starts from the held pointer itself, after the event.
             app->QuickStartProject(as<Project>(x.a));
             const auto timing = app->SessionKeeper->GetTimingAndPausedSessions();
             // Takes the first running session and returns, so the test depends on earlier cases
             // having stopped theirs. Returning from inside the loop also means that stopping the
             // timer cannot upset the iteration.
             for (const auto& s : timing) {
                 const auto on = s->myProject();
                 s->StopTiming(true, false);
                 return on;
             }
             return nullptr;
         },
         none},
        {"recent timers menu entry", [this] { return projects(); }, false, true, false,
         [](Ctx& x) { x.uid = as<Project>(x.a)->UID(); },
         [this](Ctx& x) -> Any {
             // The menu tag is built from the old record, as an entry made before the change would
             // carry it. The running session is then found as in the quick start case.
             app->GlobalMenu->MenuItemAction(QString(), MenuTag::Of(as<Project>(x.a)));
             for (const auto& s : app->SessionKeeper->GetTimingAndPausedSessions()) {
                 const auto on = s->myProject();
                 s->StopTiming(true, false);
                 return on;
             }
             return nullptr;
         },
         none},
        {"favourites view (recent timers)", [this] { return projects(); }, false, false, false,
         [this](Ctx& x) {
             x.session = addSession(as<Project>(x.a), 60, QStringLiteral("recent"));
             // The session is offered as a recent timer before the event. A merge moves it to the
             // successor, so the entry should then report B or C; after a deletion it should not
             // be offered at all.
             app->TimerKeeper->AddTimer(x.session);
         },
         [this](Ctx& x) -> Any {
             const auto list = app->TimerKeeper->GetInvisibleRecentSessions();
             EXPECT_TRUE(list.has_value());
             // Entries from earlier cases may be in the list too. All of them are checked for
             // being live, but only this case's own session gives the answer.
             for (const auto& s : list.value_or(TimerKeeper::SessionList{})) {
                 EXPECT_FALSE(s->Deleted()) << "a deleted session is offered";
                 EXPECT_TRUE(LiveRecord::IsLive(s->myProject())) << "a gone project is offered";
                 if (s == x.session)
                     return s->myProject();
             }
             return nullptr;
         },
         none},
        {"notes window", [this] { return projects(); }, true, true, false,
         [](Ctx& x) {
             auto* w = new ProjectNotes;
             w->Init(as<Project>(x.a));
             w->show();
             x.window = w;
         },
         [&typed](Ctx& x) -> Any {
             auto* w = qobject_cast<ProjectNotes*>(x.window.data());
             // Typing and closing both come after the event, so the window has something unsaved
             // to write when it closes. An exact match on the text then shows which project
             // received it.
             w->taNotes->setPlainText(typed);
             w->close();
             deliver();
             return which<Project>(x.four(), [&](const std::shared_ptr<Project>& r) { return r->Notes() == typed; });
         },
         none},
        {"version-1 notes drawer", [this] { return projects(); }, true, true, false,
         [&typed](Ctx& x) {
             auto* w = new ProjectWin(as<Project>(x.a));
             x.window = w;
             deliver();
             // The drawer has to be opened before text is put in it. Unlike in the notes window
             // case, the typing is done before the event, so the change meets unsaved text.
             w->ShowHideNotes();
             w->ProjectNotes()->setPlainText(typed);
         },
         [&typed](Ctx& x) -> Any {
             // The window hears of the change, then the drawer is closed (by
             // the user, or with the window when its project is gone).
             deliver();
             // Both the window and the drawer are checked, since the event may already have closed
             // either. Toggling a drawer that is shut would open it.
             if (auto* w = qobject_cast<ProjectWin*>(x.window.data()); w && w->NotesDrawerOpen)
                 w->ShowHideNotes();
             deliver();
             return which<Project>(x.four(), [&](const std::shared_ptr<Project>& r) { return r->Notes() == typed; });
         },
         none},
        {"expense window", [this] { return projects(); }, false, true, false,
         [](Ctx& x) {
             auto* w = Expense_Win::Open(as<Project>(x.a), std::nullopt);
             ASSERT_TRUE(w);
             // The amount is entered before the event and confirmed after it; 12.00 here is what
             // the search below compares with fromUnits(12).
             w->Amount_f->setText(QStringLiteral("12.00"));
             x.window = w;
         },
         [](Ctx& x) -> Any {
             qobject_cast<Expense_Win*>(x.window.data())->AddExpense();
             return which<Project>(x.four(), [](const std::shared_ptr<Project>& r) {
                 const auto sessions = r->GetAllSessions();
                 return std::any_of(sessions.begin(), sessions.end(), [](const std::shared_ptr<Session>& s) {
                     return !s->Deleted() && s->IsExpense() && s->ExpenseAmount() == Currency::fromUnits(12);
                 });
             });
         },
         none},
        {"project editor", [this] { return projects(); }, true, true, false,
         [](Ctx& x) {
             auto* d = new NewProjectDialog(nullptr, as<Project>(x.a));
             // The prefix marks the record that got the edit: "Design 7" is typed over as "Edited
             // Design 7". It is matched by prefix alone because the rename event may alter the
             // letters after it.
             d->Name_f->setText(QStringLiteral("Edited ") + as<Project>(x.a)->Name());
             x.window = d;
         },
         [](Ctx& x) -> Any {
             qobject_cast<NewProjectDialog*>(x.window.data())->OK_Action();
             // The typed name, merged with a rename made meanwhile.
             return which<Project>(x.four(), [](const std::shared_ptr<Project>& r) {
                 return r->Name().startsWith(QStringLiteral("Edited "));
             });
         },
         none},
        {"category editor", [this] { return categories(); }, true, true, false,
         [](Ctx& x) {
             // Same scheme as the project editor: edit the name first, confirm after the event,
             // then search by prefix.
             auto* d = new EditCategoryDialog;
             d->Init(nullptr, as<Category>(x.a));
             d->Name_f->setText(QStringLiteral("Edited ") + as<Category>(x.a)->Name());
             x.window = d;
         },
         [](Ctx& x) -> Any {
             qobject_cast<EditCategoryDialog*>(x.window.data())->ChangeCategory();
             return which<Category>(x.four(), [](const std::shared_ptr<Category>& r) {
                 return r->Name().startsWith(QStringLiteral("Edited "));
             });
         },
         none},
        {"budget window", [this] { return projects(); }, true, true, false,
         [](Ctx& x) {
             auto* w = new wBudgetChooser;
             w->SetProject(as<Project>(x.a));
             // The 12 hours are typed before the event and written on close, which is how this
             // window confirms.
             w->tfHours->setText(QStringLiteral("12"));
             x.window = w;
         },
         [](Ctx& x) -> Any {
             qobject_cast<wBudgetChooser*>(x.window.data())->close();
             return which<Project>(x.four(),
                                   [](const std::shared_ptr<Project>& r) { return r->BudgetedHours() == 12; });
         },
         none},
        {"client chosen in a project editor", [this] { return clients(); }, true, true, false,
         [this](Ctx& x) {
             // The project being edited stays alive throughout; what goes away is the client
             // chosen in its popup. The row is checked below to make sure A really was selected
             // before the event.
             auto holder = std::make_shared<Project>(QStringLiteral("Holder ") + as<Client>(x.a)->Name(), QString());
             app->ProjectKeeper->AddNewProject(holder, false, false);
             x.project = holder;
             auto* d = new NewProjectDialog(nullptr, holder);
             d->ClientPop->SetPopupToThis(as<Client>(x.a));
             EXPECT_EQ(d->ClientPop->RowTag(d->ClientPop->currentIndex()), as<Client>(x.a));
             x.window = d;
         },
         [](Ctx& x) -> Any {
             // The outcome is read from the edited project: its client is one of the four, or none
             // of them when the choice was dropped.
             qobject_cast<NewProjectDialog*>(x.window.data())->OK_Action();
             return which<Client>(x.four(),
                                  [&](const std::shared_ptr<Client>& r) { return x.project->Client() == r; });
         },
         none},
        {"project popup, list open", [this] { return projects(); }, true, true, true, [](Ctx&) {},
         [this](Ctx& x) -> Any {
             return tickInPopup<Project>(&BottomMenus::Popup2, &ViewData::Projects, &ViewData::ShowAllProjects,
                                         x.change, x.four(), x.a);
         },
         none},
        {"category popup, list open", [this] { return categories(); }, true, true, true, [](Ctx&) {},
         [this](Ctx& x) -> Any {
             return tickInPopup<Category>(&BottomMenus::Popup3, &ViewData::Categories, &ViewData::ShowAllCategories,
                                          x.change, x.four(), x.a);
         },
         none},
        {"client popup, list open", [this] { return clients(); }, true, true, true, [](Ctx&) {},
         [this](Ctx& x) -> Any {
             return tickInPopup<Client>(&BottomMenus::Popup1, &ViewData::Clients, &ViewData::ShowAllClients,
                                        x.change, x.four(), x.a);
         },
         none},
        {"member popup, list open", [this] { return members(); }, true, true, true, [](Ctx&) {},
         [this](Ctx& x) -> Any {
             return tickInPopup<cEmployee>(&BottomMenus::Popup4, &ViewData::Employees, &ViewData::ShowAllEmployees,
                                           x.change, x.four(), x.a);
         },
         none},
        {"report drawer", [this] { return projects(); }, true, true, false,
         [](Ctx& x) {
             x.drawer = std::make_shared<ReportDrawerListBoxProjects>();
             x.drawer->Event_Open();
             x.drawer->SetBroadcaster(std::make_shared<Broadcaster>());
             // The row number is kept, not the record, and is clicked after the event without
             // refilling the drawer from here. That puts the drawer in the place of one still
             // showing its old rows.
             for (int r = 0; r < x.drawer->topLevelItemCount(); ++r)
                 if (x.drawer->RowRecord(r) == as<Project>(x.a))
                     x.reportRow = r;
             EXPECT_GE(x.reportRow, 0) << "the held project has a row";
         },
         [](Ctx& x) -> Any {
             x.drawer->CellClick(x.reportRow, 0);
             return which<Project>(x.four(), [&](const std::shared_ptr<Project>& r) {
                 // A result of 0 or more means that the click brought up this project's data in
                 // the drawer.
                 return x.drawer->Updater->HaveData(r) >= 0;
             });
         },
         none},
        {"incoming cloud row", [this] { return projects(); }, false, false, false,
         [](Ctx& x) { x.uid = as<Project>(x.a)->UID(); },
         [this](Ctx& x) -> Any {
             // Builds a session row that names its project by A's UID, as one sent before the
             // sender heard of the change. Its start is an hour ago and it lasts 1800 seconds, so
             // it ended half an hour before now.
             auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
             // Derived from A's UID so that each case receives a session of its own and the lookup
             // below cannot find one from an earlier case.
             const QString uid = QStringLiteral("S-cloud-") + x.uid;
             const qint64 start = qint64(Utils::GetUnixTimeFromDate(Date::now())) - 3600;
             row->AddDataPublic("guid", uid);
             row->AddDataPublic("project_guid", x.uid);
             row->AddDataPublic("category_guid", QString());
             row->AddDataPublic("employee_guid", me->UID);
             row->AddDataPublic("date", QString::number(start));
             row->AddDataPublic("duration", QStringLiteral("1800"));
             row->AddDataPublic("last_modified", QString::number(start));
             row->AddDataPublic("notes", QStringLiteral("from the cloud"));
             row->AddDataPublic("expense", QVariant());
             row->AddDataPublic("rate", QStringLiteral("0"));
             row->AddDataPublic("billed", QStringLiteral("0"));
             app->SessionKeeper->ReceiveBC(QVariant::fromValue(row));
             const auto s = app->SessionKeeper->GetSession(uid);
             // A session that was not stored gives null, which differs from one filed under "No
             // Project". The deleted cases expect the latter, so losing the row fails the test.
             return s ? Any(s->myProject()) : nullptr;
         },
         [this] { return Any(app->ProjectKeeper->NoProjectIfAny()); }},
        {"device-sync session", [this] { return projects(); }, false, false, false,
         [](Ctx& x) { x.uid = as<Project>(x.a)->UID(); },
         [this](Ctx& x) -> Any {
             // Like the cloud row, this refers to a project by A's UID, but the expected "nothing"
             // is different: when A is gone without a successor, no session may be found under
             // this UID.
             const QString uid = QStringLiteral("S-phone-") + x.uid;
             const qint64 now = kStartMs / 1000;
             const QByteArray xml =
                 "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" +
                 QByteArray::number(now) + "\"><categories></categories><projects></projects><sessions><s uid=\"" +
                 uid.toUtf8() + "\"><notes>from the phone</notes><projectUID>" + x.uid.toUtf8() +
                 "</projectUID><date>1773100000</date><duration>2400</duration><rate>0</rate><lastModified>" +
                 QByteArray::number(now) +
                 "</lastModified></s></sessions><expenses></expenses><deleted-objects></deleted-objects>"
                 "</bellwick-sync>";
             auto reader = std::make_shared<XMLParser>(xml, nullptr, nullptr, 0);
             // The session is looked up straight after this call, so the document has to be read
             // in full by the time it returns.
             reader->RunHere();
             const auto s = app->SessionKeeper->GetSession(uid);
             return s ? Any(s->myProject()) : nullptr;
         },
         none},
    };

    int n = 0;
    for (const Holder& h : holders) {
        for (const EventRow& e : events) {
            // Made anew for each case, so its lambdas refer to the keepers as they are now.
            const Kind k = h.kind();
            const bool merges = e.event == Event::MergedOnce || e.event == Event::MergedTwice ||
                                e.event == Event::MergedThenDeleted;
            // Skipped before the counter moves, so numbers run without gaps over the cases that
            // are really carried out.
            if (merges && !k.merge)
                continue;
            SCOPED_TRACE(std::string(h.name) + " x " + e.name);
            // The number goes into every record name, which keeps a case clear of the records
            // earlier ones left in the stores.
            const QString tag = QString::number(++n);
            Ctx x;
            // The twin is already there when A is renamed from "Design n" to "DESIGN n", so both
            // spellings meet a neighbour equal but for case.
            x.a = k.make(QStringLiteral("Design ") + tag);
            x.twin = k.make(QStringLiteral("design ") + tag);
            x.b = k.make(QStringLiteral("Build ") + tag);
            x.c = k.make(QStringLiteral("Check ") + tag);
            x.change = [&] {
                switch (e.event) {
                case Event::Deleted: k.remove(x.a); break;
                case Event::MergedOnce: k.merge(x.a, x.b); break;
                // After the second merge B is gone as well, so a holder that follows just one link
                // from A ends on a dead record.
                case Event::MergedTwice:
                    k.merge(x.a, x.b);
                    k.merge(x.b, x.c);
                    break;
                // A still points on to B, but B is deleted. A holder has to check that the end of
                // the chain is live, not merely that there is a successor.
                case Event::MergedThenDeleted:
                    k.merge(x.a, x.b);
                    k.remove(x.b);
                    break;
                case Event::RenamedInCase: k.rename(x.a, QStringLiteral("DESIGN ") + tag); break;
                }
            };
            // Taken before hold, so sessions that the holder itself creates are covered by the
            // comparison after the case.
            const QStringList straysBefore = strayedSessions();
            h.hold(x);
            // Taken after hold, so that notices given while setting up do not count. Those given
            // during the change or the action do.
            const qsizetype noticesBefore = notices();
            if (!h.changesWhileUsing)
                x.change();
            const Any acted = h.use(x);
            deliver();

            // For example, "merged twice" on the notes window turns from 'C' to '-', while the
            // same event on quick start keeps 'C'.
            char expected = e.expected;
            if (merges && h.mergedActsOnNothing)
                expected = '-';
            const Any want = expected == 'A'   ? x.a
                             : expected == 'B' ? x.b
                             : expected == 'C' ? x.c
                                               : h.nothing();
            // Compares addresses, so a record with equal contents does not pass. nothing() is
            // asked only now, after the action.
            EXPECT_EQ(acted, want);
            if (acted && acted != want)
                EXPECT_NE(acted, x.twin) << "acted on the case twin";
            // Silence is checked too: a user action that reached a record must add no beep or
            // message. Holders the user does not drive are left out of both checks.
            if (h.userActs) {
                if (expected == '-')
                    EXPECT_GT(notices(), noticesBefore) << "acting on nothing is said";
                else
                    EXPECT_EQ(notices(), noticesBefore) << "no notice when it acted";
            }
            EXPECT_EQ(strayedSince(straysBefore).toStdString(), "")
                << "sessions kept in a record the store no longer holds";
            // x.window is null if the event or the action already destroyed it, which avoids a
            // second delete. A main window is closed instead of deleted, and deliver() lets that
            // finish before the next case.
            if (x.window && !qobject_cast<MainWindow*>(x.window.data()))
                delete x.window.data();
            else if (x.window)
                x.window->close();
            deliver();
        }
    }

    // Taken after all cases and before saving, as the figure the reopened file is measured
    // against.
    const auto timed = timedByProject();
    // Case 8 is the timing window merged twice: the first holder uses numbers 1 to 5, the second
    // has deletion as 6, one merge as 7 and two merges as 8. The 900 is 600 seconds before the
    // merges and 300 after. Adding a holder or an event ahead of it shifts this number.
    EXPECT_EQ(timed.value(QStringLiteral("Check 8")), 900) << "timed in A, merged twice, timed on in C";
    ASSERT_TRUE(File::SaveFile());
    // Windows go before the file does, since they hold records of it. The file is then closed
    // without saving, so that what comes back on opening can only be what SaveFile wrote.
    closeWindows();
    File::CloseWithoutSaving(false);
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    // Both maps must agree in names and seconds, so a project gained, lost or renamed on the way
    // through the file fails as well, if it has time in it.
    EXPECT_EQ(timedByProject(), timed) << "every second timed is kept";
}
