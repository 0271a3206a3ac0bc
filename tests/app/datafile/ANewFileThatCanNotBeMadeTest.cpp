// File > New pointed at a place where no file can be written once the
// loaded file is closed (the folder removed meanwhile, a share cut off):
// the loaded file was saved whole before it closed, and it comes back open
// rather than leaving the user with no file, no word why, and preferences
// naming a file that was never made.
#include "tests/app/datafile/LifeCycleFixture.h"

namespace {

class ANewFileThatCanNotBeMade : public LifeCycleFixture {};

// Case F1 (added after reading the code).
TEST_F(ANewFileThatCanNotBeMade, GivesTheClosedFileBackAndSaysSo) {
    auto web = loadNewFile();
    addSession(web, 1800, QStringLiteral("typed before New"));
    const QString share = dir->path() + QStringLiteral("/Share");
    ASSERT_TRUE(QDir().mkpath(share));
    const QString wanted = share + QStringLiteral("/New.bwd");
    dialogs.files = {FolderItem(wanted)};
    // The share goes away once the loaded file has been saved and closed.
    File::SetEraseObserverForTests([&](const QString&) { QDir(share).removeRecursively(); });

    EXPECT_FALSE(app->mFileNew(true));
    File::SetEraseObserverForTests({});

    EXPECT_FALSE(QFileInfo::exists(wanted));
    EXPECT_TRUE(bytesOf(dataPath()).contains("typed before New")) << "the close saved the work";
    EXPECT_EQ(loadedPath().toStdString(), QDir::toNativeSeparators(dataPath()).toStdString());
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("typed before New"), QStringLiteral("work")}));
    EXPECT_TRUE(askedAbout(QStringLiteral("The new data file could not be saved at"))) << dialogs.asked.join("|").toStdString();
    EXPECT_EQ(File::CurrentEmployeeName().toStdString(), "Ann Smith");

    // What is done next goes into the file given back.
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 600, QStringLiteral("after"));
    ASSERT_TRUE(File::SaveFile());
    EXPECT_TRUE(bytesOf(dataPath()).contains("after"));
}

// The close before New could not save in place (the file's folder went
// away) and the user chose Move File: the file given back is the one the
// work was moved to, not the old place's older version.
TEST_F(ANewFileThatCanNotBeMade, GivesBackTheFileTheCloseMovedTheWorkTo) {
    auto web = loadNewFile();
    const QString mine = dir->path() + QStringLiteral("/Mine");
    ASSERT_TRUE(QDir().mkpath(mine));
    app->Prefs->FilePath = FolderItem(mine + QStringLiteral("/Work.bwd"));
    ASSERT_TRUE(File::SaveFile());
    addSession(web, 1800, QStringLiteral("typed before New"));
    ASSERT_TRUE(QDir(mine).removeRecursively());
    const QString share = dir->path() + QStringLiteral("/Share");
    ASSERT_TRUE(QDir().mkpath(share));
    const QString moved = dir->path() + QStringLiteral("/Moved.bwd");
    dialogs.files = {FolderItem(share + QStringLiteral("/New.bwd")), FolderItem(moved)};
    dialogs.answers = {UserDialogs::Answer::Alternate};  // "Move File..."
    File::SetEraseObserverForTests([&](const QString&) { QDir(share).removeRecursively(); });

    EXPECT_FALSE(app->mFileNew(true));
    File::SetEraseObserverForTests({});

    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath().toStdString(), QDir::toNativeSeparators(moved).toStdString());
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("typed before New"), QStringLiteral("work")}));
}

// With no file loaded (New from the window shown when none is open) there
// is nothing to give back: that window stays the user's way on.
TEST_F(ANewFileThatCanNotBeMade, WithNoFileLoadedLeavesNoneLoaded) {
    const QString wanted = dir->path() + QStringLiteral("/Share/New.bwd");
    ASSERT_TRUE(QDir().mkpath(dir->path() + QStringLiteral("/Share")));
    dialogs.files = {FolderItem(wanted)};
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);

    EXPECT_FALSE(app->mFileNew(true));

    EXPECT_FALSE(File::FileLoaded);
    EXPECT_FALSE(QFileInfo::exists(wanted));
    EXPECT_FALSE(askedAbout(QStringLiteral("The new data file could not be saved at")));
}

}  // namespace
