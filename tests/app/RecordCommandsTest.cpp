// The application's record and window commands, opened through the registry
// of window makers; what is timing now, and quick start choosing its window.
#include "tests/app/MainWindows.h"
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/menubar/MenuBar1.h"
#include "core/WindowMakers.h"
#include "model/stores/Stores.h"
#include "model/stores/RecentProjects.h"
#include "reports/ReportWin.h"
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>

namespace {

using Answer = UserDialogs::Answer;

const QStringList kAllWindows{WindowMakers::kNewProjectDialog,     WindowMakers::kProjectManager,
                              WindowMakers::kCategoryManager,      WindowMakers::kNewCategoryDialog,
                              WindowMakers::kClientEdit,           WindowMakers::kClientManager,
                              WindowMakers::kEmployeeManagerCloud, WindowMakers::kEmployeeManagerLocal,
                              WindowMakers::kPreferences,          WindowMakers::kReminder};

class RecordCommands : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        for (const QString& name : kAllWindows) {
            // The name is captured by copy because the maker is called long after the loop has
            // moved on. The captured fixture pointer is why TearDown has to unregister the makers
            // before the fixture goes away.
            WindowMakers::Register(name, [this, name](const WindowMakers::Request& request) {
                auto* w = new QWidget;
                w->setObjectName(name);
                // A window that is closed deletes itself, which is why the list holds QPointers:
                // the entry turns null, and the qDeleteAll in TearDown then deletes nothing for
                // it.
                w->setAttribute(Qt::WA_DeleteOnClose);
                made << name;
                requests << request;
                windows << w;
                return w;
            });
        }
    }
    void TearDown() override {
        for (const QString& name : kAllWindows)
            WindowMakers::Unregister(name);
        qDeleteAll(windows);
        // Main windows are not made by the registered makers and so are not in the list above.
        // They are deleted before the base fixture takes down what they were built on.
        qDeleteAll(mainWindows());
        LifeCycleFixture::TearDown();
    }
    // Null when no window was made, and also when the last one has been destroyed since. Check the
    // made list first, as the menu test does, before using the result.
    QWidget* lastWindow() const { return windows.isEmpty() ? nullptr : windows.last().data(); }

    // Filled together with the two lists below, one entry for each window made. A test may clear
    // this list between cases while the windows stay listed for TearDown, so do not count on equal
    // indexes after that.
    QStringList made;
    QList<WindowMakers::Request> requests;
    QList<QPointer<QWidget>> windows;
};

// ---------------------------------------------------------------- menu items

