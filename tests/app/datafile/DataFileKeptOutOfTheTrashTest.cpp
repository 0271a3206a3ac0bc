// A data file in the Trash is refused when it is opened, at a start too: so
// no command may put the user's data there. Move File into the Trash would
// leave both the new copy and the old file (which Move File trashes) where
// emptying the Trash deletes them, and the next start would refuse to open
// the file the preferences name.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/utils/UtilsFiles.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

using Answer = UserDialogs::Answer;

class DataFileKeptOutOfTheTrash : public LifeCycleFixture {};

// T1-T4 (added after reading the existing tests): each command that writes a
// data file, given a place inside the Trash.
TEST_F(DataFileKeptOutOfTheTrash, NoCommandWritesTheDataIntoTheTrash) {
    struct Command {
        const char* name;
        QList<Answer> before;  // the command's own questions before its save dialog
        std::function<void(Shell&)> run;
    };
    const Command commands[] = {
        {"Move File", {Answer::Ok}, [](Shell& s) { s.fileSaveAs_Action(); }},
        {"New", {}, [](Shell& s) { s.mFileNew(true); }},
        {"Backup Now", {}, [](Shell& s) { s.mBackupNow(); }},
        {"Export for older versions", {Answer::Action}, [](Shell& s) { s.ExportExportasVersion1_Action(); }},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        const QString trashFiles = Utils::GetTrashFolder().nativePath() + QStringLiteral("/files");
        ASSERT_TRUE(QDir().mkpath(trashFiles));
        const QString target = trashFiles + QStringLiteral("/Chosen.bwd");
        QFile::remove(target);
        auto web = loadNewFile();
        addSession(web, 600, QStringLiteral("typed before the command"));
        ASSERT_TRUE(File::SaveFile());
        const QByteArray saved = bytesOf(dataPath());
        const QString backupsBefore = app->Prefs->GetBackupPath().nativePath();

        dialogs.answers = command.before;
        // Backup Now would ask whether to back up there automatically too.
        dialogs.answers << Answer::Yes << Answer::Yes;
        dialogs.files = {FolderItem(target)};
        command.run(*app);

        EXPECT_FALSE(QFile::exists(target)) << dialogs.asked.join(" | ").toStdString();
        EXPECT_TRUE(askedAbout(QStringLiteral("That location is in the Trash/Recycle Bin.")))
            << dialogs.asked.join(" | ").toStdString();
        // The data stays where it was, loaded and on disk.
        EXPECT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(dataPath()));
        EXPECT_EQ(bytesOf(dataPath()), saved);
        EXPECT_EQ(visibleNotes(), (QStringList{"typed before the command", "work"}));
        EXPECT_EQ(app->Prefs->GetBackupPath().nativePath(), backupsBefore);
    }
}

// B7: a folder whose name only begins with the Trash folder's name is no
// part of the Trash; a data file there opens as any other. One inside the
// Trash is refused and the loaded file stays.
TEST_F(DataFileKeptOutOfTheTrash, OnlyAFileInsideTheTrashIsRefused) {
    const QString trash = Utils::GetTrashFolder().nativePath();
    const struct {
        const char* name;
        QString folder;
        bool opens;
    } rows[] = {
        {"a folder named like the Trash", trash + QStringLiteral("-notes"), true},
        {"a folder whose name holds the Trash's", trash + QStringLiteral("Old/kept"), true},
        {"inside the Trash", trash + QStringLiteral("/files"), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        addSession(web, 600, QStringLiteral("in the loaded file"));
        ASSERT_TRUE(File::SaveFile());
        ASSERT_TRUE(QDir().mkpath(row.folder));
        const QString other = row.folder + QStringLiteral("/Other.bwd");
        ASSERT_TRUE(QFile::copy(dataPath(), other) || QFile::exists(other));
        EXPECT_EQ(app->mFileOpen(FolderItem(other)), row.opens) << fileMessages.join(" | ").toStdString();
        if (row.opens) {
            EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(other));
        } else {
            EXPECT_TRUE(File::FileLoaded);
            EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(dataPath()));
            EXPECT_EQ(visibleNotes(), (QStringList{"in the loaded file", "work"}));
        }
        QDir(row.folder).removeRecursively();
    }
}

}  // namespace
