// A name typed into a save dialog without ".bwd" gets the extension after
// the dialog has closed, so the dialog's own question before it replaces a
// file was asked, if at all, about another name. A file already holding the
// completed name is somebody's data (another data file, an earlier backup):
// every command that writes there asks first, and No leaves it as it was.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QFile>

#include <functional>

namespace {

using Answer = UserDialogs::Answer;

class NamesTypedWithoutTheirExtension : public LifeCycleFixture {
protected:
    // The question about replacing that file, if one was asked.
    bool askedToReplace(const QString& fileName) const {
        for (const QString& q : dialogs.asked)
            if (q.contains(fileName) && q.contains(QStringLiteral("replace")))
                return true;
        return false;
    }
};

// H1 (added after reading the code): New, Move File, Export for older
// versions and Backup Now, each given "Other" where "Other.bwd" holds
// another data file.
TEST_F(NamesTypedWithoutTheirExtension, AFileOfTheCompletedNameIsReplacedOnlyAfterYes) {
    struct Command {
        const char* name;
        QList<Answer> before;  // the command's own questions before its save dialog
        std::function<void(Shell&)> run;
    };
    const Command commands[] = {
        {"New", {}, [](Shell& s) { s.mFileNew(true); }},
        {"Move File", {Answer::Ok}, [](Shell& s) { s.fileSaveAs_Action(); }},
        {"Export for older versions", {Answer::Action}, [](Shell& s) { s.ExportExportasVersion1_Action(); }},
        {"Backup Now", {}, [](Shell& s) { s.mBackupNow(); }},
    };
    for (const Command& command : commands) {
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            SCOPED_TRACE(std::string(command.name) + (answer == Answer::Yes ? ", Yes" : ", No"));
            LifeCycleFixture::TearDown();
            LifeCycleFixture::SetUp();
            loadNewFile();
            const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("theirs"));
            const QByteArray theirs = bytesOf(other);
            ASSERT_TRUE(theirs.contains("theirs"));
            const QByteArray ours = bytesOf(dataPath());
            dialogs.answers = command.before;
            dialogs.answers << answer;
            // Backup Now would then ask about the folder for automatic backups.
            dialogs.answers << Answer::No;
            dialogs.files = {FolderItem(dir->path() + QStringLiteral("/Other"))};

            command.run(*app);

            EXPECT_TRUE(askedToReplace(QStringLiteral("Other.bwd"))) << dialogs.asked.join("|").toStdString();
            if (answer == Answer::No) {
                EXPECT_EQ(bytesOf(other), theirs) << "the other data file is written over";
                EXPECT_TRUE(File::FileLoaded);
                EXPECT_EQ(loadedPath().toStdString(), dataPath().toStdString());
                EXPECT_EQ(bytesOf(dataPath()), ours);
            } else {
                EXPECT_FALSE(bytesOf(other).contains("theirs"));
                EXPECT_TRUE(bytesOf(other).startsWith("###Bellwick Data File"));
            }
        }
    }
}

// A completed name that no file holds yet is written without a question.
TEST_F(NamesTypedWithoutTheirExtension, ANewNameIsWrittenWithoutAQuestion) {
    loadNewFile();
    dialogs.files = {FolderItem(dir->path() + QStringLiteral("/Fresh"))};
    dialogs.answers = {Answer::No};
    app->mBackupNow();
    EXPECT_FALSE(askedToReplace(QStringLiteral("Fresh.bwd"))) << dialogs.asked.join("|").toStdString();
    EXPECT_EQ(bytesOf(dir->path() + QStringLiteral("/Fresh.bwd")), bytesOf(dataPath()));
}

}  // namespace
