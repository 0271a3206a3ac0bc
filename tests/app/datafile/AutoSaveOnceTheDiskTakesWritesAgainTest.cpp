// Auto-save while the data file's place takes no writes (the disk full, the
// write cut off before the new file replaced the old, the folder gone for a
// while) and then takes them again: the failed ticks leave the file on disk
// whole and the data marked changed, and the first tick after that writes
// everything, leaves no temporary file and starts the count of failures
// over.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QDir>

namespace {

using Step = SafeFileWriter::detail::Step;

class AutoSaveOnceTheDiskTakesWritesAgain : public LifeCycleFixture {};

// Cases B1, B3, B4.
TEST_F(AutoSaveOnceTheDiskTakesWritesAgain, TheNextTickSavesEverythingAndCountsFailuresAfresh) {
    struct Row {
        const char* id;
        Step step;           // Step::None: the folder is moved away instead
    };
    const Row rows[] = {
        {"B4 full disk", Step::WriteData},
        {"B4 cut off before the replace", Step::Rename},
        {"B1 folder gone", Step::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto keeper = app->FileKeeper;
        keeper->SetSchedulerForTests([](int, std::function<void()>) {});
        const QString folder = dir->path() + QStringLiteral("/Data");
        ASSERT_TRUE(QDir().mkpath(folder));
        auto web = loadNewFile();
        app->Prefs->FilePath = FolderItem(folder + QStringLiteral("/Work.bwd"));
        ASSERT_TRUE(File::SaveFile());
        const QByteArray saved = bytesOf(folder + QStringLiteral("/Work.bwd"));
        addSession(web, 5400, QStringLiteral("typed while the disk was full"));
        keeper->SetDirty();

        const auto refuse = [&] {
            if (row.step != Step::None)
                SafeFileWriter::detail::FailAtStepForTests(row.step);
            else
                ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(" away")));
        };
        const auto allow = [&] {
            if (row.step != Step::None)
                SafeFileWriter::detail::FailAtStepForTests(Step::None);
            else
                ASSERT_TRUE(QDir().rename(folder + QStringLiteral(" away"), folder));
        };
        const auto asked = dialogs.asked.size();
        refuse();
        keeper->Event_Action();
        keeper->Event_Action();
        allow();
        EXPECT_TRUE(keeper->Dirty) << "two failed ticks leave the data marked changed";
        EXPECT_EQ(bytesOf(folder + QStringLiteral("/Work.bwd")), saved) << "the file on disk is the old one, whole";

        keeper->Event_Action();
        EXPECT_FALSE(keeper->Dirty);
        EXPECT_TRUE(bytesOf(folder + QStringLiteral("/Work.bwd")).contains("typed while the disk was full"));
        const QStringList left = QDir(folder).entryList(QDir::Files);
        EXPECT_EQ(left, QStringList{QStringLiteral("Work.bwd")}) << left.join(u'|').toStdString();

        // The count starts over: two more failures in a row are not yet three.
        addSession(web, 60, QStringLiteral("later"));
        refuse();
        keeper->Event_Action();
        keeper->Event_Action();
        allow();
        EXPECT_EQ(dialogs.asked.size(), asked) << "no trouble message before three failures in a row";

        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(folder + QStringLiteral("/Work.bwd"))));
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("typed while the disk was full"), QStringLiteral("work")}));
    }
}

}  // namespace
