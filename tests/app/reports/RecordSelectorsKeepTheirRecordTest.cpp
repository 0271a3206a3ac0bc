// The record selectors in the real program over a data file with records of
// one name ("Design" and "design", two "Dana Lee"), a record named like a
// command row and a category named "Multiplex design": the main window's
// project popup, the report window's popups and drawers and the team-member
// menu of sessions act on the record of the row the user took, follow a
// record renamed or deleted while they hold it, and the report lists what
// its ticks say, totals worked out by hand.
#include "tests/app/ReportWindowProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include "core/WindowMakers.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "reports/CatChanger_Report.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "reports/ReportWin.h"
#include "ui/main/EmployeeChanger.h"
#include "ui/main/EmployeePopup.h"
#include "ui/main/ProjectMenuResponder.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPushButton>

#include <functional>

namespace {

// One fixture serves all the tests here. openFile() builds the records, saves them and reads them
// back; S, P, M and C then find live records by notes or UID. The report helpers drive the window
// held in the inherited report pointer, so a test must set report before it calls listed(),
// total() or a drawer helper.
class RecordSelectorsKeepTheirRecord : public ReportWindowProgram {
public:
    void SetUp() override {
        ReportWindowProgram::SetUp();
        // The dialogs that the menus' command rows would open are replaced by makers that write
        // down the name asked for. A test can then tell that a record named like a command was not
        // taken for the command.
        for (const QString& name : {WindowMakers::kNewProjectDialog, WindowMakers::kEmployeeManagerLocal,
                                    WindowMakers::kEmployeeManagerCloud})
            WindowMakers::Register(name, [this, name](const WindowMakers::Request&) {
                opened << name;
                auto* dialog = new QDialog;
                // done(), which reject() calls, deletes a dialog that has this attribute, so the
                // bare new above needs no owner.
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                // The zero timer fires once events are processed, so a caller that runs the dialog
                // modally gets control back instead of waiting for a user. With the dialog as
                // context, the timer is dropped if the dialog is destroyed first.
                QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
                return static_cast<QWidget*>(dialog);
            });
    }
    void TearDown() override {
        // The makers hold this fixture's address, so they go before the base class tears down.
        // Left registered, a later request would write into a destroyed opened list.
        for (const QString& name : {WindowMakers::kNewProjectDialog, WindowMakers::kEmployeeManagerLocal,
                                    WindowMakers::kEmployeeManagerCloud})
            WindowMakers::Unregister(name);
        ReportWindowProgram::TearDown();
    }

    // Projects Design, design, Alpha, Gamma and "New Project..."; categories
    // Dev, dev, "Multiplex design" and Old (archived); team members Dana Lee
    // twice and "Edit Team...". Sessions, by notes (seconds, category, member):
    //   Design one (3600, Dev, Dana 1), Design two (1800, Dev, the user),
    //   design one (7200, dev, Dana 2), Alpha one (600, Multiplex design, the
    //   user), Gamma one (900, Old, "Edit Team...").
    // UIDs are matched without regard to letter case, so the twins' UIDs
    // differ in more than that.
    // Saved and opened as the program opens a file.
    void openFile() {
        app->CreateDefaultData();
        // Name and UID are both given by hand, so the tests can name a record by its UID where the
        // names of two records differ in letter case alone.
        auto category = [this](const char* name, const char* uid) {
            auto c = Category::make(QString::fromUtf8(name), Currency(), 0x336699, QString::fromUtf8(uid));
            app->CatKeeper->AddNewCategory(c, true);
            return c;
        };
        auto Dev = category("Dev", "C-upper"), dev = category("dev", "C-lower");
        auto mux = category("Multiplex design", "C-Mux"), old = category("Old", "C-Old");
        auto project = [this](const char* name, const char* uid) {
            auto p = std::make_shared<Project>(QString::fromUtf8(name), QString::fromUtf8(uid));
            app->ProjectKeeper->AddNewProject(p, true, false);
            return p;
        };
        auto Design = project("Design", "P-upper"), design = project("design", "P-lower");
        auto alpha = project("Alpha", "P-Alpha"), gamma = project("Gamma", "P-Gamma");
        project("New Project...", "P-NewNamed");
        auto member = [this](const char* name, const char* uid) {
            auto m = cEmployee::makeLocal(QString::fromUtf8(name), QStringLiteral("DL"));
            m->UID = QString::fromUtf8(uid);
            m->UIDMadeHere = false;
            m->Email = QString::fromUtf8(uid).mid(7) + QStringLiteral("@example.org");
            app->EmployeeKeeper->AddEmployee(m);
            return m;
        };
        auto dana1 = member("Dana Lee", "local.-dana1"), dana2 = member("Dana Lee", "local.-dana2");
        auto editTeam = member("Edit Team...", "local.-editteam");
        const auto user = app->EmployeeKeeper->GetCurrentEmployee();
        // A null member leaves the session as AddSession made it. The seconds and notes are what
        // the expected lists and totals further down are worked out from, so a change here changes
        // those too.
        auto work = [](const std::shared_ptr<Project>& p, int64_t seconds, const char* notes,
                       const std::shared_ptr<Category>& c, const std::shared_ptr<cEmployee>& who) {
            auto s = p->AddSession(Date::now(), seconds, QString::fromUtf8(notes), c, Currency(), Currency(),
                                   QString(), true, false, nullptr, false, QString(), true, false);
            if (who)
                s->SetEmployee(who);
        };
        work(Design, 3600, "Design one", Dev, dana1);
        work(Design, 1800, "Design two", Dev, user);
        work(design, 7200, "design one", dev, dana2);
        work(alpha, 600, "Alpha one", mux, user);
        work(gamma, 900, "Gamma one", old, editTeam);
        // Old is archived after its session was added, so the file holds a session in an archived
        // category. The All button row of the category drawer depends on that.
        old->SetArchived(true);
        app->AfterDataCreated();
        // The tests work on records read back from the file, not on the objects made above. An
        // ASSERT leaves just this function, which is why callers wrap openFile() in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(File::SaveFile());
        reopen();
        // A member is kept in the file with the sessions that name them.
        ASSERT_TRUE(M("local.-dana1") && M("local.-dana2") && M("local.-editteam")) << "each member read back";
    }
    void reopen() {
        // Changes not yet saved are dropped here; a test that wants to keep them calls
        // saveAndReopen(). Records must be looked up again afterwards, since pointers taken
        // earlier belong to the document that was closed.
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        // If the file kept just one of the twins, many later checks would fail for a reason that
        // is hard to see, so both are asked for at once.
        ASSERT_TRUE(P("P-upper") && P("P-lower")) << "both case twins read back";
    }
    void saveAndReopen() {
        ASSERT_TRUE(File::SaveFile());
        ASSERT_NO_FATAL_FAILURE(reopen());
    }

