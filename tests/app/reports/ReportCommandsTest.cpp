// The report window's launches and menu items: the export window and the
// older invoice window are made through the window makers and get the
// report's own list and what the report shows; the menu items the window
// enables while it is in front.
#include "app/Shell.h"
#include "tests/support/QtPrinters.h"
#include "tests/sync/CloudRecordsFixture.h"
#include "tests/app/WithShell.h"

#include "app/menubar/MenuBar1.h"
#include "core/WindowMakers.h"
#include "core/text/Globals.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportWin.h"
#include "storage/datafile/FileKeeper.h"
#include "ui/controls/Expense_Win.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

namespace {

class ReportCommands : public WithShell<CloudRecordsFixture> {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        design = newProject("Design");
        app->Prefs->SetDefaultProject(design);
        // Each maker holds its own copy of the name, since the loop's reference is gone by the
        // time a window is asked for.
        for (const QString& name : {ReportWin::kExportReport, ReportWin::kExportReportBonus,
                                    ReportWin::kInvoiceGeneratorV1})
            WindowMakers::Register(name, [this, name](const WindowMakers::Request& r) -> QWidget* {
                made << name;
                requests << r;
                auto* w = new QWidget;
                // Kept as a QPointer, so a widget that was deleted earlier reads as null and the
                // delete in TearDown does nothing for it.
                launched << w;
                return w;
            });
        win = new ReportWin(false, false);
        list = win->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
        ASSERT_NE(list, nullptr);
        // Three sessions, because the largest case below selects three rows.
        for (int i = 0; i < 3; ++i)
            sessions.push_back(newSession(design, 600));
        fillRows();
    }
    // Three rows of Design's sessions, put in by hand.
    void fillRows() {
        // Emptied first, so that a second call in the same test ends with three rows again and not
        // six.
        list->DeleteAllRowsSafely();
        for (const auto& s : sessions)
            list->AddRow({}, s);
    }
    void TearDown() override {
        // The makers point at this fixture and must not outlive it. The export test has already
        // unregistered one name itself, so Unregister meets a name that is gone.
        for (const QString& name : {ReportWin::kExportReport, ReportWin::kExportReportBonus,
                                    ReportWin::kInvoiceGeneratorV1})
            WindowMakers::Unregister(name);
        for (const auto& w : std::as_const(launched))
            delete w.data();
        delete win.data();
        CloudRecordsFixture::TearDown();
    }
    // Marks the first count rows: select(2) marks rows 0 and 1. The old selection is cleared first
    // because the Select flag adds to what is marked; the Rows flag widens the index in column 0
    // to its whole row. count must not exceed the number of rows.
    void select(int count) {
        list->clearSelection();
        for (int row = 0; row < count; ++row)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::shared_ptr<Project> design;
    std::vector<std::shared_ptr<Session>> sessions;
    QPointer<ReportWin> win;
    SessionBox_o* list = nullptr;
    QStringList made;
    QList<WindowMakers::Request> requests;
    QList<QPointer<QWidget>> launched;
};

}  // namespace

TEST_F(ReportCommands, ExportWindowGetsTheReportsList) {
    for (const bool bonus : {false, true}) {
        Globals::gShowBonusFeatures = bonus;
        QWidget* w = win->mExportReport();
        // Put back before the first assertion: a failing ASSERT_NE returns from the test at once
        // and would leave the global switched on for the tests after it.
        Globals::gShowBonusFeatures = false;
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(made.last(), bonus ? "ExportReportBonus" : "ExportReport");
        EXPECT_EQ(requests.last().sessionList, list) << "the report's list, not a main window's";
    }
    // The File menu's item while the report is in front does the same.
    ASSERT_TRUE(win->FileExportReport_Action());
    // The loop above ended with the bonus name, so the plain name as the last entry proves that
    // the menu item launched a window of its own.
    EXPECT_EQ(made.last(), "ExportReport");
    EXPECT_EQ(requests.last().sessionList, list);
    // Without a maker the button opens nothing.
    WindowMakers::Unregister(ReportWin::kExportReport);
    EXPECT_EQ(win->mExportReport(), nullptr);
}

