// A session edited and another deleted while a sync cycle runs wait for
// that cycle to end. When the user then opens another data file (File >
// Open, "Turn off cloud sync?" Yes) before the cycle has ended, the sign-out
// keeps both for the account and one more cycle sends them. The file opened
// may be a copy of the first one (a backup, a copy taken to another folder):
// it holds the same sessions under the same UIDs, in an older state. What
// reaches the account must be the edit and the deletion made while signed
// in, never the copy's older text or its copy of the deleted session, for
// the copy was opened with cloud sync off. Two whole programs, the real sync
// helper and the stand-in servers.
#include "tests/app/WithShell.h"
#include "tests/sync/cloud/TwoComputers.h"

#include "model/stores/SyncDeviceKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"

namespace {

class ACopyOfTheFileOpenedBehindACycle : public WithShell<TwoComputers> {
protected:
    void SetUp() override {
        WithShell<TwoComputers>::SetUp();
        app->CurrentFile = std::make_shared<CurrentFile>();
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        app->Prefs->UserName = QStringLiteral("Ann Cloud");
        app->Prefs->UserInitials = QStringLiteral("AC");
        File::SetCurrentEmployee(QStringLiteral("Ann Cloud"), QStringLiteral("AC"));
        File::FileLoaded = true;
        scopedDialogs.emplace(&dialogs);
    }
    void TearDown() override {
        scopedDialogs.reset();
        WithShell<TwoComputers>::TearDown();
    }
    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scopedDialogs;
};

}  // namespace

TEST_F(ACopyOfTheFileOpenedBehindACycle, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ACopyOfTheFileOpenedBehindACycle.WhatWasDoneWhileSignedInReachesTheAccountNotTheCopy";
    serveAsOther();
}

// Case c22.
TEST_F(ACopyOfTheFileOpenedBehindACycle, WhatWasDoneWhileSignedInReachesTheAccountNotTheCopy) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther("ACopyOfTheFileOpenedBehindACycle.OtherComputer");
    at(50);
    onThis({"category|c22-Cat|1000", "project|c22-Work", "session|c22-first|c22-Work|c22-Cat",
            "session|c22-kept|c22-Work|c22-Cat"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"at|60", "sync"}), QStringList{"synced"});

    // The copy, as the file stands now.
    const QString copy = files.filePath(QStringLiteral("Copy of Bellwick Data.bwd"));
    const FolderItem first = app->Prefs->FilePath;
    app->Prefs->WinPrefSyncCloud = false;
    app->Prefs->FilePath = FolderItem(copy);
    ASSERT_TRUE(File::SaveFile());
    app->Prefs->FilePath = first;
    app->Prefs->WinPrefSyncCloud = true;

    // Edited since and sent: the other computer holds "second".
    at(100);
    onThis({"notes|c22-first|c22-second"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"at|110", "sync", "describe|c22-"}),
              (QStringList{"synced", "category Cat 1000", "project Work", "session kept|Work|Cat|1000|open",
                           "session second|Work|Cat|1000|open"}));

    // Edited again while a cycle runs, and the copy opened before it ends.
    at(200);
    server.request("/admin/fault", "{\"delay\": 6}");
    dravik->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
    onThis({"notes|c22-second|c22-third", "delete|c22-kept"});
    dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};
    ASSERT_TRUE(shellApp().mFileOpen(FolderItem(copy))) << dialogs.asked.join(" | ").toStdString();
    ASSERT_TRUE(dialogs.asked.value(0).startsWith("Turn off cloud sync?")) << dialogs.asked.join(" | ").toStdString();
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    ASSERT_EQ(recordsNamed("c22-"), (QStringList{"category Cat 1000", "project Work", "session first|Work|Cat|1000|open",
                                                 "session kept|Work|Cat|1000|open"}))
        << "the copy as it was written";
    // The running cycle, then the one the sign-out owed, which takes what
    // the sign-out kept before it starts.
    ASSERT_FALSE(DravikBase::ReadPendingRecords(user.name).empty()) << "nothing kept at the sign-out";
    ASSERT_TRUE(waitUntil([&] { return DravikBase::ReadPendingRecords(user.name).empty(); }, 120000));
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 120000));

    const QStringList there = onOther({"at|300", "sync", "describe|c22-"});
    EXPECT_EQ(there, (QStringList{"synced", "category Cat 1000", "project Work", "session third|Work|Cat|1000|open"}))
        << "on the other computer";
    stopOther();
}
