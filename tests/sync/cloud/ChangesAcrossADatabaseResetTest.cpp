// A push the server refused for duplicate data resets the account: cloud
// sync goes off and the local sync database file is deleted, with the
// changes it held that never reached the server. The records in memory are
// the user's newest work; signing in again downloads the server's older
// rows into a new database. Every change made before the reset must come
// through that sign-in, reach the cloud and still stand after the next
// start, which reads only the database.
#include "tests/sync/cloud/TwoComputers.h"

#include "core/WindowMakers.h"

#include <QWidget>

namespace {

using ChangesAcrossADatabaseReset = TwoComputers;

TEST_F(ChangesAcrossADatabaseReset, EveryUnsentChangeOutlivesTheNextSignIn) {
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(240));
    onThis({"project|R1 Work", "project|R1 Other", "project|R1 Old", "project|R1 Gone", "project|R1 Merged", "category|R1 Dev|5000", "category|R1 Unused|100",
            "category|R1 Rated|5000", "session|R1 deleted|R1 Work|R1 Dev", "session|R1 moved|R1 Work|R1 Dev",
            "session|R1 done|R1 Work|R1 Dev", "session|R1 in old|R1 Old|R1 Dev", "session|R1 in gone|R1 Gone|R1 Dev",
            "session|R1 rated|R1 Work|R1 Rated", "session|R1 notes|R1 Work|R1 Dev", "session|R1 in merged|R1 Merged|R1 Dev"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    // Changes written into the local sync database, not yet pushed.
    onThis({"at|60",
            "delete|R1 deleted",
            "move|R1 moved|R1 Other",
            "done|R1 done",
            "rename-project|R1 Old|R1 New",
            "delete-project|R1 Gone",
            "delete-category|R1 Unused|",
            "merge-project|R1 Merged|R1 Work",
            "category-rate|R1 Rated|7000",
            "notes|R1 notes|R1 notes edited",
            "session|R1 made before the reset|R1 Work|R1 Dev"});
    ASSERT_TRUE(dravik->FlushOutboundQueue());

    // The refused push's reset, as the cycle schedules it.
    int preferencesShown = 0;
    WindowMakers::Register(WindowMakers::kPreferences, [&](const WindowMakers::Request&) {
        ++preferencesShown;
        return new QWidget;
    });
    dravik->ClearAndReloadOnConstraintError();
    WindowMakers::Unregister(WindowMakers::kPreferences);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->metaObject() == &QWidget::staticMetaObject)
            delete w;
    ASSERT_FALSE(dravik->isLoggedIn());
    ASSERT_FALSE(QFile::exists(DravikBase::LocalDBPath(user.name)));
    EXPECT_EQ(preferencesShown, 1);

    const QStringList expected = {
        "category Dev 5000",
        "category Rated 7000",
        "project New",
        "project Other",
        "project Work",
        "session done|Work|Dev|5000|done",
        "session in merged|Work|Dev|5000|open",
        "session in old|New|Dev|5000|open",
        "session made before the reset|Work|Dev|5000|open",
        "session moved|Other|Dev|5000|open",
        "session notes edited|Work|Dev|5000|open",
        "session rated|Work|Rated|7000|open",
    };
    EXPECT_EQ(recordsNamed("R1 ").join('\n').toStdString(), expected.join('\n').toStdString())
        << "the reset leaves the records";

    at(120);
    File::FileLoaded = true;  // the data file is still open
    app->Prefs->WinPrefSyncCloud = true;
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(recordsNamed("R1 ").join('\n').toStdString(), expected.join('\n').toStdString())
        << "right after the sign-in";
    onThis({"quit-and-start"});
    EXPECT_EQ(recordsNamed("R1 ").join('\n').toStdString(), expected.join('\n').toStdString())
        << "after the next start, from the database alone";
}

// The other computer of the account goes on meanwhile. Where the two changed
// different records both stand; where they changed one record the later
// change stands, on both computers; a deletion made here stays.
using ChangesElsewhereAcrossADatabaseReset = TwoComputers;

// The refused push's reset, as the cycle schedules it, with the preferences
// window it opens made a plain widget.
void resetAfterARefusedPush(DravikBase* dravik) {
    WindowMakers::Register(WindowMakers::kPreferences, [](const WindowMakers::Request&) { return new QWidget; });
    dravik->ClearAndReloadOnConstraintError();
    WindowMakers::Unregister(WindowMakers::kPreferences);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->metaObject() == &QWidget::staticMetaObject)
            delete w;
}