TEST_F(RecordCommands, MenuItemsOpenTheirWindowWithAFileAndBeepWithoutOne) {
    struct Case {
        const char* item;
        QString window;  // "" for none
        // The record dialogs and the project and category managers block the application, except
        // the new project and new category dialogs; the client, employee and preferences windows
        // leave it usable.
        bool modal;
        bool mainWindowFirst;
    };
    const Case cases[] = {
        {"FileNewProject", WindowMakers::kNewProjectDialog, false, true},
        {"FileNewCategory", WindowMakers::kNewCategoryDialog, false, true},
        {"FileNewClient", WindowMakers::kClientEdit, true, true},
        {"EditEditProjects", WindowMakers::kProjectManager, true, false},
        {"EditEditCategories", WindowMakers::kCategoryManager, true, false},
        {"EditEditClients", WindowMakers::kClientManager, false, false},
        {"EditEditEmployees", WindowMakers::kEmployeeManagerLocal, false, false},
        {"Preferences", WindowMakers::kPreferences, false, false},
        {"QuickStartEditMenu", WindowMakers::kProjectManager, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Without a data file: a beep and nothing opened.
        File::FileLoaded = false;
        dialogs.beeps = 0;
        made.clear();
        // The choice counts as handled even though it leads to no more than a beep, so the route
        // answers true in both halves of the case.
        EXPECT_TRUE(MenuBar1::Route(QLatin1String(c.item), -1, nullptr, nullptr));
        EXPECT_EQ(dialogs.beeps, 1);
        EXPECT_TRUE(made.isEmpty());
        EXPECT_TRUE(mainWindows().isEmpty());

        File::FileLoaded = true;
        EXPECT_TRUE(MenuBar1::Route(QLatin1String(c.item), -1, nullptr, nullptr));
        // Fatal on purpose: the lines below use lastWindow() without a null check.
        ASSERT_EQ(made, QStringList{c.window});
        EXPECT_TRUE(lastWindow()->isVisible());
        EXPECT_EQ(lastWindow()->windowModality(), c.modal ? Qt::ApplicationModal : Qt::NonModal);
        EXPECT_EQ(mainWindows().size(), c.mainWindowFirst ? 1 : 0);
        // The File > New items bring up a main window before their dialog. It is removed here so
        // that the next case can again expect none without a file, and exactly one or none with
        // it.
        qDeleteAll(mainWindows());
        File::FileLoaded = false;
    }
}

// The bindings no item of the menu bar carries still answer when a choice
// of their name is routed; Minimize to Notification Area hides the windows
// without claiming the choice.
TEST_F(RecordCommands, BindingsWithoutAnItemAnswerWhenRouted) {
    // The character palette needs no data file; a desktop without one beeps.
    for (const bool palette : {true, false}) {
        shell.hasCharacterPalette = palette;
        shell.characterPalettes = 0;
        shell.beeps = 0;
        EXPECT_TRUE(MenuBar1::Route(QStringLiteral("EditSpecialCharacters"), -1, nullptr, nullptr));
        EXPECT_EQ(shell.characterPalettes, palette ? 1 : 0);
        // The sum covers both places that count beeps, so the test does not depend on whether the
        // shell or the dialogs sound it. With a palette the total is 0, without one 1.
        EXPECT_EQ(dialogs.beeps + shell.beeps, palette ? 0 : 1);
        dialogs.beeps = 0;
    }

    const auto reportWindows = [] {
        QList<ReportWin*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* report = qobject_cast<ReportWin*>(w))
                out << report;
        return out;
    };
    for (const char* item : {"Report", "ReportsCategorySummary"}) {
        EXPECT_TRUE(MenuBar1::Route(QLatin1String(item), -1, nullptr, nullptr)) << item;
        EXPECT_EQ(dialogs.beeps, 1) << item << ": without a data file only a beep";
        dialogs.beeps = 0;
        EXPECT_TRUE(reportWindows().isEmpty());
    }
    loadNewFile();
    File::FileLoaded = true;
    EXPECT_TRUE(MenuBar1::Route(QStringLiteral("Report"), -1, nullptr, nullptr));
    ASSERT_EQ(reportWindows().size(), 1);
    ReportWin* year = reportWindows().front();
    EXPECT_EQ(year->ControlAs<QComboBox>(QStringLiteral("DatePop"))->currentText(), QStringLiteral("This Year"));
    EXPECT_FALSE(year->ControlAs<QCheckBox>(QStringLiteral("SubCat"))->isChecked());
    // Deleted before the next report is opened, so that the window count can be exactly 1 again
    // and front() is surely the new one.
    delete year;
    EXPECT_TRUE(MenuBar1::Route(QStringLiteral("ReportsCategorySummary"), -1, nullptr, nullptr));
    ASSERT_EQ(reportWindows().size(), 1);
    ReportWin* summary = reportWindows().front();
    // The two reports differ in this box: the summary breaks down by category, while the plain
    // report above leaves it unchecked.
    EXPECT_TRUE(summary->ControlAs<QCheckBox>(QStringLiteral("SubCat"))->isChecked());
    EXPECT_FALSE(summary->ControlAs<QCheckBox>(QStringLiteral("SubProject"))->isChecked());
    delete summary;

    EXPECT_FALSE(MenuBar1::Route(QStringLiteral("WindowMinimizetoNotificationArea"), -1, nullptr, nullptr));
}

TEST_F(RecordCommands, TeamWindowFollowsTheCloudPreferenceNotTheSignIn) {
    // The preference alone is switched between the two calls, so the change from the cloud window
    // to the local one can have no other cause. Both showings go into the same counter, which ends
    // at 2.
    File::FileLoaded = true;
    app->Prefs->WinPrefSyncCloud = true;  // chosen, never signed in
    app->mEditEmployeeMenu();
    app->Prefs->WinPrefSyncCloud = false;
    app->mEditEmployeeMenu();
    EXPECT_EQ(made, (QStringList{WindowMakers::kEmployeeManagerCloud, WindowMakers::kEmployeeManagerLocal}));
    EXPECT_EQ(app->EmployeeManagerShowings, 2);
}

