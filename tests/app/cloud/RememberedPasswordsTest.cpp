// "Remember Me?" keeps the password the user signed in with, exactly, for the
// sign-ins of later starts; and a credential store that cannot keep or give
// it costs the user the remembering, never the sign-in itself.
#include "tests/app/WithShell.h"
#include "tests/windows/cloud/SignInFixture.h"

#include "platform/UserFolders.h"

#include <gtest/gtest.h>

namespace {

class RememberedPasswords : public WithShell<SignInFixture> {
public:
    void TearDown() override {
        Utils::SecretStore::detail::SetServiceForTests({}, {});
        WithShell<SignInFixture>::TearDown();
    }
    // Quits and starts again: the preferences written, then read by a fresh
    // settings object; the controller signed out, as at a start.
    void restart() {
        ASSERT_TRUE(app->Prefs->Write());
        dravik->DB.close();
        dravik->Logout(false, false);
        dravik->mCurrentUserName.clear();
        app->Prefs = std::make_shared<Preferences_o>();
        app->Prefs->Read();
    }
    QString lastPasswordSent() {
        const QList<QJsonObject> seen = accounts.seen();
        return seen.isEmpty() ? QStringLiteral("(no request)") : seen.last().value(QStringLiteral("password")).toString();
    }
    // The key of stored secrets lives only in a keyring, which now answers
    // `state` (with the key when it is found).
    void keyringAnswers(Utils::SecretStore::KeyLookup::State state) {
        QFile::remove(UserFolders::applicationSupport() + QStringLiteral("/Secrets Key"));
        Utils::SecretStore::detail::SetServiceForTests(
            [state] {
                return Utils::SecretStore::KeyLookup{state, state == Utils::SecretStore::KeyLookup::State::Found
                                                                ? QStringLiteral("Kq3ZpW8rT2vLx9Nc4HbY")
                                                                : QString()};
            },
            [](const QString&) { return false; });
    }
};

// A1 A2 B1: each password, signed in with "Remember Me?" ticked, is what the
// store holds and what the sign-in after the next start sends, without asking.
TEST_F(RememberedPasswords, ARememberedSignInAfterAStartSendsThePasswordAsTyped) {
    const char* const passwords[] = {
        "a\"b'c\\d;e:f",
        "p\xC3\xA4ss w\xC3\xB6rd \xE2\x82\xAC",
        "\xE5\xAF\x86\xE7\xA0\x81\xF0\x9F\x94\x91\xF0\x9F\x94\x91",
        "+&%=?#/%41",
        "tab\there",
        "\xD7\xA1\xD7\x99\xD7\xA1\xD7\x9E\xD7\x94-rtl",
    };
    const QString longOne = QStringLiteral("x").repeated(2999) + QString::fromUtf8("\xF0\x9F\x94\x91");
    QStringList rows;
    for (const char* p : passwords)
        rows << QString::fromUtf8(p);
    rows << longOne;
    for (const QString& password : rows) {
        SCOPED_TRACE(password.left(40).toStdString());
        again();
        makeDB(kAnn, 77);
        accounts.setPassword(kAnn, password);
        loginAnswers << typed(kAnn, password, true);
        ASSERT_TRUE(dravik->Login(QString(), QString()));
        EXPECT_EQ(lastPasswordSent(), password);
        EXPECT_EQ(Utils::SecretStore::ReadPassword(kAnn).value_or(QStringLiteral("(none)")), password);

        ASSERT_NO_FATAL_FAILURE(restart());
        EXPECT_TRUE(app->Prefs->CloudLoginRememberMe.load());
        EXPECT_EQ(app->Prefs->CloudLoginCachedUserName, kAnn);
        EXPECT_TRUE(dravik->Login(QString(), QString()));
        EXPECT_EQ(shown, QStringList{QStringLiteral("first dialog")}) << "the second sign-in asks nothing";
        EXPECT_EQ(lastPasswordSent(), password);
        EXPECT_TRUE(dravik->isLoggedIn());
        accounts.setPassword(kAnn, standins::UserNamed(kAnn).password);
    }
}

// A3 A4 A5: unticked, nothing is kept and the next start asks; ticked at a
// later sign-in, the start after that does not; forgotten at a sign-out, it
// asks again.
TEST_F(RememberedPasswords, UntickedThenTickedThenForgotten) {
    const QString password = standins::UserNamed(kAnn).password;
    makeDB(kAnn, 77);
    loginAnswers << typed(kAnn, password, false);
    ASSERT_TRUE(dravik->Login(QString(), QString()));
    EXPECT_FALSE(Utils::SecretStore::ReadPassword(kAnn).has_value());
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_FALSE(app->Prefs->CloudLoginRememberMe.load());

    loginAnswers << typed(kAnn, password, true);
    ASSERT_TRUE(dravik->Login(QString(), QString()));
    EXPECT_EQ(shown, (QStringList{"first dialog", "first dialog"})) << "unticked, the next start asked";
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_TRUE(dravik->Login(QString(), QString()));
    EXPECT_EQ(shown.size(), 2) << "ticked, the next start asked nothing";
    EXPECT_EQ(lastPasswordSent(), password);

    dravik->Logout(true, true);
    EXPECT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(Utils::SecretStore::ReadPassword(kAnn).has_value());
    EXPECT_EQ(app->Prefs->CloudLoginCachedUserName, QString());
    EXPECT_FALSE(app->Prefs->CloudLoginRememberMe.load());
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_FALSE(dravik->Login(QString(), QString()));
    EXPECT_EQ(shown.size(), 3) << "forgotten, the next start asks again";
}

// A6 A7 A8: the key of stored secrets is in a keyring that is locked or does
// not answer while the user signs in with the right password and "Remember
// Me?" ticked, an older password of the account being kept from before. The
// sign-in stands (only the remembering fails, with a warning); once the
// keyring opens again, the next start asks for the password rather than
// sending the old one, which the service refuses.
TEST_F(RememberedPasswords, AKeyringThatCannotGiveTheKeyCostsOnlyTheRemembering) {
    using State = Utils::SecretStore::KeyLookup::State;
    const struct {
        const char* name;
        State state;
    } rows[] = {{"locked", State::Locked}, {"not answering", State::Failed}};
    const QString password = standins::UserNamed(kAnn).password;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        again();
        makeDB(kAnn, 77);
        keyringAnswers(State::Found);
        ASSERT_TRUE(Utils::SecretStore::StorePassword(kAnn, QStringLiteral("an-old-password")));
        ASSERT_EQ(Utils::SecretStore::ReadPassword(kAnn).value_or(QString()), "an-old-password");

        keyringAnswers(row.state);
        loginAnswers << typed(kAnn, password, true);
        EXPECT_TRUE(dravik->Login(QString(), QString())) << app->Prefs->LastCloudSyncMessage.toStdString();
        EXPECT_TRUE(dravik->isLoggedIn());
        EXPECT_EQ(dravik->CurrentUserID, 77);
        ASSERT_NO_FATAL_FAILURE(restart());

        keyringAnswers(State::Found);
        const int requests = int(accounts.seen().size());
        loginAnswers << typed(kAnn, password, true);
        EXPECT_TRUE(dravik->Login(QString(), QString()));
        EXPECT_EQ(shown, (QStringList{"first dialog", "first dialog"}))
            << "nothing could be remembered: the next start asks, once";
        EXPECT_EQ(int(accounts.seen().size()), requests + 1);
        EXPECT_EQ(lastPasswordSent(), password);
        EXPECT_EQ(Utils::SecretStore::ReadPassword(kAnn).value_or(QString()), password)
            << "remembered once the keyring opened";
        Utils::SecretStore::detail::SetServiceForTests({}, {});
    }
}

}  // namespace
