// The folder of the data file is not there: a first start on a computer
// where the program's own folder was never made, and a drive unplugged
// while the program runs and plugged in again while the quit asks what to
// do. The first start makes its folder and file; the quit never claims a
// save it did not make, makes no folder in the drive's place, and saves
// everything once the drive is back and the user tries again.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/utils/UtilsFiles.h"

#include <QDir>
#include <QFile>

namespace {

using Answer = UserDialogs::Answer;

class DataFolderAway : public LifeCycleFixture {};

// Case R5: the program's own folder missing, and the user's data folder
// that should hold it missing too (a new account that never ran a program
// keeping data there).
TEST_F(DataFolderAway, AFirstStartWithoutTheProgramsFolderMakesItAndItsFile) {
    File::CloseWithoutSaving(false);
    const QString own = Utils::GetApplicationSupportFolder().nativePath();
    ASSERT_FALSE(own.isEmpty());
    const struct {
        const char* name;
        QString removed;
    } rows[] = {
        {"the program's folder missing", own},
        {"the user's data folder missing", QFileInfo(own).path()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(QDir(row.removed).removeRecursively());
        ASSERT_FALSE(QFileInfo::exists(row.removed));
        {
            // The preferences are read by the start itself: there are none.
            Shell launch;
            launch.Init(Shell::Options{false});
            EXPECT_TRUE(launch.Prefs->NewUser);
            dialogs.answers = {Answer::Alternate};  // "Start Empty File"
            launch.Event_NewDocument();
            ASSERT_TRUE(File::FileLoaded) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
            const QString made = launch.Prefs->FilePath.nativePath();
            EXPECT_EQ(made, own + QStringLiteral("/Bellwick Data.bwd"));
            EXPECT_TRUE(bytesOf(made).contains("BellwickDataFile"));
            launch.Event_CancelClose();
            launch.ProjectKeeper->EraseAll();
            launch.CatKeeper->EraseAll();
        }
        // The next start reads the preferences the first one wrote and
        // opens the file it made, with no welcome.
        File::FileLoaded = false;
        Shell next;
        next.Init(Shell::Options{false});
        EXPECT_FALSE(next.Prefs->NewUser);
        next.Event_NewDocument();
        EXPECT_TRUE(File::FileLoaded);
        EXPECT_EQ(next.Prefs->FilePath.nativePath(), own + QStringLiteral("/Bellwick Data.bwd"));
        EXPECT_TRUE(next.ProjectKeeper->FindProject(QStringLiteral("No Project")));
        next.Event_CancelClose();
        next.ProjectKeeper->EraseAll();
        next.CatKeeper->EraseAll();
        File::FileLoaded = false;
    }
}

// Case G2: the drive holding the data file's folder goes away with work
// unsaved, the user quits, and plugs the drive in while the quit asks.
TEST_F(DataFolderAway, AQuitWhileTheDriveIsAwayAsksAndSavesOnceItIsBack) {
    const QString folder = dir->path() + QStringLiteral("/Drive");
    const QString away = dir->path() + QStringLiteral("/Drive unplugged");
    ASSERT_TRUE(QDir().mkpath(folder));
    auto web = loadNewFile();
    app->Prefs->FilePath = FolderItem(folder + QStringLiteral("/Work.bwd"));
    ASSERT_TRUE(File::SaveFile());
    addSession(web, 2700, QStringLiteral("typed while the drive was away"));
    ASSERT_TRUE(QDir().rename(folder, away));

    bool folderMadeMeanwhile = false;
    dialogs.onQuestion = [&](const QString&) {
        folderMadeMeanwhile = folderMadeMeanwhile || QFileInfo::exists(folder);
        if (!QFileInfo::exists(folder))
            QDir().rename(away, folder);
    };
    dialogs.answers = {Answer::Action};  // "Try Again"
    app->Event_CancelClose();
    dialogs.onQuestion = {};
    EXPECT_TRUE(askedAbout(QStringLiteral("Your data could not be saved."))) << "the quit claimed a save";
    EXPECT_FALSE(folderMadeMeanwhile) << "a folder was made where the drive was";
    EXPECT_TRUE(bytesOf(folder + QStringLiteral("/Work.bwd")).contains("typed while the drive was away"));
    EXPECT_FALSE(File::FileLoaded);
}

}  // namespace