TEST_F(ReportCommands, OlderInvoiceWindowGetsWhatTheReportShows) {
    auto* projectPop = win->ControlAs<QComboBox>(QStringLiteral("ProjectPop"));
    auto* sessionsBox = win->ControlAs<QCheckBox>(QStringLiteral("ShowSessions"));
    auto* hidden = win->ControlAs<QCheckBox>(QStringLiteral("ShowHidden"));
    ASSERT_TRUE(projectPop && sessionsBox && hidden);
    struct Case {
        int selected;
        bool sessions, hidden;
    };
    // The two switches differ in the second and third case, so a request that mixed up showDetails
    // and showDone would fail there. The counts 1, 2 and 3 lie on both sides of the limit: 1 > 1
    // is false and expects the whole list, 2 and 3 expect the selected rows only.
    for (const Case c : {Case{1, true, true}, Case{2, true, false}, Case{3, false, true}}) {
        // The switches first: Invoiced / Reported reloads the list, so the
        // rows go back in before the selection.
        sessionsBox->setChecked(c.sessions);
        hidden->setChecked(c.hidden);
        fillRows();
        select(c.selected);
        QWidget* w = win->mInvoice();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        ASSERT_EQ(made.last(), "InvoiceGeneratorV1");
        const WindowMakers::Request& r = requests.last();
        EXPECT_EQ(r.selectedOnly, c.selected > 1) << "one selected row is not enough";
        EXPECT_EQ(r.showDetails, c.sessions);
        EXPECT_EQ(r.showDone, c.hidden);
        EXPECT_EQ(r.sessionList, list);
        // Compared with the popup's own answer here; the check after the loop pins that answer to
        // null for the entry shown.
        EXPECT_EQ(r.project, static_cast<ProjectsMenuRep_o*>(projectPop)->SelectedProject());
        EXPECT_EQ(r.opener, win.data());
    }
    EXPECT_EQ(projectPop->currentText(), "All Projects");
    EXPECT_EQ(requests.last().project, nullptr) << "\"All Projects\" hands on no project";
}

TEST_F(ReportCommands, MenuItemsWhileTheReportIsInFront) {
    app->MenuBar = std::make_shared<MenuBar1>();
    // Takes the menu bar away on every way out of the test, also when an ASSERT returns early. It
    // is declared after the bar is set, and its App pointer stays good because TearDown runs after
    // the test body.
    struct Drop {
        App* app;
        ~Drop() { app->MenuBar.reset(); }
    } drop{app.get()};
    MenuBar1& bar = *MenuBar1::OfApp(app.get());
    for (const char* name : {"FileExportReport", "FileNewSession", "FileNewExpense"})
        ASSERT_NE(bar.Lookup(QString::fromLatin1(name)), nullptr) << name;
    // Emptied so that widths found afterwards must come from EnableMenuItems.
    app->Prefs->ReportWinColumnWidths.clear();
    list->ProjectAdd(design, false);
    win->EnableMenuItems();
    EXPECT_TRUE(bar.Lookup("FileExportReport")->isEnabled());
    EXPECT_TRUE(bar.Lookup("FileNewSession")->isEnabled()) << "the list holds a project";
    EXPECT_TRUE(bar.Lookup("FileNewExpense")->isEnabled());
    EXPECT_FALSE(app->Prefs->ReportWinColumnWidths.isEmpty()) << "the column widths are copied";

    // A list without projects offers no new session or expense.
    list->RemoveAllProjects(false);
    ASSERT_EQ(list->GetTotalProjects(), 0);
    // Switched off by hand, so finding it enabled is the work of the second call. The other two
    // items were left enabled by the first call, so finding them disabled is its work as well.
    bar.Lookup("FileExportReport")->setEnabled(false);
    win->EnableMenuItems();
    EXPECT_TRUE(bar.Lookup("FileExportReport")->isEnabled());
    EXPECT_FALSE(bar.Lookup("FileNewSession")->isEnabled());
    EXPECT_FALSE(bar.Lookup("FileNewExpense")->isEnabled());
}