TEST_F(RecordCommands, MessagesInPlaceOfWindows) {
    // The status-bar menu reaches the project manager with no file open.
    app->mEditProjectMenu();
    // Export from the application points at the reports.
    File::FileLoaded = true;
    EXPECT_TRUE(MenuBar1::Route(QStringLiteral("FileExportReport"), -1, nullptr, nullptr));
    // The messages are compared in the order they were asked: the first comes from the call made
    // without a file, the second from the export once a file counts as loaded.
    EXPECT_EQ(dialogs.asked, (QStringList{QStringLiteral("Please open a file before editing the menu."),
                                          QStringLiteral("Please view a report first.\n\n(See Reports-->QuickReport.)")}));
    EXPECT_TRUE(made.isEmpty());
}

TEST_F(RecordCommands, EditProjectHandsTheResponderAndProjectToTheDialog) {
    File::FileLoaded = true;
    auto web = std::make_shared<Project>(QStringLiteral("Web"), QString());
    auto* window = new MainWindow(web);
    app->EditProject(window, web);
    app->mAddProject();
    ASSERT_EQ(requests.size(), 2);
    // The responder is the window that asked for the edit, and it travels with the project to the
    // dialog in the one request. The second request, from the application itself, carries neither.
    EXPECT_EQ(requests[0].responder, window);
    EXPECT_EQ(requests[0].project, web);
    // A new project from the application is switched to nowhere.
    EXPECT_EQ(requests[1].responder, nullptr);
    EXPECT_EQ(requests[1].project, nullptr);
    EXPECT_EQ(mainWindows().size(), 1);  // the open one was enough
}

TEST_F(RecordCommands, ItemsWhoseWindowHasNoMakerStayDisabledWithTheirCaption) {
    File::FileLoaded = true;
    // TearDown unregisters these two names a second time, so unregistering a name that is already
    // gone has to stay harmless.
    WindowMakers::Unregister(WindowMakers::kClientManager);
    WindowMakers::Unregister(WindowMakers::kEmployeeManagerLocal);
    QMenu* edit = MenuBar1::OfApp(&*app)->MenuNamed(QStringLiteral("EditMenu"));
    // Works out the enabled state from the makers registered at this moment. It is called again
    // further down because the preference changes in between.
    MenuBar1::OfApp(&*app)->EnableItems(edit);
    QAction* clients = app->MenuBar->Lookup(QStringLiteral("EditEditClients"));
    QAction* team = app->MenuBar->Lookup(QStringLiteral("EditEditEmployees"));
    QAction* projects = app->MenuBar->Lookup(QStringLiteral("EditEditProjects"));
    EXPECT_FALSE(clients->isEnabled());
    // The ampersand is the keyboard mnemonic. The caption is checked in full because an item
    // without a maker is greyed out, not renamed or hidden.
    EXPECT_EQ(clients->text(), QStringLiteral("Edit C&lients..."));
    EXPECT_FALSE(team->isEnabled());
    // The project manager still has its maker, which shows that the items above are disabled one
    // by one and not the menu as a whole.
    EXPECT_TRUE(projects->isEnabled());
    // The cloud team window is registered: with cloud sync chosen the item
    // comes back.
    app->Prefs->WinPrefSyncCloud = true;
    MenuBar1::OfApp(&*app)->EnableItems(edit);
    EXPECT_TRUE(team->isEnabled());
    // Show Log needs no window maker.
    QMenu* help = MenuBar1::OfApp(&*app)->MenuNamed(QStringLiteral("HelpMenu"));
    MenuBar1::OfApp(&*app)->EnableItems(help);
    EXPECT_TRUE(app->MenuBar->Lookup(QStringLiteral("DeveloperDebugShowLog"))->isEnabled());
}

