// Where the data file lives: Move File to folders and names with blanks,
// "&", letters beyond the BMP and names at the file system's limit; the
// open file's folder renamed or removed under it; a disk that fills up;
// Backup Now onto the data file by another path; a link as the data file or
// its folder; and the next start after each. A failure is told and never
// passed for a save, the work typed since the last save survives, nothing
// half-written is left beside the file, and the next start opens the file
// the user was working on.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ImmutableMark.h"

#include "core/utils/UtilsFiles.h"
#include "windows/support/Open_Quit_win.h"

#include <QDirIterator>
#include <QFileInfo>

#include <unistd.h>

namespace {

using Answer = UserDialogs::Answer;

class TheDataFilesPlace : public LifeCycleFixture {
protected:
    // The data file in a folder of its own under the test's home, saved
    // with the preferences (so the next start opens it), with one more
    // session typed that is not on disk yet.
    void savedInItsFolderThenTyped(const QString& path) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        app->Prefs->FilePath = FolderItem(path);
        web = loadNewFile();
        ASSERT_TRUE(File::SaveFileAndPrefs());
        addSession(web, 900, QStringLiteral("typed since the save"));
    }
    static QStringList leftBeside(const QString& folder) {
        return QDir(folder).entryList({QStringLiteral("Bellwick Temp*")},
                                      QDir::Files | QDir::Hidden | QDir::System);
    }
    static QStringList trashed() {
        QStringList out;
        QDirIterator it(Utils::GetTrashFolder().nativePath() + QStringLiteral("/files"),
                        QDir::Files | QDir::System | QDir::Hidden);
        while (it.hasNext())
            out << QFileInfo(it.next()).fileName();
        return out;
    }
    bool told(const QString& start) const {
        for (const QString& q : dialogs.asked + fileMessages)
            if (q.startsWith(start))
                return true;
        return false;
    }
    int timesTold(const QString& start) const {
        int n = 0;
        for (const QString& q : dialogs.asked + fileMessages)
            n += q.startsWith(start) ? 1 : 0;
        return n;
    }
    std::string everythingTold() const { return (dialogs.asked + fileMessages).join(QStringLiteral(" | ")).toStdString(); }
    // The next start: a program made over the same home opens the file its
    // preferences name.
    void nextStart() {
        startAgain();
        File::FileLoaded = false;
        dialogs.asked.clear();
        fileMessages.clear();
        app->Event_NewDocument();
    }
    const QStringList both{QStringLiteral("typed since the save"), QStringLiteral("work")};
    std::shared_ptr<Project> web;
};

// Cases A1, A7: Move File to folders and names of every odd kind. The new
// place holds the work, the old file is gone from its folder, nothing is
// left beside either, a backup run makes a "Current" copy of the new file
// holding the work, and the next start opens the new place.
TEST_F(TheDataFilesPlace, MoveFileToOddAndLongNamesTakesTheWorkAndTheNextStart) {
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // U+1D11E, four bytes in UTF-8
    const struct {
        const char* id;
        QString relative;
    } rows[] = {
        {"A1 blanks and &", QStringLiteral("Work & Play/Time data.bwd")},
        {"A1 letters beyond the BMP", QString::fromUtf8("Ünïcode ") + clef + " folder/" + clef + " data " + clef + ".bwd"},
        {"A1 leading, doubled and trailing blanks", QStringLiteral("a b/  spaced  .bwd")},
        {"A7 a name of 250 bytes", QStringLiteral("Long/") + QString(246, QLatin1Char('n')) + ".bwd"},
        {"A7 61 four-byte letters", QStringLiteral("Clefs/") + clef.repeated(61) + ".bwd"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        QDir(Utils::GetTrashFolder().nativePath()).removeRecursively();
        savedInItsFolderThenTyped(dataPath());
        const QString target = dir->path() + QLatin1Char('/') + row.relative;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));

        dialogs.answers = {Answer::Ok};
        dialogs.files = {FolderItem(target)};
        app->fileSaveAs_Action();
        EXPECT_FALSE(told(QStringLiteral("Sorry."))) << everythingTold();
        EXPECT_EQ(loadedPath(), target);
        EXPECT_TRUE(bytesOf(target).contains("typed since the save"));
        EXPECT_FALSE(QFileInfo::exists(dataPath())) << "the old file stayed at its place";
        EXPECT_EQ(trashed(), QStringList{QStringLiteral("Work.bwd")});
        EXPECT_EQ(leftBeside(dir->path()), QStringList());
        EXPECT_EQ(leftBeside(QFileInfo(target).absolutePath()), QStringList());

        app->FileKeeper->DoBackups();
        QStringList current;
        for (const QString& name : backups())
            // The copies of Work.bwd made before the move are not this file's.
            if (name.contains(QStringLiteral("Current AutoBackup)")) && !name.startsWith(QStringLiteral("Work (")))
                current << name;
        ASSERT_EQ(current.size(), 1) << backups().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(bytesOf(backupPath() + QLatin1Char('/') + current.first()).contains("typed since the save"));

        nextStart();
        ASSERT_TRUE(File::FileLoaded) << everythingTold();
        EXPECT_EQ(loadedPath(), target);
        EXPECT_EQ(visibleNotes(), both);
    }
}

