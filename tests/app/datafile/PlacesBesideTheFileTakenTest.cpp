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

#include <string_view>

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

// B1, B2, B3: the backups folder's place a plain file of the user's, a named
// pipe, a link to a device, a link that loops. Each is no folder: the run
// ends without waiting, leaves the thing as it was, and the copy goes beside
// the data file, holding the data.
TEST_F(PlacesBesideTheFileTaken, ABackupsFolderThatIsNoFolderIsLeftAndTheCopyGoesBesideTheFile) {
    enum class Thing { File, Pipe, LinkToADevice, LoopingLink };
    const struct {
        const char* id;
        Thing thing;
    } rows[] = {
        {"B1 a plain file", Thing::File},
        {"B2 a named pipe", Thing::Pipe},
        {"B2 a link to a device", Thing::LinkToADevice},
        {"B3 a link that loops", Thing::LoopingLink},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        const QString place = dir->path() + QStringLiteral("/Kept");
        const QByteArray at = QFile::encodeName(place);
        switch (row.thing) {
        case Thing::File:
            writeText(place, "the user's notes");
            break;
        case Thing::Pipe:
            ASSERT_EQ(::mkfifo(at.constData(), 0600), 0);
            break;
        case Thing::LinkToADevice: {
            // A device of the test's own, so that nothing of the system's is at stake.
            const QString node = dir->path() + QStringLiteral("/null");
            if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                continue;
            ASSERT_TRUE(QFile::link(node, place));
            break;
        }
        case Thing::LoopingLink:
            ASSERT_TRUE(QFile::link(place + QStringLiteral(".2"), place));
            ASSERT_TRUE(QFile::link(place, place + QStringLiteral(".2")));
            break;
        }
        struct stat before {};
        const bool was = ::lstat(at.constData(), &before) == 0;
        auto web = loadNewFile();
        app->Prefs->BackupPath = at;
        addSession(web, 60, QStringLiteral("copied"));
        ASSERT_TRUE(File::SaveFile());
        EXPECT_FALSE(WaitedOnAPipe(place, [&] { app->FileKeeper->DoBackups(); })) << "the run waited on the pipe";

        struct stat after {};
        ASSERT_EQ(::lstat(at.constData(), &after) == 0, was);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        if (row.thing == Thing::File)
            EXPECT_EQ(bytesOf(place), "the user's notes");
        QStringList copies;
        for (const QString& name : QDir(dir->path()).entryList(QDir::Files))
            if (name.startsWith(QStringLiteral("Work (Current AutoBackup) ")))
                copies << name;
        ASSERT_EQ(copies.size(), 1) << QDir(dir->path()).entryList(QDir::AllEntries | QDir::System).join(" | ").toStdString();
        EXPECT_EQ(bytesOf(dir->path() + QLatin1Char('/') + copies.front()), bytesOf(dataPath()));
    }
}

// B8: the crash-recovery copy's place a folder holding a file of the
// user's: the copy fails with a warning, and neither it nor its deletion
// touches the folder or what it holds.
TEST_F(PlacesBesideTheFileTaken, AFolderInTheRecoveryCopysPlaceIsLeftAlone) {
    loadNewFile();
    const QString place = backupPath() + QStringLiteral("/Work (Recovery AutoBackup).bwd");
    ASSERT_TRUE(QDir().mkpath(place));
    writeText(place + QStringLiteral("/inside.bwd"), "the user's");
    app->FileKeeper->DoBackupsCrashRecovery();
    app->FileKeeper->DoBackupsDeleteCrashRecovery();
    EXPECT_TRUE(QFileInfo(place).isDir());
    EXPECT_EQ(QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"inside.bwd"}));
    EXPECT_EQ(bytesOf(place + QStringLiteral("/inside.bwd")), "the user's");
}

