// The program killed (no quit runs) after a change reached the sync database
// and before the server had it: nothing of the quit records that an upload is
// owed, yet the change is there, unsent, in the database. The next start's
// sign-in must send it without waiting for another change of the user's, and
// the other side must get it once.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "tests/app/cloud/SignInThroughStandIns.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

struct KillPoint {
    const char* name;
    bool duringCycle;  // killed while a cycle's first request is held unanswered
};

class ACycleCutShortByAKill : public CloudShellFixture, public ::testing::WithParamInterface<KillPoint> {
public:
    int seen() {
        return QJsonDocument::fromJson(syncServer.request(QStringLiteral("/admin/seen"), {}, false)).array().size();
    }
};

// Cases A1, A2.
TEST_P(ACycleCutShortByAKill, TheNextStartSendsWhatTheDatabaseHoldsUnsent) {
    const QString notes = QStringLiteral("made just before the kill");
    readyToSignIn();
    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settled());
    // The preferences as a run signed in for a while has written them.
    ASSERT_TRUE(app->Prefs->WinPrefSyncCloud);
    ASSERT_TRUE(app->Prefs->Write());
    d->PauseSyncing = false;
    advance(60);
    addSession(web, 5400, notes);
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    const DBResult local = d->DB.exec(QStringLiteral("SELECT count(*) FROM session WHERE notes = ?"),
                                      {SQLiteValue::ofText(notes)});
    ASSERT_TRUE(local.ok());
    ASSERT_EQ(local.firstInteger(), 1) << "the change never reached the sync database";

    if (GetParam().duringCycle) {
        syncServer.request(QStringLiteral("/admin/script"), "[{\"stall\": 30}]");
        d->HaveLocalChangesToUpload = true;
        d->SyncNow();
        ASSERT_TRUE(waitUntil([&] { return seen() > 0; }, 30000));
        ASSERT_TRUE(d->SyncThreadRunning());
    }
    ASSERT_EQ(onServer(notes), 0);

    // Killed: no quit sequence, the data file not saved since the change; the
    // helper goes with the program.
    windDownSync();
    syncServer.request(QStringLiteral("/admin/script"), "[]");
    ASSERT_EQ(onServer(notes), 0);

    startAgain();
    d = app->Dravik.get();
    readyToSignIn();
    ASSERT_FALSE(app->Prefs->SyncNeededOnStartup.load()) << "a kill writes nothing at its end";
    annAnswersTheSignIn();
    // A new process: no file is loaded yet.
    File::FileLoaded = false;
    app->Event_NewDocument();
    d->ShowLoginDialog = {};
    ASSERT_TRUE(d->isLoggedIn());
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settled());

    // The sync timer's ticks, with nothing changed since the start.
    for (int tick = 0; tick < 3 && onServer(notes) == 0; ++tick) {
        advance(10);
        d->TimerAction();
        ASSERT_TRUE(settled());
    }
    EXPECT_EQ(onServer(notes), 1) << "the change the database held unsent never reaches the server once";
    int loaded = 0;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Deleted() && s->Comment() == notes) {
            ++loaded;
            EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 5400);
        }
    EXPECT_EQ(loaded, 1) << "the change kept only by the sync database is not in the records after the start";
}

INSTANTIATE_TEST_SUITE_P(WhenKilled, ACycleCutShortByAKill,
                         ::testing::Values(KillPoint{"BeforeAnyCycle", false}, KillPoint{"DuringTheCycle", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
