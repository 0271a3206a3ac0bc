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
    // The session row the other computer sends after its question closed at
    // `answeredAt`: `stored` seconds stored and the timer running from
    // `timerFrom` (after a cut, folded and cut at the answer).
    static std::shared_ptr<DataToFromSync> rowOfTheCut(Session& s, int64_t stored, const Date& timerFrom,
                                                       const Date& answeredAt) {
        auto row = s.SyncExport();
        row->AddDataPublic(QStringLiteral("duration"), stored == 0 ? QVariant() : QVariant(qint64(stored)));
        row->AddDataPublic(QStringLiteral("timer_start"), SyncRowValues::momentValue(timerFrom));
        row->AddDataPublic(QStringLiteral("last_modified"), SyncRowValues::momentValue(Date::now()));
        row->AddDataPrivate(QStringLiteral("Away_Dialog_Last_Closed"), SyncRowValues::momentValue(answeredAt));
        row->OriginalObject.reset();
        return row;
    }
};

// Timed from 12:00, the user away from 13:00, the question shown at 13:30
// and left open; the quit at 13:35 and the launch here at 13:45, which asks
// again (45 minutes). Then a row from the other computer arrives.
struct AnswerThere {
    const char* id;
    qint64 answeredAfterQuit;  // when the other computer's question closed
    bool cut;                  // it took the 40 minutes it showed at 13:40
    bool stillAsked;           // the question here stays open
    int64_t heldAfterRow;      // the timer here once the row is in
    int64_t heldAfterSubtract; // and after Subtract here, when still asked
};

class AwayAnsweredThereDuringARestartCases : public AwayAnsweredThereDuringARestart,
                                             public ::testing::WithParamInterface<AnswerThere> {};

TEST_P(AwayAnsweredThereDuringARestartCases, AnAnswerAfterTheAbsenceBeganIsTheAnswerHere) {
    const auto& c = GetParam();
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
    const Date started = Date::now();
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

    const Date answered = secondsAfter(quit, double(c.answeredAfterQuit));
    app->Freeze = true;
    // A cut at 13:40 leaves the hour stored, the timer running from then; no
    // cut leaves the timer as it ran from 12:00.
    again->SyncImport(c.cut ? rowOfTheCut(*again, 3600, answered, answered)
                            : rowOfTheCut(*again, 0, started, answered));
    app->Unfreeze(0);
    app->SessionBroadcaster->ProcessQueue(true);
    again->Bus()->ProcessQueue(true);

    EXPECT_EQ(again->GetTimeUnrounded(), c.heldAfterRow) << c.id;
    EXPECT_EQ(awayWindows().size(), c.stillAsked ? 1 : 0) << c.id;
    for (Away_win* w : awayWindows()) {
        w->SubtractRadio->click();
        w->OK->click();
    }
    EXPECT_EQ(again->GetTimeUnrounded(), c.heldAfterSubtract) << c.id;
    again->StopTiming(true, true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AwayAnsweredThereDuringARestartCases,
    ::testing::Values(
        // Answered there at 13:40 with a cut of 40 minutes: the hour and the
        // 5 minutes since; nothing is cut again here.
        AnswerThere{"c12", 300, true, false, 3600 + 300, 3600 + 300},
        // Answered there at 13:34, while this computer still showed it.
        AnswerThere{"c12b", -60, true, false, 3600 + 660, 3600 + 660},
        // Kept there at 13:40 (no cut): the question here closes and the
        // timer keeps its 105 minutes.
        AnswerThere{"c09k", 300, false, false, 6300, 6300},
        // A question there about an earlier absence, closed at 12:50 before
        // this one began: the question here stays, and Subtract takes its 45
        // minutes off the 105.
        AnswerThere{"c12c", -2700, false, true, 6300, 3600}),
    [](const auto& info) { return std::string(info.param.id); });

}  // namespace
