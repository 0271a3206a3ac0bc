// The retroactive timing menu built for the window's timer, and its entry
// chosen after that timer was stopped or deleted elsewhere (the status-bar
// menu, the session list, a sync) while the menu was up: a stopped timer is
// not paused into a timer again, and a deleted one does not come back, in
// the file either.
#include "tests/app/StartMenusInBerlin.h"
#include "tests/support/QtPrinters.h"

#include "model/stores/cSessionKeeper.h"
#include "ui/main/RetroactiveEditMenu.h"

namespace {

class TimingMenuChosenAfterItsSessionChanged : public StartMenusInBerlin {};

// C32.
TEST_F(TimingMenuChosenAfterItsSessionChanged, TheEntryLeavesTheChangedTimerAsItWasLeft) {
    enum Then { Stopped, Deleted };
    const struct {
        const char* name;
        bool pausedFirst;
        Then then;
        const char* chosen;
    } rows[] = {
        {"Pause after a stop elsewhere", false, Stopped, "Pause"},
        {"Pause after a delete elsewhere", false, Deleted, "Pause"},
        {"Stop after a delete elsewhere", false, Deleted, "Stop"},
        {"Resume after a delete elsewhere", true, Deleted, "Resume"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        at("2026-03-10 10:00:00 +01:00");
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        w->StartTiming(std::shared_ptr<Session>());
        deliver(w);
        const auto timer = w->CurrentSession();
        ASSERT_TRUE(timer && timer->IsTiming());
        const QString uid = timer->UID;
        at("2026-03-10 10:20:00 +01:00");
        if (row.pausedFirst) {
            timer->Pause(true, true);
            deliver(w);
            ASSERT_TRUE(timer->IsPaused());
        }

        QMenu menu;
        RetroactiveEditMenu::ShowMenu(w, &menu);
        QAction* chosen = entry(menu, QString::fromLatin1(row.chosen));
        ASSERT_TRUE(chosen);
        at("2026-03-10 10:30:00 +01:00");
        if (row.then == Stopped)
            timer->StopTiming(true, true);
        else
            timer->Delete(true, nullptr, true, false);
        deliver(w);
        const int64_t kept = timer->GetTimeUnrounded();

        at("2026-03-10 10:40:00 +01:00");
        RetroactiveEditMenu::HandleMenuItemChosen(chosen);
        deliver(w);
        at("2026-03-10 11:00:00 +01:00");
        deliver(w);
        EXPECT_FALSE(timer->IsTiming());
        EXPECT_FALSE(timer->IsPaused());
        EXPECT_EQ(timer->GetTimeUnrounded(), kept);
        if (row.then == Deleted) {
            EXPECT_TRUE(timer->Deleted());
            EXPECT_EQ(app->SessionKeeper->GetSession(uid), nullptr);
        }
        const auto back = readBackDesignSession(uid);
        if (row.then == Deleted) {
            EXPECT_EQ(back, nullptr) << "the deleted timer came back with the file";
        } else {
            ASSERT_TRUE(back);
            EXPECT_EQ(back->GetTimeUnrounded(), kept);
            EXPECT_FALSE(back->IsTiming());
            EXPECT_FALSE(back->IsPaused());
        }
    }
}

}  // namespace