    // The live session of those notes.
    std::shared_ptr<Session> S(const QString& notes) const {
        // The comparison minds letter case, so "Design one" and "design one" are two sessions.
        // Deleted sessions are passed over, which lets a null result mean that the session is
        // gone.
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && s->Comment() == notes)
                return s;
        return nullptr;
    }
    QString memberOf(const QString& notes) const {
        const auto s = S(notes);
        // Two marks keep two cases apart: "(no session)" when no live session has the notes,
        // "(none)" when the session is there but has no member. The row that deletes a session
        // while the menu is up expects the first.
        return !s ? QStringLiteral("(no session)") : s->Employee() ? s->Employee()->UID : QStringLiteral("(none)");
    }

    // The report window's list: the notes of its sessions, sorted, and the
    // seconds of its total.
    std::string listed() const {
        QStringList out;
        for (const auto& s : report->ControlAs<SessionBox_o>("SessionBox")->GetActiveSessions())
            out << s->Comment();
        // The sort goes by character code, capitals before small letters, so "Gamma one" comes
        // before "design one". Expected strings must be written in that order.
        out.sort();
        return out.join(QStringLiteral(", ")).toStdString();
    }
    // The main window once the program has (re)opened the file.
    MainWindow* topWindow() {
        MainWindow* w = nullptr;
        // This is an EXPECT because the function returns a value. After a timeout the failure is
        // noted and w comes back as it was last seen, perhaps null, so callers check it.
        EXPECT_TRUE(waitUntil([&] {
            // Objects given to deleteLater() are not destroyed by plain event processing while no
            // event loop runs. Sending those events by hand lets the windows of the closed file
            // go, so the poll can settle on the new one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            w = app->GetTopWindow();
            return w && w->TheUIState() && w->CurrentSession();
        }));
        return w;
    }
    int64_t total() const { return report->ControlAs<SessionBox_o>("SessionBox")->GetTotalTime(true, false); }
    ReportDrawerListBox* projectDrawer() {
        // The button is pressed only when the drawer is absent or hidden, so a test may ask for
        // the list several times without pressing again. The result is null if no drawer came up;
        // the category and team helpers below work the same way.
        if (!report->MyProjectDrawer || !report->MyProjectDrawer->isVisible())
            report->PushProjectDrawerButton();
        return report->MyProjectDrawer ? report->MyProjectDrawer->ProjectBox : nullptr;
    }
    ReportDrawerListBox* categoryDrawer() {
        if (!report->myCatPopupWin || !report->myCatPopupWin->isVisible())
            report->PushCatWinButton();
        return report->myCatPopupWin ? report->myCatPopupWin->ProjectBox : nullptr;
    }
    ReportDrawerListBox* memberDrawer() {
        if (!report->myEmployeeWin || !report->myEmployeeWin->isVisible())
            report->PushEmployeeDrawerButton();
        return report->myEmployeeWin ? report->myEmployeeWin->ProjectBox : nullptr;
    }
    void tick(ReportDrawerListBox* list, const QString& name, int occurrence = 0) {
        // Rows of the same name are told apart by occurrence, counted from 0: tick(list, "Dana
        // Lee", 1) clicks the second one.
        const int row = drawerRow(*list, name, occurrence);
        ASSERT_GE(row, 0) << name.toStdString();
        // This is a click on the row's first column, not a set operation: a second tick() of the
        // same row takes the tick away again. The row that clicks Design twice relies on it.
        list->CellClick(row, 0);
        deliver();
    }
    // The UIDs a selection message holds, in order.
    static std::string held(const std::shared_ptr<Updater>& message) {
        // The order of the message is kept, unlike in listed(). A null message, a message with no
        // list and an empty list all give "", while a null record inside the list shows as
        // "(nil)".
        QStringList out;
        if (message && message->DataList)
            for (const auto& r : *message->DataList)
                out << (r ? r->GetUID() : QStringLiteral("(nil)"));
        return out.join(QStringLiteral(", ")).toStdString();
    }

