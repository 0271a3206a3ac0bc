// "Sign out completely" signs out, which starts a sync when changes wait,
// and then saves and closes the data file while that sync still runs. What
// the sync brings down from the account belongs to the records of the file
// that was open: once the file is closed there are no such records, and a
// row arriving then must not make one in the empty stores, where the next
// file opened or the next account signed in would find it as its own.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/category/CatKeeper_o.h"
#include "storage/datafile/FileClosing.h"

#include <QTemporaryDir>

namespace {

class RowsArrivingAfterTheFileClosed : public CloudShellFixture {
public:
    void SetUp() override {
        CloudShellFixture::SetUp();
        readyToSignIn();
    }
    bool hasProjectNamed(const QString& name) const {
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p && p->Name() == name)
                return true;
        return false;
    }
};

TEST_F(RowsArrivingAfterTheFileClosed, ASyncStartedBySigningOutLeavesTheClosedFileEmpty) {
    struct Row {
        const char* name;
        bool closeTheFile;
    };
    const Row rows[] = {
        {"the file stays open: the row reaches the records", false},
        {"the file was closed meanwhile: no record is made", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        loadNewFile();
        const QString realHelper = d->Settings.HelperPath;
        ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password)) << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_TRUE(waitUntil([&] { return !app->Prefs->DontSaveUserLoggedIn && !d->SyncThreadRunning(); }, 60000));
        QCoreApplication::processEvents();

        // The next sync's helper: it waits until the test lets it go, then
        // brings down a project another computer made, as a pull does.
        QTemporaryDir helperDir;
        const QString gate = helperDir.filePath("go");
        QFile script(helperDir.filePath("pull.sh"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "cat > /dev/null\n"
                                    "while [ ! -f '%1' ]; do sleep 0.05; done\n"
                                    "sqlite3 \"$1\" \"PRAGMA busy_timeout=10000; INSERT INTO project (guid, name) "
                                    "VALUES ('P-FROM-ELSEWHERE', 'Made Elsewhere');\"\n"
                                    "echo BWSYNCOK\n")
                         .arg(gate)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        d->Settings.HelperPath = script.fileName();

        // A change waits, so the sign-out's own sync runs.
        auto local = std::make_shared<Project>(QStringLiteral("Made Here"), QString());
        app->ProjectKeeper->AddNewProject(local, true, false);
        QCoreApplication::processEvents();
        d->PauseSyncing = false;
        d->HaveLocalChangesToUpload = true;
        if (row.closeTheFile) {
            d->Logout(true, true);
            ASSERT_TRUE(d->SyncThreadRunning()) << "the sign-out started a sync";
            ASSERT_TRUE(File::SaveAndClose(false));
            ASSERT_FALSE(File::FileLoaded);
        } else {
            d->SyncNow();
            ASSERT_TRUE(d->SyncThreadRunning());
        }
        QFile(gate).open(QIODevice::WriteOnly);
        ASSERT_TRUE(waitUntil([&] { return !d->SyncThreadRunning(); }, 30000));
        ASSERT_TRUE(waitUntil([&] { return !d->SyncNowPending(); }, 10000));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        if (app->Dravik && app->Dravik->MyBroadcaster)
            app->Dravik->MyBroadcaster->ProcessQueue(true);
        QCoreApplication::processEvents();

        EXPECT_EQ(hasProjectNamed(QStringLiteral("Made Elsewhere")), !row.closeTheFile);
        if (row.closeTheFile)
            EXPECT_FALSE(File::FileLoaded);

        d->Settings.HelperPath = realHelper;
        d->PauseSyncing = true;
        d->Logout(false, true);
        if (File::FileLoaded)
            File::CloseWithoutSaving(false);
        d->DB.close();
        removeDB();
        SyncKeeper::LastLoggedInUserName.clear();
    }
}

}  // namespace