// File::FileLoaded is not set here, in contrast to the tests of the record windows. The second
// choice must make a second window and not bring the first to the front, hence the same name twice
// in the list.
TEST_F(RecordCommands, RemindMeOpensAnotherWindowEachTime) {
    EXPECT_TRUE(MenuBar1::Route(QStringLiteral("QuickStartRemindMe"), -1, nullptr, nullptr));
    EXPECT_TRUE(MenuBar1::Route(QStringLiteral("QuickStartRemindMe"), -1, nullptr, nullptr));
    EXPECT_EQ(made, (QStringList{WindowMakers::kReminder, WindowMakers::kReminder}));
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_TRUE(windows[1]->isVisible());
}

// ---------------------------------------------------------------- timing status

class TimingStatus : public RecordCommands {
protected:
    std::shared_ptr<Project> project(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
    // A session of the project, started (and then paused when asked); the
    // project moves to the front of the recent list as timing does.
    std::shared_ptr<Session> timing(const std::shared_ptr<Project>& p, bool paused) {
        // Every call starts a new session and ends by putting its project in front of the recent
        // list. Sessions made in a row are therefore ordered by age, with the last one the most
        // recent, which the cases below rely on.
        auto s = addSession(p, 0);
        // As a start from another device: the sessions already timing go on.
        s->StartTiming(true);
        if (paused)
            s->Pause(true, true);
        app->RecentProjects->AddProject(p);
        return s;
    }
};

TEST_F(TimingStatus, TimingWinsOverPausedAndTheMostRecentWinsAmongEqual) {
    // Sessions are listed oldest first; "paused" marks the paused ones.
    struct Case {
        const char* name;
        std::vector<bool> paused;
        // The value TimingStatus returns: 0 when nothing runs, 1 when a session is timing, 2 when
        // there are just paused ones.
        int code;
        // Index into the sessions of the case. For paused, timing, paused the answer is 1: the
        // session at index 2 is more recent, but it is paused and the one at index 1 is timing.
        int expectedIndex;  // -1: none
    };
    const Case cases[] = {
        {"nothing", {}, 0, -1},
        {"one timing", {false}, 1, 0},
        {"timing older, paused newer", {false, true}, 1, 0},
        {"two paused", {true, true}, 2, 1},
        {"two timing", {false, false}, 1, 1},
        {"paused, timing, paused", {true, false, true}, 1, 1},
    };
    app->CreateDefaultData();
    app->AfterDataCreated();
    // Runs on across the cases because the projects of earlier ones stay in the keeper. The cases
    // use 0, 1, 2, 2, 2 and 3 projects, so the last one gets P7 to P9 and no name comes twice.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<Session>> sessions;
        for (bool paused : c.paused)
            sessions.push_back(timing(project(QStringLiteral("P") + QString::number(n++)), paused));
        // Starts with a session in it and not with null, so that the case with nothing running
        // proves that TimingStatus clears its output.
        std::shared_ptr<Session> got = Session::Create(nullptr, QString(), true);
        EXPECT_EQ(Stores::TimingStatus(*app, got), c.code);
        EXPECT_EQ(got, c.expectedIndex < 0 ? nullptr : sessions[size_t(c.expectedIndex)]);
        // Paused sessions have to be stopped as well, or the next case would find them and its
        // code and index would be off.
        for (const auto& s : sessions)
            s->StopTiming(true, true);
    }
}

// The archived project leaves the recent list, its timer goes on: the
// timer is still what runs.
TEST_F(TimingStatus, ATimerOfAProjectArchivedSinceIsStillFound) {
    app->CreateDefaultData();
    app->AfterDataCreated();
    auto old = project(QStringLiteral("Old"));
    auto s = timing(old, false);
    // Archived after the start, so the search may not rely on the recent list alone to find what
    // is running.
    old->SetArchived(true);
    std::shared_ptr<Session> got;
    EXPECT_EQ(Stores::TimingStatus(*app, got), 1);
    EXPECT_EQ(got, s);
    s->StopTiming(true, true);
    // The code falls back to 0 once this session stops, so the 1 above came from it and from no
    // other timer.
    EXPECT_EQ(Stores::TimingStatus(*app, got), 0);
}

// ---------------------------------------------------------------- quick start

