// The report window's drawers keep what the user ticked when the records
// change underneath while the window stands open: another project renamed,
// a member added, a category renamed. After the refresh the drawer's ticks,
// the report's list and its total still say what the user chose ("All", the
// second of two records of one name, a project merged into another), with
// the hours worked out by hand.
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
#include "ui/main/ManagerBoxEmployee.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "windows/clients/EmployeeManagerLocal.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "windows/preferences/Pref_win.h"

#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

class DrawerTicksOverARefresh : public ReportWindowProgram {
public:
    // Projects Design, design (a case twin), Beta and Old (archived);
    // categories Dev and Ops; members Dana Lee twice. Sessions by notes
    // (seconds, category, member):
    //   D1 Design (600, Dev, Dana 1), d1 design (1200, Dev, Dana 2),
    //   b1 Beta (1800, Ops, Dana 1), o1 Old (2400, Ops, Dana 2).
    void openFile() {
        app->CreateDefaultData();
        auto project = [this](const char* name, const char* uid) {
            auto p = std::make_shared<Project>(QString::fromUtf8(name), QString::fromUtf8(uid));
            app->ProjectKeeper->AddNewProject(p, true, false);
            return p;
        };
        auto Design = project("Design", "P-upper"), design = project("design", "P-lower");
        auto beta = project("Beta", "P-Beta"), old = project("Old", "P-Old");
        auto category = [this](const char* name, const char* uid) {
            auto c = Category::make(QString::fromUtf8(name), Currency(), 0x336699, QString::fromUtf8(uid));
            app->CatKeeper->AddNewCategory(c, true);
            return c;
        };
        auto dev = category("Dev", "C-Dev"), ops = category("Ops", "C-Ops");
        auto member = [this](const char* uid) {
            auto m = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
            m->UID = QString::fromUtf8(uid);
            m->UIDMadeHere = false;
            m->Email = QString::fromUtf8(uid).mid(7) + QStringLiteral("@example.org");
            app->EmployeeKeeper->AddEmployee(m);
            return m;
        };
        auto dana1 = member("local.-dana1"), dana2 = member("local.-dana2");
        auto add = [](const std::shared_ptr<Project>& p, int64_t seconds, const char* notes,
                      const std::shared_ptr<Category>& c, const std::shared_ptr<cEmployee>& who) {
            auto s = p->AddSession(Date::now(), seconds, QString::fromUtf8(notes), c, Currency(), Currency(),
                                   QString(), true, false, nullptr, false, QString(), true, false);
            s->SetEmployee(who);
        };
        add(Design, 600, "D1", dev, dana1);
        add(design, 1200, "d1", dev, dana2);
        add(beta, 1800, "b1", ops, dana1);
        add(old, 2400, "o1", ops, dana2);
        old->SetArchived(true);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        ASSERT_TRUE(P("P-lower") && M("local.-dana1") && M("local.-dana2")) << "the twins read back";
    }
    QStringList listed() const {
        QStringList out;
        for (const auto& s : report->ControlAs<SessionBox_o>("SessionBox")->GetActiveSessions())
            out << s->Comment();
        out.sort();
        return out;
    }
    int64_t total() const { return report->ControlAs<SessionBox_o>("SessionBox")->GetTotalTime(true, false); }
    // The drawer shown, as its button shows it.
    template <class W>
    ReportDrawerWin* open(QPointer<W>& drawer, void (ReportWin::*button)()) {
        ticks += 100;
        if (!drawer || !drawer->isVisible())
            (report->*button)();
        return drawer.data();
    }
    ReportDrawerWin* projects() { return open(report->MyProjectDrawer, &ReportWin::PushProjectDrawerButton); }
    ReportDrawerWin* categories() { return open(report->myCatPopupWin, &ReportWin::PushCatWinButton); }
    ReportDrawerWin* members() { return open(report->myEmployeeWin, &ReportWin::PushEmployeeDrawerButton); }
    void tick(ReportDrawerWin* drawer, const QString& name, int occurrence = 0) {
        ASSERT_TRUE(drawer);
        const int row = drawerRow(*drawer->ProjectBox, name, occurrence);
        ASSERT_GE(row, 0) << name.toStdString();
        drawer->ProjectBox->CellClick(row, 0);
        deliver();
    }
    // The drawer's rows as "name" or "[name]" when ticked.
    static std::string rows(const ReportDrawerWin* drawer) {
        QStringList out;
        if (drawer)
            for (int i = 0; i < drawer->ProjectBox->RowCount(); ++i)
                out << (drawer->ProjectBox->IsChecked(i) ? QStringLiteral("[%1]") : QStringLiteral("%1"))
                           .arg(drawer->ProjectBox->RowName(i));
        return out.join(QStringLiteral(", ")).toStdString();
    }
    // Another project renamed here, as the project manager does it; the
    // store tells the windows.
    void renameBeta() {
        ASSERT_TRUE(app->ProjectKeeper->RenameProject(P("P-Beta"), QStringLiteral("Beta 2")));
        storeTells();
    }
    // The project store's post heard by the windows, then what they post.
    void storeTells() {
        app->ProjectKeeper->Update();
        app->ProjectKeeper->myBroadcaster->ProcessQueue(true);
        deliver();
    }
};

