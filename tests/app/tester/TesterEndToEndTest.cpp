// The test bench in the real program, headless: opened with the launch
// option of a developer build, it adds sessions, saves and backs up; the
// next run reads them back. Without the switch the option opens nothing.
#include "tests/app/tester/TesterFixture.h"

namespace {

class TesterEndToEnd : public TesterFixture {
protected:
    void SetUp() override {
        TesterFixture::SetUp();
        delete tester.data();
    }
    // The next run of the program on the same preferences and data file.
    void nextRun() {
        closeWindows();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        File::FileLoaded = false;
        app.reset();
        app = std::make_unique<Shell>();
        // The preferences the quit wrote, as a new run reads them.
        app->Init(Shell::Options{false});
        EXPECT_EQ(app->Prefs->FilePath.nativePath(), dataPath());
        app->Event_OpenDocument(FolderItem(dataPath()));
    }
};

}  // namespace

TEST_F(TesterEndToEnd, BulkSessionsSavedAndBackedUpComeBackInTheNextRun) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    const auto project = app->ProjectKeeper->GetAProject();
    ASSERT_TRUE(project);
    const QString name = project->Name();
    const size_t before = project->GetAllSessions().size();
    for (const QString& b : backups())
        QFile::remove(backupPath() + "/" + b);

    tester = qobject_cast<Tester*>(DeveloperSwitch::OpenWindowFromArguments({"Bellwick", "--open-window=Tester"}));
    ASSERT_TRUE(tester);
    EXPECT_TRUE(tester->isVisible());
    press("PushButton49");
    press("PushButton23");
    press("PushButton61");
    EXPECT_EQ(dialogs.asked.size(), 1) << "only the time taken: the save worked";
    EXPECT_FALSE(backups().filter("(Current AutoBackup)").isEmpty()) << backups().join(", ").toStdString();
    EXPECT_FALSE(backups().filter("(Daily AutoBackup)").isEmpty());
    EXPECT_FALSE(app->Event_CancelClose()) << "the quit goes on";

    ASSERT_NO_FATAL_FAILURE(nextRun());
    ASSERT_TRUE(File::FileLoaded) << fileMessages.join("; ").toStdString() << dialogs.asked.join("; ").toStdString();
    const auto again = app->ProjectKeeper->GetAProject();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Name(), name);
    EXPECT_EQ(again->GetAllSessions().size(), before + 10000);
}

TEST_F(TesterEndToEnd, WithoutTheSwitchTheLaunchOptionOpensNothing) {
    DeveloperSwitch::SetForTests(false);
    EXPECT_EQ(DeveloperSwitch::OpenWindowFromArguments({"Bellwick", "--open-window=Tester"}), nullptr);
    // Even made by hand, it goes at once.
    QPointer<Tester> made = new Tester;
    made->show();
    EXPECT_TRUE(waitUntil([&] { return made.isNull(); }));
    EXPECT_EQ(openCount<Tester>(), 0);
}
