// The data file in use reached by another name than the one the preferences
// hold: a link to the file itself, a second hard link, a spelling through
// "..", or a file whose name differs only in letter case (a different file
// on this system). Move File onto such a name must leave the work in the
// file the preferences name afterwards, and put the old file in the Trash
// only when it is another file; opening one of two letter-case twins reads
// and saves that one alone.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/utils/UtilsFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <unistd.h>

namespace {

using Answer = UserDialogs::Answer;

class OtherNamesOfTheFileInUse : public LifeCycleFixture {
protected:
    // Names of the files the Trash holds now.
    static QStringList trashed() {
        QStringList out;
        QDirIterator it(Utils::GetTrashFolder().nativePath() + QStringLiteral("/files"), QDir::Files);
        while (it.hasNext())
            out << QFileInfo(it.next()).fileName();
        return out;
    }
};

// Cases M1 to M4.
TEST_F(OtherNamesOfTheFileInUse, MoveFileOntoAnotherNameOfTheFileKeepsTheWork) {
    struct Row {
        const char* id;
        QString (*target)(OtherNamesOfTheFileInUse&);
        // The old file is the same file as the target, so nothing of it may
        // go to the Trash; for another file it must go there, not vanish.
        bool sameFile;
    };
    const Row rows[] = {
        {"M1 a link to the data file",
         [](OtherNamesOfTheFileInUse& t) {
             const QString link = t.dir->path() + QStringLiteral("/Shortcut.bwd");
             EXPECT_TRUE(QFile::link(t.dataPath(), link));
             return link;
         },
         true},
        {"M1 a relative link in a folder beside it",
         [](OtherNamesOfTheFileInUse& t) {
             EXPECT_TRUE(QDir(t.dir->path()).mkdir(QStringLiteral("Sub")));
             const QString link = t.dir->path() + QStringLiteral("/Sub/Work.bwd");
             EXPECT_EQ(::symlink("../Work.bwd", QFile::encodeName(link).constData()), 0);
             return link;
         },
         true},
        {"M4 the data file spelt through ..",
         [](OtherNamesOfTheFileInUse& t) {
             EXPECT_TRUE(QDir(t.dir->path()).mkdir(QStringLiteral("Sub")));
             return t.dir->path() + QStringLiteral("/Sub/../Work.bwd");
         },
         true},
        {"M2 a second hard link of the data file",
         [](OtherNamesOfTheFileInUse& t) {
             const QString hard = t.dir->path() + QStringLiteral("/Hard.bwd");
             EXPECT_EQ(::link(QFile::encodeName(t.dataPath()).constData(), QFile::encodeName(hard).constData()), 0);
             return hard;
         },
         false},
        {"M3 a new name differing only in letter case",
         [](OtherNamesOfTheFileInUse& t) { return t.dir->path() + QStringLiteral("/work.bwd"); }, false},
        {"M3 a letter-case twin holding another person's work",
         [](OtherNamesOfTheFileInUse& t) { return t.otherFile(QStringLiteral("work.bwd"), QStringLiteral("theirs")); },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        QDir(Utils::GetTrashFolder().nativePath()).removeRecursively();
        auto web = loadNewFile();
        const QString target = row.target(*this);
        addSession(web, 600, QStringLiteral("moved work"));

        dialogs.answers = {Answer::Ok};
        dialogs.files = {FolderItem(target)};
        EXPECT_TRUE(app->fileSaveAs_Action());
        EXPECT_FALSE(askedAbout(QStringLiteral("Sorry.  Your data couldn't be moved")));

        const QString named = loadedPath();
        EXPECT_TRUE(bytesOf(named).contains("moved work")) << named.toStdString();
        EXPECT_FALSE(bytesOf(named).contains("theirs"));
        if (row.sameFile) {
            EXPECT_TRUE(QFile::exists(dataPath())) << "the file in use went away";
            EXPECT_TRUE(bytesOf(dataPath()).contains("moved work"));
            EXPECT_EQ(trashed(), QStringList()) << "the file in use is in the Trash";
        } else {
            EXPECT_FALSE(QFileInfo::exists(dataPath())) << "the old file was left at its place";
            EXPECT_EQ(trashed().size(), 1) << trashed().join(QStringLiteral(", ")).toStdString();
        }
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(named)));
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("moved work"), QStringLiteral("work")}));
    }
}

// Case R3: two files whose names differ only in letter case; the one opened
// is read, and saved, alone.
TEST_F(OtherNamesOfTheFileInUse, ALetterCaseTwinIsOpenedAndSavedAlone) {
    auto web = loadNewFile();
    addSession(web, 900, QStringLiteral("upper"));
    ASSERT_TRUE(File::SaveFile());
    const QString twin = otherFile(QStringLiteral("work.bwd"), QStringLiteral("lower"));
    const QByteArray upperBefore = bytesOf(dataPath());

    startNewShell();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(twin)));
    EXPECT_EQ(loadedPath(), twin);
    EXPECT_TRUE(visibleNotes().contains(QStringLiteral("lower")));
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 60, QStringLiteral("added to lower"));
    ASSERT_TRUE(File::SaveFile());
    EXPECT_TRUE(bytesOf(twin).contains("added to lower"));
    EXPECT_EQ(bytesOf(dataPath()), upperBefore) << "the other twin was written";
}

}  // namespace
