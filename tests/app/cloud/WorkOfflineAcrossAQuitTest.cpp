// "Work offline" signs out, forgets the sign-in and leaves the data file
// open. The user goes on working, quits, and the next start opens that file
// with cloud sync off. What was changed, added and deleted while offline is
// the newest work: signing in again in that later run must bring all of it to
// the server, and nothing the server still holds from before may come back
// over it.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "tests/app/cloud/SignInThroughStandIns.h"

namespace {

class WorkOfflineAcrossAQuit : public CloudShellFixture {
public:
    std::shared_ptr<Session> withNotes(const QString& notes) {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted() && s->Comment() == notes)
                return s;
        return nullptr;
    }
    QStringList onServer() {
        QStringList out;
        for (const QJsonObject& cols : syncServer.rows("t5"))
            out << cols.value("notes").toString();
        out.sort();
        return out;
    }
    void cycle() {
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        d->PauseSyncing = false;
        d->HaveLocalChangesToUpload = true;
        d->SyncNow();
        ASSERT_TRUE(settled());
        ASSERT_FALSE(d->LastSyncFailed) << d->mLastResult.toStdString();
    }
};

// Case D7.
TEST_F(WorkOfflineAcrossAQuit, TheNextRunsSignInSendsTheOfflineWork) {
    readyToSignIn();
    auto web = loadNewFile();
    addSession(web, 1200, QStringLiteral("deleted offline"));
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settled());
    ASSERT_NO_FATAL_FAILURE(cycle());
    ASSERT_EQ(onServer(), QStringList({QStringLiteral("deleted offline"), QStringLiteral("work")}));

    // Sign Out, "Work offline"; then the work of the afternoon.
    d->Logout(true, true);
    ASSERT_TRUE(settled());
    ASSERT_FALSE(d->isLoggedIn());
    advance(600);
    withNotes(QStringLiteral("work"))->SetComment(QStringLiteral("work, changed offline"));
    addSession(web, 2700, QStringLiteral("added offline"));
    withNotes(QStringLiteral("deleted offline"))->Delete(false, nullptr, true, false);
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    const QStringList offline = {QStringLiteral("added offline 2700"), QStringLiteral("work, changed offline 3600")};
    ASSERT_EQ(webLoaded(), offline);

    // Quit; the next start opens the file with cloud sync off.
    EXPECT_FALSE(app->Event_CancelClose());
    nextLaunch();
    app->Event_NewDocument();
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_FALSE(d->isLoggedIn());
    ASSERT_EQ(webLoaded(), offline) << "the file the next start opened";

    // Ann signs in again from the preferences.
    advance(600);
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    ASSERT_TRUE(settled());
    ASSERT_NO_FATAL_FAILURE(cycle());
    ASSERT_NO_FATAL_FAILURE(cycle());
    EXPECT_EQ(webLoaded(), offline) << "on screen after signing in";
    EXPECT_EQ(onServer(), QStringList({QStringLiteral("added offline"), QStringLiteral("work, changed offline")}));
}

}  // namespace
