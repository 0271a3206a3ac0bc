// A helper's output often carries more than one of the words the program
// reacts to (a log of retries, a warning before the end). The first reaction
// of the table wins: a passing network failure never signs the user out nor
// forgets the remembered sign-in, and a finished sync is a finished sync.
#include "tests/sync/cloud/CloudFixture.h"

#include "core/utils/UtilsSecretStore.h"
#include "settings/Preferences_o.h"

#include <gtest/gtest.h>

namespace {

class HelperWordsTogether : public CloudFixture {
protected:
    void rememberAnn() {
        app->Prefs->CloudLoginRememberMe = true;
        app->Prefs->CloudLoginCachedUserName = user;
        app->Prefs->CloudLoginCachedUserID = 77;
        ASSERT_TRUE(Utils::SecretStore::StorePassword(user, password));
    }
    void TearDown() override {
        Utils::SecretStore::ForgetPassword(user);
        CloudFixture::TearDown();
    }
};

TEST_F(HelperWordsTogether, TheFirstReactionOfTheTableWins) {
    // A whole cycle over H2 counts one failure and keeps the account.
    ASSERT_NO_FATAL_FAILURE(rememberAnn());
    helperSays("network_connection_failed\nretry: authentication_failed\nError: 4 x", 1);
    ASSERT_TRUE(cycle());
    EXPECT_TRUE(dravik->LastSyncFailed);
    EXPECT_EQ(dravik->SyncErrorCount, 1);
    EXPECT_TRUE(dravik->isLoggedIn());

    const QString offline = QStringLiteral("Internet was offline. Will try again shortly.");
    struct Row {
        const char* name;
        const char* out;
        QString status;  // the start of the status afterwards
        bool signedOut;  // and cloud sync off
        bool forgotten;  // the remembered sign-in
        bool paused;
    };
    const std::vector<Row> rows = {
        {"H1 the resolver's words", "curl: (6) the address could not be resolved\nError: 1 x", offline, false, false,
         false},
        {"H2 offline, then an authentication failure of the retry",
         "network_connection_failed\nretry: authentication_failed\nError: 4 x", offline, false, false, false},
        {"H4 finished, an earlier attempt refused", "attempt 1: authentication_failed\nBWSYNCOK\n",
         QStringLiteral("Up to date as of "), false, false, false},
        {"H5 the word in capitals", "Error: 4 AUTHENTICATION_FAILED",
         QStringLiteral("Did you change your password? We couldn't sign you in."), true, true, true},
        // Last: its reset deletes the local database.
        {"H3 a duplicate row and an authentication failure",
         "unique_constraint_violation\nauthentication_failed\nError: 5 x",
         QStringLiteral("Sync failed. You have items that already exist on another account."), true, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(rememberAnn());
        ASSERT_TRUE(dravik->OpenDBForUser(user, password, 77));
        dravik->PauseSyncing = false;
        app->Prefs->WinPrefSyncCloud = true;
        helperSays(r.out);
        dravik->DravikSyncWithProcess(user, password);
        QCoreApplication::processEvents();
        EXPECT_TRUE(status().startsWith(r.status)) << status().toStdString();
        EXPECT_EQ(!dravik->isLoggedIn(), r.signedOut);
        EXPECT_EQ(app->Prefs->WinPrefSyncCloud, !r.signedOut);
        EXPECT_EQ(bool(dravik->PauseSyncing), r.paused);
        EXPECT_EQ(app->Prefs->CloudLoginCachedUserName.isEmpty(), r.forgotten);
        EXPECT_EQ(Utils::SecretStore::ReadPassword(user).value_or(QString()).isEmpty(), r.forgotten);
    }
    // The duplicate row's notice comes on its own (1 ms later), once.
    EXPECT_TRUE(waitUntil([&] { return dialogs.asked.join('\n').contains("Converting to cloud sync..."); }, 5000));
    EXPECT_EQ(dialogs.asked.join('\n').count("Converting to cloud sync..."), 1);
}

}  // namespace
