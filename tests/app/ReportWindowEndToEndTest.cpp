// The report window in the real program over a data file: every session
// listed, the popups and drawers narrowing the list, the drawer's guard after
// it hid itself, a refresh after a rename, and the category drawer's ticks.
// Also the team-member menu's reassignment, saved and read back.
#include "tests/app/ReportWindowProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "reports/CatChanger_Report.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "reports/ReportWin.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/main/EmployeeChanger.h"
#include "ui/main/EmployeePopup.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>


namespace {

// Builds a small data file, opens it in the program, then drives the report window's popups and
// drawers and the team-member menu against it. Each test calls openFixtureFile() first, since the
// records it names are made there. The narrowing test stores its window in the inherited report
// pointer, which listed() and deliver() both read. Drawer clicks and refreshes reach the list as
// posted messages, so deliver() comes before the checks that follow them, and the drawer's guard
// runs on the inherited ticks instead of real time.
class ReportWindowEndToEnd : public ReportWindowProgram {
protected:
    // The fixture data file: projects "Design", "Build" and archived "Old";
    // categories "Code" and "Meetings"; team members Bob and Carl; sessions
    // of each project, saved and opened as the program opens a file.
    void openFixtureFile() {
        app->CreateDefaultData();
        auto project = [this](const char* name) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            return p;
        };
        auto d = project("Design"), b = project("Build"), o = project("Old");
        auto category = [this](const char* name) {
            auto c = Category::make(QString::fromLatin1(name), Currency(), 0x336699, QString());
            app->CatKeeper->AddNewCategory(c, true);
            return c;
        };
        auto code = category("Code"), meetings = category("Meetings");
        auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
        auto carl = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Carl Doe"), QStringLiteral("CD"));
        auto add = [](const std::shared_ptr<Project>& p, const std::shared_ptr<Category>& c,
                      const std::shared_ptr<cEmployee>& member) {
            auto s = p->AddSession(Date::now(), 600, QStringLiteral("work"), c, Currency(), Currency(), QString(),
                                   true, false, nullptr, false, QString(), true, false);
            // AddSession was given nullptr for the member, so Bob or Carl is set on the session it
            // returns.
            s->SetEmployee(member);
        };
        add(d, code, bob);
        add(d, meetings, bob);
        add(b, code, carl);
        add(o, meetings, bob);
        // Archived only once its session is in; the unnarrowed report is still expected to list
        // "Old/Meetings".
        o->SetArchived(true);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
    }
    // One "project/category" text per listed session, sorted so that row order doesn't matter; two
    // sessions of the same pair would give two entries. The report window must be open, as the
    // pointer isn't checked.
    QStringList listed() const {
        QStringList out;
        for (const auto& s : report->ControlAs<SessionBox_o>("SessionBox")->GetActiveSessions())
            out << s->myProject()->GetName() + "/" + s->TheCategory()->GetName();
        out.sort();
        return out;
    }
};

