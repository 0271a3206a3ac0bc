// The timer items of the Edit menu (Start <project>, Stop <project>,
// Edit <project>...) named by the enabling step of one window and chosen
// while another window is in front: the menu was opened over the first, and
// the second came to the front before the choice. The item names a project
// the window now in front does not show; the choice does nothing there. Also
// the same items when the timer or the project changed under the one window
// while its menu was open.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/MenuText.h"
#include "tests/support/TopLevelWindows.h"

#include "core/WindowMakers.h"
#include "core/bus/CallLater.h"
#include "windows/projectwin/ProjectWin.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

namespace {

class MenuOfferedElsewhere : public HandWorkedList {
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
    // The names of the projects whose sessions are timing (a paused one is
    // not), sorted, a name once per timing session.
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

    MenuBar1* bar = nullptr;
    WindowMakers::Maker editorMaker;
    QStringList editors;
};

}  // namespace

// c01, c02: the menu opened over the main window on Design and read
// "Start Design", "Stop Design" or "Edit Design..."; before the choice a
// second window on Web came to the front (a second main window on the same
// file, or the version-1 project window). The choice goes to the window in
// front, which shows Web: it neither times Web, stops Web's timer nor opens
// Web's editor. The same with the offer made by the version-1 window and the
// main window brought to the front.
TEST_F(MenuOfferedElsewhere, AnOfferFromAnotherWindowDoesNothingInFront) {
    enum class Front { SecondMain, Version1, MainOverVersion1 };
    struct Row {
        const char* id;
        Front front;
        const char* item;
        bool designTiming;  // the offering window's project times when the menu opens
        bool webTiming;     // the window in front times Web before the choice
        QStringList timingAfter;
    };
    const QString D = QStringLiteral("Design"), W = QStringLiteral("Web");
    const Row rows[] = {
        {"c01 Start, second main window in front", Front::SecondMain, "EditStartPause", false, false, {}},
        {"c01 Edit, second main window in front", Front::SecondMain, "EditEditCurrentProject", false, false, {}},
        {"c02 Start, version-1 window in front", Front::Version1, "EditStartPause", false, false, {}},
        {"c02 Edit, version-1 window in front", Front::Version1, "EditEditCurrentProject", false, false, {}},
        {"c02 Stop, version-1 window in front timing Web", Front::Version1, "EditStop", true, true, {D, W}},
        {"c02 Start, offered by the version-1 window, main in front", Front::MainOverVersion1, "EditStartPause",
         false, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(reopen());
        auto design = named(D);
        auto web = named(W);
        ASSERT_TRUE(design && web);
        QPointer<QWidget> other;
        QWidget* offering = nullptr;
        QWidget* offeringFocus = nullptr;
        QWidget* inFront = nullptr;
        QWidget* inFrontFocus = nullptr;
        if (r.front == Front::SecondMain) {
            main->SetCurrentProject(design);
            SessionBox_o* box = openAnotherWindow();
            auto* second = qobject_cast<MainWindow*>(box->window());
            ASSERT_TRUE(second);
            second->SetCurrentProject(web);
            other = second;
            offering = main, offeringFocus = list;
            inFront = second, inFrontFocus = box;
        } else if (r.front == Front::Version1) {
            main->SetCurrentProject(design);
            auto* v1 = new ProjectWin(web);
            v1->show();
            other = v1;
            offering = main, offeringFocus = list;
            inFront = v1, inFrontFocus = v1;
        } else {
            main->SetCurrentProject(web);
            auto* v1 = new ProjectWin(design);
            v1->show();
            other = v1;
            offering = v1, offeringFocus = v1;
            inFront = main, inFrontFocus = list;
        }
        deliver();
        ASSERT_NO_FATAL_FAILURE(frontAndFocused(offering, offeringFocus));
        if (r.designTiming) {
            main->StartTiming(design);
            deliver();
        }
        bar->EnableMenuItems();
        QAction* item = bar->Lookup(QString::fromLatin1(r.item));
        ASSERT_TRUE(item && item->isEnabled());
        ASSERT_TRUE(shownText(item).contains(QStringLiteral(" Design"))) << text(shownText(item));

        ASSERT_NO_FATAL_FAILURE(frontAndFocused(inFront, inFrontFocus));
        if (r.webTiming) {
            auto* v1 = qobject_cast<ProjectWin*>(inFront);
            ASSERT_TRUE(v1);
            v1->StartTiming(nullptr);
            deliver();
        }
        const QStringList before = timing();
        watchEditors();
        item->trigger();
        deliver();
        WindowMakers::Register(WindowMakers::kNewProjectDialog, editorMaker);
        EXPECT_EQ(timing(), r.timingAfter) << "before the choice: " << text(before.join(QLatin1Char(',')));
        EXPECT_EQ(editors, QStringList());
        if (auto* v1 = qobject_cast<ProjectWin*>(other.data()))
            v1->StopTiming(nullptr);
        stopAll();
        delete other.data();
        deliver();
    }
}

// c03, c05, c06, c07: the menu opened over the main window on a project;
// while it was open the timer or the project changed under the window. A
// Start of a project merged into Web since (the window following it) starts
// nothing, in Web or anywhere; a
// Start of Design started meanwhile elsewhere leaves the one timer running;
// a Pause of Design paused meanwhile leaves it paused; a Stop of Design
// stopped and started again meanwhile stops Design, which the caption named.
TEST_F(MenuOfferedElsewhere, TheOneWindowsTimerChangedWhileItsMenuWasOpen) {
    enum class Meanwhile { MergedIntoWeb, StartedElsewhere, PausedElsewhere, RestartedElsewhere };
    struct Row {
        const char* id;
        const char* project;  // the window's project when the menu opens
        bool running;         // it times when the menu opens
        const char* item;
        Meanwhile meanwhile;
        QStringList timingAfter;
        bool pausedAfter;
    };
    const QString D = QStringLiteral("Design");
    const Row rows[] = {
        {"c03 Start after it was merged into Web", "Site c03", false, "EditStartPause", Meanwhile::MergedIntoWeb, {},
         false},
        {"c05 Start after Design started elsewhere", "Design", false, "EditStartPause", Meanwhile::StartedElsewhere,
         {D}, false},
        {"c06 Pause after Design paused elsewhere", "Design", true, "EditStartPause", Meanwhile::PausedElsewhere, {},
         true},
        {"c07 Stop after Design restarted elsewhere", "Design", true, "EditStop", Meanwhile::RestartedElsewhere, {},
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(reopen());
        const QString name = QString::fromLatin1(r.project);
        if (!named(name))
            app->ProjectKeeper->AddNewProject(std::make_shared<Project>(name, QString()), true, false);
        auto design = named(name);
        auto web = named(QStringLiteral("Web"));
        ASSERT_TRUE(design && web);
        ASSERT_NO_FATAL_FAILURE(frontAndFocused(main, list));
        main->SetCurrentProject(design);
        if (r.running)
            main->StartTiming(design);
        deliver();
        bar->EnableMenuItems();
        QAction* item = bar->Lookup(QString::fromLatin1(r.item));
        ASSERT_TRUE(item && item->isEnabled());
        ASSERT_TRUE(shownText(item).contains(QLatin1Char(' ') + name)) << text(shownText(item));

        switch (r.meanwhile) {
        case Meanwhile::MergedIntoWeb:
            app->ProjectKeeper->MergeProjects(web, design);
            deliver();
            ASSERT_EQ(main->CurrentProject, web);
            break;
        case Meanwhile::StartedElsewhere:
            main->StartTiming(design);
            break;
        case Meanwhile::PausedElsewhere:
            main->Pause(nullptr);
            break;
        case Meanwhile::RestartedElsewhere:
            main->StopTiming(nullptr);
            deliver();
            main->StartTiming(design);
            break;
        }
        deliver();

        item->trigger();
        deliver();
        EXPECT_EQ(timing(), r.timingAfter);
        EXPECT_EQ(main->Paused(), r.pausedAfter);
        stopAll();
    }
}

// c04: the menu opened over the main window on Design of one file ("Start
// Design", "Edit Design..."); while it was open that file was closed and
// another opened, with a Design of its own that the window now shows. The
// choice neither times the other file's Design nor opens its editor: the
// item named a project of the file closed.
TEST_F(MenuOfferedElsewhere, AnOfferOutlivesNoFileSwap) {
    // The other file: the default records and a Design made on its own.
    const QString other = QFileInfo(dataPath()).dir().filePath(QStringLiteral("Other.bwd"));
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    deliver();
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true, false);
    app->CreateDefaultData();
    app->AfterDataCreated();
    app->Prefs->FilePath = FolderItem(other);
    ASSERT_TRUE(File::SaveFile());
    const QString otherDesignUID = named(QStringLiteral("Design"))->UID();
    File::CloseWithoutSaving(false);
    deliver();
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    deliver();

    struct Row {
        const char* id;
        const char* item;
    };
    const Row rows[] = {
        {"c04 Start", "EditStartPause"},
        {"c04 Edit Design...", "EditEditCurrentProject"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(reopen());
        auto design = named(QStringLiteral("Design"));
        ASSERT_TRUE(design);
        ASSERT_NE(design->UID(), otherDesignUID);
        ASSERT_NO_FATAL_FAILURE(frontAndFocused(main, list));
        main->SetCurrentProject(design);
        deliver();
        bar->EnableMenuItems();
        QAction* item = bar->Lookup(QString::fromLatin1(r.item));
        ASSERT_TRUE(item && item->isEnabled());
        ASSERT_TRUE(shownText(item).contains(QStringLiteral(" Design"))) << text(shownText(item));

        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        deliver();
        app->Event_OpenDocument(FolderItem(other));
        ASSERT_TRUE(File::FileLoaded);
        deliver();
        main = app->GetTopWindow();
        ASSERT_NE(main, nullptr);
        list = main->SessionBox();
        auto otherDesign = named(QStringLiteral("Design"));
        ASSERT_TRUE(otherDesign);
        ASSERT_EQ(otherDesign->UID(), otherDesignUID);
        main->SetCurrentProject(otherDesign);
        deliver();
        ASSERT_NO_FATAL_FAILURE(frontAndFocused(main, list));

        watchEditors();
        item->trigger();
        deliver();
        WindowMakers::Register(WindowMakers::kNewProjectDialog, editorMaker);
        EXPECT_EQ(timing(), QStringList());
        EXPECT_EQ(editors, QStringList());
        stopAll();
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        deliver();
        app->Prefs->FilePath = FolderItem(dataPath());
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        deliver();
    }
}

// c08, c09, c10: Design a favourite, its entry in the QuickStart menu of the
// bar, the main window on Design. Chosen after the menu's enabling (the menu
// opened) or with no enabling at all since the entries were made, it times
// Design once. Chosen while Design already times (started elsewhere after
// the menu was made), it leaves that timer running as it was: the same
// session, no second one.
TEST_F(MenuOfferedElsewhere, AQuickStartEntryTimesItsProjectOnce) {
    struct Row {
        const char* id;
        bool enablingFirst;
        bool alreadyTiming;
    };
    const Row rows[] = {
        {"c08 after the menu's enabling", true, false},
        {"c09 with no enabling since the entries were made", false, false},
        {"c10 while Design already times", true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(reopen());
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            p->SetMenuFavorite(false);
        auto design = named(QStringLiteral("Design"));
        ASSERT_TRUE(design);
        design->SetMenuFavorite(true);
        deliver();
        app->BuildQuickStartMenu();
        ASSERT_NO_FATAL_FAILURE(frontAndFocused(main, list));
        main->SetCurrentProject(design);
        deliver();
        QMenu* quickStart = bar->MenuNamed(QStringLiteral("QuickStartMenu"));
        ASSERT_NE(quickStart, nullptr);
        QAction* entry = nullptr;
        for (QAction* a : quickStart->actions().mid(4))
            if (!a->isSeparator() && shownText(a) == QLatin1String("Design"))
                entry = a;
        ASSERT_NE(entry, nullptr);
        if (r.enablingFirst)
            bar->EnableMenuItems();
        std::shared_ptr<Session> running;
        if (r.alreadyTiming) {
            main->StartTiming(design);
            deliver();
            running = design->GetTimingSession();
            ASSERT_TRUE(running);
        }
        const QPointer<QAction> held = entry;
        ASSERT_TRUE(held && held->isEnabled());

        held->trigger();
        ASSERT_TRUE(waitUntil([&] { return CallLater::WaitingCount() == 0; }));
        deliver();
        EXPECT_EQ(timing(), QStringList{QStringLiteral("Design")});
        if (running)
            EXPECT_EQ(design->GetTimingSession(), running);
        stopAll();
    }
}
