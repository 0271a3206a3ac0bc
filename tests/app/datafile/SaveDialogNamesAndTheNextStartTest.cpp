// Names typed in the save dialogs of Move File and Backup Now, with and
// without the data file's extension, in other letter case, with other
// points in them, and names that already hold a folder: where the data goes,
// what is left at the old place, and what the next start opens.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QDir>

namespace {

using Answer = UserDialogs::Answer;

class SaveDialogNamesAndTheNextStart : public LifeCycleFixture {
protected:
    QString in(const char* name) const { return dir->path() + QLatin1Char('/') + QString::fromUtf8(name); }
};

// A1-A4: Move File with the name typed in these forms.
TEST_F(SaveDialogNamesAndTheNextStart, MoveFileTakesTheTypedNameCompletedOnce) {
    struct Row {
        const char* id;
        const char* typed;
        const char* lands;
    };
    const Row rows[] = {
        {"A1 without extension", "Notes", "Notes.bwd"},
        {"A2 with the extension", "Notes.bwd", "Notes.bwd"},
        {"A3 the extension in capitals", "Notes.BWD", "Notes.BWD"},
        {"A3 the extension in mixed case", "Notes.bWd", "Notes.bWd"},
        {"A4 another extension", "Notes.txt", "Notes.txt.bwd"},
        {"A4 a point inside the name", "v1.2 plan", "v1.2 plan.bwd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        addSession(web, 600, QStringLiteral("moved work"));
        dialogs.answers = {Answer::Ok};
        dialogs.files = {FolderItem(in(row.typed))};
        ASSERT_TRUE(app->fileSaveAs_Action()) << dialogs.asked.join("|").toStdString();

        EXPECT_EQ(loadedPath(), in(row.lands));
        EXPECT_TRUE(bytesOf(in(row.lands)).contains("moved work"));
        EXPECT_FALSE(QFile::exists(dataPath())) << "the old place still holds the file";
        // Nothing else beside it: no second extension, no file of the typed
        // name when it was completed.
        QStringList files = QDir(dir->path()).entryList(QDir::Files);
        EXPECT_EQ(files, QStringList{QString::fromUtf8(row.lands)}) << files.join("|").toStdString();

        ASSERT_NO_FATAL_FAILURE(startAfterAQuitWritingOnlyThePreferences());
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath(), in(row.lands));
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("moved work"), QStringLiteral("work")}));
    }
}

// A6, A9: a name that holds a folder. Move File and Backup Now refuse and say
// so; the folder and what it holds stay; the data file stays where it was
// and is what the next start opens.
TEST_F(SaveDialogNamesAndTheNextStart, ANameHoldingAFolderIsRefusedAndTheFolderKept) {
    struct Row {
        const char* id;
        const char* folder;
        const char* typed;
        bool backup;
        const char* told;
    };
    const Row rows[] = {
        {"A6 Move File, typed with the extension", "Kept.bwd", "Kept.bwd", false,
         "Sorry.  Your data couldn't be moved to that location."},
        {"A6 Move File, typed without it", "Kept.bwd", "Kept", false,
         "Sorry.  Your data couldn't be moved to that location."},
        {"A9 Backup Now, typed with the extension", "Kept.bwd", "Kept.bwd", true,
         "Bellwick was unable to backup to that location."},
        {"A9 Backup Now, typed without it", "Kept.bwd", "Kept", true,
         "Bellwick was unable to backup to that location."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        ASSERT_TRUE(QDir().mkdir(in(row.folder)));
        writeText(in(row.folder) + QStringLiteral("/letter.txt"), "the user's letter");
        addSession(web, 600, QStringLiteral("typed before"));
        dialogs.answers = row.backup ? QList<Answer>{Answer::Yes, Answer::No} : QList<Answer>{Answer::Ok, Answer::Yes};
        dialogs.files = {FolderItem(in(row.typed))};
        if (row.backup)
            EXPECT_EQ(app->mBackupNow(), Shell::BackupOutcome::Failed);
        else
            app->fileSaveAs_Action();

        const QString told = dialogs.asked.join(QLatin1Char('|'));
        EXPECT_TRUE(told.contains(QString::fromUtf8(row.told))) << told.toStdString();
        EXPECT_TRUE(QFileInfo(in(row.folder)).isDir());
        EXPECT_EQ(bytesOf(in(row.folder) + QStringLiteral("/letter.txt")), QByteArray("the user's letter"));
        EXPECT_EQ(loadedPath(), dataPath());
        EXPECT_TRUE(QFile::exists(dataPath()));
        ASSERT_TRUE(File::SaveFile());
        ASSERT_NO_FATAL_FAILURE(startAfterAQuitWritingOnlyThePreferences());
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath(), dataPath());
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("typed before"), QStringLiteral("work")}));
    }
}

}  // namespace
