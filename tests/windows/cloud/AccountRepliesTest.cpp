// What the account service answers decides who is signed in: an active
// account signs in whatever words its other values hold, an id no account can
// have signs no one in; and the question about long notes is asked only past
// the limit, showing whole characters.
#include "tests/windows/cloud/SignInFixture.h"

#include <gtest/gtest.h>

namespace {

using AccountReplies = SignInFixture;

TEST_F(AccountReplies, WhoIsSignedInFollowsTheReply) {
    const QString disabled = "This account is currently disabled. Please contact " + Utils::SupportAddress();
    struct Row {
        const char* name;
        const char* body;  // the reply, status 200
        bool ok;
        int64_t id;          // CurrentUserID afterwards
        bool disabledShown;  // the disabled text as the status
    };
    const Row rows[] = {
        {"A1 the word in another value", R"({"id": 77, "email": "ann@example.org", "company": "Disabled Riders Club"})",
         true, 77, false},
        {"A2 the word in the address", R"({"id": 77, "email": "disabled.ann@example.org"})", true, 77, false},
        {"A3 the word in a note", R"({"id": 77, "note": "was disabled, enabled again"})", true, 77, false},
        {"A4 a disabled status", R"({"status": "disabled", "id": 77})", false, 0, true},
        {"A4 a disabled flag", R"({"id": 77, "Disabled": true})", false, 0, true},
        {"A5 an id out of range", R"({"id": 1e300})", false, 0, false},
        {"A6 a negative id", R"({"id": -77})", false, 0, false},
        {"A7 an id past 64 bits", R"({"id": 9300000000000000000})", false, 0, false},
        {"A8 an integral id with a fraction", R"({"id": 77.0})", true, 77, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        again();
        makeDB(kAnn, 77);
        accounts.fault({{"status", 200}, {"body", QString::fromUtf8(row.body)}});
        EXPECT_EQ(dravik->Login(kAnn, standins::UserNamed(kAnn).password), row.ok);
        EXPECT_EQ(dravik->isLoggedIn(), row.ok);
        EXPECT_EQ(dravik->CurrentUserID, row.id);
        EXPECT_EQ(app->Prefs->LastCloudSyncMessage == disabled, row.disabledShown)
            << app->Prefs->LastCloudSyncMessage.toStdString();
    }
}

TEST_F(AccountReplies, LongNotesAskOnlyPastTheLimitAndShowWholeCharacters) {
    const QString rocket = QString::fromUtf8("\U0001F680");
    const QString n = QStringLiteral("n");
    struct Row {
        const char* name;
        QString notes;
        bool asked;
    };
    const Row rows[] = {
        {"C1 exactly 15000 characters", n.repeated(15000), false},
        {"C3 15000 characters, the last outside the BMP", n.repeated(14999) + rocket, false},
        {"C2 a character outside the BMP at the excerpt's end", n.repeated(499) + rocket + n.repeated(14600), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        again();
        makeDB(kAnn, 77);
        auto s = newSession(newProject(QStringLiteral("Essays")), 3600);
        s->SetComment(row.notes);
        dialogs.answers << UserDialogs::Answer::No;
        const bool ok = dravik->Login(kAnn, standins::UserNamed(kAnn).password);
        QString question;
        for (const QString& q : dialogs.asked)
            if (q.startsWith(QStringLiteral("Truncate long session notes?")))
                question = q;
        EXPECT_EQ(!question.isEmpty(), row.asked);
        EXPECT_EQ(ok, !row.asked);
        if (row.asked) {
            EXPECT_TRUE(question.endsWith(n.repeated(499) + rocket + QStringLiteral("...")) ||
                        question.endsWith(n.repeated(499) + QStringLiteral("...")))
                << question.right(20).toStdString();
            EXPECT_EQ(QString::fromUtf8(question.toUtf8()), question) << "no half character";
        }
        EXPECT_EQ(s->Comment(), row.notes) << "the notes in memory are not cut by asking";
        dialogs.answers.clear();
        dialogs.asked.clear();
    }
}

// Case A12: an id that is no whole number names no account. Read loosely,
// 77.5 becomes 78 and true becomes 1, and with those members' rows in the
// database (a team's database holds them) Ann would work as Bo or as Cy.
TEST_F(AccountReplies, AnIdThatIsNoWholeNumberSignsInNoOne) {
    struct Row {
        const char* name;
        const char* body;  // the reply, status 200
        bool ok;
        int64_t id;  // CurrentUserID afterwards
    };
    const Row rows[] = {
        {"A12 a fraction between two members' ids", R"({"id": 77.5})", false, 0},
        {"A12 a truth value", R"({"id": true})", false, 0},
        {"A12 the id written as text", R"({"id": "77"})", true, 77},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        again();
        makeDB(kAnn, 77);
        {
            syncdb::Peek peek(DravikBase::LocalDBPath(kAnn));
            peek.exec(QStringLiteral("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES "
                                     "(78, 'Bo', 'Cloud', 'bo@example.org', 78), (1, 'Cy', 'Cloud', 'cy@example.org', 1)"));
        }
        accounts.fault({{"status", 200}, {"body", QString::fromUtf8(row.body)}});
        EXPECT_EQ(dravik->Login(kAnn, standins::UserNamed(kAnn).password), row.ok);
        EXPECT_EQ(dravik->isLoggedIn(), row.ok);
        EXPECT_EQ(dravik->CurrentUserID, row.id);
        EXPECT_NE(app->Prefs->CloudLoginCachedUserID, 78);
        EXPECT_NE(app->Prefs->CloudLoginCachedUserID, 1);
    }
}

}  // namespace
