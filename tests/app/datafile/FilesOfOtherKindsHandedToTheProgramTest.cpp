// Files that are not the user's data file reach the program through the open
// dialog and by being handed over (a launch, a second copy): an empty file, a
// text file, an export, a folder, a backup copy, the copy for older versions,
// names in other letter case or without an extension. A refusal is told, the
// loaded file keeps its work (on disk too), and the next start opens the file
// the user last opened successfully.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "storage/datafile/FileDialogs.h"

#include <QDir>

namespace {

using Answer = UserDialogs::Answer;

class FilesOfOtherKindsHandedToTheProgram : public LifeCycleFixture {
protected:
    // What was told to the user, joined.
    QString told() const { return (dialogs.asked + fileMessages).join(QLatin1Char('|')); }
};

struct Kind {
    const char* id;
    const char* name;
    // The file's bytes; nullptr: a folder (with one file inside).
    const char* bytes;
    bool accepted;          // the open dialog hands it on
    const char* message;    // what the user is told when it is refused ("" none expected)
};

const Kind kKinds[] = {
    {"B1 the mark in other letter case, more text after", "Lower.bwd",
     "###bellwick data file v24 and more\n24\n", true, ""},
    {"B2 an empty file", "Empty.bwd", "", false, "That is not a valid Bellwick file."},
    {"B3 a text file", "Notes.txt", "Monday\tWeb\t1:00\n", false, "That is not a valid Bellwick file."},
    {"B3 a spreadsheet export", "Report.csv", "\"Project\",\"Hours\"\r\n\"Web\",\"1.00\"\r\n", false,
     "That is not a valid Bellwick file."},
    {"B4 a folder", "Folder.bwd", nullptr, false, ""},
    {"B6 a sync database in capitals", "ann.DAT", "SQLite format 3", true, ""},
};

// B1-B4, B6: what the open dialog hands on; a refused file leaves the loaded
// file loaded with its records and the file chosen as it was.
TEST_F(FilesOfOtherKindsHandedToTheProgram, TheOpenDialogJudgesTheFileChosen) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.id);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        loadNewFile();
        const QString path = dir->path() + QLatin1Char('/') + QString::fromUtf8(k.name);
        if (k.bytes)
            writeText(path, QByteArray(k.bytes));
        else {
            ASSERT_TRUE(QDir().mkdir(path));
            writeText(path + QStringLiteral("/inside.txt"), "kept");
        }
        dialogs.files = {FolderItem(path)};
        const FolderItem chosen = FileDialogs::ShowOpenDialog();
        EXPECT_EQ(!chosen.isNil(), k.accepted) << told().toStdString();
        if (*k.message)
            EXPECT_TRUE(told().contains(QString::fromUtf8(k.message))) << told().toStdString();
        if (k.accepted)
            continue;
        // Through File > Open: the loaded file stays, whole.
        dialogs.files = {FolderItem(path)};
        EXPECT_FALSE(app->mFileOpen(FolderItem()));
        EXPECT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath(), dataPath());
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
        if (k.bytes)
            EXPECT_EQ(bytesOf(path), QByteArray(k.bytes));
        else
            EXPECT_EQ(bytesOf(path + QStringLiteral("/inside.txt")), QByteArray("kept"));
    }
}

// B5: a backup copy and the copy for older versions are data files; File >
// Open loads their work and the next start opens them again.
TEST_F(FilesOfOtherKindsHandedToTheProgram, BackupAndOlderVersionCopiesOpenAndStayInUse) {
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "the copy for older versions" : "a backup copy");
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        addSession(web, 1800, QStringLiteral("in the copy"));
        ASSERT_TRUE(File::SaveFile());
        const QString copy = dir->path() + (older ? QStringLiteral("/Older.bwd") : QStringLiteral("/Copy.bwd"));
        if (older) {
            dialogs.answers = {Answer::Action, Answer::Ok, Answer::Ok};
            dialogs.files = {FolderItem(copy)};
            app->ExportExportasVersion1_Action();
        } else {
            ASSERT_TRUE(QFile::copy(dataPath(), copy));
        }
        ASSERT_TRUE(bytesOf(copy).startsWith("###Bellwick Data File")) << told().toStdString();
        // The work in the loaded file changes after the copy was made.
        addSession(web, 60, QStringLiteral("after the copy"));
        ASSERT_TRUE(File::SaveFile());

        dialogs.answers = {};
        dialogs.files = {FolderItem(copy)};
        ASSERT_TRUE(app->mFileOpen(FolderItem())) << told().toStdString();
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("in the copy"), QStringLiteral("work")}));
        EXPECT_TRUE(bytesOf(dataPath()).contains("after the copy")) << "the file left keeps its work";
        ASSERT_NO_FATAL_FAILURE(startAfterAQuitWritingOnlyThePreferences());
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath(), copy);
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("in the copy"), QStringLiteral("work")}));
    }
}

