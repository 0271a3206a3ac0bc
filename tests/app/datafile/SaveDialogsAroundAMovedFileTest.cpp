// The save and open dialogs of the data file's commands around Move File:
// a name typed without its ending that completes to a file the folder
// already holds, names typed with other endings, and the folder each dialog
// offers first once the data file lives somewhere else.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "storage/datafile/FileDialogs.h"

namespace {

using Answer = UserDialogs::Answer;

class SaveDialogsAroundAMovedFile : public LifeCycleFixture {};

// D2, D3: Move File, the name "Target" typed where Target.bwd (another data
// file) already is. The dialog asked about "Target" only, so replacing
// Target.bwd is asked; No keeps both files as they were, Yes moves the data
// there.
TEST_F(SaveDialogsAroundAMovedFile, ANameCompletedOntoAnotherFileIsAskedAboutFirst) {
    struct Row {
        const char* name;
        Answer replace;
        bool moved;
    };
    const Row rows[] = {{"No to replacing", Answer::No, false}, {"Yes to replacing", Answer::Yes, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        loadNewFile();
        const QString target = dir->path() + QStringLiteral("/Target.bwd");
        writeText(target, "###Bellwick Data File\nsomeone else's data\n");
        const QByteArray before = bytesOf(target);
        dialogs.answers = {Answer::Ok, row.replace};
        dialogs.files = {FolderItem(dir->path() + QStringLiteral("/Target"))};
        app->fileSaveAs_Action();
        EXPECT_TRUE(askedAbout(QStringLiteral("\u201CTarget.bwd\u201D already exists")))
            << dialogs.asked.join(" | ").toStdString();
        EXPECT_FALSE(QFile::exists(dir->path() + QStringLiteral("/Target")));
        if (!row.moved) {
            EXPECT_EQ(loadedPath(), dataPath());
            EXPECT_EQ(bytesOf(target), before) << "the other file was replaced";
            EXPECT_TRUE(QFile::exists(dataPath()));
            continue;
        }
        EXPECT_EQ(loadedPath(), target);
        EXPECT_FALSE(QFile::exists(dataPath()));
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(target)));
        EXPECT_EQ(visibleNotes(), QStringList{"work"});
    }
}

// D1: the ending a typed name keeps or gets.
TEST_F(SaveDialogsAroundAMovedFile, TypedEndingsOfTheDataFile) {
    struct Row {
        QString typed, returned;
    };
    for (const Row& r : {Row{"Notes", "Notes.bwd"}, Row{"Notes.bwd", "Notes.bwd"}, Row{"Notes.BWD", "Notes.BWD"},
                         Row{"Notes.txt", "Notes.txt.bwd"}, Row{"Notes.v2", "Notes.v2.bwd"},
                         Row{"Notes 2.1.bwd", "Notes 2.1.bwd"}}) {
        SCOPED_TRACE(r.typed.toStdString());
        dialogs.files = {FolderItem(dir->path() + QLatin1Char('/') + r.typed)};
        const FolderItem chosen = FileDialogs::ShowSaveDialog(FolderItem(dataPath()), QString(),
                                                              QStringLiteral("Save Your Bellwick Data"),
                                                              QStringLiteral("Choose a location to save your data to"),
                                                              QString());
        EXPECT_EQ(chosen.nativePath(), dir->path() + QLatin1Char('/') + r.returned);
    }
}

// D4: once the data file was moved into another folder, Move File offers
// that folder and the file's new name, and Open starts at the moved file;
// New, which makes a file of its own, offers its default name.
TEST_F(SaveDialogsAroundAMovedFile, DialogsStartWhereTheFileWentAfterAMove) {
    loadNewFile();
    const QString elsewhere = dir->path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    dialogs.answers = {Answer::Ok};
    dialogs.files = {FolderItem(elsewhere + QStringLiteral("/Moved"))};
    app->fileSaveAs_Action();
    ASSERT_EQ(loadedPath(), elsewhere + QStringLiteral("/Moved.bwd")) << dialogs.asked.join(" | ").toStdString();

    dialogs.saveRequests.clear();
    dialogs.answers = {Answer::Ok};
    app->fileSaveAs_Action();  // the dialog cancelled
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].folder.nativePath(), elsewhere);
    EXPECT_EQ(dialogs.saveRequests[0].name, QStringLiteral("Moved.bwd"));

    EXPECT_FALSE(app->mFileOpen(FolderItem()));  // the dialog cancelled
    ASSERT_EQ(dialogs.openRequests.size(), 1);
    EXPECT_EQ(dialogs.openRequests[0].start.nativePath(), elsewhere + QStringLiteral("/Moved.bwd"));

    dialogs.saveRequests.clear();
    EXPECT_FALSE(app->mFileNew(true));  // the dialog cancelled
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].name, QStringLiteral("Bellwick Data.bwd"));
    EXPECT_EQ(loadedPath(), elsewhere + QStringLiteral("/Moved.bwd"));
    EXPECT_EQ(visibleNotes(), QStringList{"work"});
}

}  // namespace