    // The team-member menu for the sessions, the first "Dana Lee" chosen.
    static void chooseFirstDanaLee(EmployeePopup::SessionArray& sessions) {
        // The runner answers in place of a menu on screen. The cast gives both returns of the
        // lambda the type QAction*, without which its return type could not be deduced; the null
        // answer is the same one the dismissed-menu row gives.
        EmployeePopup::setRunner([](QMenu& menu, int, int) {
            for (QAction* a : menu.actions())
                if (a->text() == QStringLiteral("Dana Lee"))
                    return a;
            return static_cast<QAction*>(nullptr);
        });
        // The menu runs inside this constructor, so the runner must be set before it and can be
        // cleared right after it.
        EmployeePopup popup(sessions, 100, 100);
        EmployeePopup::setRunner({});
    }

    // Names of the dialogs asked for, in order. Tests clear it before a choice and expect it still
    // empty afterwards.
    QStringList opened;
};

// The five notes in the order listed() sorts them, with "design one" last because of its small
// letter.
const std::string kEverySession = "Alpha one, Design one, Design two, Gamma one, design one";
// The sum is 14100 seconds, Gamma one's 900 in the archived category included.
constexpr int64_t kEveryTotal = 3600 + 1800 + 7200 + 600 + 900;

// 22-A3 to 22-A7 and 22-C1 to 22-C4: the report's popups and drawers list
// the sessions of the very records chosen or ticked.
TEST_F(RecordSelectorsKeepTheirRecord, TheReportListsTheRecordsOfTheRowsTaken) {
    using Self = RecordSelectorsKeepTheirRecord;
    // Each row acts on a fresh report window and then states what the window must list. The
    // actions get the fixture as an argument, so the lambdas in the table need no captures.
    struct Row {
        const char* name;
        std::function<void(Self&)> act;
        std::string listed;
        int64_t total;
        QString projectFace;  // "" not checked
    };
    // These rows change the report's selection and no records, so they share one opened file and
    // do not depend on their order.
    const Row table[] = {
        {"22-A3 project popup: design, the second twin",
         [](Self& t) { pick(t.report->ControlAs<ProjectsMenuRep_o>("ProjectPop"), "design"); }, "design one",
         7200, "design"},
        {"22-A3 project popup: Design, the first twin",
         [](Self& t) { pick(t.report->ControlAs<ProjectsMenuRep_o>("ProjectPop"), "Design"); },
         "Design one, Design two", 3600 + 1800, "Design"},
        {"22-A4 category popup: dev, the second twin",
         [](Self& t) { pick(t.report->ControlAs<CatChanger_Report>("CatPop"), "dev"); }, "design one", 7200,
         ""},
        {"22-A7 category popup: a category named Multiplex design",
         [](Self& t) {
             pick(t.report->ControlAs<CatChanger_Report>("CatPop"), "Multiplex design");
             // "Multiplex design" starts with the letters "Multiple", as does the popup face
             // "Multiple Projects..." below. A choice judged by that prefix would open the drawer
             // instead of selecting the category.
             EXPECT_FALSE(t.report->myCatPopupWin && t.report->myCatPopupWin->isVisible()) << "no drawer opened";
             EXPECT_EQ(t.report->ControlAs<CatChanger_Report>("CatPop")->currentText(), "Multiplex design");
         },
         "Alpha one", 600, ""},
        {"22-A5 project drawer: tick design",
         [](Self& t) {
             auto* list = t.projectDrawer();
             ASSERT_TRUE(list);
             t.tick(list, "design");
             EXPECT_EQ(held(list->Updater), "P-lower");
             EXPECT_FALSE(list->IsChecked(drawerRow(*list, "Design")));
         },
         "design one", 7200, "design"},
        {"22-A6 team drawer: tick the second Dana Lee",
         [](Self& t) {
             auto* list = t.memberDrawer();
             ASSERT_TRUE(list);
             // Both rows read "Dana Lee", so the name cannot show which was taken. The UID in the
             // message, the empty tick on the first row and the 7200 seconds of dana2's one
             // session do.
             t.tick(list, "Dana Lee", 1);
             EXPECT_EQ(held(list->Updater), "local.-dana2");
             EXPECT_FALSE(list->IsChecked(drawerRow(*list, "Dana Lee", 0)));
         },
         "design one", 7200, ""},
        {"22-C1 category drawer: All takes archived categories in",
         [](Self& t) {
             auto* list = t.categoryDrawer();
             ASSERT_TRUE(list);
             // Dev is ticked first so that All has something to change: the list goes from two
             // sessions to all five, with Gamma one from the archived category among them.
             t.tick(list, "Dev");
             EXPECT_EQ(t.listed(), "Design one, Design two");
             t.report->myCatPopupWin->AllButton->click();
             t.deliver();
             for (int i = 0; i < list->RowCount(); ++i)
                 EXPECT_TRUE(list->IsChecked(i)) << list->RowName(i).toStdString();
         },
         kEverySession, kEveryTotal, ""},
        {"22-C2 project drawer: Design and design ticked",
         [](Self& t) {
             auto* list = t.projectDrawer();
             ASSERT_TRUE(list);
             // Two ticked projects give 3600 + 1800 + 7200 = 12600 seconds, and the popup can no
             // longer show a single name.
             t.tick(list, "Design");
             t.tick(list, "design");
         },
         "Design one, Design two, design one", 3600 + 1800 + 7200, "Multiple Projects..."},
        {"22-C2 project drawer: Design ticked and unticked again, design stays",
         [](Self& t) {
             auto* list = t.projectDrawer();
             ASSERT_TRUE(list);
             t.tick(list, "Design");
             t.tick(list, "design");
             // The third click unticks Design. Had the untick gone by name without regard to
             // letter case, design could have gone instead, or both.
             t.tick(list, "Design");
         },
         "design one", 7200, "design"},
        {"22-C3 project drawer: None",
         [](Self& t) {
             auto* list = t.projectDrawer();
             ASSERT_TRUE(list);
             // Alpha is ticked first so that None has a tick to clear. No ticks must then mean an
             // empty list and a total of 0, not the unfiltered list a new report starts with.
             t.tick(list, "Alpha");
             t.report->MyProjectDrawer->NoneButton->click();
             t.deliver();
             for (int i = 0; i < list->RowCount(); ++i)
                 EXPECT_FALSE(list->IsChecked(i)) << list->RowName(i).toStdString();
         },
         "", 0, ""},
        {"22-C4 All Projects in the popup ticks the open drawer",
         [](Self& t) {
             auto* list = t.projectDrawer();
             ASSERT_TRUE(list);
             t.tick(list, "Design");
             // Here the choice travels the other way, from the popup to a drawer that is already
             // open with one row ticked.
             pick(t.report->ControlAs<ProjectsMenuRep_o>("ProjectPop"), "All Projects");
             t.deliver();
             for (int i = 0; i < list->RowCount(); ++i)
                 EXPECT_TRUE(list->IsChecked(i)) << list->RowName(i).toStdString();
         },
         kEverySession, kEveryTotal, "All Projects"},
    };
    ASSERT_NO_FATAL_FAILURE(openFile());
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        report = new ReportWin(false, false);
        // The starting state is checked so that a narrowed list afterwards can be put down to the
        // row's own action.
        ASSERT_EQ(listed(), kEverySession) << "every session at first";
        row.act(*this);
        deliver();
        EXPECT_EQ(listed(), row.listed);
        EXPECT_EQ(total(), row.total);
        if (!row.projectFace.isEmpty())
            EXPECT_EQ(report->ControlAs<ProjectsMenuRep_o>("ProjectPop")->currentText(), row.projectFace);
        closeWindows();
        ticks += 100;
    }
}

