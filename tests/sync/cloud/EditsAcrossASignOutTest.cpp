// A password changed on another device signs this program out at its next
// sync. Notes edited before that sync and while signed out are the user's
// newest text: signing in again with the new password must bring them to the
// cloud, not put the cloud's older text back over them.
#include "tests/sync/cloud/TwoComputers.h"


namespace {

using EditsAcrossASignOut = TwoComputers;

TEST_F(EditsAcrossASignOut, TheNewestNotesReachTheCloudAfterSigningInAgain) {
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(240));
    struct Row {
        const char* first;      // the notes the cloud holds to begin with
        const char* beforeOut;  // edited before the sync that signs out (nullptr: not)
        const char* whileOut;   // edited while signed out (nullptr: not)
        const char* expected;
    };
    const Row rows[] = {
        {"F2 first", "F2 edited before the sign-out", nullptr, "F2 edited before the sign-out"},
        {"F3 first", nullptr, "F3 edited while signed out", "F3 edited while signed out"},
        {"F2+F3 first", "F2+F3 edited before", "F2+F3 edited while signed out", "F2+F3 edited while signed out"},
    };
    auto project = newProject("Work");
    std::vector<std::shared_ptr<Session>> sessions;
    for (const Row& r : rows)
        sessions.push_back(newSession(project, 600, QString::fromUtf8(r.first)));
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    // Each edit a minute after the one before, as a person makes them.
    advance(60);
    for (size_t i = 0; i < std::size(rows); ++i)
        if (rows[i].beforeOut)
            sessions[i]->SetComment(QString::fromUtf8(rows[i].beforeOut));
    flush();

    // F1: the password changes on the service and the sync server.
    const QString changed = QStringLiteral("pw-ann-changed");
    ASSERT_NO_FATAL_FAILURE(changePasswordElsewhere(changed));
    EXPECT_EQ(cycleThatSignsOut().size(), 1) << "signed out, told once";
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);

    advance(60);
    for (size_t i = 0; i < std::size(rows); ++i)
        if (rows[i].whileOut)
            sessions[i]->SetComment(QString::fromUtf8(rows[i].whileOut));
    flush();

    advance(60);
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base, changed));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    const QHash<QString, QString> onServer = server.notesByGuid();
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].first);
        const QString uid = sessions[i]->GetUID();
        EXPECT_EQ(onServer.value(uid).toStdString(), rows[i].expected);
        const auto inMemory = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(inMemory);
        EXPECT_EQ(inMemory->Comment().toStdString(), rows[i].expected);
    }
}

}  // namespace
