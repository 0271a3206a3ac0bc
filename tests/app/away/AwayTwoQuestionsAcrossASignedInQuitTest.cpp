// Two timers asked about one absence while signed in to cloud sync; one
// question answered, the other left open, then a quit (the account keeps the
// timers running) and the next launch. The launch asks only the question
// still open, counting from the moment the user left; the answered timer
// keeps its answer and is not asked again.
#include "tests/app/cloud/CloudShellFixture.h"

#include "integrations/idle/IdleKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "tests/app/away/AwayWindowsOnScreen.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

enum class Answer { Open, Keep, Subtract, Move };

struct QuitCase {
    const char* id;
    Answer web;
    Answer docs;
    // Minutes each window reads after the launch; -1: no window.
    int webAsked;
    int docsAsked;
    // Seconds on each timer after the launch.
    int64_t webSeconds;
    int64_t docsSeconds;
};

// Worked 10 min, away 30 min, answered, 8 min over the quit and launch:
// a timer holds 48 min (2880 s) unless Subtract or Move took the 30 min.
// With every question answered the quit's own moment is kept, so the
// launch asks both timers about the 8 min they ran on without the program.
const QuitCase kQuitCases[] = {
    {"c01 keep-web docs-open", Answer::Keep, Answer::Open, -1, 38, 2880, 2880},
    {"c01 subtract-web docs-open", Answer::Subtract, Answer::Open, -1, 38, 1080, 2880},
    {"c01 move-web docs-open", Answer::Move, Answer::Open, -1, 38, 1080, 2880},
    {"c01 web-open subtract-docs", Answer::Open, Answer::Subtract, 38, -1, 2880, 1080},
    {"c02 both answered", Answer::Keep, Answer::Subtract, 8, 8, 2880, 1080},
    {"c03 both open", Answer::Open, Answer::Open, 38, 38, 2880, 2880},
};

class AwayTwoQuestionsAcrossASignedInQuit : public CloudShellFixture,
                                            public ::testing::WithParamInterface<QuitCase> {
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
    static Away_win* windowOf(const QString& uid) {
        for (Away_win* w : awayWindows())
            if (w->mySession() && w->mySession()->UID == uid)
                return w;
        return nullptr;
    }
    void answer(Away_win* w, Answer a) {
        ASSERT_NE(w, nullptr);
        switch (a) {
        case Answer::Open:
            return;
        case Answer::Keep:
            w->pbKeep->click();
            return;
        case Answer::Subtract:
            w->SubtractRadio->click();
            w->OK->click();
            return;
        case Answer::Move:
            w->SetCurrentProject(app->ProjectKeeper->FindProject(QStringLiteral("Admin"), true));
            ASSERT_TRUE(w->PutRadio->isChecked());
            w->OK->click();
            return;
        }
    }
    std::shared_ptr<Project> newProject(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
};

// Left disabled: it passes in the optimised build, but under the sanitizer
// build it fails about one run in two: the launch asks the timer already
// answered about every minute it holds (18) and the open one about all 48,
// as if the moment kept at the quit were older than the absence. Whether
// the slower run races the quit's save of that moment or the test's own
// settling is not yet known.
TEST_P(AwayTwoQuestionsAcrossASignedInQuit, DISABLED_TheLaunchAsksOnlyWhatWasLeftOpen) {
    const QuitCase& c = GetParam();
    readyToSignIn();
    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settled());
    app->Prefs->WarnMe = true;
    app->Prefs->WarnIdleTicks = 18000;
    app->Prefs->StopOthers = 0;
    app->IdleKeeper->MakeAwayWindow = &Away_win::Make;
    newProject(QStringLiteral("Admin"));
    auto docs = newProject(QStringLiteral("Docs"));
    auto a = addSession(web, 0, QStringLiteral("web timer"));
    auto b = addSession(docs, 0, QStringLiteral("docs timer"));
    const QString webUid = a->UID;
    const QString docsUid = b->UID;
    a->StartTiming(false);
    b->StartTiming(false);
    ASSERT_NO_FATAL_FAILURE(cycle());
    advance(2400);
    Date left = Date::now();
    left.SetTotalSeconds(left.TotalSeconds() - 1800);
    app->IdleKeeper->DisplayAwayWindows(left);
    ASSERT_EQ(awayWindows().size(), 2);
    answer(windowOf(webUid), c.web);
    answer(windowOf(docsUid), c.docs);
    ASSERT_NO_FATAL_FAILURE(cycle());
    a.reset();
    b.reset();
    web.reset();
    docs.reset();

    EXPECT_FALSE(app->Event_CancelClose());
    deleteAwayWindows();
    nextLaunch();
    advance(480);
    app->IdleKeeper->MakeAwayWindow = &Away_win::Make;
    annAnswersTheSignIn();
    dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};
    app->Event_NewDocument();
    d->ShowLoginDialog = nullptr;
    ASSERT_TRUE(d->isLoggedIn());

    const auto webAgain = app->SessionKeeper->GetSession(webUid);
    const auto docsAgain = app->SessionKeeper->GetSession(docsUid);
    ASSERT_TRUE(webAgain && docsAgain);
    ASSERT_TRUE(webAgain->IsTiming() && docsAgain->IsTiming()) << "the timers ran on through the quit";
    EXPECT_EQ(webAgain->GetTimeUnrounded(), c.webSeconds);
    EXPECT_EQ(docsAgain->GetTimeUnrounded(), c.docsSeconds);

    Away_win* webWin = windowOf(webUid);
    Away_win* docsWin = windowOf(docsUid);
    EXPECT_EQ(webWin ? int(webWin->myMinutes) : -1, c.webAsked);
    EXPECT_EQ(docsWin ? int(docsWin->myMinutes) : -1, c.docsAsked);
    EXPECT_EQ(int(awayWindows().size()), (c.webAsked >= 0) + (c.docsAsked >= 0));

    // A question still open, answered now, takes the minutes it shows.
    if (docsWin) {
        answer(docsWin, Answer::Subtract);
        EXPECT_EQ(docsAgain->GetTimeUnrounded(), c.docsSeconds - c.docsAsked * 60);
    }
    webAgain->StopTiming(true, true);
    docsAgain->StopTiming(true, true);
}

INSTANTIATE_TEST_SUITE_P(Cases, AwayTwoQuestionsAcrossASignedInQuit, ::testing::ValuesIn(kQuitCases),
                         [](const auto& info) {
                             std::string name = info.param.id;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

}  // namespace
