// A report narrowed to "All" in a drawer while records arrive underneath (a
// sync bringing a project, a category or a team member with work in it): the
// report says it shows everything, so the newcomer's work is listed and
// counted, and the drawer's new row is listed in its place by name.
#include "tests/app/ReportWindowProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "reports/ProjectsMenuRep_o.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QPushButton>

#include <functional>

namespace {

// Opens a report on a small made-up data file and checks that a drawer's "All" choice takes in
// records created after the click. One table-driven test runs the same sequence for the project,
// category and team drawers: open the drawer, click All, add a record with a session, then compare
// the drawer's rows, the listed sessions and the total. The rows share the application and the
// data file, so the file is reopened after each one. The helpers are public because the table's
// lambdas reach them through a reference to the fixture.
class AllTakesRecordsThatComeLater : public ReportWindowProgram {
public:
    // Projects Zeta and Design, category Dev, the user alone. Sessions by
    // notes (seconds): z1 Zeta (600), d1 Design (1200), both Dev and the user's.
    void openFile() {
        app->CreateDefaultData();
        dev = Category::make(QStringLiteral("Dev"), Currency(), 0x336699, QStringLiteral("C-Dev"));
        app->CatKeeper->AddNewCategory(dev, true);
        for (const auto& [name, seconds, notes] :
             {std::tuple{"Zeta", 600, "z1"}, std::tuple{"Design", 1200, "d1"}}) {
            auto p = std::make_shared<Project>(QString::fromUtf8(name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            add(p, seconds, notes, dev, nullptr);
        }
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        // Looked up again by name once the file is open, so dev is the record the store holds at
        // this point and not the one made above.
        dev = app->CatKeeper->FindCategory(QStringLiteral("Dev"), false, nullptr);
        ASSERT_TRUE(dev);
    }
    static void add(const std::shared_ptr<Project>& p, int64_t seconds, const char* notes,
                    const std::shared_ptr<Category>& c, const std::shared_ptr<cEmployee>& who) {
        auto s = p->AddSession(Date::now(), seconds, QString::fromUtf8(notes), c, Currency(), Currency(), QString(),
                               true, false, nullptr, false, QString(), true, false);
        // With a null member the session keeps the one AddSession gave it.
        if (who)
            s->SetEmployee(who);
    }
    QStringList listed() const {
        QStringList out;
        for (const auto& s : report->ControlAs<SessionBox_o>("SessionBox")->GetActiveSessions())
            out << s->Comment();
        // Sorted, so the expected notes don't depend on how the list groups or orders its
        // sessions.
        out.sort();
        return out;
    }
    int64_t total() const { return report->ControlAs<SessionBox_o>("SessionBox")->GetTotalTime(true, false); }
    // The pointer is taken by reference because the button's handler is what sets it; a copy would
    // still be null at the return. The button is pushed only when the drawer is missing or hidden.
    template <class W>
    ReportDrawerWin* open(QPointer<W>& drawer, void (ReportWin::*button)()) {
        ticks += 100;
        if (!drawer || !drawer->isVisible())
            (report->*button)();
        return drawer.data();
    }
    // Ticked rows stand in brackets, as in "[Design], Zeta". A null drawer gives an empty string,
    // so the comparison fails with a readable message.
    static std::string rows(const ReportDrawerWin* drawer) {
        QStringList out;
        if (drawer)
            for (int i = 0; i < drawer->ProjectBox->RowCount(); ++i)
                out << (drawer->ProjectBox->IsChecked(i) ? QStringLiteral("[%1]") : QStringLiteral("%1"))
                           .arg(drawer->ProjectBox->RowName(i));
        return out.join(QStringLiteral(", ")).toStdString();
    }

    std::shared_ptr<Category> dev;
};

}  // namespace

// C9, C16: "All" in each drawer, then a record of that kind arrives with a
// session (as a sync applies it: stored, then the store's change heard).
TEST_F(AllTakesRecordsThatComeLater, TheNewcomersWorkIsListedUnderAll) {
    using Self = AllTakesRecordsThatComeLater;
    struct Row {
        const char* id;
        std::function<ReportDrawerWin*(Self&)> drawer;
        std::function<void(Self&)> arrive;
        std::string rows;
    };
    const Row table[] = {
        {"C9 project drawer, a project arrives",
         [](Self& t) { return t.open(t.report->MyProjectDrawer, &ReportWin::PushProjectDrawerButton); },
         [](Self& t) {
             auto p = std::make_shared<Project>(QStringLiteral("\u00c9mile"), QString());
             t.app->ProjectKeeper->AddNewProject(p, true, false);
             add(p, 1800, "e1", t.dev, nullptr);
             // The store's change has to be posted and its queue run before the report can hear of
             // it. The other two rows call the report's own update method instead.
             t.app->ProjectKeeper->Update();
             t.app->ProjectKeeper->myBroadcaster->ProcessQueue(true);
         },
         "[No Project], [Design], [\u00c9mile], [Zeta]"},
        {"C9 category drawer, a category arrives",
         [](Self& t) { return t.open(t.report->myCatPopupWin, &ReportWin::PushCatWinButton); },
         [](Self& t) {
             auto c = Category::make(QStringLiteral("\u00c9tude"), Currency(), 0x112233, QString());
             t.app->CatKeeper->AddNewCategory(c, true);
             // The session goes to the existing Zeta, so the category is the only new record.
             add(t.app->ProjectKeeper->FindProject(QStringLiteral("Zeta")), 1800, "e1", c, nullptr);
             t.report->UpdateCats();
         },
         "[No Category], [Dev], [\u00c9tude]"},
        {"C16 team drawer, a member arrives",
         [](Self& t) { return t.open(t.report->myEmployeeWin, &ReportWin::PushEmployeeDrawerButton); },
         [](Self& t) {
             auto m = t.app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Ed Moss"), QStringLiteral("EM"));
             // A failed assertion leaves only this lambda; the caller's ASSERT_NO_FATAL_FAILURE is
             // what stops the test.
             ASSERT_TRUE(m);
             add(t.app->ProjectKeeper->FindProject(QStringLiteral("Zeta")), 1800, "e1", t.dev, m);
             t.report->UpdateEmployees();
         },
         "[Ann Smith], [Ed Moss]"},
    };
    ScopedLocale locale(QStringLiteral("en_US"));
    ASSERT_NO_FATAL_FAILURE(openFile());
    for (const Row& row : table) {
        SCOPED_TRACE(row.id);
        report = new ReportWin(false, false);
        ReportDrawerWin* drawer = row.drawer(*this);
        ASSERT_TRUE(drawer);
        drawer->AllButton->click();
        deliver();
        // The baseline before the newcomer: both sessions are listed with All chosen.
        ASSERT_EQ(listed(), (QStringList{"d1", "z1"}));
        ASSERT_NO_FATAL_FAILURE(row.arrive(*this));
        deliver();
        EXPECT_EQ(rows(drawer), row.rows);
        EXPECT_EQ(listed(), (QStringList{"d1", "e1", "z1"}));
        // 3600 seconds; without the newcomer's session it would be 1800.
        EXPECT_EQ(total(), 600 + 1200 + 1800);
        // What a fresh build of the list shows, and a second refresh.
        report->ControlAs<SessionBox_o>("SessionBox")->UpdateSessions();
        deliver();
        EXPECT_EQ(listed(), (QStringList{"d1", "e1", "z1"})) << "after a fresh build";
        // All three kinds are refreshed whichever drawer is tested, so a refresh of another kind
        // must not disturb the choice either.
        report->UpdateRefreshProjects();
        report->UpdateCats();
        report->UpdateEmployees();
        deliver();
        EXPECT_EQ(rows(drawer), row.rows) << "after a second refresh";
        EXPECT_EQ(listed(), (QStringList{"d1", "e1", "z1"})) << "after a second refresh";
        closeWindows();
        // Dropping the changes removes the newcomer and its "e1", so the next row again starts
        // from "d1" and "z1" alone.
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
    }
}
