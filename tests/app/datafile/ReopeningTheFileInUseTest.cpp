// The file in use is opened again (from the recent files, or handed over by
// the file manager) while its latest work could not be saved, and the copy
// on disk no longer reads: another computer's newer version wrote it through
// a shared folder, or a copy was cut off. The user let the unsaved work go
// for the open only; the open did not happen, so the work on screen stays.
#include "tests/app/datafile/LifeCycleFixture.h"

namespace {

using Answer = UserDialogs::Answer;

class ReopeningTheFileInUse : public LifeCycleFixture {};

// Cases OP2 and OP6 (added after reading the code).
TEST_F(ReopeningTheFileInUse, AnUnreadableCopyOnDiskKeepsTheWorkOnScreen) {
    const struct {
        const char* row;
        QByteArray (*text)(const QByteArray& saved);
    } rows[] = {
        {"written by a newer version",
         [](const QByteArray&) {
             return QByteArray("###Bellwick Data File stored in file version 25 format.\n25\nBellwickDataFile\n"
                               "###This file is property of:\nAnn Smith\nAS\n");
         }},
        {"cut inside its sessions", [](const QByteArray& saved) { return saved.left(saved.indexOf("work")); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        loadNewFile();
        auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        addSession(web, 2700, QStringLiteral("not yet on disk"));
        const QByteArray damaged = r.text(bytesOf(dataPath()));
        writeText(dataPath(), damaged);
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
        dialogs.answers = {Answer::Alternate, Answer::Ok, Answer::Ok, Answer::Ok};  // "Open Without Saving"

        EXPECT_FALSE(app->mFileOpen(FolderItem(dataPath())));

        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath().toStdString(), QDir::toNativeSeparators(dataPath()).toStdString());
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("not yet on disk"), QStringLiteral("work")}));
    }
}

// Case OP7 (added after reading the code): the save failed because the file
// in use went away with its drive (a memory stick pulled, a share cut off).
// Another file then fails to read: the work on screen is all that is left of
// the file, and it stays loaded, to be saved where the user moves it.
TEST_F(ReopeningTheFileInUse, WorkWhoseFileWentAwayStaysAfterAnotherFileFailsToRead) {
    loadNewFile();
    const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("only in the other"));
    writeText(other, bytesOf(other).left(bytesOf(other).indexOf("only in the other")));
    auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
    addSession(web, 2700, QStringLiteral("not yet on disk"));
    ASSERT_TRUE(QFile::remove(dataPath()));
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    dialogs.answers = {Answer::Alternate, Answer::Ok, Answer::Ok, Answer::Ok};  // "Open Without Saving"

    EXPECT_FALSE(app->mFileOpen(FolderItem(other)));

    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath().toStdString(), QDir::toNativeSeparators(dataPath()).toStdString());
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("not yet on disk"), QStringLiteral("work")}));

    // Move File then puts it on a drive that takes writes.
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
    const QString moved = dir->path() + QStringLiteral("/Moved.bwd");
    dialogs.answers = {Answer::Ok};
    dialogs.files = {FolderItem(moved)};
    app->fileSaveAs_Action();
    EXPECT_TRUE(bytesOf(moved).contains("not yet on disk"));
}

}  // namespace
