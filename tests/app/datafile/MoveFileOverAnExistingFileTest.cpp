// File > Move File onto a place that already holds a file: another data file
// (the user agreed in the save dialog to replace it), the data file itself
// reached by its own path or through a linked folder, a read-only file, or a
// folder that takes no writes. Whatever happens, the work typed since the
// last save is in exactly the file the preferences name afterwards, and the
// file at the old place goes to the Trash only when that is another file.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Answer = UserDialogs::Answer;

class MoveFileOverAnExistingFile : public LifeCycleFixture {};

// Cases D1 to D5.
TEST_F(MoveFileOverAnExistingFile, TheWorkEndsInTheFileNamedAndOnlyAnotherFileIsThrownAway) {
    enum class Ends { AtTarget, AtOld, EitherButWhole };
    struct Row {
        const char* id;
        // Makes the place chosen in the save dialog; returns its path.
        QString (*target)(MoveFileOverAnExistingFile&);
        Ends ends;
        bool oldKept;
    };
    const Row rows[] = {
        {"D1 over another data file",
         [](MoveFileOverAnExistingFile& t) { return t.otherFile(QStringLiteral("Other.bwd"), QStringLiteral("theirs")); },
         Ends::AtTarget, false},
        {"D2 onto the data file itself", [](MoveFileOverAnExistingFile& t) { return t.dataPath(); }, Ends::AtTarget,
         true},
        {"D3 onto the data file through a linked folder",
         [](MoveFileOverAnExistingFile& t) {
             const QString link = t.dir->path() + QStringLiteral("/Linked");
             EXPECT_TRUE(QFile::link(t.dir->path(), link));
             return link + QStringLiteral("/Work.bwd");
         },
         Ends::AtTarget, true},
        {"D4 into a folder that takes no writes",
         [](MoveFileOverAnExistingFile&) { return QStringLiteral("/sys/Work.bwd"); }, Ends::AtOld, true},
        {"D5 over a read-only data file",
         [](MoveFileOverAnExistingFile& t) {
             const QString locked = t.otherFile(QStringLiteral("Locked.bwd"), QStringLiteral("theirs"));
             EXPECT_EQ(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
             return locked;
         },
         Ends::EitherButWhole, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        const QString target = row.target(*this);
        addSession(web, 600, QStringLiteral("moved work"));
        const QByteArray onDisk = bytesOf(dataPath());
        ASSERT_FALSE(onDisk.contains("moved work"));

        dialogs.answers = {Answer::Ok};
        dialogs.files = {FolderItem(target)};
        EXPECT_TRUE(app->fileSaveAs_Action());

        const QString named = QFileInfo(loadedPath()).absoluteFilePath();
        const bool atTarget = named == QFileInfo(target).absoluteFilePath();
        const bool atOld = named == QFileInfo(dataPath()).absoluteFilePath();
        const bool moved = !askedAbout(QStringLiteral("Sorry.  Your data couldn't be moved"));
        if (row.ends == Ends::AtTarget)
            EXPECT_TRUE(moved && atTarget) << named.toStdString();
        else if (row.ends == Ends::AtOld)
            EXPECT_TRUE(!moved && atOld) << named.toStdString();
        else
            EXPECT_TRUE(moved ? atTarget : atOld) << named.toStdString();
        if (!moved) {
            // Nothing moved: the old file is as it was, the work still in
            // memory and saved there by the next save.
            EXPECT_EQ(bytesOf(dataPath()), onDisk);
            EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("moved work"), QStringLiteral("work")}));
            ASSERT_TRUE(File::SaveFile());
        } else {
            EXPECT_EQ(QFile::exists(dataPath()), row.oldKept);
        }
        // The file the preferences name holds everything, and reopens with it.
        EXPECT_TRUE(bytesOf(named).contains("moved work"));
        EXPECT_FALSE(bytesOf(named).contains("theirs"));
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(named)));
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("moved work"), QStringLiteral("work")}));
        ::chmod(QFile::encodeName(dir->path() + QStringLiteral("/Locked.bwd")).constData(), 0644);
    }
}

}  // namespace
