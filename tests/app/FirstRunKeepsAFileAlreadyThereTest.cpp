// A first run over somebody's data: the preferences were lost, so the
// program welcomes the user again while a data file lies at the place the
// preferences name. Whatever the answer, that file stays as it was, also
// after the program saved what it made.
#include "tests/app/datafile/LifeCycleFixture.h"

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
            EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("my hour")});
        }
        File::CloseWithoutSaving(false);
    }
}

}  // namespace
