// The auto-save's tick meets the user's own commands: a trouble message still
// on screen when the next tick comes, a Move File between ticks, a New while
// a tick held back by the quiet period waits, and failures during a quit.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/SaveDialogsWithWork.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <vector>

namespace {

using Answer = UserDialogs::Answer;

const QString kTrouble = QStringLiteral("Bellwick is having trouble saving your data.");

class AutoSaveAcrossCommands : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        keeper = app->FileKeeper;
        keeper->SetSchedulerForTests([this](int, std::function<void()> call) { pending.push_back(std::move(call)); });
    }
    void firePending() {
        auto calls = std::move(pending);
        pending.clear();
        for (auto& c : calls)
            c();
    }
    int troubleShown() const {
        int n = 0;
        for (const QString& q : dialogs.asked)
            n += q.startsWith(kTrouble) ? 1 : 0;
        return n;
    }
    std::shared_ptr<FileKeeper> keeper;
    std::vector<std::function<void()>> pending;
};

// C14: the trouble message is modal; a tick that comes while it is still on
// screen fails again, but a second message stacked on the first tells the
// user nothing new. After it is answered the count starts afresh.
TEST_F(AutoSaveAcrossCommands, ATickWhileTheTroubleMessageIsOpenStacksNoSecondMessage) {
    loadNewFile();
    keeper->SetDirty();
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    int nested = 0;
    dialogs.onQuestion = [&](const QString& text) {
        if (!text.startsWith(kTrouble) || nested >= 3)
            return;
        ++nested;
        keeper->Event_Action();
    };
    for (int tick = 1; tick <= 3; ++tick)
        keeper->Event_Action();
    dialogs.onQuestion = {};
    EXPECT_GE(nested, 1) << "no trouble message at the third failure";
    EXPECT_EQ(troubleShown(), 1) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    // Two more failures after the answer: no message yet; the third shows one.
    keeper->Event_Action();
    keeper->Event_Action();
    EXPECT_EQ(troubleShown(), 1);
    keeper->Event_Action();
    EXPECT_EQ(troubleShown(), 2);
    EXPECT_TRUE(keeper->Dirty);
}

// C12: while quitting, failed auto-saves show no message and make no backup.
TEST_F(AutoSaveAcrossCommands, FailuresWhileQuittingAreNotShownAndCopyNothing) {
    loadNewFile();
    keeper->SetDirty();
    for (const QString& name : backups())
        QFile::remove(backupPath() + QLatin1Char('/') + name);
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    app->SetQuiting();
    for (int tick = 1; tick <= 4; ++tick)
        keeper->Event_Action();
    EXPECT_EQ(troubleShown(), 0);
    EXPECT_TRUE(backups().isEmpty()) << backups().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(keeper->Dirty);
}

// C3, C4: after Move File the next auto-save writes the work to the new
// place, and its copies bear the new file's name.
TEST_F(AutoSaveAcrossCommands, AfterMoveFileTheTickSavesAndCopiesTheFileAtItsNewPlace) {
    auto web = loadNewFile();
    for (const QString& name : backups())
        QFile::remove(backupPath() + QLatin1Char('/') + name);
    addSession(web, 900, QStringLiteral("before the move"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    const QString moved = dir->path() + QStringLiteral("/Moved.bwd");
    SaveDialogsWithWork scripted;
    scripted.files = {FolderItem(moved)};
    scripted.answers = {Answer::Ok};
    UserDialogs::setInstance(&scripted);
    ASSERT_TRUE(app->fileSaveAs_Action());
    UserDialogs::setInstance(&dialogs);
    ASSERT_EQ(QDir::fromNativeSeparators(loadedPath()), moved);
    const QByteArray oldPlace = bytesOf(dataPath());

    addSession(web, 1200, QStringLiteral("after the move"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    keeper->Event_Action();
    EXPECT_FALSE(keeper->Dirty);
    EXPECT_TRUE(bytesOf(moved).contains("before the move"));
    EXPECT_TRUE(bytesOf(moved).contains("after the move"));
    EXPECT_EQ(bytesOf(dataPath()), oldPlace) << "the tick wrote the old place";
    ASSERT_FALSE(backups().isEmpty());
    for (const QString& name : backups())
        EXPECT_TRUE(name.startsWith(QStringLiteral("Moved ("))) << name.toStdString();

    startNewShell();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(moved)));
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("after the move"), QStringLiteral("before the move"),
                                           QStringLiteral("work")}));
}

// C2, C6: a tick held back by the quiet period waits while the user makes a
// new file; when it runs, the old file holds the work (the close saved it)
// and the new file is given none of the old file's records.
TEST_F(AutoSaveAcrossCommands, ATickHeldBackPastANewFileWritesOnlyTheNewFile) {
    auto web = loadNewFile();
    addSession(web, 1800, QStringLiteral("typed before New"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    app->SetAvoidCPU(true);
    keeper->Event_Action();
    ASSERT_EQ(pending.size(), 1u);
    app->SetAvoidCPU(false);

    const QString fresh = dir->path() + QStringLiteral("/Fresh.bwd");
    dialogs.files = {FolderItem(fresh)};
    ASSERT_TRUE(app->mFileNew(true));
    ASSERT_EQ(QDir::fromNativeSeparators(loadedPath()), fresh);
    EXPECT_TRUE(bytesOf(dataPath()).contains("typed before New"));
    const QByteArray work = bytesOf(dataPath());

    firePending();
    EXPECT_EQ(bytesOf(dataPath()), work) << "the held tick wrote the closed file";
    EXPECT_FALSE(bytesOf(fresh).contains("typed before New"));
    EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Web")) == nullptr);
}

}  // namespace