// File > New Session and New Expense while the report is in front: the
// report's own list makes them, and a new session marks the file changed.
TEST_F(ReportCommands, NewSessionAndNewExpenseGoThroughTheReportsList) {
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed(&dialogs);
    // The open expense windows among the application's top-level widgets, leaving out those that
    // refused to open.
    auto expenseWindows = [] {
        std::vector<Expense_Win*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<Expense_Win*>(w); e && !e->Refused())
                out.push_back(e);
        return out;
    };
    app->FileKeeper = FileKeeper::Create();
    // Destroyed before installed and dialogs, which were declared earlier, so the scripted dialogs
    // are still in place while the file keeper goes.
    struct Drop {
        App* app;
        ~Drop() { app->FileKeeper.reset(); }
    } drop{app.get()};
    auto other = newProject("Support");
    // Support goes in before Design, so a command that simply took the list's first project would
    // pick the wrong one.
    list->ProjectAdd(other, false);
    list->ProjectAdd(design, false);
    // Queued work from adding the projects runs before Dirty is cleared; otherwise it could set
    // the flag later and hide a new session that fails to.
    flush();
    app->FileKeeper->Dirty = false;

    const int beeps = dialogs.beeps;
    // A copy of the sessions from before the command; the one that is not in it afterwards is the
    // new one.
    const auto known = design->GetAllSessions();
    ASSERT_TRUE(win->FileNewSession_Action());
    flush();
    // Hides the fixture's made, the list of window names, for the rest of this test.
    std::shared_ptr<Session> made;
    for (const auto& s : design->GetAllSessions())
        if (std::find(known.begin(), known.end(), s) == known.end())
            made = s;
    ASSERT_TRUE(made) << "a new session of the default project";
    EXPECT_TRUE(list->HaveSession(made)) << "in the report's list";
    // The row that shows the new session, or -1 when none does. It is checked again with ASSERT_GE
    // below, before it is used as an index.
    const int row = [&] {
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->GetSession(r) == made)
                return r;
        return -1;
    }();
    EXPECT_GE(row, 0) << "with a row of its own";
    EXPECT_EQ(made->myProject(), design) << "the default project, which the list shows";
    EXPECT_EQ(made->DurationNotIncludingRunningTimer(), 0);
    EXPECT_FALSE(made->IsTiming());
    EXPECT_TRUE(app->FileKeeper->Dirty) << "the new session marks the file changed";
    EXPECT_EQ(dialogs.beeps, beeps) << "no beep";
    list->CloseCommentEditing();

    // New Expense opens the expense window for the selected session's
    // project, which is not the list's first.
    ASSERT_GE(row, 0);
    // select() marks rows from the top, so this one row is selected directly at its own place.
    list->clearSelection();
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(win->FileNewExpense_Action());
    auto windows = expenseWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->myProject, design);
    // Deleted here so that the last check of the test counts only windows opened after the
    // projects were removed.
    delete windows[0];

    // A list without projects makes neither; each beeps.
    list->RemoveAllProjects(false);
    const int count = app->SessionKeeper->GetSessionCount();
    // Both actions return true although nothing is made, so the beeps, one for each, and the
    // unchanged session count carry the result.
    EXPECT_TRUE(win->FileNewSession_Action());
    EXPECT_TRUE(win->FileNewExpense_Action());
    EXPECT_EQ(dialogs.beeps, beeps + 2);
    EXPECT_EQ(app->SessionKeeper->GetSessionCount(), count);
    EXPECT_TRUE(expenseWindows().empty());
}

// Two report windows are open and the command is routed with the first, so closing every report or
// the wrong one would show. The second is a QPointer, tested before it is read, in case the
// command deleted it.
TEST_F(ReportCommands, CloseWindowClosesTheReportOnly) {
    QPointer<ReportWin> other = new ReportWin(false, false);
    win->show();
    // File > Close Window (Ctrl+W) with the report in front.
    ASSERT_TRUE(MenuBar1::Route(QStringLiteral("Close"), -1, nullptr, win));
    EXPECT_FALSE(win->isVisible());
    EXPECT_TRUE(win->isClosing) << "its closing steps ran";
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->isVisible()) << "the other window stays";
    EXPECT_FALSE(other->isClosing);
    delete other.data();
}
