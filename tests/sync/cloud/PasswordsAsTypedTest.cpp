// A password is the user's to choose: whatever characters it holds, the
// account service gets it through the sign-in form, the sync helper gets it
// on its standard input and the sync server in its header, all as typed. A
// password that one of them received changed would sign in and then fail
// every sync, or fail the sign-in outright.
#include "tests/sync/cloud/TwoComputers.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using PasswordsAsTyped = TwoComputers;

TEST_F(PasswordsAsTyped, SignInFirstDownloadAndCycleWithEveryKindOfCharacter) {
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(240));
    struct Row {
        const char* name;
        const char* password;  // UTF-8
    };
    const Row rows[] = {
        {"A1 form characters and an inner blank", "a&b=c%d+e f"},
        {"A1 a percent sequence that must stay three characters", "x%41y%2Bz"},
        {"A1 letters outside ASCII and outside the BMP", "p\xC3\xA4ss-\xF0\x9F\x98\x80-\xC3\xBC"},
        {"A1 quotes, backslash, semicolon and colon", "q\"u'o;t:e\\s"},
        {"A1 a long one", "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz-long"},
    };
    auto project = newProject(QStringLiteral("Passwords"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString password = QString::fromUtf8(r.password);
        // Signed out, the account's password changed on the service and the
        // sync server, and no local database yet, so the sign-in makes its
        // first download with the new password.
        dravik->Logout(true, true);
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
        dravik->DB.close();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(DravikBase::LocalDBPath(user.name) + QString::fromLatin1(suffix));
        const QByteArray body =
            QJsonDocument(QJsonObject{{"name", user.name}, {"password", password}}).toJson(QJsonDocument::Compact);
        ASSERT_EQ(accounts.request(QStringLiteral("/admin/password"), body), "ok");
        ASSERT_EQ(server.request(QStringLiteral("/admin/password?db=bellwick"), body), "ok");

        ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base, password));
        ASSERT_FALSE(accounts.seen().isEmpty());
        EXPECT_EQ(accounts.seen().last().value(QStringLiteral("password")).toString(), password);
        EXPECT_TRUE(QFile::exists(DravikBase::LocalDBPath(user.name))) << "the first download made the database";

        // A change, and the cycle that takes it to the server with the same
        // password.
        const auto s = newSession(project, 600, QStringLiteral("with ") + QString::fromUtf8(r.name));
        flush();
        EXPECT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        EXPECT_TRUE(dravik->isLoggedIn());
        EXPECT_EQ(server.notesByGuid().value(s->GetUID()), s->Comment());
    }
}

}  // namespace