// 22-B1 to 22-B3: a ticked drawer row follows its record through a rename
// and a deletion; a row whose record went away before the refresh ticks
// nothing.
TEST_F(RecordSelectorsKeepTheirRecord, DrawerTicksFollowTheirRecords) {
    using Self = RecordSelectorsKeepTheirRecord;
    struct Row {
        const char* name;
        QStringList ticked;                  // project drawer rows ticked first
        std::function<void(Self&)> change;  // what happens to the records then
        const char* gone;                    // a row no longer listed ("" none)
        const char* checked;                 // a row still ticked
        std::string held, listed;
        int64_t total;
    };
    // The order of these rows matters, since the file is opened once and each row leaves its
    // changes behind: the first renames Alpha to Beta, the second ticks Beta and deletes it, the
    // third deletes design.
    const Row table[] = {
        {"22-B1 a ticked project renamed", {"Alpha"},
         [](Self& t) {
             // The rename changes the name and not the UID, so the message must still hold P-Alpha
             // while the drawer row now reads Beta.
             ASSERT_TRUE(t.app->ProjectKeeper->RenameProject(t.P("P-Alpha"), QStringLiteral("Beta")));
             t.report->UpdateRefreshProjects();
         },
         "Alpha", "Beta", "P-Alpha", "Alpha one", 600},
        {"22-B2 one of two ticked projects deleted", {"Beta", "Gamma"},
         [](Self& t) {
             // P-Alpha is the project now called Beta. Its UID must leave the message as well, so
             // that P-Gamma alone remains and the total is Gamma one's 900 seconds.
             ASSERT_TRUE(t.app->ProjectKeeper->Delete(t.P("P-Alpha")));
             t.report->UpdateRefreshProjects();
         },
         "Beta", "Gamma", "P-Gamma", "Gamma one", 900},
        {"22-B3 a row ticked after its record was deleted", {"Design"},
         [](Self& t) {
             // No refresh is asked for between the deletion and the click, so the drawer may still
             // show a row for a project that is gone.
             ASSERT_TRUE(t.app->ProjectKeeper->Delete(t.P("P-lower")));
             auto* list = t.report->MyProjectDrawer->ProjectBox;
             // The row may already have left the list, and then there is nothing to click. The
             // expected result is the same either way: Design stays ticked alone, with 3600 + 1800
             // seconds.
             if (const int row = drawerRow(*list, "design"); row >= 0)
                 list->CellClick(row, 0);
         },
         "", "Design", "P-upper", "Design one, Design two", 3600 + 1800},
    };
    ASSERT_NO_FATAL_FAILURE(openFile());
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        report = new ReportWin(false, false);
        auto* list = projectDrawer();
        ASSERT_TRUE(list);
        for (const QString& name : row.ticked)
            tick(list, name);
        row.change(*this);
        deliver();
        // An empty name means that the row has nothing to look for here.
        if (*row.gone)
            EXPECT_EQ(drawerRow(*list, QString::fromUtf8(row.gone)), -1);
        // The row is searched for again by name, because a rename or a deletion can move rows and
        // an index from before would point elsewhere.
        const int still = drawerRow(*list, QString::fromUtf8(row.checked));
        ASSERT_GE(still, 0);
        EXPECT_TRUE(list->IsChecked(still)) << "the tick stays with the project";
        EXPECT_EQ(held(list->Updater), row.held);
        EXPECT_EQ(listed(), row.listed);
        EXPECT_EQ(total(), row.total);
        closeWindows();
        ticks += 100;
    }
}

