// A first run over somebody's data: the preferences were lost, so the
// program welcomes the user again while a data file lies at the place the
// preferences name. Whatever the answer, that file stays as it was, also
// after the program saved what it made.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QDir>
#include <QFile>

namespace {

using Answer = UserDialogs::Answer;

class FirstRunOverAFile : public LifeCycleFixture {
protected:
    void TearDown() override {
        File::IsLoadingSampleData = false;
        LifeCycleFixture::TearDown();
    }
};

// 09r4-D3 (and D4 over a file)
TEST_F(FirstRunOverAFile, LeavesTheFileAsItWas) {
    struct Row {
        const char* id;
        QList<Answer> answers;  // the welcome, then the question about the file there
        bool theirsOpen;        // their file is the one open afterwards
    };
    const Row rows[] = {
        {"D3 Start Empty File, then Cancel when told of the file", {Answer::Alternate, Answer::Cancel}, false},
        {"D3 Start Empty File, then Open It", {Answer::Alternate, Answer::Action}, true},
        {"D4 Cancel", {Answer::Cancel}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        File::EraseAllData();
        startNewShell();
        // Somebody's file: a project "Mine" with an hour of work.
        auto mine = std::make_shared<Project>(QStringLiteral("Mine"), QString());
        app->CreateDefaultData();
        app->ProjectKeeper->AddNewProject(mine, true, false);
        app->AfterDataCreated();
        addSession(mine, 3600, QStringLiteral("my hour"));
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        const QByteArray theirs = bytesOf(dataPath());
        ASSERT_TRUE(theirs.contains("my hour"));

        app->Prefs->NewUser = true;
        app->Prefs->FilePath = FolderItem(dataPath());
        dialogs = ScriptedUserDialogs();
        dialogs.answers = row.answers;
        app->NewUser();
        EXPECT_EQ(bytesOf(dataPath()), theirs) << "the file already there is never written over";
        EXPECT_EQ(bool(File::FileLoaded), row.theirsOpen);
        if (row.theirsOpen) {
            EXPECT_EQ(app->Prefs->FilePath.nativePath(), dataPath());
            EXPECT_EQ(visibleNotes().join(QStringLiteral(" | ")).toStdString(), "my hour");
        }
        File::CloseWithoutSaving(false);
    }
}


// Added after the first cases were run: the welcome waits for the user, and
// the program goes on behind it. A data file double-clicked in the file
// manager meanwhile opens; whatever the welcome is then answered, that file
// stays open and as it was on disk, and nothing is made beside it. A quit
// begun behind the welcome likewise leaves no file made after it.
TEST_F(FirstRunOverAFile, AnAnswerAfterAFileOpenedOrAQuitBehindTheWelcomeMakesNothing) {
    struct Row {
        const char* id;
        bool quit;  // else Other.bwd is opened behind the welcome
        Answer answer;
    };
    const Row rows[] = {
        {"V9 demonstration entries after a file opened", false, Answer::Action},
        {"V10 empty file after a file opened", false, Answer::Alternate},
        {"V11 Cancel after a file opened", false, Answer::Cancel},
        {"V12 demonstration entries after a quit", true, Answer::Action},
        {"V12 empty file after a quit", true, Answer::Alternate},
    };
    const QString other = dir->path() + QStringLiteral("/Other.bwd");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        File::EraseAllData();
        startNewShell();
        for (const QString& name : QDir(dir->path()).entryList({QStringLiteral("*.bwd")}, QDir::Files))
            QFile::remove(dir->path() + QLatin1Char('/') + name);
        // Other.bwd: a project "Mine" with an hour of work.
        auto mine = std::make_shared<Project>(QStringLiteral("Mine"), QString());
        app->CreateDefaultData();
        app->ProjectKeeper->AddNewProject(mine, true, false);
        app->AfterDataCreated();
        addSession(mine, 3600, QStringLiteral("my hour"));
        app->Prefs->FilePath = FolderItem(other);
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        const QByteArray theirs = bytesOf(other);
        ASSERT_TRUE(theirs.contains("my hour"));

        // The first run: nothing at the preferences' place (Work.bwd).
        app->Prefs->NewUser = true;
        app->Prefs->FilePath = FolderItem(dataPath());
        dialogs = ScriptedUserDialogs();
        bool behind = false;
        dialogs.onQuestion = [&](const QString& text) {
            if (behind || !text.startsWith(QLatin1String("Do you want to start")))
                return;
            behind = true;
            if (row.quit)
                app->Event_CancelClose();
            else
                app->Event_OpenDocument(FolderItem(other));
            dialogs.answers = {row.answer};
        };
        app->NewUser();
        dialogs.onQuestion = nullptr;
        ASSERT_TRUE(behind);

        EXPECT_EQ(bytesOf(other), theirs) << "Other.bwd written over";
        QStringList made = QDir(dir->path()).entryList({QStringLiteral("*.bwd")}, QDir::Files);
        made.removeAll(QStringLiteral("Other.bwd"));
        EXPECT_TRUE(made.isEmpty()) << made.join(QStringLiteral(", ")).toStdString();
        if (row.quit) {
            EXPECT_FALSE(File::FileLoaded) << "data loaded after the quit";
        } else {
            ASSERT_TRUE(File::FileLoaded) << "the file opened behind the welcome was closed";
            EXPECT_EQ(app->Prefs->FilePath.nativePath().toStdString(), other.toStdString());
            EXPECT_EQ(visibleNotes().join(QStringLiteral(" | ")).toStdString(), "my hour");
        }
        File::CloseWithoutSaving(false);
    }
}

}  // namespace
