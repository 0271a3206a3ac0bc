// File > Open while signed in to the cloud account: the user agrees to turn
// cloud sync off, and the file that was open closes with a sign-out. That
// sign-out asks for one more sync so that the work of the last minutes
// reaches the account's other computers; with cloud sync already off the
// sync would not start, and the last work would stay in this computer's
// database until the same account signs in here again.
#include "tests/app/WithShell.h"
#include "tests/sync/cloud/TwoComputers.h"

#include "app/FileLifeCycle.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"

#include <QTemporaryDir>

namespace {

class OpeningAFileWhileSignedIn : public WithShell<TwoComputers> {
protected:
    void SetUp() override {
        WithShell<TwoComputers>::SetUp();
        app->CurrentFile = std::make_shared<CurrentFile>();
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        scopedDialogs.emplace(&dialogs);
    }
    void TearDown() override {
        scopedDialogs.reset();
        WithShell<TwoComputers>::TearDown();
    }
    // A data file of this user's, written while cloud sync is off: it holds
    // the records of the moment and one project of its own.
    QString otherDataFile(const QString& projectName) {
        const QString path = dir.path() + QStringLiteral("/Other.bwd");
        auto p = newProject(projectName);
        app->Prefs->WinPrefSyncCloud = false;
        app->Prefs->FilePath = FolderItem(path);
        const bool wasLoaded = File::FileLoaded;
        File::FileLoaded = true;
        EXPECT_TRUE(File::SaveFile());
        File::FileLoaded = wasLoaded;
        app->Prefs->WinPrefSyncCloud = true;
        p->DeleteMe(false);
        return path;
    }

    QTemporaryDir dir;
    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scopedDialogs;
};

TEST_F(OpeningAFileWhileSignedIn, TheSignOutOfTheClosingFileSendsTheWaitingChanges) {
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(300));
    auto project = newProject(QStringLiteral("Work"));
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    // Only the sign-out may send the change: no tick of the sync timer.
    dravik->mTimer->stop();
    const QString notes = QStringLiteral("typed a minute before File > Open");
    const auto session = newSession(project, 600, notes);
    flush();
    ASSERT_FALSE(server.notesByGuid().contains(session->GetUID())) << "not sent before the open";
    const QString other = otherDataFile(QStringLiteral("Only in the other file"));

    ASSERT_TRUE(dravik->isLoggedIn());
    // "Turn off cloud sync?" Yes; the file written under the name the
    // program had before the sign-in: Open.
    dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};
    ASSERT_TRUE(shellApp().mFileOpen(FolderItem(other))) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud);
    EXPECT_FALSE(dravik->isLoggedIn());
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 120000));

    EXPECT_EQ(server.notesByGuid().value(session->GetUID()).toStdString(), notes.toStdString())
        << "the change waiting when the file closed never reached the account";
    // The file asked for is the one open.
    EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Only in the other file")));
    EXPECT_EQ(app->Prefs->FilePath.nativePath(), other);
}

}  // namespace
