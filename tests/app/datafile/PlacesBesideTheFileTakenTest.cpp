// The places the program writes beside the data file taken by something
// that is not a plain file while it runs: the data file itself replaced by
// a named pipe (as another program's fifo can be), the backups folder's
// place a plain file of the user's, a device or a loop, the crash-recovery
// copy's place a folder. No save, backup run or quit waits on a pipe; what
// the user or another program put there stays as it was.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/PipeGuard.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

class PlacesBesideTheFileTaken : public LifeCycleFixture {
protected:
    static bool isPipe(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
};

// D3 beside it: the data file replaced by a named pipe while the program
// runs, with a change owed. The auto-save tick (with its backup run), the
// crash-recovery copy and the quit each end without waiting on the pipe, the
// pipe is left a pipe, and the change owed is not reported as saved.
TEST_F(PlacesBesideTheFileTaken, ADataFileReplacedByAPipeIsNeverWaitedOn) {
    auto web = loadNewFile();
    addSession(web, 60, QStringLiteral("owed"));
    app->FileKeeper->SetDirty();
    ASSERT_TRUE(QFile::remove(dataPath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dataPath()).constData(), 0600), 0);

    EXPECT_FALSE(WaitedOnAPipe(dataPath(), [&] { app->FileKeeper->SaveChangesIfNeeded(); }))
        << "the auto-save or its backups waited on the pipe";
    EXPECT_TRUE(isPipe(dataPath()));
    EXPECT_FALSE(WaitedOnAPipe(dataPath(), [&] { app->FileKeeper->DoBackupsCrashRecovery(); }))
        << "the crash-recovery copy waited on the pipe";
    EXPECT_TRUE(isPipe(dataPath()));
    bool saved = true;
    EXPECT_FALSE(WaitedOnAPipe(dataPath(), [&] { saved = File::SaveFileAndPrefs(); }))
        << "the save waited on the pipe";
    EXPECT_FALSE(saved) << "a save into a pipe was reported as made";
    EXPECT_TRUE(isPipe(dataPath()));
    for (const QString& name : backups())
        EXPECT_FALSE(TestFiles::readFile(backupPath() + QLatin1Char('/') + name).isEmpty())
            << "an empty copy passes for a backup: " << name.toStdString();
}

}  // namespace