// Cases A2, A3: Move File to a place that refuses the write. The user hears
// that it failed, the program keeps working on the old file, nothing of the
// data is left at the new place, and the next start opens the old file with
// the work typed meanwhile once it is saved there.
TEST_F(TheDataFilesPlace, MoveFileThatCanNotWriteKeepsTheOldFileInUse) {
    enum class Refusal { LockedFolder, FullDisk };
    const struct {
        const char* id;
        Refusal refusal;
    } rows[] = {{"A2 a folder nobody may write to", Refusal::LockedFolder}, {"A3 a full disk", Refusal::FullDisk}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        QDir(Utils::GetTrashFolder().nativePath()).removeRecursively();
        savedInItsFolderThenTyped(dataPath());
        const QByteArray onDisk = bytesOf(dataPath());
        const QString folder = dir->path() + QStringLiteral("/Elsewhere");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/Work.bwd");

        std::optional<ImmutableMark> mark;
        std::optional<FileSizeLimit> limit;
        if (row.refusal == Refusal::LockedFolder) {
            mark.emplace(folder);
            if (!mark->held())
                GTEST_SKIP() << "this file system has no immutable mark";
        } else {
            limit.emplace(rlim_t(onDisk.size() / 2));
            ASSERT_TRUE(limit->ok());
        }
        dialogs.answers = {Answer::Ok, Answer::Ok, Answer::Ok, Answer::Ok};
        dialogs.files = {FolderItem(target)};
        app->fileSaveAs_Action();
        limit.reset();
        mark.reset();
        EXPECT_TRUE(told(QStringLiteral("Sorry.  Your data couldn't be moved to that location."))) << everythingTold();
        EXPECT_EQ(loadedPath(), dataPath());
        EXPECT_EQ(bytesOf(dataPath()), onDisk);
        EXPECT_FALSE(QFileInfo::exists(target)) << "a data file was left at the new place";
        EXPECT_EQ(leftBeside(folder), QStringList());
        EXPECT_EQ(trashed(), QStringList());

        ASSERT_TRUE(File::SaveFileAndPrefs());
        nextStart();
        EXPECT_EQ(loadedPath(), dataPath());
        EXPECT_EQ(visibleNotes(), both);
    }
}

