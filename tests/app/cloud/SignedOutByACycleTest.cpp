// A cycle whose helper reports a refusal that signs the user out, turns cloud
// sync off or pauses it, while the work made since signing in has been sent
// and one more change still waits. Whatever the next launch opens must hold
// all of it, and signing in again brings it to the server: the older data
// file, as it was before the sign-in, never stands in for the work.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "tests/app/cloud/SignInThroughStandIns.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct Refusal {
    const char* name;
    const char* output;
    const char* status;
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

class SignedOutByACycle : public CloudShellFixture, public testing::WithParamInterface<Refusal> {
public:
    QTemporaryDir helperDir;
};

// Cases C12, C13.
const Refusal kRefusals[] = {
    {"the password changed elsewhere", "push: authentication_failed\nError: 7 authentication_failed\n",
     "Did you change your password? We couldn't sign you in."},
    {"items another account holds",
     "push: unique_constraint_violation Violation of PRIMARY KEY in "
     "[dbo].[session]. The duplicate key value is "
     "(S-0000).\nError: 19 unique_constraint_violation\n",
     "Sync failed. You have items that already exist on another account."},
    {"a database older than the server's", "Local dbfile is not a clone of the server dbfile\nError: 1 x\n",
     "Bellwick needs to be updated to sync with the server."},
};

TEST_P(SignedOutByACycle, TheNextLaunchShowsTheWorkSinceSigningIn) {
    const Refusal& row = GetParam();
    const QStringList all = {QStringLiteral("made while signed in 1800"),
                             QStringLiteral("work, changed while signed in 3600")};
    readyToSignIn();
    auto web = loadNewFile();
    ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 30000));
    d->PauseSyncing = false;
    advance(60);
    addSession(web, 1800, QStringLiteral("made while signed in"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    d->HaveLocalChangesToUpload = true;
    d->SyncNow();
    ASSERT_TRUE(settled());
    advance(60);
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s->Comment() == QStringLiteral("work"))
            s->SetComment(QStringLiteral("work, changed while signed in"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    ASSERT_EQ(webLoaded(), all);

    // The cycle that refuses.
    const QString script = helperDir.filePath(QStringLiteral("refuse.sh"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ncat > /dev/null\nprintf '" + QByteArray(row.output) + "'\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    d->Settings.HelperPath = script;
    d->HaveLocalChangesToUpload = true;
    d->SyncNow();
    ASSERT_TRUE(settled());
    waitUntil([] { return false; }, 200);  // the deferred reset and notices
    EXPECT_EQ(app->Prefs->LastCloudSyncMessage.toStdString(), row.status);
    EXPECT_EQ(webLoaded(), all) << "the records on screen";

    // Quit, and the next launch; Ann types her password when asked.
    EXPECT_FALSE(app->Event_CancelClose());
    nextLaunch();
    annAnswersTheSignIn();
    dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};
    app->Event_NewDocument();
    if (File::FileLoaded)
        EXPECT_EQ(webLoaded(), all) << "the next launch shows an older copy of the work";
    if (!d->isLoggedIn()) {
        d->ShowLoginDialog = {};
        ASSERT_NO_FATAL_FAILURE(standins::SignInThroughStandIns(*app, accounts, syncServer, kAnn));
    }
    d->ShowLoginDialog = {};
    ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 60000));
    ASSERT_TRUE(settled());
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    d->PauseSyncing = false;
    d->HaveLocalChangesToUpload = true;
    d->SyncNow();
    ASSERT_TRUE(settled());
    EXPECT_EQ(webLoaded(), all) << "signed in again";
    QStringList onServer;
    for (const QJsonObject& cols : syncServer.rows("t5"))
        onServer << cols.value("notes").toString();
    onServer.sort();
    EXPECT_EQ(onServer,
              QStringList({QStringLiteral("made while signed in"), QStringLiteral("work, changed while signed in")}));
}

INSTANTIATE_TEST_SUITE_P(Refusals, SignedOutByACycle, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                             QString n = QString::fromLatin1(info.param.name);
                             n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QString());
                             return n.toStdString();
                         });

}  // namespace
