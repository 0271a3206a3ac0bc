// Edit and File items that name a record (Stop <project>, Start <project>,
// Edit <project>..., Delete and Duplicate on the selected session), chosen
// after that record changed while the menu was open: the project timed
// elsewhere meanwhile, the project given another UID by a phone or a
// sign-in, the selected session deleted by a sync. The same items with the
// version-1 project window and the main window side by side, each on its own
// project.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/MenuText.h"
#include "tests/support/TopLevelWindows.h"

#include "core/WindowMakers.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportWin.h"
#include "ui/controls/Expense_Win.h"
#include "windows/projectwin/ProjectWin.h"

#include <QApplication>
#include <QPointer>

namespace {

class MenuItemsNamingARecord : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        bar = MenuBar1::OfApp(app.get());
        ASSERT_NE(bar, nullptr);
        editorMaker = WindowMakers::detail::makers().value(WindowMakers::kNewProjectDialog);
    }
    void TearDown() override {
        WindowMakers::Register(WindowMakers::kNewProjectDialog, editorMaker);
        HandWorkedList::TearDown();
    }
    // The names of the projects whose sessions are timing, sorted.
    QStringList timing() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && s->IsTiming() && s->myProject())
                out << s->myProject()->Name();
        out.sort();
        return out;
    }
    void stopAll() {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && s->IsTiming())
                main->StopTiming(s);
        main->StopTiming(nullptr);
        deliver();
    }
    // The project editors the next choices open, by the project's name.
    void watchEditors() {
        editors.clear();
        WindowMakers::Register(WindowMakers::kNewProjectDialog, [this](const WindowMakers::Request& request) {
            editors << (request.project ? request.project->GetName() : QStringLiteral("(a new project)"));
            return static_cast<QWidget*>(nullptr);
        });
    }
    void frontAndFocused(QWidget* window, QWidget* focus) {
        TopLevelWindows::Front(window);
        QApplication::setActiveWindow(window);
        focus->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == focus; }));
    }

    static std::vector<ReportWin*> reportWindows() {
        std::vector<ReportWin*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* report = qobject_cast<ReportWin*>(w); report && !report->isHidden())
                out.push_back(report);
        return out;
    }

    static std::vector<Expense_Win*> expenseWindows() {
        std::vector<Expense_Win*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* expense = qobject_cast<Expense_Win*>(w); expense && !expense->isHidden())
                out.push_back(expense);
        return out;
    }

    MenuBar1* bar = nullptr;
    WindowMakers::Maker editorMaker;
    QStringList editors;
};

}  // namespace