// Cases B1, B2: the open file's folder renamed or removed while the program
// works on it. Every save says it failed and makes no folder in the old
// one's place; three auto-saves bring the trouble message once; Move File
// then takes every session to a new place, without a word about the old
// file, and the next start opens the new place.
TEST_F(TheDataFilesPlace, TheOpenFilesFolderGoneLeavesTheWorkForMoveFile) {
    const struct {
        const char* id;
        bool removed;  // else renamed
    } rows[] = {{"B1 folder renamed", false}, {"B2 folder removed", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        const QString place = dir->path() + QStringLiteral("/Place & 1");
        savedInItsFolderThenTyped(place + QStringLiteral("/Work.bwd"));
        const QByteArray onDisk = bytesOf(place + QStringLiteral("/Work.bwd"));
        const QString renamed = dir->path() + QStringLiteral("/Place & 2");
        if (row.removed)
            ASSERT_TRUE(QDir(place).removeRecursively());
        else
            ASSERT_TRUE(QDir().rename(place, renamed));

        EXPECT_FALSE(File::SaveFile());
        for (int tick = 0; tick < 3; ++tick) {
            app->FileKeeper->SetDirty();
            app->FileKeeper->SaveChangesIfNeeded();
        }
        EXPECT_EQ(timesTold(QStringLiteral("Bellwick is having trouble saving your data.")), 1) << everythingTold();
        EXPECT_FALSE(QFileInfo::exists(place)) << "a save made a folder where the old one was";
        if (!row.removed)
            EXPECT_EQ(bytesOf(renamed + QStringLiteral("/Work.bwd")), onDisk);
        EXPECT_EQ(visibleNotes(), both);

        const QString moved = dir->path() + QStringLiteral("/Moved.bwd");
        dialogs.asked.clear();
        fileMessages.clear();
        dialogs.answers = {Answer::Ok, Answer::Ok, Answer::Ok};
        dialogs.files = {FolderItem(moved)};
        app->fileSaveAs_Action();
        EXPECT_FALSE(told(QStringLiteral("Sorry."))) << everythingTold();
        EXPECT_EQ(loadedPath(), moved);
        nextStart();
        EXPECT_EQ(loadedPath(), moved);
        EXPECT_EQ(visibleNotes(), both);
    }
}

// Case C1, C2: saves on a disk that is full. The file on disk keeps its
// bytes, no half-written temporary is left taking the room, three
// auto-saves bring the trouble message once, the backups they run are whole
// copies of the file on disk, and the first save once there is room holds
// the work.
TEST_F(TheDataFilesPlace, SavesOnAFullDiskLeaveTheFileAndNothingHalfWritten) {
    savedInItsFolderThenTyped(dataPath());
    const QByteArray onDisk = bytesOf(dataPath());
    for (const QString& name : backups())
        QFile::remove(backupPath() + QLatin1Char('/') + name);
    {
        FileSizeLimit limit(rlim_t(onDisk.size() / 2));
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(File::SaveFile());
        EXPECT_EQ(bytesOf(dataPath()), onDisk);
        EXPECT_EQ(leftBeside(dir->path()), QStringList());
        for (int tick = 0; tick < 3; ++tick) {
            app->FileKeeper->SetDirty();
            app->FileKeeper->SaveChangesIfNeeded();
        }
    }
    EXPECT_EQ(timesTold(QStringLiteral("Bellwick is having trouble saving your data.")), 1) << everythingTold();
    EXPECT_EQ(bytesOf(dataPath()), onDisk);
    EXPECT_EQ(leftBeside(dir->path()), QStringList());
    for (const QString& name : backups()) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray copy = bytesOf(backupPath() + QLatin1Char('/') + name);
        EXPECT_TRUE(copy.isEmpty() || copy == onDisk) << "a cut copy passes for a backup";
        EXPECT_FALSE(copy.isEmpty()) << "an empty copy passes for a backup";
    }
    EXPECT_TRUE(app->FileKeeper->Dirty) << "the change is no longer owed";
    EXPECT_TRUE(File::SaveFile());
    EXPECT_TRUE(bytesOf(dataPath()).contains("typed since the save"));
}

