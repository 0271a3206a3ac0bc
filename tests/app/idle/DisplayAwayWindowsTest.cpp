// Opening, bringing forward and closing the away windows, with windows that
// record what the keeper asks of them.
#include "tests/app/idle/IdleFixture.h"

namespace {

class AwayWindows : public IdleFixture {
protected:
    Date minutesAgo(int minutes) {
        Date d = Date::now();
        d.SetTotalSeconds(d.TotalSeconds() - minutes * 60.0);
        return d;
    }
    int64_t pref() const { return app->Prefs->DateWentIdleInSecondsSince1904.load(); }
    // A second project, "Support", and each project's own session timing.
    void timingBoth() {
        support = std::make_shared<Project>(QStringLiteral("Support"), QString());
        app->ProjectKeeper->AddNewProject(support, true, false);
        app->Prefs->StopOthers = 0;
        design = timing(web);
        admin = timing(support);
    }
    std::shared_ptr<Project> support;
    std::shared_ptr<Session> design;
    std::shared_ptr<Session> admin;
};

TEST_F(AwayWindows, OnlyTheLocallyTimingSessionGetsAWindow) {
    timingBoth();
    admin->Pause(true, true);
    auto remote = std::make_shared<Project>(QStringLiteral("Remote"), QString());
    app->ProjectKeeper->AddNewProject(remote, true, false);
    auto theirs = timing(remote);
    theirs->TimerStartedRemotely = true;

    const Date wentIdle = minutesAgo(10);
    keeper().DisplayAwayWindows(wentIdle);
    ASSERT_EQ(openWindows().size(), 1);
    EXPECT_EQ(openWindows().first()->mySession(), design);
    EXPECT_EQ(pref(), static_cast<int64_t>(wentIdle.TotalSeconds()));

    // A second return: the open window comes forward, nothing else changes.
    app->Prefs->DateWentIdleInSecondsSince1904 = 42;
    keeper().DisplayAwayWindows(minutesAgo(6));
    ASSERT_EQ(openWindows().size(), 1);
    EXPECT_EQ(openWindows().first()->BroughtForward, 1);
    EXPECT_EQ(pref(), 42);
}

// The stored moment is the question of the windows still open: answering
// one of two keeps it for the other (a quit meanwhile leaves it to the next
// start); the last one's close clears it.
TEST_F(AwayWindows, ClosingOneOfTwoKeepsThePreferenceUntilTheLastCloses) {
    timingBoth();
    const Date wentIdle = minutesAgo(10);
    keeper().DisplayAwayWindows(wentIdle);
    ASSERT_EQ(openWindows().size(), 2);
    ASSERT_EQ(pref(), static_cast<int64_t>(wentIdle.TotalSeconds()));

    // A window the keeper never listed changes nothing.
    FakeAwayWindow stranger(Date::now(), design);
    keeper().WindowWasClosed(&stranger);
    EXPECT_NE(pref(), 0);
    EXPECT_EQ(keeper().AwayWindows().size(), 2);

    openWindows().first()->Close();
    EXPECT_EQ(pref(), static_cast<int64_t>(wentIdle.TotalSeconds()));
    ASSERT_EQ(keeper().AwayWindows().size(), 1);
    EXPECT_EQ(keeper().AwayWindows().first()->mySession(), admin);

    openWindows().first()->Close();
    EXPECT_EQ(pref(), 0);
    EXPECT_TRUE(keeper().AwayWindows().isEmpty());
}

TEST_F(AwayWindows, ARemoteCloseTakesOnlyOlderWindowsOfThatSessionAndKeepsItsMoment) {
    timingBoth();
    keeper().DisplayAwayWindows(minutesAgo(10));
    ASSERT_EQ(openWindows().size(), 2);
    FakeAwayWindow* designWindow = openWindows().first();
    const Date shown = designWindow->DateWindowShown();
    Date sameSecond = shown;
    Date secondLater = shown;
    secondLater.SetTotalSeconds(shown.TotalSeconds() + 1);

    keeper().WindowWasClosedRemotely(design, sameSecond);
    EXPECT_FALSE(designWindow->Stamp) << "shown at the closing moment: stays";
    keeper().WindowWasClosedRemotely(admin, Date::now());
    keeper().WindowWasClosedRemotely(design, secondLater);
    ASSERT_TRUE(designWindow->Stamp);
    EXPECT_TRUE(designWindow->ClosedRemotely);
    EXPECT_EQ(*designWindow->Stamp, secondLater) << "the remote moment, not this computer's";
    ASSERT_EQ(openWindows().size(), 1);
    EXPECT_EQ(openWindows().first()->mySession(), admin);
}

TEST_F(AwayWindows, EveryWindowGetsItsOwnCopyOfTheStart) {
    timingBoth();
    const Date wentIdle = minutesAgo(10);
    // The first window moves its own date, as a window of a short session does.
    keeper().MakeAwayWindow = [this](const Date& d, const std::shared_ptr<Session>& s) {
        auto* w = new FakeAwayWindow(d, s);
        made << QPointer<FakeAwayWindow>(w);
        const_cast<Date&>(d).SetTotalSeconds(d.TotalSeconds() + 300);
        return w;
    };
    keeper().DisplayAwayWindows(wentIdle);
    ASSERT_EQ(openWindows().size(), 2);
    EXPECT_EQ(openWindows()[1]->WentIdle, wentIdle);
    EXPECT_EQ(pref(), static_cast<int64_t>(wentIdle.TotalSeconds()));
}

}  // namespace