// c01, c10: the Edit menu opened reading "Stop Design" while Design timed.
// Before the choice the phone stopped Design and started Web, the window
// turning to Web: Stop chosen from that menu leaves Web's timer running, the
// menu never offered to stop it; its key pressed after the window turned
// reads what is in front then, and stops Web. A project renamed (in letter
// case too) is still the one named, and Stop stops it. A project merged into Web while
// the menu was open takes its running timer along: Stop stops that timer,
// in the main window and in the version-1 project window alike, from the
// menu or by its key.
TEST_F(MenuItemsNamingARecord, StopStopsOnlyTheTimerItsCaptionNamed) {
    enum class Meanwhile { WebStartedElsewhere, MergedIntoWeb, Renamed };
    struct Row {
        const char* id;
        const char* timed;
        bool version1;
        Meanwhile meanwhile;
        bool byKey;
        QStringList timingAfter;
    };
    const Row rows[] = {
        {"c01 chosen from the menu opened on Design", "Design", false, Meanwhile::WebStartedElsewhere, false,
         {QStringLiteral("Web")}},
        {"c10 its key pressed after the window turned", "Design", false, Meanwhile::WebStartedElsewhere, true, {}},
        {"c02 main window, Design renamed in letter case", "Design", false, Meanwhile::Renamed, false, {}},
        {"c02 version-1 window, design renamed", "design", true, Meanwhile::Renamed, false, {}},
        {"c01 main window, Design merged into Web", "Design", false, Meanwhile::MergedIntoWeb, false, {}},
        {"c01 version-1 window, design merged into Web", "design", true, Meanwhile::MergedIntoWeb, false, {}},
        {"c08 its key in the version-1 window, merged into Web", "Site c08", true, Meanwhile::MergedIntoWeb, true,
         {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(reopen());
        const QString name = QString::fromLatin1(r.timed);
        if (!named(name))
            app->ProjectKeeper->AddNewProject(std::make_shared<Project>(name, QString()), true, false);
        auto design = named(name);
        auto web = named(QStringLiteral("Web"));
        ASSERT_TRUE(design && web);
        QPointer<ProjectWin> version1;
        if (r.version1) {
            version1 = new ProjectWin(design);
            version1->show();
            deliver();
            ASSERT_NO_FATAL_FAILURE(frontAndFocused(version1, version1));
            version1->StartTiming(nullptr);
        } else {
            ASSERT_NO_FATAL_FAILURE(frontAndFocused(main, list));
            main->StartTiming(design);
        }
        deliver();
        ASSERT_EQ(timing(), QStringList{name});
        bar->EnableMenuItems();
        QAction* stop = bar->Lookup(QStringLiteral("EditStop"));
        ASSERT_TRUE(stop && stop->isEnabled());
        ASSERT_EQ(shownText(stop).simplified(), QStringLiteral("Stop ") + name);

        if (r.meanwhile == Meanwhile::WebStartedElsewhere) {
            main->StopTiming(nullptr);
            main->StartTiming(web);
        } else if (r.meanwhile == Meanwhile::MergedIntoWeb) {
            app->ProjectKeeper->MergeProjects(web, design);
        } else {
            design->SetName(name.toUpper());
        }
        deliver();
        ASSERT_EQ(timing(), QStringList{r.meanwhile == Meanwhile::Renamed ? name.toUpper() : QStringLiteral("Web")});

        if (r.byKey)
            QTest::keyClick(version1 ? static_cast<QWidget*>(version1) : list, Qt::Key_Period, Qt::ControlModifier);
        else
            stop->trigger();
        deliver();
        EXPECT_EQ(timing(), r.timingAfter);
        if (version1)
            version1->StopTiming(nullptr);
        stopAll();
        delete version1.data();
        if (r.meanwhile == Meanwhile::Renamed)
            design->SetName(name);  // the later rows name it as before
        deliver();
    }
}

// c03: the menu opened reading "Start Design" (or "Edit Design..."); while it
// was open a phone's sync gave Design the phone's UID. Design is the same
// project, still the window's: the choice times it (or opens its editor), in
// the main window and in the version-1 project window.
TEST_F(MenuItemsNamingARecord, StartAndEditActAfterTheProjectTookAnotherUID) {
    struct Row {
        const char* id;
        bool version1;
        const char* item;
        QStringList timingAfter;
        QStringList editorsAfter;
    };
    const Row rows[] = {
        {"c03 Start, main window", false, "EditStartPause", {QStringLiteral("Design")}, {}},
        {"c03 Edit Design..., main window", false, "EditEditCurrentProject", {}, {QStringLiteral("Design")}},
        {"c03 Start, version-1 window", true, "EditStartPause", {QStringLiteral("Design")}, {}},
        {"c03 Edit Design..., version-1 window", true, "EditEditCurrentProject", {}, {QStringLiteral("Design")}},
    };
    int taken = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(reopen());
        auto design = named(QStringLiteral("Design"));
        ASSERT_TRUE(design);
        QPointer<ProjectWin> version1;
        if (r.version1) {
            version1 = new ProjectWin(design);
            version1->show();
            deliver();
            ASSERT_NO_FATAL_FAILURE(frontAndFocused(version1, version1));
        } else {
            ASSERT_NO_FATAL_FAILURE(frontAndFocused(main, list));
            main->SetCurrentProject(design);
            deliver();
        }
        bar->EnableMenuItems();
        QAction* item = bar->Lookup(QString::fromLatin1(r.item));
        ASSERT_TRUE(item && item->isEnabled());
        ASSERT_TRUE(shownText(item).contains(QStringLiteral(" Design"))) << text(shownText(item));

        // The file is saved between rows: each row's phone hands a UID of its own.
        const QString phoneUid = QStringLiteral("P-from-the-phone-%1").arg(++taken);
        ASSERT_TRUE(app->ProjectKeeper->ChangeProjectUID(design, phoneUid));
        deliver();
        ASSERT_EQ(named(QStringLiteral("Design")), design);

        watchEditors();
        item->trigger();
        deliver();
        WindowMakers::Register(WindowMakers::kNewProjectDialog, editorMaker);
        EXPECT_EQ(timing(), r.timingAfter);
        EXPECT_EQ(editors, r.editorsAfter);
        if (version1)
            version1->StopTiming(nullptr);
        stopAll();
        delete version1.data();
        deliver();
    }
}

// c04, c05: a session selected in the focused list, the Edit menu opened
// (Delete and Duplicate enabled for it); while it was open a sync deleted
// that session. The choice deletes or copies no other session, after a save
// and reopen too. The rows run on one file: c04 takes s1 away, c05 then s2.
TEST_F(MenuItemsNamingARecord, SessionItemsAfterTheSelectedSessionWent) {
    struct Row {
        const char* id;
        const char* item;
        const char* selected;
        QStringList design, twin, web;  // notes left in Design, design, Web
    };
    const Row rows[] = {
        {"c04 Duplicate Session", "EditDuplicateSession", "s1", {QStringLiteral("s2")}, {QStringLiteral("s3")},
         {QStringLiteral("s4"), QStringLiteral("taxi")}},
        {"c05 Delete Session", "EditDelete", "s2", {}, {QStringLiteral("s3")},
         {QStringLiteral("s4"), QStringLiteral("taxi")}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(reopen());
        ASSERT_NO_FATAL_FAILURE(frontAndFocused(main, list));
        auto selected = noted(QString::fromLatin1(r.selected));
        ASSERT_TRUE(selected);
        ASSERT_TRUE(selectSessions(list, {selected}));
        deliver();
        bar->EnableMenuItems();
        QAction* item = bar->Lookup(QString::fromLatin1(r.item));
        ASSERT_TRUE(item && item->isEnabled());

        selected->Delete(false, nullptr, false, false);
        deliver();
        item->trigger();
        deliver();

        EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), r.design);
        EXPECT_EQ(notesOf(named(QStringLiteral("design"))), r.twin);
        EXPECT_EQ(notesOf(named(QStringLiteral("Web"))), r.web);
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), r.design);
        EXPECT_EQ(notesOf(named(QStringLiteral("design"))), r.twin);
        EXPECT_EQ(notesOf(named(QStringLiteral("Web"))), r.web);
    }
}

