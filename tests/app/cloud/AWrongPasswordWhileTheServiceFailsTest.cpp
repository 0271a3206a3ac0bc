// A password the account service never accepted, typed while the service
// fails, opens nothing: a remembered account's database stands in for the
// service only with the password the service once took.
#include "tests/app/WithShell.h"
#include "tests/windows/cloud/SignInFixture.h"

class AWrongPasswordWhileTheServiceFails : public WithShell<SignInFixture> {};

namespace {

struct Failure {
    const char* name;
    QJsonObject fault;
    QString status;
    QStringList shown;  // after the dialogs
};

const std::vector<Failure>& failures() {
    static const std::vector<Failure> rows = {
        {"500", {{"status", 500}, {"body", "{\"error\": \"boom\"}"}}, QStringLiteral("Socket error code: 500"),
         {QStringLiteral("server problem")}},
        {"a foreign page", {{"status", 200}, {"body", "<html><body>Portal</body></html>"}},
         QStringLiteral("Server returned invalid response on login..."), {}},
        {"a time-out", {{"stall", 4}}, QStringLiteral("Socket error code: 0"), {QStringLiteral("server problem")}},
    };
    return rows;
}

}  // namespace

// Cases A2, A3: an account typed in, not remembered, is refused whatever
// the service's failure, and nothing is remembered of it.
TEST_F(AWrongPasswordWhileTheServiceFails, ATypedAccountIsRefused) {
    for (const Failure& f : failures()) {
        for (const bool idRemembered : {false, true}) {
            SCOPED_TRACE(std::string(f.name) + (idRemembered ? ", remembered id without its password" : ""));
            again();
            makeDB(kAnn, 77);
            if (idRemembered) {
                remember(kAnn, 77);
                Utils::SecretStore::ForgetPassword(kAnn);
            }
            dravik->AccountRequestTimeoutMs = 1500;
            accounts.fault(f.fault);
            loginAnswers << typed(kAnn, QStringLiteral("wrong-pw"), true);
            EXPECT_FALSE(dravik->Login(QString(), QString()));
            EXPECT_EQ(app->Prefs->LastCloudSyncMessage, f.status);
            EXPECT_EQ(shown, QStringList{QStringLiteral("first dialog")} + f.shown);
            EXPECT_FALSE(dravik->isLoggedIn());
            EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
            EXPECT_TRUE(dravik->PauseSyncing);
            EXPECT_FALSE(Utils::SecretStore::ReadPassword(kAnn).has_value()) << "an unchecked password is not kept";
        }
    }
}

// Case A2 (remembered): the service refuses the remembered password (it was
// changed on the web), the user types a wrong one at the repeated prompt,
// and the service fails on that request. The typed password was never
// accepted: the sign-in fails as for a typed account, and the remembered
// item does not become the wrong password.
TEST_F(AWrongPasswordWhileTheServiceFails, ARefusedRememberedAccountIsNotOpenedWithTheTypedPassword) {
    for (const Failure& f : failures()) {
        SCOPED_TRACE(f.name);
        again();
        makeDB(kAnn, 77);
        remember(kAnn, 77);
        const QString kept = standins::UserNamed(kAnn).password;
        accounts.setPassword(kAnn, QStringLiteral("changed-on-the-web"));
        dravik->AccountRequestTimeoutMs = 1500;
        dravik->ShowLoginDialog = [this, &f](bool secondary) {
            shown << (secondary ? QStringLiteral("second dialog") : QStringLiteral("first dialog"));
            accounts.fault(f.fault);
            return typed(kAnn, QStringLiteral("wrong-pw"), true);
        };
        EXPECT_FALSE(dravik->Login(QString(), QString()));
        EXPECT_EQ(app->Prefs->LastCloudSyncMessage, f.status);
        EXPECT_EQ(shown, QStringList{QStringLiteral("second dialog")} + f.shown);
        EXPECT_FALSE(dravik->isLoggedIn());
        EXPECT_TRUE(dravik->mCurrentUserPassword.isEmpty());
        EXPECT_TRUE(dravik->PauseSyncing);
        EXPECT_EQ(Utils::SecretStore::ReadPassword(kAnn).value_or(QString()), kept);
        accounts.setPassword(kAnn, kept);
    }
}