TEST_F(ReportWindowEndToEnd, NarrowingTheReportWithPopupsAndDrawers) {
    ASSERT_NO_FATAL_FAILURE(openFixtureFile());
    report = new ReportWin(false, false);
    ReportWin& w = *report;
    EXPECT_EQ(listed(), (QStringList{"Build/Code", "Design/Code", "Design/Meetings", "Old/Meetings"}))
        << "every session listed";
    auto* projects = w.ControlAs<ProjectsMenuRep_o>("ProjectPop");
    auto* categories = w.ControlAs<CatChanger_Report>("CatPop");
    EXPECT_EQ(projects->currentText(), "All Projects");
    EXPECT_EQ(categories->currentText(), "All Categories");
    EXPECT_EQ(w.ControlAs<EmployeeChanger>("EmployeePop")->currentText(), "All Employees");

    // The list is read straight after this without deliver(), so a popup's choice has to take
    // effect within the pick itself.
    pick(projects, "Design");
    EXPECT_EQ(listed(), (QStringList{"Design/Code", "Design/Meetings"}));

    // The project drawer opens beside the window with the popup's choice,
    // Design, ticked alone.
    w.PushProjectDrawerButton();
    ProjectDrawerWin* drawer = w.MyProjectDrawer;
    ASSERT_TRUE(drawer && drawer->isVisible());
    for (int i = 0; i < drawer->ProjectBox->RowCount(); ++i)
        EXPECT_EQ(drawer->ProjectBox->IsChecked(i), drawer->ProjectBox->RowName(i) == "Design")
            << drawer->ProjectBox->RowName(i).toStdString();
    // A click outside takes the activation away: it hides.
    drawer->Event_Deactivate();
    // Hiding may need events to run, so this waits up to two real seconds. The ticks stand still
    // meanwhile, so the guard's count starts from an unchanged 100000.
    ASSERT_TRUE(waitUntil([&] { return !drawer->isVisible(); }, 2000));
    // A tick is a sixtieth of a second. 100010 is 10 ticks after the hide, inside the 40-tick
    // guard; the later 40 make it 100050, which is 50 after the hide and past it.
    ticks += 10;
    w.PushProjectDrawerButton();
    EXPECT_FALSE(drawer->isVisible()) << "10 ticks later: refused";
    ticks += 40;
    w.PushProjectDrawerButton();
    EXPECT_TRUE(drawer->isVisible()) << "50 ticks later: shown again";
    // Closing must hide the drawer without destroying it: its rows are read through this same
    // pointer after the rename.
    drawer->close();
    EXPECT_FALSE(drawer->isVisible());

    // "Build" renamed and the window's project refresh posted: the list and
    // the popup still show Design.
    auto build = app->ProjectKeeper->FindProject(QStringLiteral("Build"));
    ASSERT_TRUE(app->ProjectKeeper->RenameProject(build, QStringLiteral("Building")));
    w.UpdateRefreshProjects();
    deliver();
    EXPECT_EQ(listed(), (QStringList{"Design/Code", "Design/Meetings"}));
    EXPECT_EQ(projects->currentText(), "Design");
    // drawerRow gives -1 when no row has exactly that name, so 0 or more means the new name is
    // there, even though the drawer is hidden.
    EXPECT_GE(drawerRow(*drawer->ProjectBox, "Building"), 0) << "the drawer rebuilt its rows";

    // The category drawer: Code and Meetings ticked, then All.
    w.PushCatWinButton();
    CatPopupWin* cats = w.myCatPopupWin;
    ASSERT_TRUE(cats && cats->isVisible());
    // The first click narrows from all categories to Code alone. Build/Code stays out because the
    // project popup still holds Design.
    cats->ProjectBox->CellClick(drawerRow(*cats->ProjectBox, "Code"), 0);
    deliver();
    EXPECT_EQ(listed(), QStringList{"Design/Code"});
    cats->ProjectBox->CellClick(drawerRow(*cats->ProjectBox, "Meetings"), 0);
    deliver();
    EXPECT_EQ(categories->currentText(), "Multiple Categories...");
    EXPECT_EQ(listed(), (QStringList{"Design/Code", "Design/Meetings"}));
    // A second click on a ticked row unticks it, leaving Code alone, and the popup goes back from
    // "Multiple Categories..." to the single name.
    cats->ProjectBox->CellClick(drawerRow(*cats->ProjectBox, "Meetings"), 0);
    deliver();
    EXPECT_EQ(listed(), QStringList{"Design/Code"});
    EXPECT_EQ(categories->currentText(), "Code");
    // All lifts the category choice only; Build's and Old's sessions stay out.
    cats->AllButton->click();
    deliver();
    EXPECT_EQ(categories->currentText(), "All Categories");
    EXPECT_EQ(listed(), (QStringList{"Design/Code", "Design/Meetings"})) << "every category's sessions of Design";
    w.UpdateEmployees();
    deliver();
    EXPECT_EQ(categories->currentText(), "All Categories") << "a refresh keeps the faces";
    EXPECT_EQ(projects->currentText(), "Design");
}

TEST_F(ReportWindowEndToEnd, ReassignedSessionsAreSavedAndReadBack) {
    ASSERT_NO_FATAL_FAILURE(openFixtureFile());
    EmployeePopup::SessionArray sessions;
    for (const auto& s : design->GetAllSessions())
        if (!s->Invisible())
            sessions.push_back(s);
    // Both of Design's sessions were made with Bob, so finding Carl on them later can only come
    // from the reassignment.
    ASSERT_EQ(sessions.size(), 2u);
    ASSERT_TRUE(app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Carl Doe"))) << "read from the file";
    // Stands in for showing the menu: it returns the item a user would have clicked. The cast on
    // the last return is needed because a lambda's returns must agree on one type, QAction*. The
    // fixture's TearDown removes the runner.
    EmployeePopup::setRunner([](QMenu& menu, int, int) {
        for (QAction* item : menu.actions())
            if (item->text() == QStringLiteral("Carl Doe"))
                return item;
        return static_cast<QAction*>(nullptr);
    });
    // The constructor itself runs the menu and applies the choice; nothing else is called before
    // the sessions are checked.
    EmployeePopup popup(sessions, 100, 100);
    for (const auto& s : sessions)
        EXPECT_EQ(s->Employee()->GetName(), "Carl Doe");
    ASSERT_TRUE(File::SaveFile());

    std::vector<std::shared_ptr<Session>> again;
    // Checked on the sessions this call hands back, not on the ones changed above, so a
    // reassignment that lived only in memory would fail here.
    ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(again));
    ASSERT_EQ(again.size(), 2u);
    for (const auto& s : again) {
        ASSERT_TRUE(s->Employee());
        EXPECT_EQ(s->Employee()->GetName(), "Carl Doe") << "the second run finds the new member";
    }
}

}  // namespace