TEST_F(TimingStatus, QuickStartChoosesTheWindowToTimeIn) {
    // The main windows open before quick start is called. The names with "Behind" give the front
    // window first and the one behind it second.
    enum class Windows { None, IdleOnProject, TimingOtherInFront, IdleOnOtherBehindIdleOnProject, ClosedOnProject };
    enum class Chosen { New, Front, Back };
    struct Case {
        const char* name;
        Windows windows;
        Chosen chosen;
        // True where the window keeps its session and just starts it; false where quick start has
        // to give the window another session.
        bool ownSession;  // the chosen window timed the session it already had
    };
    const Case cases[] = {
        {"no main window: a new one on the project", Windows::None, Chosen::New, false},
        {"idle window on the project times its own session", Windows::IdleOnProject, Chosen::Front, true},
        {"only window timing another project switches", Windows::TimingOtherInFront, Chosen::Front, false},
        {"idle window on the project behind another is chosen", Windows::IdleOnOtherBehindIdleOnProject,
         Chosen::Back, true},
        // 09r5-39: the user closed it; it waits to be destroyed.
        {"a window on the project already closed: a new one", Windows::ClosedOnProject, Chosen::New, false},
    };
    app->CreateDefaultData();
    app->AfterDataCreated();
    auto web = project(QStringLiteral("Web"));
    auto other = project(QStringLiteral("Other"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow* front = nullptr;
        MainWindow* back = nullptr;
        std::shared_ptr<Session> own;
        switch (c.windows) {
        case Windows::None:
            break;
        case Windows::IdleOnProject:
            front = new MainWindow(web);
            own = addSession(web, 60);
            front->SetCurrentSession(own);
            break;
        case Windows::TimingOtherInFront:
            front = new MainWindow(other);
            // The null session leaves it to the window to come up with one; the assertion below
            // makes sure it really is running before quick start is tried.
            front->StartTiming(std::shared_ptr<Session>());
            ASSERT_TRUE(front->Running());
            break;
        case Windows::ClosedOnProject:
            // The window is shown and hidden and then marked as closed, but the object lives on.
            // That gives the state between the user's closing it and its destruction, in which it
            // must not be chosen although it shows the right project.
            front = new MainWindow(web);
            own = addSession(web, 60);
            front->SetCurrentSession(own);
            front->show();
            front->hide();
            front->WindowWasClosed = true;
            break;
        case Windows::IdleOnOtherBehindIdleOnProject:
            // Shown before the other one, which puts it behind. Being on the wanted project has to
            // count for more than being in front.
            back = new MainWindow(web);
            own = addSession(web, 60);
            back->SetCurrentSession(own);
            back->show();
            front = new MainWindow(other);
            front->show();
            break;
        }
        // Counted after the windows of the case are made, so a difference of 1 can come from quick
        // start alone.
        const qsizetype before = mainWindows().size();
        app->QuickStartProject(web);
        MainWindow* chosen = nullptr;
        if (c.chosen == Chosen::New) {
            ASSERT_EQ(mainWindows().size(), before + 1);
            // The count has just grown by one, so there is a window that is neither front nor
            // back, and the pointer used after the loop is set.
            for (MainWindow* w : mainWindows())
                if (w != front && w != back)
                    chosen = w;
            EXPECT_TRUE(chosen->isVisible());
        } else {
            EXPECT_EQ(mainWindows().size(), before);
            chosen = c.chosen == Chosen::Front ? front : back;
        }
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->CurrentProject, web);
        EXPECT_TRUE(chosen->Running());
        // Compares two truths, so it also fails when a window keeps a session it should not. With
        // no window at first, own is null and the running session is not, which gives false on
        // both sides; in the closed case own exists but the new window must time another one.
        EXPECT_EQ(chosen->CurrentSession() == own, c.ownSession);
        std::shared_ptr<Session> now;
        EXPECT_EQ(Stores::TimingStatus(*app, now), 1);
        // The sessions are stopped while their windows still exist to be asked for them. Deleting
        // the windows first would lose this way to them.
        for (MainWindow* w : mainWindows()) {
            if (w->CurrentSession())
                w->CurrentSession()->StopTiming(true, true);
        }
        qDeleteAll(mainWindows());
    }
}

