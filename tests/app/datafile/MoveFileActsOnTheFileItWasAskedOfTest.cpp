// File > Move File asks first ("Move your data file?"), then for the new
// place, and each waits for the user while the program goes on: a data file
// double-clicked in the file manager opens behind either. The move was asked
// for the file that was open then; what it throws away afterwards (the file
// at the old place goes to the Trash) must never be a file the user did not
// ask to move, and neither file may lose what it holds.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/SaveDialogsWithWork.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <utility>

namespace {

using Answer = UserDialogs::Answer;

class MoveFileAskedOf : public LifeCycleFixture {};

// Added after the first cases were run, from the command's code.
TEST_F(MoveFileAskedOf, AFileOpenedBehindItsQuestionsKeepsBothFilesInTheirPlaces) {
    struct Row {
        const char* id;
        bool behindTheQuestion;  // else behind the save dialog
        const char* toldBegins;
    };
    const Row rows[] = {
        {"V14 opened behind \"Move your data file?\"", true, "Nothing was moved"},
        {"V14 opened behind the save dialog", false, "Another data file was opened"},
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
        const QByteArray work = bytesOf(dataPath());
        const QByteArray theirs = bytesOf(other);
        ASSERT_FALSE(work.contains("kept in Other"));
        ASSERT_TRUE(theirs.contains("kept in Other"));

        SaveDialogsWithWork scripted;
        UserDialogs::setInstance(&scripted);
        scripted.files = {FolderItem(dir->path() + QStringLiteral("/Moved.bwd"))};
        bool behind = false;
        const auto openOther = [&] {
            behind = true;
            app->Event_OpenDocument(FolderItem(other));
        };
        if (row.behindTheQuestion) {
            scripted.onQuestion = [&](const QString& text) {
                if (behind || !text.startsWith(QLatin1String("Move your data file?")))
                    return;
                openOther();
                scripted.answers = {Answer::Ok};
            };
        } else {
            scripted.answers = {Answer::Ok};
            scripted.atTheFirstSaveDialog = openOther;
        }
        EXPECT_TRUE(app->fileSaveAs_Action());
        scripted.onQuestion = nullptr;
        UserDialogs::setInstance(&dialogs);
        ASSERT_TRUE(behind);
        ASSERT_FALSE(scripted.asked.isEmpty());
        EXPECT_TRUE(scripted.asked.last().startsWith(QLatin1String(row.toldBegins)))
            << scripted.asked.last().toStdString();

        EXPECT_TRUE(QFile::exists(dataPath())) << "Work.bwd, whose data is not open, went to the Trash";
        EXPECT_EQ(bytesOf(dataPath()), work);
        EXPECT_TRUE(QFile::exists(other)) << "Other.bwd, which nobody asked to move, went to the Trash";
        EXPECT_TRUE(bytesOf(other).contains("kept in Other"));
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_TRUE(visibleNotes().contains(QStringLiteral("kept in Other")))
            << visibleNotes().join(QStringLiteral(" | ")).toStdString();
        File::CloseWithoutSaving(false);
    }
}

}  // namespace
