// The data file as the user keeps it on disk: reached through a link into a
// synced folder, made private, in folders with names beyond ASCII, beside
// files of the user's own whose names look like the program's, and chosen
// by mistake as the target of Backup Now. A save, the backups and the
// start-up clean-up keep each as the user set it, and the file opens again
// with every session.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/FileLifeCycle.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

using Answer = UserDialogs::Answer;

class DataFileOnDisk : public LifeCycleFixture {
protected:
    // A new start of the program on that file.
    void openAgain(const QString& path) {
        File::CloseWithoutSaving(false);
        startNewShell();
        app->Prefs->FilePath = FolderItem(path);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(path))) << dialogs.asked.join(" | ").toStdString();
    }
    static unsigned modeOf(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
    }
};

// F2: the data file is a link into a synced folder. The save writes the
// linked file; the link stays a link.
TEST_F(DataFileOnDisk, ASaveThroughALinkWritesTheLinkedFileAndKeepsTheLink) {
    auto web = loadNewFile();
    const QString synced = dir->path() + QStringLiteral("/Synced");
    ASSERT_TRUE(QDir().mkpath(synced));
    const QString real = synced + QStringLiteral("/Work.bwd");
    ASSERT_TRUE(QFile::rename(dataPath(), real));
    ASSERT_TRUE(QFile::link(real, dataPath()));

    addSession(web, 600, QStringLiteral("through the link"));
    ASSERT_TRUE(File::SaveFile());
    EXPECT_TRUE(QFileInfo(dataPath()).isSymLink()) << "the link is still a link";
    EXPECT_TRUE(bytesOf(real).contains("\nthrough the link\n")) << "the linked file holds the save";
    EXPECT_EQ(QDir(synced).entryList(QDir::Files), QStringList{QStringLiteral("Work.bwd")});

    openAgain(dataPath());
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("through the link"), QStringLiteral("work")}));
}

// F3: a data file the user made private stays private after a save, and
// one the user shares with the group stays shared.
TEST_F(DataFileOnDisk, ASaveKeepsTheFilesPermissions) {
    for (const unsigned mode : {0600u, 0640u, 0664u}) {
        SCOPED_TRACE(mode);
        auto web = loadNewFile();
        ASSERT_EQ(::chmod(QFile::encodeName(dataPath()).constData(), mode), 0);
        addSession(web, 60, QStringLiteral("private"));
        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(modeOf(dataPath()), mode);
        startNewShell();
    }
}

// F4: Backup Now with the data file itself chosen as the copy: the data
// file keeps every session.
TEST_F(DataFileOnDisk, BackupNowOntoTheDataFileItselfKeepsTheData) {
    auto web = loadNewFile();
    addSession(web, 120, QStringLiteral("latest"));
    app->Prefs->Backup = true;
    dialogs.files = {FolderItem(dataPath())};
    dialogs.answers = {Answer::No, Answer::No};
    app->mBackupNow();
    EXPECT_TRUE(bytesOf(dataPath()).contains("\nlatest\n"));
    openAgain(dataPath());
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("latest"), QStringLiteral("work")}));
}

// F5: files of the user's own whose names begin like the program's
// temporary files are never taken for them.
TEST_F(DataFileOnDisk, TheUsersOwnFilesBesideTheDataFileStay) {
    const char* names[] = {"Bellwick Templates.txt", "Bellwick Temp (notes).txt", "Bellwick Temp Budget.xlsx",
                           "Bellwick Temp Backup (draft).bwd"};
    auto web = loadNewFile();
    for (const char* name : names)
        writeText(dir->path() + QLatin1Char('/') + QString::fromUtf8(name), name);
    addSession(web, 60, QStringLiteral("more"));
    ASSERT_TRUE(File::SaveFile());
    app->FileKeeper->DoBackups();
    File::RemoveWriteLeftovers();
    app->FileKeeper->RemoveCopyLeftovers();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(bytesOf(dir->path() + QLatin1Char('/') + QString::fromUtf8(name)), QByteArray(name));
    }
}

// F6: a data file in folders named beyond ASCII is saved, backed up under
// its own name and opened again.
TEST_F(DataFileOnDisk, AFileInFoldersNamedBeyondAsciiIsSavedBackedUpAndOpened) {
    const QString folder = dir->path() + QString::fromUtf8("/Donn\xC3\xA9""es \xF0\x9F\x98\x80");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QString::fromUtf8("/Zeit\xE2\x80\x93Work.bwd");
    app->Prefs->FilePath = FolderItem(path);
    loadNewFile();
    ASSERT_TRUE(QFile::exists(path));
    app->FileKeeper->DoBackups();
    // A file of another folder than the backups' own carries its folder's
    // mark in the copies' names.
    const QRegularExpression copy(QString::fromUtf8("^Zeit\xE2\x80\x93Work \\([0-9a-f]{8}\\) \\(Current AutoBackup\\) "));
    bool copied = false;
    for (const QString& name : backups())
        copied |= copy.match(name).hasMatch();
    EXPECT_TRUE(copied) << backups().join(" | ").toStdString();
    openAgain(path);
    EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
    EXPECT_EQ(loadedPath(), path);
}

}  // namespace
