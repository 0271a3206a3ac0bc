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

}  // namespace
