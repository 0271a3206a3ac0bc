// A cloud user id is a 64-bit whole number. Ids past 2^53 have no exact
// double, so an id that passes through a double on its way from the account
// service's reply (or from the remembered account) lands on a neighbour's id:
// with that member's row in a team's database, the user would work, and be
// billed, as someone else.
#include "tests/windows/cloud/SignInFixture.h"

#include <gtest/gtest.h>

namespace {

using AccountIdsKeptWhole = SignInFixture;

constexpr qint64 kBigId = 9007199254740993;  // 2^53 + 1
constexpr qint64 kBelow = 9007199254740992;  // 2^53, the double nearest kBigId
constexpr qint64 kAbove = 9007199254740994;

// Ann's own row, and the rows of two team mates whose ids a double would
// round hers to.
void addNeighbours(const QString& user) {
    syncdb::Peek peek(DravikBase::LocalDBPath(user));
    peek.exec(QStringLiteral("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES "
                             "(%1, 'Bo', 'Neighbour', 'bo@example.org', %1), "
                             "(%2, 'Cy', 'Neighbour', 'cy@example.org', %2)")
                  .arg(kBelow)
                  .arg(kAbove));
}

TEST_F(AccountIdsKeptWhole, AnIdPast2To53FromTheReplySignsInThatAccount) {
    struct Row {
        const char* name;
        const char* body;  // the reply, status 200
    };
    const Row rows[] = {
        {"A6 the id as a number", R"({"id": 9007199254740993})"},
        {"A6 the id as text", R"({"id": "9007199254740993"})"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        again();
        makeDB(kAnn, kBigId);
        addNeighbours(kAnn);
        accounts.fault({{"status", 200}, {"body", QString::fromUtf8(row.body)}});
        EXPECT_TRUE(dravik->Login(kAnn, standins::UserNamed(kAnn).password));
        EXPECT_TRUE(dravik->isLoggedIn());
        EXPECT_EQ(dravik->CurrentUserID, kBigId);
        EXPECT_EQ(app->Prefs->LastCloudSyncMessage, kBefore) << app->Prefs->LastCloudSyncMessage.toStdString();
    }
}

TEST_F(AccountIdsKeptWhole, ARememberedIdPast2To53SignsInThatAccountOffline) {
    makeDB(kAnn, kBigId);
    addNeighbours(kAnn);
    remember(kAnn, kBigId);
    dravik->Settings.ProbeURL = QStringLiteral("http://127.0.0.1:9/ncsi.txt");
    EXPECT_TRUE(dravik->Login(QString(), QString()));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(", ").toStdString();
    EXPECT_TRUE(dravik->isLoggedIn());
    EXPECT_EQ(dravik->CurrentUserID, kBigId);
    EXPECT_EQ(app->Prefs->LastCloudSyncMessage, QStringLiteral("Internet wasn't available. Will try again."));
}

}  // namespace
