// The cloud addresses a user (or an administrator) writes into the
// preferences file between two runs are taken at the next start as the
// servers they name: a trailing "/" or surrounding blanks, as people paste
// addresses, must not make every request miss its page.
#include "tests/app/WithShell.h"
#include "tests/windows/cloud/SignInFixture.h"

#include <gtest/gtest.h>

namespace {

class ServerAddressesFromThePreferences : public WithShell<SignInFixture> {};

// C2 C4: the addresses of the file, as written, and what the next start's
// sign-in, helper and pages get; the sign-in reaches the stand-in service.
TEST_F(ServerAddressesFromThePreferences, PastedFormsNameTheSameServers) {
    struct Row {
        const char* name;
        QString prefix, suffix;
    };
    const Row rows[] = {
        {"as they should be", "", ""},
        {"a trailing slash", "", "/"},
        {"blanks around", "  ", " \t"},
        {"a trailing slash and blanks", " ", "/ "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        again();
        makeDB(kAnn, 77);
        const QString appBase = accounts.base, syncBase = syncServer.base;
        app->Prefs->CloudAppServer = row.prefix + appBase + row.suffix;
        app->Prefs->CloudSyncServer = row.prefix + syncBase + row.suffix;
        app->Prefs->CloudAccountWeb = row.prefix + QStringLiteral("https://account.example") + row.suffix;
        dravik->ReadSettings(*app->Prefs);

        const auto host = [&](DravikBase::CloudAPIType t) { return dravik->GetHost(int(t)).toStdString(); };
        EXPECT_EQ(host(DravikBase::CloudAPIType::SyncServer), syncBase.toStdString());
        EXPECT_EQ(host(DravikBase::CloudAPIType::CloudAPI), (appBase + "/api/").toStdString());
        EXPECT_EQ(host(DravikBase::CloudAPIType::SignUpPage), "https://account.example/signup");
        EXPECT_EQ(host(DravikBase::CloudAPIType::ForgotPasswordPage), "https://account.example/forgotpassword");
        EXPECT_TRUE(dravik->isDSSSyncServiceAvailable(5));
        EXPECT_TRUE(dravik->Login(kAnn, standins::UserNamed(kAnn).password))
            << app->Prefs->LastCloudSyncMessage.toStdString();
        EXPECT_EQ(dravik->CurrentUserID, 77);
    }
}

}  // namespace
