// "Work offline" signs out and leaves the data file open: what the user does
// to the records meanwhile is their newest work. Signing in again loads the
// local sync database over the records and uploads them; every kind of
// change made while signed out must come through that, reach the cloud and
// still stand after the next start, which reads only the database.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

using WorkWhileSignedOut = TwoComputers;

TEST_F(WorkWhileSignedOut, EveryKindOfChangeOutlivesTheNextSignIn) {
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(240));
    onThis({"project|W1 Work", "project|W1 Other", "project|W1 Old", "project|W1 Gone", "project|W1 Merged", "category|W1 Dev|5000",
            "category|W1 Rated|5000", "category|W1 Unused|100", "session|W1 deleted|W1 Work|W1 Dev", "session|W1 moved|W1 Work|W1 Dev",
            "session|W1 done|W1 Work|W1 Dev", "session|W1 in old|W1 Old|W1 Dev",
            "session|W1 in gone|W1 Gone|W1 Dev", "session|W1 rated|W1 Work|W1 Rated",
            "session|W1 notes|W1 Work|W1 Dev", "session|W1 in merged|W1 Merged|W1 Dev"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    // Sign Out, "Work offline": the credentials go, the data file stays.
    dravik->Logout(true, true);
    ASSERT_FALSE(dravik->isLoggedIn());
    onThis({"at|60",
            "delete|W1 deleted",                    // a deletion
            "move|W1 moved|W1 Other",               // another project
            "done|W1 done",                         // Mark Done
            "rename-project|W1 Old|W1 New",         // a rename
            "delete-project|W1 Gone",               // a project with its session
            "delete-category|W1 Unused|",           // a category
            "merge-project|W1 Merged|W1 Work",      // a merge
            "category-rate|W1 Rated|7000",          // a rate applied
            "notes|W1 notes|W1 notes edited",       // notes
            "session|W1 made while out|W1 Work|W1 Dev"});  // a new session

    at(120);
    File::FileLoaded = true;  // the data file is still open
    app->Prefs->WinPrefSyncCloud = true;
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    const QStringList expected = {
        "category Dev 5000",
        "category Rated 7000",
        "project New",
        "project Other",
        "project Work",
        "session done|Work|Dev|5000|done",
        "session in merged|Work|Dev|5000|open",
        "session in old|New|Dev|5000|open",
        "session made while out|Work|Dev|5000|open",
        "session moved|Other|Dev|5000|open",
        "session notes edited|Work|Dev|5000|open",
        "session rated|Work|Rated|7000|open",
    };
    EXPECT_EQ(recordsNamed("W1 ").join('\n').toStdString(), expected.join('\n').toStdString())
        << "right after the sign-in";
    onThis({"quit-and-start"});
    EXPECT_EQ(recordsNamed("W1 ").join('\n').toStdString(), expected.join('\n').toStdString())
        << "after the next start, from the database alone";
}

}  // namespace

#include "tests/sync/cloud/RecordsOnCloudFixture.h"

namespace {

using DeletionsWhileSignedOut = RecordsOnCloud;

// A deletion the database never heard of goes in before the reload, unless
// the row changed after it elsewhere or the record lives again.
TEST_F(DeletionsWhileSignedOut, TheLaterWordStands) {
    auto project = newProject(QStringLiteral("Work"));
    auto untouched = newSession(project, 600, QStringLiteral("deleted, its row as it was"));
    auto changedLater = newSession(project, 600, QStringLiteral("deleted, its row changed afterwards"));
    auto live = newSession(project, 600, QStringLiteral("registered but alive"));
    ASSERT_NO_FATAL_FAILURE(written());
    const QString rowsOf = QStringLiteral("SELECT notes FROM session ORDER BY notes");
    ASSERT_EQ(peek->rows(rowsOf).size(), 3);

    dravik->Logout(false, false);
    untouched->Delete(false, nullptr, true, false);
    changedLater->Delete(false, nullptr, true, false);
    app->DeletedItems->AddItem(live->GetUID());
    flush();
    // Another copy changed one row an hour after the deletion.
    const qint64 later = QDateTime::currentSecsSinceEpoch() + 3600;
    peek->exec(QStringLiteral("UPDATE session SET last_modified = %1 WHERE guid = '%2'")
                   .arg(later)
                   .arg(changedLater->GetUID()));
    ASSERT_EQ(peek->rows(rowsOf).size(), 3) << "nothing written while signed out";

    // Signed in again: the account's database is open for its user.
    ASSERT_TRUE(dravik->OpenDBForUser(user, password, 77));
    EXPECT_TRUE(dravik->WriteDeletionsNotInTheDatabase()) << newWarnings().toStdString();
    EXPECT_EQ(peek->rows(rowsOf).join(" / ").toStdString(),
              "deleted, its row changed afterwards / registered but alive");
}

}  // namespace