// Cases D1 to D4: Backup Now's places. A copy into a folder with "&" and a
// letter beyond the BMP holds the work; the data file itself, chosen by its
// own path or through a link to its folder, stays a whole data file with
// the work; a folder nobody may write to is refused, and nothing is asked
// about automatic backups.
TEST_F(TheDataFilesPlace, BackupNowOntoEveryKindOfPlace) {
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
    enum class Place { Odd, Itself, ThroughALink, Locked };
    const struct {
        const char* id;
        Place place;
    } rows[] = {{"D1 a folder with & and a clef", Place::Odd},
                {"D2 the data file itself", Place::Itself},
                {"D3 the data file through a link to its folder", Place::ThroughALink},
                {"D4 a folder nobody may write to", Place::Locked}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        savedInItsFolderThenTyped(dataPath());
        QString chosen;
        std::optional<ImmutableMark> mark;
        switch (row.place) {
        case Place::Odd:
            chosen = dir->path() + QStringLiteral("/B & ") + clef + QStringLiteral("/Bellwick Backup X.bwd");
            ASSERT_TRUE(QDir().mkpath(QFileInfo(chosen).absolutePath()));
            break;
        case Place::Itself:
            chosen = dataPath();
            break;
        case Place::ThroughALink: {
            const QString link = dir->path() + QStringLiteral("/Through");
            ASSERT_TRUE(QFile::link(dir->path(), link));
            chosen = link + QStringLiteral("/Work.bwd");
            break;
        }
        case Place::Locked:
            chosen = dir->path() + QStringLiteral("/Locked/Backup.bwd");
            ASSERT_TRUE(QDir().mkpath(QFileInfo(chosen).absolutePath()));
            mark.emplace(QFileInfo(chosen).absolutePath());
            if (!mark->held())
                GTEST_SKIP() << "this file system has no immutable mark";
            break;
        }
        dialogs.files = {FolderItem(chosen)};
        dialogs.answers = {Answer::No, Answer::No, Answer::No};
        const auto outcome = app->mBackupNow();
        mark.reset();
        // The data file's own folder is not the backups folder, so the
        // question may come for D1 to D3; a refused place never asks it.
        if (row.place == Place::Locked)
            EXPECT_FALSE(told(QStringLiteral("Use this location for automatic backups as well?"))) << everythingTold();
        if (row.place == Place::Odd) {
            EXPECT_EQ(outcome, Shell::BackupOutcome::Made) << everythingTold();
            EXPECT_TRUE(bytesOf(chosen).contains("typed since the save"));
        }
        if (row.place == Place::Locked) {
            EXPECT_EQ(outcome, Shell::BackupOutcome::Failed);
            EXPECT_TRUE(told(QStringLiteral("That location cannot be written to.")) ||
                        told(QStringLiteral("Bellwick was unable to backup to that location.")))
                << everythingTold();
            EXPECT_FALSE(QFileInfo::exists(chosen));
            // The dialog refused the place before anything was saved.
            ASSERT_TRUE(File::SaveFile());
        }
        EXPECT_EQ(leftBeside(dir->path()), QStringList());
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << everythingTold();
        EXPECT_EQ(visibleNotes(), both);
    }
}

