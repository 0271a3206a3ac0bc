// Timers registered in the main window's add-timer panel of the real
// program: Done offers the pair picked, also in the next run after a save
// and a quit, and neither the data file nor any list holds the panel's
// session; Cancel leaves nothing, now or later.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedHome.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/Stores.h"
#include "ui/controls/Button.h"
#include "ui/main/CatChanger_o.h"
#include "ui/main/NewTimerContainer.h"
#include "ui/main/TimerKeeper.h"

namespace {

class TimersAddedInThePanelAcrossRuns : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));
    }
    void settle() {
        for (int pass = 0; pass < 2; ++pass) {
            app->SessionBroadcaster->ProcessQueue(true);
            for (const auto& bus : Stores::Buses(*app))
                bus->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
    // The pairs the keeper offers, "project/category", newest first.
    QStringList offered() {
        QStringList out;
        const auto list = app->TimerKeeper->GetInvisibleRecentSessions();
        EXPECT_TRUE(list.has_value());
        if (list)
            for (const auto& s : *list)
                out << (s->myProject() ? s->myProject()->Name() : QStringLiteral("-")) + QLatin1Char('/') +
                           (s->TheCategory() ? s->TheCategory()->Name() : QStringLiteral("-"));
        return out;
    }
    // The visible sessions of every project, counted.
    int visibleSessions() const {
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += s && !s->Deleted() && !s->Invisible() ? 1 : 0;
        return n;
    }
    ScopedHome home;
};

// F4 (first cases): the panel opened twice: Travel/Meeting with Done, then
// Design with Cancel. Offered now and in the next run: Travel/Meeting only;
// no visible session anywhere, no session the Cancel left.
TEST_F(TimersAddedInThePanelAcrossRuns, DoneIsOfferedInTheNextRunAndCancelLeavesNothing) {
    app->CreateDefaultData();
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true, false);
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Travel"), QString()), true, false);
    app->CatKeeper->AddNewCategory(Category::make(QStringLiteral("Meeting"), Currency(), 0, QString()), false);
    ASSERT_NO_FATAL_FAILURE(openMadeData());
    app->TimerKeeper->EraseAll();
    const int visibleBefore = visibleSessions();
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    auto* strip = w->ControlAs<NewTimerButtonContainer>(QStringLiteral("NewTimerButtonContainer1"));
    auto* panel = w->ControlAs<NewTimerContainer>(QStringLiteral("NewTimerContainer1"));
    ASSERT_TRUE(strip && panel);
    const auto meeting = app->CatKeeper->FindCategory(QStringLiteral("Meeting"), true);
    ASSERT_TRUE(meeting);

    strip->ShowNewTimerControls();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(panel->MainProjectsMenu->Choose(QStringLiteral("Travel")));
    bool picked = false;
    for (int row = 0; row < panel->MainCategoryMenu->count() && !picked; ++row)
        if (panel->MainCategoryMenu->CategoryAt(row) == meeting)
            picked = panel->MainCategoryMenu->Choose(row);
    ASSERT_TRUE(picked);
    panel->bDone->Press();
    settle();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(offered(), QStringList{QStringLiteral("Travel/Meeting")});

    strip->ShowNewTimerControls();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(panel->TheSession);
    const QString cancelled = panel->TheSession->GetUID();
    panel->bCancel->Press();
    settle();
    const auto gone = app->SessionKeeper->GetSession(cancelled);
    EXPECT_TRUE(!gone || gone->Deleted());
    EXPECT_EQ(offered(), QStringList{QStringLiteral("Travel/Meeting")});
    EXPECT_EQ(visibleSessions(), visibleBefore);

    ASSERT_TRUE(File::SaveFileAndPrefs());
    ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
    EXPECT_EQ(offered(), QStringList{QStringLiteral("Travel/Meeting")}) << "in the next run";
    EXPECT_EQ(visibleSessions(), visibleBefore) << "the panel's timer is no work in the data file";
    const auto again = app->SessionKeeper->GetSession(cancelled);
    EXPECT_TRUE(!again || again->Deleted());
}

}  // namespace
