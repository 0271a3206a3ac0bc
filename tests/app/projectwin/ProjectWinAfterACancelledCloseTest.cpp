// A close of the data file that the user cancels (its save failed and the
// user chose Cancel) leaves the version-1 window working as before: its
// timer goes on, and it goes on hearing its project's changes and its
// session's, though it had prepared to close.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/WaitUntil.h"

#include "model/project/Project.h"
#include "model/session/Session.h"
#include "core/bus/Broadcaster.h"
#include "model/stores/ProjectKeeper_o.h"
#include "windows/projectwin/ProjectWin.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {

class ProjectWinAfterACancelledClose : public LifeCycleFixture {
protected:
    void TearDown() override {
        QList<QPointer<ProjectWin>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ProjectWin*>(w))
                windows << p;
        for (const QPointer<ProjectWin>& w : windows)
            delete w.data();
        LifeCycleFixture::TearDown();
    }
    // Delivers what waits on the buses the window hears.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            app->SessionBroadcaster->ProcessQueue(true);
            app->ProjectKeeper->myBroadcaster->ProcessQueue(true);
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
    }
    // A window on Web timing for ten minutes, then a close of the file
    // whose save fails and which the user cancels. Call under
    // ASSERT_NO_FATAL_FAILURE.
    void cancelledCloseWhileTiming(ProjectWin*& w, std::shared_ptr<Project>& web) {
        web = loadNewFile();
        w = new ProjectWin(web);
        settle();
        EXPECT_TRUE(w->KeyDown(QStringLiteral(" ")));
        settle();
        const auto timed = w->CurrentSession;
        ASSERT_TRUE(timed && timed->IsTiming());
        advance(600);
        closeCancelledAfterAFailedSave();
        settle();
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(timed->GetTimeUnrounded(), 600) << "the ten minutes are kept";
        EXPECT_TRUE(timed->IsTiming()) << "and the timer goes on";
        EXPECT_TRUE(w->Running);
        EXPECT_TRUE(w->CurrentSession == timed);
    }
};

TEST_F(ProjectWinAfterACancelledClose, TheWindowHearsItsProjectAndItsSessionAgain) {
    ProjectWin* w = nullptr;
    std::shared_ptr<Project> web;
    ASSERT_NO_FATAL_FAILURE(cancelledCloseWhileTiming(w, web));
    EXPECT_FALSE(w->isClosing);

    web->SetName(QStringLiteral("Web Shop"));
    settle();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Web Shop ...Timing...")) << "a rename reaches the title";

    // Paused from elsewhere (the tray, a main window).
    const auto again = w->CurrentSession;
    ASSERT_TRUE(again && again->IsTiming());
    again->Pause(true, false);
    // The window hears the pause on its own time: a loaded machine may need
    // more than one turn of the event loop.
    EXPECT_TRUE(waitUntil([&] {
        settle();
        return w->Paused;
    }));
    EXPECT_FALSE(w->Running);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Web Shop ...PAUSED..."));
}

// The window's project merged into another meanwhile: the window follows it
// as it does while open, and a start times into the receiver.
TEST_F(ProjectWinAfterACancelledClose, AProjectMergedAwayAfterwardsIsFollowed) {
    ProjectWin* w = nullptr;
    std::shared_ptr<Project> web;
    ASSERT_NO_FATAL_FAILURE(cancelledCloseWhileTiming(w, web));
    auto shop = std::make_shared<Project>(QStringLiteral("Shop"), QString());
    app->ProjectKeeper->AddNewProject(shop, true, false);
    settle();
    app->ProjectKeeper->MergeProjects(shop, web);
    settle();
    EXPECT_TRUE(w->CurrentProject == shop) << "the window shows the receiver";
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Shop ...Timing..."));
}

}  // namespace
