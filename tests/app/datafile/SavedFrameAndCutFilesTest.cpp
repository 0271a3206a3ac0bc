// The frame a save writes around the records, and a data file cut short
// (a full disk, a copy broken off) that is refused whole and left as it is
// on disk, never opened as less and then saved over.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "model/employee/cEmployee.h"
#include "tests/support/QtPrinters.h"

namespace {

class SavedFrameAndCutFiles : public LifeCycleFixture {};

// Case C1: the header, the owner's lines (the owner's name and initials,
// the owner's member UID, one empty value), the closing lines with no line
// end after the last, and no temporary file of the safe write left after
// two saves.
TEST_F(SavedFrameAndCutFiles, ASaveWritesTheWholeFrameAndLeavesNoTemporaryFile) {
    loadNewFile();
    ASSERT_TRUE(File::SaveFile());
    ASSERT_TRUE(File::SaveFile());
    const QByteArray bytes = bytesOf(dataPath());
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines[0], "###Bellwick Data File stored in file version 24 format.");
    EXPECT_TRUE(lines[1].startsWith("###Created by Bellwick ("));
    const QStringList head{lines[2], lines[3], lines[4], lines[5], lines[6], lines[8], lines[9]};
    EXPECT_EQ(head, (QStringList{"24", "BellwickDataFile", "###This file is property of:", "Ann Smith", "AS",
                                 "[EMPTY_LINE]", "###Number of Employees in File:"}));
    const auto me = app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Ann Smith"), true);
    ASSERT_TRUE(me);
    EXPECT_EQ(lines[7], me->UID);
    EXPECT_TRUE(bytes.endsWith("\n########\n###Number of Changes Awaiting Cloud Sync\n0\n########"))
        << bytes.right(80).toStdString();
    EXPECT_FALSE(bytes.contains('\r'));
    EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"Backups", "Work.bwd"}));
    for (const QString& name : QDir(dir->path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.contains(QStringLiteral("Temp"), Qt::CaseInsensitive)) << name.toStdString();
}

// Case B7: a file cut anywhere before its records end opens as nothing at
// start-up, says so, and the auto-save that follows leaves it byte for byte.
TEST_F(SavedFrameAndCutFiles, AFileCutShortIsRefusedAndNotSavedOver) {
    auto web = loadNewFile();
    for (const char* notes : {"first of three", "second of three", "third of three"})
        addSession(web, 900, QString::fromLatin1(notes));
    auto other = std::make_shared<Project>(QStringLiteral("Other"), QStringLiteral("P-OTHER"));
    app->ProjectKeeper->AddNewProject(other, true, false);
    addSession(other, 600, QStringLiteral("in the last project"));
    ASSERT_TRUE(File::SaveFile());
    const QByteArray whole = bytesOf(dataPath());
    const struct {
        const char* name;
        QByteArray text;
    } rows[] = {
        {"after the owner", whole.left(whole.indexOf("###Number of Employees"))},
        {"inside the categories", whole.left(whole.indexOf("###Categories:") + 40)},
        {"in the middle of a project's sessions", whole.left(whole.indexOf("second of three"))},
        {"half a line of notes", whole.left(whole.indexOf("third of three") + 5)},
        {"before the last project's session", whole.left(whole.indexOf("in the last project"))},
    };
    File::CloseWithoutSaving(false);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.text.isEmpty());
        const QString cut = dir->path() + QStringLiteral("/cut.bwd");
        writeText(cut, row.text);
        startNewShell();
        app->Prefs->FilePath = FolderItem(cut);
        File::FileLoaded = false;
        fileMessages.clear();
        dialogs.asked.clear();
        EXPECT_FALSE(File::OpenThisDocument(FolderItem(cut)));
        EXPECT_FALSE(File::FileLoaded);
        EXPECT_FALSE(fileMessages.isEmpty() && dialogs.asked.isEmpty()) << "the user is told";
        app->FileKeeper->SetDirty();
        app->FileKeeper->SaveChangesIfNeeded();
        EXPECT_EQ(bytesOf(cut), row.text) << "the cut file is left for the user to mend";
    }
}

// Cases B3, B6: a line end an editor adds after the last line costs
// nothing; a file with no value line is no data file, and the loaded one
// stays.
TEST_F(SavedFrameAndCutFiles, ALineEndAnEditorAddsAndFilesWithoutValues) {
    loadNewFile();
    const QByteArray whole = bytesOf(dataPath());
    const QString other = dir->path() + QStringLiteral("/other.bwd");
    const struct {
        const char* name;
        QByteArray text;
        bool opens;
    } rows[] = {
        {"a line end after the last line", whole + "\n", true},
        {"a line end in the old Mac way after the last line", whole + "\r", true},
        {"no bytes at all", QByteArray(), false},
        {"only comment lines", "###Bellwick Data File stored in file version 24 format.\n###nothing else", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeText(other, row.text);
        fileMessages.clear();
        EXPECT_EQ(File::OpenThisDocument(FolderItem(other)), row.opens);
        EXPECT_TRUE(File::FileLoaded);
        EXPECT_EQ(sessionCount(), 1);
        EXPECT_EQ(visibleNotes(), QStringList{"work"});
        if (row.opens) {
            EXPECT_EQ(loadedPath(), other);
            EXPECT_TRUE(fileMessages.isEmpty()) << fileMessages.join(u'|').toStdString();
            File::CloseWithoutSaving(false);
            File::FileLoaded = false;
            ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        } else {
            EXPECT_EQ(loadedPath(), dataPath());
            EXPECT_EQ(fileMessages, QStringList{"That file is not a valid Bellwick file."});
        }
    }
}

// Case C3: a save into a folder that went away fails, creates nothing and
// keeps naming the place the user chose.
TEST_F(SavedFrameAndCutFiles, ASaveIntoAFolderThatWentAwayFailsAndKeepsThePlace) {
    loadNewFile();
    const QString gone = dir->path() + QStringLiteral("/Gone");
    ASSERT_TRUE(QDir(dir->path()).mkdir(QStringLiteral("Gone")));
    app->Prefs->FilePath = FolderItem(gone + QStringLiteral("/Work.bwd"));
    ASSERT_TRUE(QDir(gone).removeRecursively());
    EXPECT_FALSE(File::SaveFile());
    EXPECT_EQ(loadedPath(), gone + QStringLiteral("/Work.bwd"));
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"Backups", "Work.bwd"}));
}

}  // namespace
