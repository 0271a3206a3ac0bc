// A close of the data file that the user cancels (its save failed and the
// user chose Cancel, as File > New can offer) leaves the program as it was
// before the close: the timers go on timing from where they were, the main
// window goes on hearing its project, its session, its navigation bar and
// the list's records, and no absence is left behind for the next start.
#include "tests/app/MainWindows.h"
#include "tests/app/SessionListListing.h"
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/bus/Broadcaster.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainWindow.h"
#include "ui/main/NavBar.h"
#include "ui/main/ProjectsMenu_o.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

class MainWindowAfterACancelledClose : public LifeCycleFixture {
protected:
    void TearDown() override {
        for (MainWindow* w : mainWindows())
            delete w;
        LifeCycleFixture::TearDown();
    }
    // Delivers what waits on the buses the window hears.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            app->SessionBroadcaster->ProcessQueue(true);
            app->ProjectKeeper->myBroadcaster->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
    // A close of the file whose save fails and which the user cancels.
    void cancelledClose() {
        closeCancelledAfterAFailedSave();
        settle();
        ASSERT_TRUE(File::FileLoaded);
    }
    // The front main window on Web, timing its session for ten minutes.
    MainWindow* windowTimingWeb(const std::shared_ptr<Project>& web) {
        MainWindow* w = app->GetTopWindow();
        w->SetCurrentProject(web);
        settle();
        w->StartStop();
        settle();
        return w;
    }
};

// C-A1: the ten minutes timed before the close are kept and the timer goes
// on: five minutes later the session holds fifteen.
TEST_F(MainWindowAfterACancelledClose, TheTimerGoesOnFromWhereItWas) {
    auto web = loadNewFile();
    MainWindow* w = windowTimingWeb(web);
    const auto timed = w->CurrentSession();
    ASSERT_TRUE(timed && timed->IsTiming());
    advance(600);
    ASSERT_NO_FATAL_FAILURE(cancelledClose());

    EXPECT_TRUE(timed->IsTiming()) << "the close did not happen: nor did its stop of the timer";
    EXPECT_TRUE(w->CurrentSession() == timed) << "the window still shows the session it times";
    EXPECT_TRUE(w->Running());
    advance(300);
    EXPECT_EQ(timed->GetTimeUnrounded(), 900);
    EXPECT_EQ(w->GetTitle(), QStringLiteral("Web ...TIMING..."));
    EXPECT_FALSE(app->Prefs->DateWentIdle().has_value())
        << "the user never went away: the next start must not offer the time since as away";
}

// A paused session stays paused, with what it held.
TEST_F(MainWindowAfterACancelledClose, APausedTimerStaysPaused) {
    auto web = loadNewFile();
    MainWindow* w = windowTimingWeb(web);
    const auto timed = w->CurrentSession();
    ASSERT_TRUE(timed && timed->IsTiming());
    advance(420);
    timed->Pause(true, false);
    settle();
    advance(60);
    ASSERT_NO_FATAL_FAILURE(cancelledClose());

    EXPECT_TRUE(timed->IsPaused());
    EXPECT_FALSE(timed->IsTiming());
    advance(300);
    EXPECT_EQ(timed->GetTimeUnrounded(), 420);
    EXPECT_TRUE(w->CurrentSession() == timed);
    EXPECT_EQ(w->GetTitle(), QStringLiteral("Web ...PAUSED..."));
}

// The window hears again what it heard before the close: a rename of its
// project, a session added to the store, a choice of its navigation bar.
TEST_F(MainWindowAfterACancelledClose, TheWindowHearsItsProjectListAndBarAgain) {
    auto web = loadNewFile();
    MainWindow* w = windowTimingWeb(web);
    ASSERT_TRUE(w->CurrentSession() && w->CurrentSession()->IsTiming());
    ASSERT_NO_FATAL_FAILURE(cancelledClose());

    web->SetName(QStringLiteral("Web Shop"));
    settle();
    EXPECT_EQ(w->GetTitle(), QStringLiteral("Web Shop ...TIMING...")) << "a rename reaches the title";
    auto* popup = w->ControlAs<ProjectsMenu_o>(QStringLiteral("MainProjectsMenu"));
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->currentText(), QStringLiteral("Web Shop")) << "and the project popup";

    auto* bar = w->ControlAs<NavBar>(QStringLiteral("LeftNavBar"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->TheUIState() == w->TheUIState()) << "the navigation bar follows the view again";

    MainWindow* main = nullptr;
    SessionBox_o* list = mainListOfAllSessions(*app, main, {}, true);
    ASSERT_TRUE(list && main == w);
    addSession(web, 1200, QStringLiteral("after the cancel"));
    settle();
    EXPECT_TRUE(listing(*list).contains(QStringLiteral("after the cancel"))) << listing(*list).toStdString();
}

}  // namespace
