// File > New writes an empty data file where the user points it. Pointed
// at the data file in use (the dialog suggests "Bellwick Data.bwd", the
// name the user's own file often has), the save dialog's generic question
// before replacing a file doesn't say that every record is about to go:
// New refuses that place, as the export for older versions does, and the
// loaded file stays loaded and whole.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QFile>

namespace {

using Answer = UserDialogs::Answer;

class NewFileOverTheFileInUse : public LifeCycleFixture {};

// H3 (added after reading the code).
TEST_F(NewFileOverTheFileInUse, IsRefusedAndTheLoadedFileStays) {
    const struct {
        const char* row;
        QString chosen;
        QList<Answer> answers;
    } rows[] = {
        {"the data file", QStringLiteral("/Work.bwd"), {}},
        {"the data file typed without its extension, replace answered Yes", QStringLiteral("/Work"), {Answer::Yes}},
        {"a link to the data file", QStringLiteral("/Link.bwd"), {}},
        {"the data file through another path", QStringLiteral("/Backups/../Work.bwd"), {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        loadNewFile();
        ASSERT_TRUE(QFile::link(dataPath(), dir->path() + QStringLiteral("/Link.bwd")));
        const QByteArray before = bytesOf(dataPath());
        ASSERT_TRUE(before.contains("work"));
        dialogs.answers = r.answers;
        dialogs.files = {FolderItem(dir->path() + r.chosen)};

        EXPECT_FALSE(app->mFileNew(true));

        EXPECT_EQ(bytesOf(dataPath()), before) << "the data file in use was emptied";
        EXPECT_TRUE(askedAbout(QStringLiteral("A new data file can't replace the data file you are working on")))
            << dialogs.asked.join("|").toStdString();
        EXPECT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath().toStdString(), dataPath().toStdString());
        EXPECT_EQ(sessionCount(), 1);
    }
}

// Another place, even one holding another file the user agreed to replace,
// gets the new file and the loaded one is saved and closed.
TEST_F(NewFileOverTheFileInUse, AnotherPlaceGetsTheNewFile) {
    loadNewFile();
    const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("theirs"));
    dialogs.files = {FolderItem(other)};
    EXPECT_TRUE(app->mFileNew(true));
    EXPECT_EQ(loadedPath().toStdString(), other.toStdString());
    EXPECT_EQ(sessionCount(), 0);
    EXPECT_FALSE(bytesOf(other).contains("theirs"));
    EXPECT_TRUE(bytesOf(dataPath()).contains("work"));
}

}  // namespace