// Cases E1, E2: the data file, or its folder, is a link. A save writes the
// file the link reaches, the link stays a link, nothing is left beside
// either, and the next start opens it through the link with the work.
TEST_F(TheDataFilesPlace, ALinkAsTheDataFileOrItsFolderStaysALink) {
    const struct {
        const char* id;
        bool folderLink;
    } rows[] = {{"E1 the data file is a link", false}, {"E2 the data file's folder is a link", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        const QString real = dir->path() + QStringLiteral("/Real place");
        ASSERT_TRUE(QDir().mkpath(real));
        const QString realFile = real + (row.folderLink ? QStringLiteral("/Work.bwd") : QStringLiteral("/Data.bwd"));
        QString link, path;
        if (row.folderLink) {
            link = dir->path() + QStringLiteral("/Linked folder");
            ASSERT_EQ(::symlink("Real place", QFile::encodeName(link).constData()), 0);
            path = link + QStringLiteral("/Work.bwd");
        } else {
            writeText(realFile, "placeholder");
            link = dataPath();
            ASSERT_EQ(::symlink("Real place/Data.bwd", QFile::encodeName(link).constData()), 0);
            path = link;
        }
        savedInItsFolderThenTyped(path);
        ASSERT_TRUE(File::SaveFileAndPrefs());
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced";
        EXPECT_TRUE(bytesOf(realFile).contains("typed since the save"));
        EXPECT_EQ(leftBeside(dir->path()), QStringList());
        EXPECT_EQ(leftBeside(real), QStringList());

        nextStart();
        EXPECT_TRUE(File::FileLoaded) << everythingTold();
        EXPECT_EQ(visibleNotes(), both);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}

// Cases F2, F3: a file handed over that was renamed since it was chosen is
// refused and the loaded file goes on with its work saved; the data file's
// folder renamed while the program was closed gives the next start the
// window for no open file, with no file made at the old place.
TEST_F(TheDataFilesPlace, FilesRenamedSinceTheyWereChosen) {
    const QString place = dir->path() + QStringLiteral("/Place");
    savedInItsFolderThenTyped(place + QStringLiteral("/Work.bwd"));
    const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("theirs"));
    app->Prefs->FilePath = FolderItem(place + QStringLiteral("/Work.bwd"));
    ASSERT_TRUE(QFile::rename(other, dir->path() + QStringLiteral("/Other 2.bwd")));

    dialogs.answers = {Answer::Ok, Answer::Ok};
    EXPECT_FALSE(app->mFileOpen(FolderItem(other)));
    EXPECT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath(), place + QStringLiteral("/Work.bwd"));
    EXPECT_EQ(visibleNotes(), both);
    EXPECT_TRUE(bytesOf(loadedPath()).contains("typed since the save")) << "the open's save was not made";
    EXPECT_FALSE(app->NoFileWindow && app->NoFileWindow->isVisible());

    ASSERT_TRUE(File::SaveFileAndPrefs());
    startAgain();
    ASSERT_TRUE(QDir().rename(place, dir->path() + QStringLiteral("/Place renamed")));
    File::FileLoaded = false;
    app->Prefs->NewUser = false;
    dialogs.answers = {Answer::Cancel, Answer::Cancel, Answer::Cancel};
    app->Event_NewDocument();
    EXPECT_FALSE(File::FileLoaded);
    EXPECT_TRUE(app->NoFileWindow && app->NoFileWindow->isVisible());
    EXPECT_FALSE(QFileInfo::exists(place)) << "the start made a file where the old one was";
    EXPECT_TRUE(bytesOf(dir->path() + QStringLiteral("/Place renamed/Work.bwd")).contains("typed since the save"));
}

// Case A6: the data file in use is a link, and Move File names the file the
// link reaches (or the link again through its folder). It is the one file
// holding the work: it stays at its place, out of the Trash, and the next
// start opens it with the work.
TEST_F(TheDataFilesPlace, MoveFileFromALinkOntoTheFileItReaches) {
    const QString real = dir->path() + QStringLiteral("/Real place");
    ASSERT_TRUE(QDir().mkpath(real));
    const QString realFile = real + QStringLiteral("/Data.bwd");
    writeText(realFile, "placeholder");
    ASSERT_EQ(::symlink("Real place/Data.bwd", QFile::encodeName(dataPath()).constData()), 0);
    QDir(Utils::GetTrashFolder().nativePath()).removeRecursively();
    savedInItsFolderThenTyped(dataPath());

    dialogs.answers = {Answer::Ok, Answer::Ok, Answer::Ok};
    dialogs.files = {FolderItem(realFile)};
    app->fileSaveAs_Action();
    EXPECT_FALSE(told(QStringLiteral("Sorry."))) << everythingTold();
    EXPECT_TRUE(QFileInfo(realFile).isFile()) << "the file the link reached went away";
    EXPECT_TRUE(bytesOf(realFile).contains("typed since the save"));
    EXPECT_FALSE(trashed().contains(QStringLiteral("Data.bwd"))) << trashed().join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(leftBeside(real), QStringList());

    nextStart();
    ASSERT_TRUE(File::FileLoaded) << everythingTold();
    EXPECT_EQ(visibleNotes(), both);
}

}  // namespace