// C1-C3: a file that is no data file handed over while the work of the last
// minutes is not saved yet: the refusal is told, the work is in the data file
// on disk, the file handed over is untouched, and the next start opens the
// data file with that work.
TEST_F(FilesOfOtherKindsHandedToTheProgram, AHandedOverFileThatIsNoDataFileLeavesTheWorkInUse) {
    struct Row {
        const char* id;
        const char* name;
        const char* bytes;  // nullptr: a folder
    };
    const Row rows[] = {
        {"C1 a text file", "Notes.txt", "Monday\tWeb\t1:00\n"},
        {"C1 a text file named like a data file", "Notes.bwd", "just some notes\n"},
        {"C2 an empty file", "Empty.bwd", ""},
        {"C3 a folder", "Folder.bwd", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        addSession(web, 900, QStringLiteral("not saved yet"));
        const QString path = dir->path() + QLatin1Char('/') + QString::fromUtf8(row.name);
        if (row.bytes)
            writeText(path, QByteArray(row.bytes));
        else
            ASSERT_TRUE(QDir().mkdir(path));

        EXPECT_FALSE(app->mFileOpen(FolderItem(path)));
        EXPECT_FALSE(told().isEmpty()) << "the refusal is not told";
        EXPECT_TRUE(bytesOf(dataPath()).contains("not saved yet"));
        if (row.bytes)
            EXPECT_EQ(bytesOf(path), QByteArray(row.bytes));
        else
            EXPECT_TRUE(QDir(path).isEmpty());
        EXPECT_EQ(loadedPath(), dataPath());

        ASSERT_NO_FATAL_FAILURE(startAfterAQuitWritingOnlyThePreferences());
        ASSERT_TRUE(File::FileLoaded) << told().toStdString();
        EXPECT_EQ(loadedPath(), dataPath());
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("not saved yet"), QStringLiteral("work")}));
    }
}

// C4, C5: a data file named with ".BWD" or without an extension, handed over:
// it is opened, saves go into it and nowhere beside it, and the next start
// opens it.
TEST_F(FilesOfOtherKindsHandedToTheProgram, DataFilesNamedWithOtherExtensionsStayTheFileInUse) {
    for (const char* name : {"Work2.BWD", "Work2", "Work2.Bwd"}) {
        SCOPED_TRACE(name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        loadNewFile();
        const QString path = otherFile(QString::fromUtf8(name), QStringLiteral("in the other"));
        ASSERT_TRUE(app->mFileOpen(FolderItem(path))) << told().toStdString();
        auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        addSession(web, 300, QStringLiteral("typed there"));
        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(loadedPath(), path);
        EXPECT_TRUE(bytesOf(path).contains("typed there"));
        QStringList files = QDir(dir->path()).entryList(QDir::Files);
        files.sort();
        QStringList want{QString::fromUtf8(name), QStringLiteral("Work.bwd")};
        want.sort();
        EXPECT_EQ(files, want) << "a save writes beside the file in use";
        ASSERT_NO_FATAL_FAILURE(startAfterAQuitWritingOnlyThePreferences());
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath(), path);
        EXPECT_EQ(visibleNotes(),
                  (QStringList{QStringLiteral("in the other"), QStringLiteral("typed there"), QStringLiteral("work")}));
    }
}

}  // namespace
