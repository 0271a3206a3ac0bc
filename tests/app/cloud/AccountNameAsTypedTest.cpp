// A person signs in with their account's e-mail address as they type it: in
// other letter case, or with a space or tab caught at either end. The account
// service knows it as the same account, so the program must too: no "Switch
// users?" question over the account's own data file, the account's one local
// sync database, the account's name as the service knows it, and a remembered
// account found again at the next sign-in.
#include "tests/app/WithShell.h"
#include "tests/app/cloud/CloudShellFixture.h"
#include "tests/windows/cloud/SignInFixture.h"

#include "core/utils/UtilsSecretStore.h"

#include "tests/support/QtPrinters.h"

#include <QFileInfo>

namespace {

class AccountNameAsTyped : public CloudShellFixture {
public:
    void SetUp() override {
        CloudShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        readyToSignIn();
    }
    static void removeDBOf(const QString& name) {
        for (const char* s : {"", "-wal", "-shm", "-journal"})
            QFile::remove(DravikBase::LocalDBPath(name) + QString::fromLatin1(s));
    }
};

// Cases F3 (the switch question), F4 (one local database per account).
TEST_F(AccountNameAsTyped, TheSameAccountTypedAnotherWayIsTheSameAccount) {
    const QString typed[] = {
        QStringLiteral("ANN@Example.ORG"),
        QStringLiteral(" ann@example.org"),
        QStringLiteral("Ann@example.org \t"),
    };
    for (const QString& name : typed) {
        SCOPED_TRACE(name.toStdString());
        // Ann's file, last used with her account, with her own half hour.
        auto web = loadNewFile();
        addSession(web, 1800, QStringLiteral("ann notes"));
        SyncKeeper::LastLoggedInUserName = kAnn;
        ASSERT_TRUE(File::SaveFile());
        dialogs.asked.clear();
        dialogs.answers = {UserDialogs::Answer::Yes};

        ASSERT_TRUE(d->Login(name, standins::UserNamed(kAnn).password)) << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000));

        EXPECT_FALSE(askedAbout(QStringLiteral("Switch users?")));
        EXPECT_EQ(loadedPath(), dataPath());
        EXPECT_TRUE(visibleNotes().contains(QStringLiteral("ann notes")));
        EXPECT_EQ(d->SignedInUserName(), kAnn);
        EXPECT_EQ(SyncKeeper::LastLoggedInUserName, kAnn);
        EXPECT_TRUE(QFileInfo::exists(DravikBase::LocalDBPath(kAnn)));

        d->Logout(false, true);
        ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning() && !d->SyncNowPending(); }, 60000));
        ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn; }, 60000));
        File::CloseWithoutSaving(false);
        d->DB.close();
        removeDB();
        removeDBOf(name);
    }
}

// The sign-in fixture with the shell as its application object.
class RememberedAccountAsTyped : public WithShell<SignInFixture> {};

// Case G3: "Remember me" ticked with the address typed another way; the
// next sign-in finds the remembered account whole and asks nothing.
TEST_F(RememberedAccountAsTyped, TheNextSignInAsksNothing) {
    const QString password = standins::UserNamed(kAnn).password;
    for (const QString& name : {kAnn, QStringLiteral(" Ann@Example.ORG "), QStringLiteral("ann@example.org\t")}) {
        SCOPED_TRACE(name.toStdString());
        makeDB(kAnn, 77);
        loginAnswers << typed(name, password, true);
        ASSERT_TRUE(dravik->Login(QString(), QString())) << app->Prefs->LastCloudSyncMessage.toStdString();
        EXPECT_EQ(app->Prefs->CloudLoginCachedUserName, kAnn);
        EXPECT_EQ(Utils::SecretStore::ReadPassword(kAnn).value_or(QString()), password);

        // The data file closes (the next start): the remembered account stays.
        dravik->Logout(false, false);
        shown.clear();
        ASSERT_TRUE(dravik->Login(QString(), QString())) << app->Prefs->LastCloudSyncMessage.toStdString();
        EXPECT_EQ(shown, QStringList()) << "no sign-in window the second time";
        EXPECT_EQ(dravik->CurrentUserID, 77);
        signedOut();
        Utils::SecretStore::ForgetPassword(name);
    }
}

}  // namespace