const QStringList kEvery{"D1", "b1", "d1", "o1"};
constexpr int64_t kEveryTotal = 600 + 1200 + 1800 + 2400;

// C11, C12, C14 and C16: a drawer's choice survives a refresh of its kind.
TEST_F(DrawerTicksOverARefresh, WhatTheUserTickedStandsAfterARefresh) {
    using Self = DrawerTicksOverARefresh;
    struct Row {
        const char* name;
        std::function<void(Self&)> choose;   // what the user ticks or picks
        std::function<void(Self&)> change;   // what changes underneath then
        std::function<ReportDrawerWin*(Self&)> drawer;
        std::string rows;                    // the drawer's rows afterwards
        QStringList listed;
        int64_t total;
        QString face = QString();  // the project popup's text; "" not checked
    };
    const Row table[] = {
        {"C14 project drawer: All, then another project renamed",
         [](Self& t) {
             t.projects()->AllButton->click();
             t.deliver();
         },
         [](Self& t) { t.renameBeta(); }, [](Self& t) -> ReportDrawerWin* { return t.report->MyProjectDrawer; },
         "[No Project], [Beta 2], [Design], [design]", kEvery, kEveryTotal, "All Projects"},
        {"C16 All Projects in the popup while the drawer is open, then a rename",
         [](Self& t) {
             ASSERT_TRUE(t.projects());
             pick(t.report->ControlAs<ProjectsMenuRep_o>("ProjectPop"), "All Projects");
             t.deliver();
         },
         [](Self& t) { t.renameBeta(); }, [](Self& t) -> ReportDrawerWin* { return t.report->MyProjectDrawer; },
         "[No Project], [Beta 2], [Design], [design]", kEvery, kEveryTotal, "All Projects"},
        {"C12 project drawer: the second twin ticked, then a rename",
         [](Self& t) { t.tick(t.projects(), "design"); }, [](Self& t) { t.renameBeta(); },
         [](Self& t) -> ReportDrawerWin* { return t.report->MyProjectDrawer; }, "No Project, Beta 2, Design, [design]", {"d1"}, 1200, "design"},
        {"C11 project drawer: Beta ticked, then Beta merged into Design",
         [](Self& t) { t.tick(t.projects(), "Beta"); },
         [](Self& t) {
             t.app->ProjectKeeper->MergeProjects(t.P("P-upper"), t.P("P-Beta"));
             t.storeTells();
         },
         [](Self& t) -> ReportDrawerWin* { return t.report->MyProjectDrawer; }, "No Project, [Design], design", {"D1", "b1"}, 600 + 1800, "Design"},
        {"C10 team drawer: the second Dana Lee ticked, then a member added",
         [](Self& t) { t.tick(t.members(), "Dana Lee", 1); },
         [](Self& t) {
             t.app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Ed Moss"), QStringLiteral("EM"));
             t.report->UpdateEmployees();
             t.deliver();
         },
         [](Self& t) -> ReportDrawerWin* { return t.report->myEmployeeWin; },
         "Ann Smith, Dana Lee, [Dana Lee], Ed Moss", {"d1", "o1"}, 1200 + 2400},
        {"C11 category drawer: Ops ticked, then Ops deleted with its sessions moved to Dev",
         [](Self& t) { t.tick(t.categories(), "Ops"); },
         [](Self& t) {
             ASSERT_TRUE(t.app->CatKeeper->DeleteCategory(t.C("C-Ops"), t.C("C-Dev")));
             t.report->UpdateCats();
             t.deliver();
         },
         [](Self& t) -> ReportDrawerWin* { return t.report->myCatPopupWin; }, "No Category, [Dev]", kEvery,
         kEveryTotal},
        {"C11 category popup: Ops chosen, then Ops deleted with its sessions moved to Dev",
         [](Self& t) {
             ASSERT_TRUE(t.categories());
             pick(t.report->ControlAs<CatChanger_Report>("CatPop"), "Ops");
             t.deliver();
             ASSERT_EQ(t.listed(), (QStringList{"b1", "o1"}));
         },
         [](Self& t) {
             ASSERT_TRUE(t.app->CatKeeper->DeleteCategory(t.C("C-Ops"), t.C("C-Dev")));
             t.report->UpdateCats();
             t.deliver();
             EXPECT_EQ(t.report->ControlAs<CatChanger_Report>("CatPop")->currentText(), "Dev");
         },
         [](Self& t) -> ReportDrawerWin* { return t.report->myCatPopupWin; }, "No Category, [Dev]", kEvery,
         kEveryTotal},
        {"C14 category drawer: All, then a category renamed",
         [](Self& t) {
             t.categories()->AllButton->click();
             t.deliver();
         },
         [](Self& t) {
             t.C("C-Ops")->SetName(QStringLiteral("Operations"));
             t.report->UpdateCats();
             t.deliver();
         },
         [](Self& t) -> ReportDrawerWin* { return t.report->myCatPopupWin; },
         "[No Category], [Dev], [Operations]", kEvery, kEveryTotal},
    };
    ASSERT_NO_FATAL_FAILURE(openFile());
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        report = new ReportWin(false, false);
        ASSERT_EQ(listed(), kEvery) << "every session at first";
        ASSERT_NO_FATAL_FAILURE(row.choose(*this));
        ASSERT_NO_FATAL_FAILURE(row.change(*this));
        deliver();
        EXPECT_EQ(rows(row.drawer(*this)), row.rows);
        EXPECT_EQ(listed(), row.listed);
        EXPECT_EQ(total(), row.total);
        if (!row.face.isEmpty())
            EXPECT_EQ(report->ControlAs<ProjectsMenuRep_o>("ProjectPop")->currentText(), row.face);
        // What a fresh build of the list shows.
        report->ControlAs<SessionBox_o>("SessionBox")->UpdateSessions();
        deliver();
        EXPECT_EQ(listed(), row.listed) << "after a fresh build";
        closeWindows();
        // The next row starts from the file as saved.
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
    }
}