TEST_F(TimingStatus, QuickStartOfAPausedSessionResumesIt) {
    app->CreateDefaultData();
    app->AfterDataCreated();
    auto web = project(QStringLiteral("Web"));
    auto* window = new MainWindow(project(QStringLiteral("Other")));
    window->StartTiming(std::shared_ptr<Session>());
    // Paused after the other timer started (which stops the timers before
    // it), as the Dock's "Resume" entry shows it.
    auto paused = timing(web, true);
    ASSERT_TRUE(paused->IsPaused());
    // Given a session and not a project, quick start resumes that same session. The window that
    // was timing Other takes it over and switches to Web, as the checks on its session and project
    // show.
    app->QuickStartProject(paused);
    EXPECT_TRUE(paused->IsTiming());
    EXPECT_EQ(window->CurrentSession(), paused);
    EXPECT_EQ(window->CurrentProject, web);
    for (const auto& s : app->RecentProjects->GetTimingAndPausedSessions())
        s->StopTiming(true, true);
}

TEST_F(TimingStatus, QuickStartDoesNothingWithoutAFileOrWhileQuittingAndBeepsWithoutAProject) {
    app->CreateDefaultData();
    app->AfterDataCreated();
    auto web = project(QStringLiteral("Web"));
    File::FileLoaded = false;
    app->QuickStartProject(web);
    // Set back to true so that quitting is the one thing left that can stop the second call.
    File::FileLoaded = true;
    app->SetQuiting();
    app->QuickStartProject(web);
    EXPECT_TRUE(mainWindows().isEmpty());
    // Both refusals are silent, in contrast to the missing project below, which beeps.
    EXPECT_EQ(dialogs.beeps, 0);

    auto orphan = Session::Create(nullptr, QString(), true);
    Shell other;  // not quitting
    // The application above is quitting and would turn the calls away before looking at the
    // project, so a second shell is needed. It borrows the recent projects it works with.
    other.RecentProjects = app->RecentProjects;
    LogCapture log;
    other.QuickStartProject(orphan);
    // The typed null picks the variant that takes a project, while the orphan goes through the one
    // that takes a session. Both end in the same warning, hence 2 in the log.
    other.QuickStartProject(std::shared_ptr<Project>());
    EXPECT_EQ(dialogs.beeps, 2);
    EXPECT_TRUE(mainWindows().isEmpty());
    EXPECT_EQ(log.debugLog().filter(QStringLiteral("WARNING: Quickstartproject given nil project!")).size(), 2);
}

}  // namespace

namespace {

// A project deleted since a menu or window took it: quick start times
// nothing there; one merged away starts its successor.
TEST_F(TimingStatus, QuickStartNeverTimesIntoADeletedProject) {
    app->CreateDefaultData();
    app->AfterDataCreated();
    auto web = project(QStringLiteral("Web"));
    auto gone = project(QStringLiteral("Gone"));
    auto merged = project(QStringLiteral("Merged"));
    // Paused before the project is deleted, so the session is a leftover that a menu could still
    // hold.
    auto paused = timing(gone, true);
    app->ProjectKeeper->Delete(gone, std::nullopt, true, nullptr);
    app->ProjectKeeper->MergeProjects(web, merged);
    // Deleting and merging come first, so the beeps are counted from here: one for the deleted
    // project and one for its session make the 2 expected.
    const int beeps = dialogs.beeps;

    app->QuickStartProject(gone);
    app->QuickStartProject(paused);
    EXPECT_EQ(dialogs.beeps, beeps + 2);
    // Two things are shown at once: quick start added no session to the deleted project, and the
    // paused one is no longer listed there either.
    EXPECT_TRUE(gone->GetAllSessions().empty());
    EXPECT_FALSE(paused->IsTiming());
    for (MainWindow* w : mainWindows())
        EXPECT_NE(w->CurrentProject, gone);

    app->QuickStartProject(merged);
    // Fatal on purpose, since front() on an empty list is undefined. The count of 1 also shows
    // that the two refused calls left nothing running or paused.
    ASSERT_EQ(app->RecentProjects->GetTimingAndPausedSessions().size(), 1u);
    EXPECT_EQ(app->RecentProjects->GetTimingAndPausedSessions().front()->myProject(), web);
    for (const auto& s : app->RecentProjects->GetTimingAndPausedSessions())
        s->StopTiming(true, true);
}

}  // namespace
