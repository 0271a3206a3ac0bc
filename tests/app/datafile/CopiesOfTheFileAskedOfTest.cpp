// File > Backup Now and Export for Older Versions each ask where to write
// (Export first asks whether to), and the program goes on while they wait: a
// data file handed over by a second copy (double-clicked in the file manager)
// opens behind the question or the save dialog. The copy was asked of the
// file open then. A backup that holds another file's records passes for a
// backup of the user's work, which then has none; an export named after one
// file that holds another misleads just the same.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/SaveDialogsWithWork.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <utility>

namespace {

using Answer = UserDialogs::Answer;

class CopiesAskedOf : public LifeCycleFixture {};

// Added after the first cases were run, from reading the shell's commands
// that wait on the user (cases B1-B3).
TEST_F(CopiesAskedOf, AFileOpenedBehindTheQuestionsIsNotCopiedForTheOneAskedAbout) {
    struct Row {
        const char* id;
        const char* command;  // "backup", "export"
        bool behindTheSaveDialog;  // else behind the export's first question
        bool sameFile;             // the open file handed over again
        const char* toldBegins;    // the last text the user sees; "" none
        const char* copyHolds;     // notes the written copy holds; "" when none written
    };
    const Row rows[] = {
        {"B1 Backup Now, another file opened behind the save dialog", "backup", true, false, "Nothing was",
         ""},
        {"B1 Backup Now, the open file handed over again", "backup", true, true, "", "kept in Work"},
        {"B2 Export, another file opened behind the save dialog", "export", true, false, "Nothing was", ""},
        {"B3 Export, another file opened behind its question", "export", false, false, "Nothing was", ""},
        {"B3 Export, the open file handed over again", "export", false, true, "", "kept in Work"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        File::EraseAllData();
        startNewShell();
        for (const QString& name : QDir(dir->path()).entryList({QStringLiteral("*.bwd")}, QDir::Files))
            QFile::remove(dir->path() + QLatin1Char('/') + name);
        auto web = loadNewFile();
        addSession(web, 600, QStringLiteral("kept in Work"));
        ASSERT_TRUE(File::SaveFile());
        const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("kept in Other"));
        ASSERT_TRUE(bytesOf(other).contains("kept in Other"));
        ASSERT_FALSE(bytesOf(dataPath()).isEmpty());
        const QString copy = dir->path() + QStringLiteral("/Copy.bwd");
        QFile::remove(copy);

        SaveDialogsWithWork scripted;
        UserDialogs::setInstance(&scripted);
        scripted.files = {FolderItem(copy)};
        bool behind = false;
        const auto handOver = [&] {
            behind = true;
            app->Event_OpenDocument(FolderItem(row.sameFile ? dataPath() : other));
        };
        const bool backup = QString::fromLatin1(row.command) == QLatin1String("backup");
        if (row.behindTheSaveDialog) {
            scripted.answers = {Answer::Action, Answer::No};
            scripted.atTheFirstSaveDialog = handOver;
        } else {
            scripted.onQuestion = [&](const QString& text) {
                if (behind || !text.startsWith(QLatin1String("Export for Older Versions")))
                    return;
                handOver();
                scripted.answers = {Answer::Action};
            };
        }
        EXPECT_TRUE(backup ? app->FileBackupNow_Action() : app->ExportExportasVersion1_Action());
        scripted.onQuestion = nullptr;
        UserDialogs::setInstance(&dialogs);
        ASSERT_TRUE(behind);
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(app->Prefs->FilePath.name(), row.sameFile ? "Work.bwd" : "Other.bwd");

        if (*row.toldBegins) {
            ASSERT_FALSE(scripted.asked.isEmpty());
            EXPECT_TRUE(scripted.asked.last().startsWith(QLatin1String(row.toldBegins)))
                << scripted.asked.last().toStdString();
        }
        if (*row.copyHolds) {
            EXPECT_TRUE(bytesOf(copy).contains(row.copyHolds)) << "the copy holds the file asked about";
            EXPECT_FALSE(bytesOf(copy).contains("kept in Other"));
        } else {
            EXPECT_FALSE(QFile::exists(copy)) << "a copy of " << bytesOf(copy).contains("kept in Other")
                                              << " Other.bwd was written for Work.bwd";
        }
        EXPECT_TRUE(bytesOf(other).contains("kept in Other")) << "Other.bwd lost its work";
        File::CloseWithoutSaving(false);
    }
}

// Case D2: Remove Duplicates answered "Backup Now...", and another file
// opened behind the backup's save dialog. Neither file loses a copy: the
// backup is not made of the other file, and nothing is removed from it.
TEST_F(CopiesAskedOf, RemoveDuplicatesWithABackupLeavesAFileOpenedBehindTheBackupWhole) {
    auto web = loadNewFile();
    ASSERT_TRUE(File::SaveFile());
    const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("kept in Other"));
    // Other.bwd: two identical sessions of ten minutes besides its own.
    app->Prefs->FilePath = FolderItem(other);
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(other)));
    web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
    ASSERT_TRUE(web);
    addSession(web, 600, QStringLiteral("twin"));
    addSession(web, 600, QStringLiteral("twin"));
    ASSERT_TRUE(File::SaveFile());
    ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath())));
    ASSERT_EQ(app->Prefs->FilePath.name(), "Work.bwd");
    const QString copy = dir->path() + QStringLiteral("/Copy.bwd");

    SaveDialogsWithWork scripted;
    UserDialogs::setInstance(&scripted);
    scripted.files = {FolderItem(copy)};
    scripted.answers = {Answer::Alternate, Answer::No};
    scripted.atTheFirstSaveDialog = [&] { app->Event_OpenDocument(FolderItem(other)); };
    EXPECT_TRUE(app->EditRemoveDuplicates_Action());
    UserDialogs::setInstance(&dialogs);
    ASSERT_FALSE(scripted.atTheFirstSaveDialog) << "the backup asked where to";
    ASSERT_EQ(app->Prefs->FilePath.name(), "Other.bwd");
    EXPECT_FALSE(QFile::exists(copy)) << "Other.bwd copied as the backup asked of Work.bwd";
    ASSERT_FALSE(scripted.asked.isEmpty());
    EXPECT_TRUE(scripted.asked.last().startsWith(QLatin1String("Nothing was"))) << scripted.asked.last().toStdString();
    EXPECT_EQ(visibleNotes().join(QStringLiteral(" | ")).toStdString(), "kept in Other | twin | twin | work");
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(other)));
    EXPECT_EQ(visibleNotes().join(QStringLiteral(" | ")).toStdString(), "kept in Other | twin | twin | work");
    File::CloseWithoutSaving(false);
}

}  // namespace
