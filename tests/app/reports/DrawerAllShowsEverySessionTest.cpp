// The report window's three drawers in the real program over a data file
// with a session of an archived project, one of an archived category and one
// of a team member of their own: after a tick narrows the report, "All"
// lists every session again and "None" lists none.
#include "tests/app/ReportWindowProgramFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "reports/ReportWin.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QPushButton>

#include <functional>

namespace {

class DrawerAllShowsEverySession : public ReportWindowProgram {
protected:
    // Sessions noted "d1" (Design, Code, Bob), "b1" (Build, Code, Carl),
    // "o1" (archived Old, Code, Bob), "r1" (Design, archived Retired, Carl).
    void openFile() {
        app->CreateDefaultData();
        auto project = [this](const char* name) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            return p;
        };
        auto design = project("Design"), build = project("Build"), old = project("Old");
        auto category = [this](const char* name) {
            auto c = Category::make(QString::fromLatin1(name), Currency(), 0x336699, QString());
            app->CatKeeper->AddNewCategory(c, true);
            return c;
        };
        auto code = category("Code"), retired = category("Retired");
        auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
        auto carl = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Carl Doe"), QStringLiteral("CD"));
        auto add = [](const std::shared_ptr<Project>& p, const std::shared_ptr<Category>& c,
                      const std::shared_ptr<cEmployee>& member, const char* notes) {
            auto s = p->AddSession(Date::now(), 600, QString::fromLatin1(notes), c, Currency(), Currency(),
                                   QString(), true, false, nullptr, false, QString(), true, false);
            s->SetEmployee(member);
        };
        add(design, code, bob, "d1");
        add(build, code, carl, "b1");
        add(old, code, bob, "o1");
        add(design, retired, carl, "r1");
        old->SetArchived(true);
        retired->SetArchived(true);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
    }
    QStringList listed() const {
        QStringList out;
        for (const auto& s : report->ControlAs<SessionBox_o>("SessionBox")->GetActiveSessions())
            out << s->Comment();
        out.sort();
        return out;
    }
};

// 22-D8, 22-D9, 22-D16 through the report window.
TEST_F(DrawerAllShowsEverySession, AllListsEverySessionAndNoneNone) {
    ASSERT_NO_FATAL_FAILURE(openFile());
    report = new ReportWin(false, false);
    ReportWin& w = *report;
    const QStringList every{"b1", "d1", "o1", "r1"};
    ASSERT_EQ(listed(), every);

    struct Row {
        const char* drawer;
        std::function<ReportDrawerWin*()> open;
        const char* tick;
        QStringList ticked;  // the sessions listed with that row alone ticked
    };
    const std::vector<Row> rows{
        {"projects", [&]() -> ReportDrawerWin* { w.PushProjectDrawerButton(); return w.MyProjectDrawer; }, "Build",
         {"b1"}},
        {"categories", [&]() -> ReportDrawerWin* { w.PushCatWinButton(); return w.myCatPopupWin; }, "Code",
         {"b1", "d1", "o1"}},
        {"team members", [&]() -> ReportDrawerWin* { w.PushEmployeeDrawerButton(); return w.myEmployeeWin; },
         "Carl Doe", {"b1", "r1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.drawer);
        ticks += 100;
        ReportDrawerWin* drawer = row.open();
        ASSERT_TRUE(drawer && drawer->isVisible());
        ReportDrawerListBox& list = *drawer->ProjectBox;
        list.CellClick(drawerRow(list, row.tick), 0);
        deliver();
        EXPECT_EQ(listed(), row.ticked);
        drawer->AllButton->click();
        deliver();
        EXPECT_EQ(listed(), every) << "All lists what the report listed before any tick";
        drawer->NoneButton->click();
        deliver();
        EXPECT_TRUE(listed().isEmpty()) << listed().join(',').toStdString();
        drawer->AllButton->click();
        deliver();
        EXPECT_EQ(listed(), every);
        drawer->close();
    }
}

}  // namespace