// D1, D2: the export for older versions and Backup Now aimed at a folder, a
// named pipe or a link to a device: each says it could not write there,
// without waiting, and what stands there stays as it was.
TEST_F(PlacesBesideTheFileTaken, AnExportOrBackupAimedAtAPipeADeviceOrAFolderIsRefused) {
    const struct {
        const char* name;
        bool (*command)(Shell&);
        QList<UserDialogs::Answer> answers;
        const char* refusal;
    } commands[] = {
        {"the export for older versions", [](Shell& a) { return a.ExportExportasVersion1_Action(); },
         {UserDialogs::Answer::Action}, "Your file could not be saved to that location."},
        {"Backup Now", [](Shell& a) { return a.FileBackupNow_Action(); }, {UserDialogs::Answer::No},
         "Bellwick was unable to backup to that location."},
    };
    const char* places[] = {"D1 a folder", "D2 a named pipe", "D2 a link to a device"};
    for (const auto& command : commands) {
        for (const char* place : places) {
            SCOPED_TRACE(std::string(command.name) + ", " + place);
            LifeCycleFixture::TearDown();
            LifeCycleFixture::SetUp();
            loadNewFile();
            const QString target = dir->path() + QStringLiteral("/Elsewhere/Copy.bwd");
            ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
            const QByteArray at = QFile::encodeName(target);
            QString pipe = dir->path() + QStringLiteral("/unused pipe");
            if (place[1] == '1') {
                ASSERT_TRUE(QDir().mkpath(target));
                writeText(target + QStringLiteral("/inside.txt"), "the user's");
            } else if (std::string_view(place).find("pipe") != std::string_view::npos) {
                ASSERT_EQ(::mkfifo(at.constData(), 0600), 0);
                pipe = target;
            } else {
                // A device of the test's own, so that nothing of the system's is at stake.
                const QString node = dir->path() + QStringLiteral("/null");
                if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                    continue;
                ASSERT_TRUE(QFile::link(node, target));
            }
            struct stat before {};
            ASSERT_EQ(::stat(at.constData(), &before), 0);
            dialogs.asked.clear();
            dialogs.answers = command.answers;
            dialogs.files = {FolderItem(target)};
            EXPECT_FALSE(WaitedOnAPipe(pipe, [&] { command.command(*app); })) << "the command waited on the pipe";
            EXPECT_TRUE(askedAbout(QString::fromUtf8(command.refusal))) << dialogs.asked.join(" | ").toStdString();
            struct stat after {};
            ASSERT_EQ(::stat(at.constData(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      QStringList({"Copy.bwd"}))
                << "no temporary is left";
        }
    }
}

// D4: the data file opened through a link to its folder, and the link then
// pointed at another folder holding another data file of the same name (a
// synced folder switched to another account's, say). The save after the
// swap leaves no data lost: the other file's own session is still on disk
// (in it or in a copy beside it), and the session typed after the swap is
// on disk too, in the file the program now names or in the first.
TEST_F(PlacesBesideTheFileTaken, AFolderLinkPointedElsewhereLosesNeitherFile) {
    auto web = loadNewFile();
    const QString first = dir->path() + QStringLiteral("/First");
    const QString second = dir->path() + QStringLiteral("/Second");
    ASSERT_TRUE(QDir().mkpath(first));
    ASSERT_TRUE(QDir().mkpath(second));
    // The other folder's file: this data and one session of its own.
    const QString theirs = otherFile(QStringLiteral("Theirs.bwd"), QStringLiteral("only in the second folder"));
    ASSERT_TRUE(QFile::rename(theirs, second + QStringLiteral("/Work.bwd")));
    ASSERT_TRUE(QFile::copy(dataPath(), first + QStringLiteral("/Work.bwd")));
    const QString link = dir->path() + QStringLiteral("/Synced");
    ASSERT_TRUE(QFile::link(first, link));
    ASSERT_TRUE(File::SaveAndClose(false));
    startNewShell();
    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(link + QStringLiteral("/Work.bwd"))));

    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(second, link));
    advance(120);
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true), 60, QStringLiteral("typed after the swap"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    app->FileKeeper->SetDirty();
    app->FileKeeper->SaveChangesIfNeeded();
    File::SaveFileAndPrefs();

    // Every file of the test's folders, read whole.
    QByteArray everything;
    for (const QString& folder : {first, second, backupPath(), dir->path()})
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            everything += TestFiles::readFile(folder + QLatin1Char('/') + name);
    EXPECT_TRUE(everything.contains("only in the second folder")) << "the other folder's session is lost";
    EXPECT_TRUE(TestFiles::readFile(first + QStringLiteral("/Work.bwd")).contains("typed after the swap") ||
                TestFiles::readFile(second + QStringLiteral("/Work.bwd")).contains("typed after the swap"))
        << dialogs.asked.join(" | ").toStdString();
}

}  // namespace
