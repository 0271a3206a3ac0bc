// An away window left open while the user signs out, or another account
// signs in over the open file ("Switch users?", Yes): a question about one
// account's timer never books its minutes into the other account's records,
// and after a sign-out the answer still reaches the timer of the file.
#include "tests/app/cloud/CloudShellFixture.h"

#include "integrations/idle/IdleKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "tests/app/away/AwayWindowsOnScreen.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

class AwayWindowOverASignIn : public CloudShellFixture {
public:
    void TearDown() override {
        deleteAwayWindows();
        CloudShellFixture::TearDown();
    }
    // Visible sessions loaded, other than the timer's, with their seconds.
    int64_t bookedElsewhere(const QString& timerUID) const {
        int64_t seconds = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted() && !s->Invisible() && s->UID != timerUID && s->Comment().isEmpty())
                seconds += s->DurationNotIncludingRunningTimer();
        return seconds;
    }
};

// One program per row: the stand-in servers start once per test.
struct Row {
    const char* name;
    const char* id;
    bool switchUsers;
};
class AwayWindowOverASignInRows : public AwayWindowOverASignIn, public testing::WithParamInterface<Row> {};

TEST_P(AwayWindowOverASignInRows, TheAnswerStaysWithTheTimerItAsksAbout) {
    const Row row = GetParam();
    SCOPED_TRACE(row.id);
    readyToSignIn();
    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(signInAs(kAnn));
    if (d->mTimer)
        d->mTimer->stop();
    app->Prefs->WarnMe = true;
    app->IdleKeeper->MakeAwayWindow = &Away_win::Make;
    auto target = std::make_shared<Project>(QStringLiteral("Support"), QString());
    app->ProjectKeeper->AddNewProject(target, true, false);
    auto s = addSession(web, 0, QStringLiteral("timed"));
    const QString uid = s->UID;
    s->StartTiming(false);
    ASSERT_TRUE(settledAfterChanges());
    advance(3600);
    Date left = Date::now();
    left.SetTotalSeconds(left.TotalSeconds() - 1200);
    app->IdleKeeper->DisplayAwayWindows(left);
    ASSERT_EQ(awayWindows().size(), 1);
    QPointer<Away_win> w = awayWindows().first();
    ASSERT_EQ(w->myMinutes, 20);

    if (row.switchUsers) {
        ASSERT_NO_FATAL_FAILURE(signInAs(kBo));
    } else {
        d->Logout(true, true);
        ASSERT_TRUE(settledAfterChanges());
    }
    QCoreApplication::processEvents();
    if (row.switchUsers) {
        // Ann's timer is not Bo's: no question about it stays open, and
        // none books anything into Bo's file.
        if (w && !w->Closed && w->isVisible()) {
            if (auto p = app->ProjectKeeper->FindProjectByUID(target->UID()))
                w->SetCurrentProject(p);
            else if (w->ProjectPop->count() > 0)
                w->SetCurrentProject(w->ProjectPop->itemData(0).value<std::shared_ptr<Project>>());
            w->OK->click();
        }
        EXPECT_TRUE(awayWindows().isEmpty()) << "the question about Ann's timer is still open";
        EXPECT_EQ(bookedElsewhere(uid), 0) << "Ann's minutes booked into Bo's file";
        return;
    }
    ASSERT_TRUE(w && !w->Closed);
    w->SetCurrentProject(app->ProjectKeeper->FindProjectByUID(target->UID()));
    w->OK->click();
    app->SessionBroadcaster->ProcessQueue(true);
    auto live = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->GetTimeUnrounded(), 2400);
    EXPECT_EQ(bookedElsewhere(uid), 1200);
}

INSTANTIATE_TEST_SUITE_P(Rows, AwayWindowOverASignInRows,
                         testing::Values(Row{"c16", "c16 Work offline while the question is open", false},
                                         Row{"c17", "c17 Bo signs in over Ann's file while the question is open", true}),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