// C13: the second Dana Lee deleted, with her sessions, in the team-member
// manager while the report's team drawer has her ticked alone: the drawer
// and the team popup no longer offer her, and with nobody chosen left the
// report shows every member ("All Employees", every row ticked) and lists
// everyone's work but hers.
TEST_F(DrawerTicksOverARefresh, AMemberDeletedInTheManagerLeavesTheOpenReport) {
    ASSERT_NO_FATAL_FAILURE(openFile());
    report = new ReportWin(false, false);
    ASSERT_NO_FATAL_FAILURE(tick(members(), "Dana Lee", 1));
    ASSERT_EQ(listed(), (QStringList{"d1", "o1"}));
    auto* manager = new EmployeeManagerLocal;
    manager->setAttribute(Qt::WA_DeleteOnClose, false);
    manager->show();
    int row = -1;
    for (int i = 0; i < manager->Box->topLevelItemCount(); ++i)
        if (manager->Box->topLevelItem(i)->data(0, ManagerBoxEmployee::kUIDRole).toString() == "local.-dana2")
            row = i;
    ASSERT_GE(row, 0);
    manager->Box->clearSelection();
    manager->Box->topLevelItem(row)->setSelected(true);
    manager->Box->setCurrentItem(manager->Box->topLevelItem(row));
    dialogs.answers = {UserDialogs::Answer::Action};
    manager->DeleteBut_Action();
    delete manager;
    ASSERT_FALSE(M("local.-dana2")) << "deleted";
    ASSERT_TRUE(waitUntil([&] { return !app->Freeze.load(); }, 3000));
    deliver();
    EXPECT_EQ(rows(report->myEmployeeWin), "[Ann Smith], [Dana Lee]");
    EXPECT_EQ(exactRow(report->ControlAs<QComboBox>("EmployeePop"), "Dana Lee", 1), -1) << "offered once";
    EXPECT_EQ(report->ControlAs<QComboBox>("EmployeePop")->currentText(), "All Employees");
    EXPECT_EQ(listed(), (QStringList{"D1", "b1"})) << "every member's work but hers";
}

// C4: the user renames themselves on the General page of the preferences
// while the report's team drawer has them ticked: the drawer and the team
// popup show the new name, the tick stays with the user, and the report
// lists the user's work.
TEST_F(DrawerTicksOverARefresh, TheUserRenamedInThePreferencesShowsInTheOpenReport) {
    ASSERT_NO_FATAL_FAILURE(openFile());
    auto me = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(me);
    ASSERT_EQ(me->GetName(), "Ann Smith");
    P("P-Beta")->AddSession(Date::now(), 300, QStringLiteral("mine"), C("C-Dev"), Currency(), Currency(), QString(),
                            true, false, nullptr, false, QString(), true, false)
        ->SetEmployee(me);
    report = new ReportWin(false, false);
    ASSERT_NO_FATAL_FAILURE(tick(members(), "Ann Smith"));
    ASSERT_EQ(listed(), QStringList{"mine"});
    app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbGeneral");
    ASSERT_TRUE(app->Preferences_Action());
    Pref_win* w = Pref_win::Current();
    ASSERT_NE(w, nullptr);
    w->NameField->selectAll();
    QTest::keyClicks(w->NameField, QStringLiteral("Ann Leigh"));
    w->OKBut->click();
    delete Pref_win::Current();
    ASSERT_EQ(me->GetName(), "Ann Leigh");
    ASSERT_TRUE(waitUntil([&] { return !app->Freeze.load(); }, 3000));
    deliver();
    EXPECT_EQ(rows(report->myEmployeeWin), "[Ann Leigh], Dana Lee, Dana Lee");
    EXPECT_GE(exactRow(report->ControlAs<QComboBox>("EmployeePop"), "Ann Leigh"), 0);
    EXPECT_EQ(exactRow(report->ControlAs<QComboBox>("EmployeePop"), "Ann Smith"), -1);
    EXPECT_EQ(listed(), QStringList{"mine"});
}

}  // namespace
