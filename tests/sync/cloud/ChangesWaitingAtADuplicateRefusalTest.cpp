// The server refuses a push for duplicate data while the user goes on
// working: the changes made while that cycle ran wait behind it when the
// reset deletes the account's database. The records in memory are the
// user's newest work; signing in again must bring every one of those
// changes to the cloud and the other computer, and keep them after the next
// start, which reads only the database.
#include "tests/sync/cloud/TwoComputers.h"
#include "core/WindowMakers.h"

#include <QApplication>
#include <QWidget>

namespace {

class ChangesWaitingAtADuplicateRefusal : public TwoComputers {};

TEST_F(ChangesWaitingAtADuplicateRefusal, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ChangesWaitingAtADuplicateRefusal.OutliveTheResetAndTheNextSignIn";
    serveAsOther();
}

// Cases R1, R2, R4: an edit, a new session and a deletion made while the
// refused cycle ran.
TEST_F(ChangesWaitingAtADuplicateRefusal, OutliveTheResetAndTheNextSignIn) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(400));
    onThis({"project|DR Work", "category|DR Dev|5000", "session|DR refused|DR Work|DR Dev",
            "session|DR edited|DR Work|DR Dev", "session|DR deleted|DR Work|DR Dev"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("ChangesWaitingAtADuplicateRefusal.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    // The helper of the next cycle takes two seconds and reports the
    // server's refusal of the first session.
    const auto refused = sessionWithNotes(QStringLiteral("DR refused"));
    ASSERT_TRUE(refused);
    const QString script = files.filePath(QStringLiteral("refusing.sh"));
    TestFiles::writeFile(
        script, "#!/bin/sh\ncat > /dev/null\nsleep 2\necho \"dravik error: unique_constraint_violation: Violation "
                "of UNIQUE KEY constraint 'uq_guid'. Cannot insert duplicate key in object '[dbo].[session]'. The "
                "duplicate key value is (" +
                    refused->UID.toUtf8() + ").\"\necho 'Error: 36 unique_constraint_violation'\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString realHelper = dravik->Settings.HelperPath;
    dravik->Settings.HelperPath = script;
    int preferencesShown = 0;
    WindowMakers::Register(WindowMakers::kPreferences, [&](const WindowMakers::Request&) {
        ++preferencesShown;
        return new QWidget;
    });

    at(100);
    dravik->HaveLocalChangesToUpload = true;
    dravik->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
    onThis({"notes|DR edited|DR edited during the refused cycle",
            "session|DR new during the refused cycle|DR Work|DR Dev", "delete|DR deleted"});
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning() && !dravik->HasDB(); }, 60000));
    flush();
    WindowMakers::Unregister(WindowMakers::kPreferences);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->metaObject() == &QWidget::staticMetaObject)
            delete w;
    dravik->Settings.HelperPath = realHelper;
    EXPECT_EQ(preferencesShown, 1);
    EXPECT_EQ(app->Prefs->LastCloudSyncMessage.toStdString(),
              "Sync failed. You have items that already exist on another account.");
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    EXPECT_FALSE(QFile::exists(DravikBase::LocalDBPath(user.name)));

    const QStringList want = {
        "category Dev 5000",
        "project Work",
        "session edited during the refused cycle|Work|Dev|5000|open",
        "session new during the refused cycle|Work|Dev|5000|open",
        "session refused|Work|Dev|5000|open",
    };
    EXPECT_EQ(recordsNamed("DR ").join('\n').toStdString(), want.join('\n').toStdString()) << "the reset leaves the records";

    at(160);
    File::FileLoaded = true;  // the data file is still open
    app->Prefs->WinPrefSyncCloud = true;
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("DR "), want, 200));
    onThis({"quit-and-start"});
    EXPECT_EQ(recordsNamed("DR ").join('\n').toStdString(), want.join('\n').toStdString())
        << "after the next start, from the database alone";
    stopOther();
}

}  // namespace
