// A question about an absence, open when the program quit while signed in to
// cloud sync, is answered on the other computer (a cut) while this one is
// closed. The row of that answer arrives after the next launch has asked the
// question again: the question closes, and the minutes are not cut twice.
#include "tests/app/cloud/CloudShellFixture.h"

#include "core/changes/DataToFromSync.h"
#include "integrations/idle/IdleKeeper.h"
#include "model/SyncRowValues.h"
#include "model/stores/cSessionKeeper.h"
#include "tests/app/away/AwayWindowsOnScreen.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

class AwayAnsweredThereDuringARestart : public CloudShellFixture {
public:
    void TearDown() override {
        deleteAwayWindows();
        CloudShellFixture::TearDown();
    }
    void cycle() {
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        d->PauseSyncing = false;
        d->HaveLocalChangesToUpload = true;
        d->SyncNow();
        ASSERT_TRUE(settled());
        ASSERT_FALSE(d->LastSyncFailed) << d->mLastResult.toStdString();
    }
    static Date secondsAfter(const Date& d, double seconds) {
        return Date::fromUnixSeconds(d.UnixSeconds() + seconds, d.GMTOffset());
    }
    // The session row the other computer sends after its user answered with
    // Subtract at `answeredAt`: the timer folded and cut, running on from then.
    static std::shared_ptr<DataToFromSync> rowOfTheCut(Session& s, int64_t storedAfterCut, const Date& answeredAt) {
        auto row = s.SyncExport();
        row->AddDataPublic(QStringLiteral("duration"), qint64(storedAfterCut));
        row->AddDataPublic(QStringLiteral("timer_start"), SyncRowValues::momentValue(answeredAt));
        row->AddDataPublic(QStringLiteral("disable_rounding"), true);
        row->AddDataPublic(QStringLiteral("last_modified"), SyncRowValues::momentValue(answeredAt));
        row->AddDataPrivate(QStringLiteral("Away_Dialog_Last_Closed"), SyncRowValues::momentValue(answeredAt));
        row->OriginalObject.reset();
        return row;
    }
};

// c12: timed from 12:00, the user away from 13:00, the question shown at
// 13:30 and left open; the quit at 13:35. At 13:40 the other computer answers
// its own question about the same absence with Subtract (40 minutes), so
// its timer holds the hour and runs on. The launch here at 13:45 asks again
// (45 minutes); then the row of the cut arrives. The question closes, and
// the timer holds the hour plus the 5 minutes since the cut.
TEST_F(AwayAnsweredThereDuringARestart, c12_TheQuestionAskedAgainClosesAndNothingIsCutTwice) {
    readyToSignIn();
    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settled());
    app->Prefs->WarnMe = true;
    app->Prefs->WarnIdleTicks = 18000;
    app->IdleKeeper->MakeAwayWindow = &Away_win::Make;
    auto s = addSession(web, 0, QStringLiteral("timed"));
    const QString uid = s->UID;
    s->StartTiming(false);
    ASSERT_NO_FATAL_FAILURE(cycle());
    advance(5400);  // 13:30
    const Date left = secondsAfter(Date::now(), -1800);
    app->IdleKeeper->DisplayAwayWindows(left);
    ASSERT_EQ(awayWindows().size(), 1);
    advance(300);  // 13:35
    const Date quit = Date::now();
    ASSERT_NO_FATAL_FAILURE(cycle());
    s.reset();
    web.reset();

    EXPECT_FALSE(app->Event_CancelClose());
    deleteAwayWindows();
    nextLaunch();
    advance(600);  // 13:45
    app->IdleKeeper->MakeAwayWindow = &Away_win::Make;
    annAnswersTheSignIn();
    dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};
    app->Event_NewDocument();
    d->ShowLoginDialog = nullptr;
    ASSERT_TRUE(d->isLoggedIn());
    auto again = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->IsTiming());
    ASSERT_EQ(awayWindows().size(), 1);
    ASSERT_EQ(awayWindows().first()->myMinutes, 45);

    const Date answered = secondsAfter(quit, 300);  // 13:40 on the other computer
    app->Freeze = true;
    again->SyncImport(rowOfTheCut(*again, 3600, answered));
    app->Unfreeze(0);
    app->SessionBroadcaster->ProcessQueue(true);
    again->Bus()->ProcessQueue(true);

    EXPECT_EQ(again->GetTimeUnrounded(), 3600 + 300);
    EXPECT_TRUE(awayWindows().isEmpty()) << "the absence was answered there after it began";
    for (Away_win* w : awayWindows()) {
        w->SubtractRadio->click();
        w->OK->click();
    }
    EXPECT_EQ(again->GetTimeUnrounded(), 3600 + 300) << "the 40 minutes cut there are not cut again";
    again->StopTiming(true, true);
}

}  // namespace
