// An address with characters that mean something in a form body ("+", "&",
// "=", "%") reaches the account service as typed: a "+" read as a blank or an
// "&" cutting the field would sign in no one, or another account.
#include "tests/windows/cloud/SignInFixture.h"

#include <gtest/gtest.h>

namespace {

using AccountNamesInTheSignInForm = SignInFixture;

// Case B1 through the sign-in.
TEST_F(AccountNamesInTheSignInForm, TheServiceGetsTheAddressAsTyped) {
    const struct {
        const char* name;
        int64_t id;
    } rows[] = {{"dana.lee+work@example.org", 80}, {"a&b=c%41@example.org", 81}};
    for (const auto& row : rows) {
        const QString name = QString::fromUtf8(row.name);
        SCOPED_TRACE(row.name);
        again();
        makeDB(name, row.id);
        const qsizetype seenBefore = accounts.seen().size();
        EXPECT_TRUE(dravik->Login(name, standins::UserNamed(name).password))
            << app->Prefs->LastCloudSyncMessage.toStdString();
        const QList<QJsonObject> seen = accounts.seen().mid(seenBefore);
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen.first().value("username").toString(), name);
        EXPECT_EQ(dravik->CurrentUserID, row.id);
        EXPECT_TRUE(dravik->isLoggedIn());
        EXPECT_EQ(shown, QStringList()) << "no dialog asked again";
    }
}

}  // namespace

namespace {

using MembersWithoutANameAtSignIn = SignInFixture;

// Case C5: a member invited by address who never gave a name has an
// employee row all the same; the sign-in finds it by id and goes on. Only a
// missing row refuses the sign-in.
TEST_F(MembersWithoutANameAtSignIn, TheRowCountsNotItsName) {
    const struct {
        const char* name;
        const char* update;  // applied to Ann's row; nullptr: the row removed
        bool ok;
    } rows[] = {
        {"both names empty", "UPDATE employee SET first = '', last = ''", true},
        {"both names NULL", "UPDATE employee SET first = NULL, last = NULL", true},
        {"names of blanks", "UPDATE employee SET first = ' ', last = ' '", true},
        {"no row", nullptr, false},
    };
    const QString didNotSync = QStringLiteral("Unable to sync. Current employee did not sync.");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        again();
        makeDB(kAnn, 77);
        {
            syncdb::Peek peek(DravikBase::LocalDBPath(kAnn));
            peek.exec(row.update ? QString::fromUtf8(row.update) : QStringLiteral("DELETE FROM employee"));
        }
        EXPECT_EQ(dravik->Login(kAnn, standins::UserNamed(kAnn).password), row.ok)
            << app->Prefs->LastCloudSyncMessage.toStdString();
        EXPECT_EQ(app->Prefs->LastCloudSyncMessage == didNotSync, !row.ok)
            << app->Prefs->LastCloudSyncMessage.toStdString();
        EXPECT_EQ(bool(app->Prefs->WinPrefSyncCloud), row.ok);
        EXPECT_EQ(dravik->isLoggedIn(), row.ok);
    }
}

}  // namespace