// 22-A1, 22-A2, 22-B4, 22-B5: the project popup gives the row's own project,
// a project named like a command is a project, and a project renamed while
// a popup shows it stays shown (in a twin's name too).
class RecordingResponder : public ProjectMenuResponder {
public:
    void SetAllProjects() override {}
    // Projects are kept in the order they were told, a null one included, so the check at the end
    // can see a wrong project that was told briefly and then put right.
    void SetCurrentProject(const std::shared_ptr<Project>& project) override { told.push_back(project); }
    std::vector<std::shared_ptr<Project>> told;
};

TEST_F(RecordSelectorsKeepTheirRecord, TheProjectPopupGivesTheRowsProject) {
    ASSERT_NO_FATAL_FAILURE(openFile());
    // Each row moves the same session, "Gamma one", on from where the row before left it: Gamma,
    // design, Design, "New Project...", design. Each choice is therefore a real change, and the
    // steps between the twins are made in the direction of either one.
    const struct {
        const char* name;
        const char* text;  // the row's text exactly
        const char* project;
    } table[] = {
        {"22-A1 design, the second twin", "design", "P-lower"},
        {"22-A1 Design, the first twin", "Design", "P-upper"},
        {"22-A2 a project named New Project...", "New Project...", "P-NewNamed"},
        {"22-A1 design again after its twin", "design", "P-lower"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // The window and its popup are fetched anew in each round, because the save at the end of
        // the round before closed the file they belonged to.
        MainWindow* w = topWindow();
        ASSERT_TRUE(w);
        ProjectsMenu_o* popup = w->MainProjectsMenu();
        const auto session = S("Gamma one");
        ASSERT_TRUE(session);
        // The popup acts on the window's current session, so the session is set before the popup
        // is updated and a row is chosen.
        w->SetCurrentSession(session);
        popup->Update();
        opened.clear();
        const int at = exactRow(popup, QString::fromUtf8(row.text));
        ASSERT_GE(at, 0);
        ASSERT_TRUE(popup->Choose(at));
        // Events are processed before the check, so that a dialog opened a moment after the choice
        // would be noted too.
        QCoreApplication::processEvents();
        EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
        ASSERT_TRUE(session->myProject());
        EXPECT_EQ(session->myProject()->GetUID(), row.project);
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        ASSERT_TRUE(S("Gamma one"));
        // The session is looked up again by its notes, since the pointer above is from the
        // document before the reopen.
        EXPECT_EQ(S("Gamma one")->myProject()->GetUID(), row.project) << "read back";
    }

    {
        SCOPED_TRACE("22-B5 the bound session's project renamed into its twin's name");
        MainWindow* w = topWindow();
        ASSERT_TRUE(w);
        const auto session = S("Alpha one");
        ASSERT_TRUE(session);
        w->SetCurrentSession(session);
        ProjectsMenu_o* popup = w->MainProjectsMenu();
        popup->Update();
        // Either a true result or the name having become "design" will do; what follows needs just
        // the new name in place.
        ASSERT_TRUE(app->ProjectKeeper->RenameProject(P("P-Alpha"), QStringLiteral("design")) ||
                    P("P-Alpha")->Name() == "design")
            << "a name another project has in other letter case";
        app->ProjectKeeper->Update();
        // The popup may take the new name later than the call that caused it, so its text is
        // waited for.
        ASSERT_TRUE(waitUntil([&] { return popup->Text() == QStringLiteral("design"); }, 3000))
            << popup->Text().toStdString();
        QCoreApplication::processEvents();
        // By now P-lower and P-Alpha are both called "design", so the text says nothing about
        // which one is meant. The UIDs of the session's project and of the popup's project decide
        // it.
        EXPECT_EQ(session->myProject()->GetUID(), "P-Alpha") << "the session stays in its project";
        EXPECT_EQ(popup->Shown() ? popup->Shown()->GetUID() : QString(), "P-Alpha");
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        EXPECT_EQ(S("Alpha one")->myProject()->GetUID(), "P-Alpha") << "read back";
        // Design one is checked as well, to see that the three projects of nearly one name were
        // not mixed up in the file.
        EXPECT_EQ(S("Design one")->myProject()->GetUID(), "P-upper");
    }

    {
        SCOPED_TRACE("22-B4 an unbound popup showing a project that is renamed");
        QWidget host;
        auto* popup = new ProjectsMenu_o(&host);
        RecordingResponder responder;
        // This popup is given a project name and a responder but no session, so what it shows
        // after the rename must come from the project it holds.
        popup->Init(&responder, false, QStringLiteral("Gamma"));
        ASSERT_EQ(popup->Text(), "Gamma");
        ASSERT_TRUE(app->ProjectKeeper->RenameProject(P("P-Gamma"), QStringLiteral("Gamma 2")));
        app->ProjectKeeper->Update();
        // The wait ends at any text other than the old one and the exact text is checked next, so
        // a wrong name is reported as such and not as a timeout.
        ASSERT_TRUE(waitUntil([&] { return popup->Text() != QStringLiteral("Gamma"); }, 3000));
        EXPECT_EQ(popup->Text(), "Gamma 2");
        EXPECT_EQ(popup->Shown() ? popup->Shown()->GetUID() : QString(), "P-Gamma");
        // Being told nothing passes, and so does being told of P-Gamma again. A null project would
        // fail, as it gives an empty UID.
        for (const auto& told : responder.told)
            EXPECT_EQ(told ? told->GetUID() : QString(), "P-Gamma") << "never told of another project";
        // The popup is closed while its responder still exists. Locals are destroyed in reverse
        // order, so the responder goes before host, which deletes the popup as its child.
        popup->Event_Close();
    }
}

// 22-A8, 22-A9, 22-B6, 22-B7, 22-C6, 22-C7: the team-member menu gives the
// sessions the member of the item taken, skips what went away while it was
// up, and leaves alone what it need not change; saved and read back.
TEST_F(RecordSelectorsKeepTheirRecord, TheTeamMemberMenuAssignsTheItemsMember) {
    using Self = RecordSelectorsKeepTheirRecord;
    struct Row {
        const char* name;
        QStringList sessions;
        // While the menu is up: may change the records, then answers the item.
        std::function<QAction*(Self&, QMenu&)> choose;
        QString members;  // each session's member UID afterwards, in order
        int beeps;
        QStringList gone;  // sessions that must not come back
    };
    const auto item = [](QMenu& menu, const QString& text, int occurrence = 0) -> QAction* {
        // The count goes down only on items whose text matches. With occurrence 1, the first Dana
        // Lee compares 1 with 0 and leaves 0, and the second matches and is returned. A missing
        // item is noted as a failure and answered with null.
        for (QAction* a : menu.actions())
            if (a->text() == text && occurrence-- == 0)
                return a;
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    };
    ASSERT_NO_FATAL_FAILURE(openFile());
    // The UID is copied as text, so it stays usable in the expected strings after the file is
    // closed and reopened for each row.
    const QString user = app->EmployeeKeeper->GetCurrentEmployee()->UID;
    const Row table[] = {
        {"22-A8 the second Dana Lee", {"Design two", "Alpha one", "Gamma one"},
         [&](Self&, QMenu& m) { return item(m, "Dana Lee", 1); },
         "local.-dana2, local.-dana2, local.-dana2", 0, {}},
        {"22-A8 the first Dana Lee", {"Design two", "design one"},
         [&](Self&, QMenu& m) { return item(m, "Dana Lee", 0); }, "local.-dana1, local.-dana1", 0, {}},
        {"22-A9 a member named Edit Team...", {"Alpha one"},
         [&](Self&, QMenu& m) { return item(m, "Edit Team...", 0); }, "local.-editteam", 0, {}},
        {"22-B6 a selected session deleted while the menu is up", {"Alpha one", "Gamma one"},
         [&](Self& t, QMenu& m) {
             // The array handed to the popup still holds this session, so the assignment comes
             // upon a deleted one. Alpha one must still get its member, and Gamma one must not
             // return, not even after a save.
             t.S("Gamma one")->Delete(false, nullptr, true, false);
             return item(m, "Dana Lee", 0);
         },
         "local.-dana1, (no session)", 0, {"Gamma one"}},
        {"22-B7 the member taken removed while the menu is up", {"Alpha one", "Gamma one"},
         [&](Self& t, QMenu& m) {
             // The item is fetched before the member is removed, as if the user had already
             // pointed at it. The expected outcome is one beep and both sessions left with the
             // members they had.
             QAction* a = item(m, "Dana Lee", 0);
             t.app->EmployeeKeeper->Remove(t.M("local.-dana1"));
             return a;
         },
         user + ", local.-editteam", 1, {}},
        {"22-C7 the menu dismissed", {"Alpha one", "design one"}, [](Self&, QMenu&) { return nullptr; },
         user + ", local.-dana2", 0, {}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        EmployeePopup::SessionArray sessions;
        for (const QString& notes : row.sessions) {
            sessions.push_back(S(notes));
            // A missing session would put a null into the array and test something else, so the
            // row stops here.
            ASSERT_TRUE(sessions.back()) << notes.toStdString();
        }
        opened.clear();
        // The counter runs on through all rows, so each row compares the difference.
        const int beepsBefore = dialogs.beeps;
        EmployeePopup::setRunner([&](QMenu& menu, int, int) { return row.choose(*this, menu); });
        EmployeePopup popup(sessions, 100, 100);
        // The runner holds references to this row and the fixture, so it is cleared before either
        // can go.
        EmployeePopup::setRunner({});
        QCoreApplication::processEvents();
        EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
        EXPECT_EQ(dialogs.beeps - beepsBefore, row.beeps);
        QStringList now;
        // Members are read through the notes again, not through the array, so a deleted session
        // shows as "(no session)" instead of the member it last had.
        for (const QString& notes : row.sessions)
            now << memberOf(notes);
        EXPECT_EQ(now.join(", ").toStdString(), row.members.toStdString());
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        now.clear();
        for (const QString& notes : row.sessions)
            now << memberOf(notes);
        EXPECT_EQ(now.join(", ").toStdString(), row.members.toStdString()) << "read back";
        for (const QString& notes : row.gone)
            EXPECT_FALSE(S(notes)) << notes.toStdString() << " came back";
        // The next row starts from the file as made: sessions as at first.
        for (const char* n : {"Design two", "Alpha one"})
            if (auto s = S(QString::fromUtf8(n)))
                s->SetEmployee(app->EmployeeKeeper->GetCurrentEmployee());
        // A member can be absent here in two ways: removed by the row, or not read back because no
        // session named them any more. The first row, for example, gives Gamma one to dana2, which
        // leaves the "Edit Team..." member without a session.
        for (const auto& [name, uid] : {std::pair{"Dana Lee", "local.-dana1"}, std::pair{"Dana Lee", "local.-dana2"},
                                        std::pair{"Edit Team...", "local.-editteam"}})
            if (!M(uid)) {
                auto m = cEmployee::makeLocal(QString::fromUtf8(name), QStringLiteral("DL"));
                m->UID = QString::fromUtf8(uid);
                m->UIDMadeHere = false;
                app->EmployeeKeeper->AddEmployee(m);
            }
        // Members are put back before sessions are handed to them, since M() would otherwise find
        // nobody. None of this is saved here; the next row's own save writes it.
        if (auto s = S("Design one"))
            s->SetEmployee(M("local.-dana1"));
        if (auto s = S("design one"))
            s->SetEmployee(M("local.-dana2"));
        // This is needed after the row that deletes Gamma one. It gets the same 900 seconds,
        // project and category as in openFile(), and the line after relies on it being there.
        if (!S("Gamma one"))
            P("P-Gamma")->AddSession(Date::now(), 900, QStringLiteral("Gamma one"), C("C-Old"), Currency(),
                                     Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        S("Gamma one")->SetEmployee(M("local.-editteam"));
    }
}

// 22-C6: a session that already has the member taken is not touched.
TEST_F(RecordSelectorsKeepTheirRecord, ASessionWithTheMemberAlreadyIsLeftAlone) {
    ASSERT_NO_FATAL_FAILURE(openFile());
    // The two sessions differ in their member: Design one already has dana1, Design two has the
    // user. One choice must therefore leave the first alone and change the second.
    const auto one = S("Design one"), two = S("Design two");
    ASSERT_TRUE(one && two);
    ASSERT_EQ(one->Employee(), M("local.-dana1"));
    const auto oneModified = one->LastModified();
    const auto twoModified = two->LastModified();
    // The clock is moved on by a minute so that a new stamp would differ from the old. Without it,
    // a needless stamp on Design one could go unseen and the real one on Design two could look
    // like no change.
    clock->advanceMSecs(60000);
    EmployeePopup::SessionArray sessions{one, two};
    chooseFirstDanaLee(sessions);
    EXPECT_EQ(two->Employee(), M("local.-dana1"));
    EXPECT_EQ(one->LastModified(), oneModified) << "unchanged, not stamped";
    EXPECT_NE(two->LastModified(), twoModified) << "changed and stamped";
}

// 22-C5: twelve sessions reassigned at once; the main window's list shows
// every one with the new member once the freeze is over.
TEST_F(RecordSelectorsKeepTheirRecord, TwelveSessionsReassignedShowInTheList) {
    ASSERT_NO_FATAL_FAILURE(openFile());
    const auto design = P("P-upper");
    EmployeePopup::SessionArray sessions;
    // The notes run from "batch 0" to "batch 11" and the times from 60 to 720 seconds. The prefix
    // "batch " is how the rows are picked out of the list below, next to the five sessions of the
    // file.
    for (int i = 0; i < 12; ++i)
        sessions.push_back(design->AddSession(Date::now(), 60 * (i + 1), QStringLiteral("batch %1").arg(i),
                                              C("C-upper"), Currency(), Currency(), QString(), true, false, nullptr,
                                              false, QString(), true, false));
    MainWindow* w = topWindow();
    ASSERT_NE(w, nullptr);
    SessionBox_o* list = w->SessionBox();
    // The list need not hold the new sessions at once, so the test waits until it counts exactly
    // twelve of them before it reads cells.
    ASSERT_TRUE(waitUntil([&] {
        int shown = 0;
        for (int r = 0; r < list->RowCount(); ++r)
            if (auto s = list->RowSession(r); s && s->Comment().startsWith("batch "))
                ++shown;
        return shown == 12;
    })) << "the twelve sessions listed";
    // The first twenty cells of a row are gathered so that the test need not know the place of the
    // team-member column. contains() compares whole cells, so initials inside a longer text do not
    // count.
    const auto cellsOf = [list](int r) {
        QStringList cells;
        for (int c = 0; c < 20; ++c)
            cells << list->Cell(r, c);
        return cells;
    };
    // The initials before are checked so that their absence afterwards means something.
    for (int r = 0; r < list->RowCount(); ++r)
        if (auto s = list->RowSession(r); s && s->Comment().startsWith("batch "))
            ASSERT_TRUE(cellsOf(r).contains("AS")) << "the user's initials before";
    chooseFirstDanaLee(sessions);
    EXPECT_FALSE(app->Freeze) << "the freeze is over";
    // The list repaints its rows as the changes are delivered after the
    // freeze: wait for the last of them.
    EXPECT_TRUE(waitUntil([&] {
        // This condition is also met when no batch row is listed at all. The count of rows at the
        // end of the test covers that case.
        for (int r = 0; r < list->RowCount(); ++r)
            if (auto s = list->RowSession(r); s && s->Comment().startsWith("batch ") && !cellsOf(r).contains("DL"))
                return false;
        return true;
    })) << "every row shows the member chosen";
    int rows = 0;
    for (int r = 0; r < list->RowCount(); ++r) {
        const auto s = list->RowSession(r);
        if (!s || !s->Comment().startsWith("batch "))
            continue;
        ++rows;
        // The session and its row are checked separately: the record can be right while the cells
        // still show the old member.
        EXPECT_EQ(s->Employee(), M("local.-dana1")) << s->Comment().toStdString();
        const QStringList cells = cellsOf(r);
        // The team-member column shows the member's initials.
        EXPECT_TRUE(cells.contains("DL")) << cells.join(" | ").toStdString();
        // A row must have lost the old initials as well as gained the new ones.
        EXPECT_FALSE(cells.contains("AS")) << cells.join(" | ").toStdString();
    }
    EXPECT_EQ(rows, 12);
}

}  // namespace
