// A message box of a file command waits for the user while the program's
// timers go on: an auto-save that comes due meanwhile writes the data file
// in use, never the place the command was trying to write, and the change
// it saves is in the data file when the user answers.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <functional>

namespace {

using Answer = UserDialogs::Answer;

class SavesWhileAMessageWaits : public LifeCycleFixture {};

// Added: the export for older versions and Move File fail once (a network
// folder that did not answer) and say so; the auto-save comes due while the
// message waits.
TEST_F(SavesWhileAMessageWaits, AnAutoSaveDuringAFailedWritesMessageWritesTheDataFile) {
    const struct {
        const char* name;
        std::function<bool(Shell&)> command;
        QList<Answer> answers;
    } rows[] = {
        {"export for older versions", [](Shell& a) { return a.ExportExportasVersion1_Action(); }, {Answer::Action}},
        {"Move File", [](Shell& a) { return a.fileSaveAs_Action(); }, {Answer::Ok}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        const QString target = dir->path() + QStringLiteral("/Elsewhere.bwd");
        dialogs.answers = row.answers;
        dialogs.files = {FolderItem(target)};
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
        QString pathWhileWaiting;
        bool ticked = false;
        dialogs.onQuestion = [&](const QString& text) {
            if (ticked || !text.startsWith(QStringLiteral("Your file could not be saved to that location.")))
                return;
            ticked = true;
            pathWhileWaiting = loadedPath();
            SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
            addSession(web, 1200, QStringLiteral("typed before the lunch break"));
            app->FileKeeper->SetDirty();
            app->FileKeeper->Event_Action();
        };
        row.command(*app);
        dialogs.onQuestion = {};
        ASSERT_TRUE(ticked) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(pathWhileWaiting, dataPath()) << "the data file in use is named while the message waits";
        EXPECT_EQ(loadedPath(), dataPath());
        EXPECT_TRUE(bytesOf(dataPath()).contains("typed before the lunch break"));
        EXPECT_FALSE(bytesOf(target).contains("typed before the lunch break"))
            << "the auto-save wrote the failed command's target";
        for (const QString& name : backups())
            EXPECT_TRUE(name.startsWith(QStringLiteral("Work ("))) << name.toStdString();
    }
}

// Added: a save asks before it writes over a data file another program
// changed; the auto-save that comes due while that question waits neither
// hangs the program nor writes, and the answer decides what the file holds.
TEST_F(SavesWhileAMessageWaits, AnAutoSaveWhileASaveAsksWaitsForTheAnswer) {
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replace it" : "leave it");
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        addSession(web, 120, QStringLiteral("typed here"));
        // Another program's save: a new file put in place, a little later.
        const QString theirs = dir->path() + QStringLiteral("/theirs.bwd");
        writeText(theirs, bytesOf(dataPath()).replace("work", "THEIR VERSION"));
        ASSERT_TRUE(QFile::remove(dataPath()));
        ASSERT_TRUE(QFile::rename(theirs, dataPath()));
        {
            QFile moved(dataPath());
            ASSERT_TRUE(moved.open(QIODevice::ReadWrite));
            ASSERT_TRUE(
                moved.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        }
        const QByteArray otherVersion = bytesOf(dataPath());
        int questions = 0;
        QByteArray duringTheQuestion;
        File::SetAskerForTests([&](const QString& message, bool) {
            ++questions;
            if (questions == 1) {
                addSession(web, 60, QStringLiteral("typed while it asks"));
                app->FileKeeper->SetDirty();
                app->FileKeeper->Event_Action();
                duringTheQuestion = bytesOf(dataPath());
            }
            fileMessages << message;
            return replace;
        });
        EXPECT_EQ(File::SaveFile(), replace);
        File::SetAskerForTests({});
        EXPECT_EQ(questions, 1) << fileMessages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(duringTheQuestion, otherVersion) << "nothing is written while the question waits";
        if (replace) {
            EXPECT_TRUE(bytesOf(dataPath()).contains("typed here"));
            EXPECT_TRUE(bytesOf(dataPath()).contains("typed while it asks"));
        } else {
            EXPECT_EQ(bytesOf(dataPath()), otherVersion);
            EXPECT_TRUE(app->FileKeeper->Dirty) << "the changes are still to be saved";
        }
    }
}

}  // namespace