TEST_F(ChangesElsewhereAcrossADatabaseReset, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of ChangesElsewhereAcrossADatabaseReset";
    serveAsOther();
}

TEST_F(ChangesElsewhereAcrossADatabaseReset, BothSidesStand) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    onThis({"project|R2 Work", "category|R2 Dev|5000", "session|R2 mine|R2 Work|R2 Dev",
            "session|R2 theirs|R2 Work|R2 Dev", "session|R2 both|R2 Work|R2 Dev", "session|R2 late|R2 Work|R2 Dev",
            "session|R2 gone here|R2 Work|R2 Dev"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("ChangesElsewhereAcrossADatabaseReset.OtherComputer");
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");
    ASSERT_EQ(onOther({"at|30", "notes|R2 late|R2 late by the other", "sync"}).join('\n'), "synced");

    // This computer's changes reach its local database; the push is refused.
    onThis({"at|60", "notes|R2 mine|R2 mine edited", "notes|R2 both|R2 both by this", "notes|R2 late|R2 late by this",
            "delete|R2 gone here"});
    ASSERT_TRUE(dravik->FlushOutboundQueue());
    resetAfterARefusedPush(dravik);
    ASSERT_FALSE(dravik->isLoggedIn());
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
    flush();

    ASSERT_EQ(onOther({"at|90", "notes|R2 theirs|R2 theirs edited", "notes|R2 both|R2 both by the other",
                       "sync"})
                  .join('\n'),
              "synced");

    at(120);
    File::FileLoaded = true;  // the data file stayed open
    app->Prefs->WinPrefSyncCloud = true;
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    const QStringList expected = {
        "category Dev 5000",
        "project Work",
        "session both by the other|Work|Dev|5000|open",
        "session late by this|Work|Dev|5000|open",
        "session mine edited|Work|Dev|5000|open",
        "session theirs edited|Work|Dev|5000|open",
    };
    ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("R2 "), expected, 180));
    stopOther();
}

// Not mended: a session the other computer deleted while this one's
// database was gone comes back, here and then on the other computer too.
// The new download simply lacks its row, so nothing tells the full upload
// of this computer's records that the cloud once held it and lost it on
// purpose; the guids the server held would have to be kept at the reset
// (from the deleted file's row versions) and their absence read as a
// deletion at the next sign-in.
TEST_F(ChangesElsewhereAcrossADatabaseReset, DISABLED_ADeletionThereStaysDeleted) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    onThis({"project|R3 Work", "category|R3 Dev|5000", "session|R3 kept|R3 Work|R3 Dev",
            "session|R3 gone there|R3 Work|R3 Dev"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("ChangesElsewhereAcrossADatabaseReset.OtherComputer");
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    onThis({"at|60", "notes|R3 kept|R3 kept edited"});
    ASSERT_TRUE(dravik->FlushOutboundQueue());
    resetAfterARefusedPush(dravik);
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
    flush();
    ASSERT_EQ(onOther({"at|90", "delete|R3 gone there", "sync"}).join('\n'), "synced");

    at(120);
    File::FileLoaded = true;
    app->Prefs->WinPrefSyncCloud = true;
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    const QStringList expected = {"category Dev 5000", "project Work", "session kept edited|Work|Dev|5000|open"};
    ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("R3 "), expected, 180));
    stopOther();
}

}  // namespace
