// A record changed while the auto-save is at work: while the text is being
// written (the change is not in it, so the next tick must write it), or while
// the save's question about a file another program changed waits for the
// user (the save that goes on must hold it).
#include "tests/app/datafile/LifeCycleFixture.h"

#include <functional>

namespace {

// The change the write's hook makes once, when the data is written and not
// yet in place.
std::function<void()> gDuringWrite;

void onStage(SafeFileWriter::detail::Stage stage) {
    if (stage != SafeFileWriter::detail::Stage::Written || !gDuringWrite)
        return;
    auto change = std::move(gDuringWrite);
    gDuringWrite = {};
    change();
}

class AutoSaveWhileTheFileIsWritten : public LifeCycleFixture {
protected:
    void TearDown() override {
        SafeFileWriter::detail::OnStageForTests(nullptr);
        gDuringWrite = {};
        LifeCycleFixture::TearDown();
    }
};

// A3: the change comes when the text is written and not yet in place; its
// notice reaches the keeper after the save.
TEST_F(AutoSaveWhileTheFileIsWritten, AChangeMadeDuringTheWriteIsWrittenByTheNextTick) {
    auto web = loadNewFile();
    auto s = addSession(web, 1200, QStringLiteral("early"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    ASSERT_TRUE(app->FileKeeper->Dirty);

    gDuringWrite = [&] { s->SetComment(QStringLiteral("late")); };
    SafeFileWriter::detail::OnStageForTests(&onStage);
    app->FileKeeper->Event_Action();
    SafeFileWriter::detail::OnStageForTests(nullptr);
    ASSERT_FALSE(gDuringWrite) << "the write never reached its hook";
    EXPECT_TRUE(bytesOf(dataPath()).contains("early"));

    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    EXPECT_TRUE(app->FileKeeper->Dirty) << "the change made during the write is no longer owed";
    app->FileKeeper->Event_Action();
    EXPECT_TRUE(bytesOf(dataPath()).contains("late"));

    // The next run finds the late notes, once, beside the hour of "Web".
    startNewShell();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("late"), QStringLiteral("work")}));
}

// A3b: another program changed the file; while the tick's question about it
// waits, a session is changed and its notice delivered (the question runs the
// event loop). OK saves over the other version with the change in it.
TEST_F(AutoSaveWhileTheFileIsWritten, AChangeMadeWhileTheSavesQuestionWaitsIsInTheSavedFile) {
    auto web = loadNewFile();
    auto s = addSession(web, 1200, QStringLiteral("early"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    writeText(dataPath(), bytesOf(dataPath()) + "\n###another program was here");
    int asked = 0;
    File::SetAskerForTests([&](const QString& message, bool) {
        fileMessages << message;
        ++asked;
        s->SetComment(QStringLiteral("typed while asked"));
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        return true;
    });
    app->FileKeeper->Event_Action();
    EXPECT_EQ(asked, 1) << fileMessages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(bytesOf(dataPath()).contains("typed while asked"));
    EXPECT_FALSE(bytesOf(dataPath()).contains("another program was here"));

    startNewShell();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("typed while asked"), QStringLiteral("work")}));
}

}  // namespace