// c11, c12: the version-1 project window on design (lower case) beside the
// main window on Design. Start and Edit <project>... act on the project of
// the window in front: design from the project window, Design from the main
// window, never its case twin.
TEST_F(MenuItemsNamingARecord, StartAndEditFollowTheWindowInFront) {
    struct Row {
        const char* id;
        bool projectWindowInFront;
        const char* item;
        QStringList timingAfter;
        QStringList editorsAfter;
    };
    const Row rows[] = {
        {"c11 Start, project window in front", true, "EditStartPause", {QStringLiteral("design")}, {}},
        {"c11 Start, main window in front", false, "EditStartPause", {QStringLiteral("Design")}, {}},
        {"c12 Edit, project window in front", true, "EditEditCurrentProject", {}, {QStringLiteral("design")}},
        {"c12 Edit, main window in front", false, "EditEditCurrentProject", {}, {QStringLiteral("Design")}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(reopen());
        main->SetCurrentProject(named(QStringLiteral("Design")));
        QPointer<ProjectWin> version1 = new ProjectWin(named(QStringLiteral("design")));
        version1->show();
        deliver();
        if (r.projectWindowInFront)
            ASSERT_NO_FATAL_FAILURE(frontAndFocused(version1, version1));
        else
            ASSERT_NO_FATAL_FAILURE(frontAndFocused(main, list));
        bar->EnableMenuItems();
        QAction* item = bar->Lookup(QString::fromLatin1(r.item));
        ASSERT_TRUE(item && item->isEnabled());
        const QString expectedName = r.projectWindowInFront ? QStringLiteral("design") : QStringLiteral("Design");
        ASSERT_TRUE(shownText(item).contains(QLatin1Char(' ') + expectedName)) << text(shownText(item));

        watchEditors();
        item->trigger();
        deliver();
        WindowMakers::Register(WindowMakers::kNewProjectDialog, editorMaker);
        EXPECT_EQ(timing(), r.timingAfter);
        EXPECT_EQ(editors, r.editorsAfter);
        if (version1)
            version1->StopTiming(nullptr);
        stopAll();
        delete version1.data();
        deliver();
    }
}

// c06, c09: a version-1 window on a project of its own, the menu opened over
// it; while it was open that project was merged into Web and the window
// turned to Web. New Session adds the session to Web, where a save keeps it,
// never to the project merged away; New Expense... opens its form on Web;
// Quick Report opens a report on Web. The rows run on one file: the session
// c06 adds is still Web's in the later rows.
TEST_F(MenuItemsNamingARecord, Version1ItemsAfterItsProjectWasMergedAway) {
    struct Row {
        const char* id;
        const char* item;
        QStringList webNotesAfter;
        const char* reportOn;   // nullptr: no report window opens
        const char* expenseOn;  // nullptr: no expense window opens
    };
    const Row rows[] = {
        {"c06 New Session", "FileNewSession",
         {QString(), QStringLiteral("s4"), QStringLiteral("taxi")}, nullptr, nullptr},
        {"c07 New Expense...", "FileNewExpense", {QString(), QStringLiteral("s4"), QStringLiteral("taxi")}, nullptr,
         "Web"},
        {"c09 Quick Report", "ReportsQuickReport", {QString(), QStringLiteral("s4"), QStringLiteral("taxi")}, "Web",
         nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(reopen());
        const QString name = QStringLiteral("Site ") + QString::fromLatin1(r.id);
        auto site = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(site, true, false);
        auto web = named(QStringLiteral("Web"));
        ASSERT_TRUE(web);
        QPointer<ProjectWin> version1 = new ProjectWin(site);
        version1->show();
        deliver();
        ASSERT_NO_FATAL_FAILURE(frontAndFocused(version1, version1));
        const int reportsBefore = int(reportWindows().size());
        bar->EnableMenuItems();
        QAction* item = bar->Lookup(QString::fromLatin1(r.item));
        ASSERT_TRUE(item && item->isEnabled());

        app->ProjectKeeper->MergeProjects(web, site);
        deliver();
        ASSERT_TRUE(version1);
        ASSERT_EQ(version1->CurrentProject, web);

        item->trigger();
        deliver();
        EXPECT_EQ(notesOf(web), r.webNotesAfter);
        EXPECT_EQ(notesOf(site), QStringList());
        const auto reports = reportWindows();
        if (r.reportOn) {
            ASSERT_EQ(int(reports.size()), reportsBefore + 1);
            auto* popup = reports.back()->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"));
            ASSERT_TRUE(popup);
            EXPECT_EQ(popup->currentText(), QString::fromLatin1(r.reportOn));
        } else {
            EXPECT_EQ(int(reports.size()), reportsBefore);
        }
        for (ReportWin* w : reports)
            delete w;
        const auto expenses = expenseWindows();
        if (r.expenseOn) {
            ASSERT_EQ(expenses.size(), size_t(1));
            ASSERT_TRUE(expenses.front()->myProject);
            EXPECT_EQ(expenses.front()->myProject->Name(), QString::fromLatin1(r.expenseOn));
        } else {
            EXPECT_TRUE(expenses.empty());
        }
        for (Expense_Win* w : expenses)
            delete w;
        delete version1.data();
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_EQ(notesOf(named(QStringLiteral("Web"))), r.webNotesAfter);
        EXPECT_FALSE(named(name));
    }
}
