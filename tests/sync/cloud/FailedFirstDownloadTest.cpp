// A first download that fails leaves no piece of the account's database
// behind. The helper opens the new file with write-ahead logging, so a failed
// run can leave the "-wal" and "-shm" files (or a "-journal") beside the
// main file; left there, the next first download's new database would meet
// them, and SQLite replays a stray write-ahead log into whatever file now
// carries that name.
#include "tests/sync/cloud/CloudFixture.h"

#include <QFileInfo>

namespace {

using FailedFirstDownload = CloudFixture;

TEST_F(FailedFirstDownload, LeavesNoFileOfTheAccountsDatabase) {
    const QString newcomer = QStringLiteral("new.member@example.org");
    const QString db = DravikBase::LocalDBPath(newcomer);
    removeDB(db);
    // A helper that made the database and its companions, then failed.
    QFile f(helperDir.filePath("maker.sh"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n"
            "cat > /dev/null\n"
            "for s in '' -wal -shm -journal; do printf 'half a download' > \"$1$s\"; done\n"
            "echo 'Error: 5 network_connection_failed'\n"
            "exit 1\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dravik->Settings.HelperPath = helperDir.filePath("maker.sh");

    EXPECT_FALSE(dravik->OpenDBForUser(newcomer, QStringLiteral("pw-new-1"), 901));
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFileInfo::exists(db + QString::fromLatin1(suffix))) << "left behind: " << suffix;
    EXPECT_FALSE(app->Prefs->WinPrefSyncCloud) << "signed out with cloud sync off";
    EXPECT_TRUE(newWarnings().contains("Synchronization Services Not Available: "));
    removeDB(db);
}

}  // namespace
