// Copies of the data file the program writes itself (the export for older
// versions, the automatic backups) are never mistaken for the data file, nor
// do they hold anything but what was saved: the next save of the data file
// after an export asks nothing and keeps no "changed elsewhere" copy, and the
// "Current" copy of an auto-save holds the change that save wrote.
#include "tests/app/datafile/LifeCycleFixture.h"

namespace {

class TheWorkingFileAfterItsCopies : public LifeCycleFixture {};

// B5: export for older versions to another folder, then a change and the
// auto-save: the data file takes the change without a question, and the
// backups hold no copy kept as changed elsewhere.
TEST_F(TheWorkingFileAfterItsCopies, AnExportElsewhereLeavesTheNextSaveUnquestioned) {
    auto web = loadNewFile();
    const QString elsewhere = dir->path() + QStringLiteral("/Elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString older = elsewhere + QStringLiteral("/For Bob.bwd");
    dialogs.answers = {UserDialogs::Answer::Action};
    dialogs.files = {FolderItem(older)};
    app->ExportExportasVersion1_Action();
    ASSERT_TRUE(bytesOf(older).startsWith("###Bellwick Data File stored in file version 22 format."));
    EXPECT_EQ(loadedPath(), dataPath());

    addSession(web, 900, QStringLiteral("after the export"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    dialogs.asked.clear();
    fileMessages.clear();
    app->FileKeeper->SaveChangesIfNeeded();
    EXPECT_TRUE(bytesOf(dataPath()).contains("after the export"));
    EXPECT_TRUE(bytesOf(dataPath()).startsWith("###Bellwick Data File stored in file version 24 format."));
    EXPECT_FALSE(bytesOf(older).contains("after the export")) << "the export is not the data file";
    EXPECT_TRUE(fileMessages.isEmpty()) << fileMessages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    for (const QString& name : backups())
        EXPECT_FALSE(name.contains(QStringLiteral("Changed Elsewhere"))) << name.toStdString();
}

// C5: the auto-save's "Current" copy is made after its save, so it holds the
// change just saved; a tick without a change makes no copy.
TEST_F(TheWorkingFileAfterItsCopies, TheCurrentCopyHoldsWhatTheAutoSaveWrote) {
    auto web = loadNewFile();
    app->FileKeeper->Dirty = false;
    app->FileKeeper->SaveChangesIfNeeded();
    EXPECT_TRUE(backups().isEmpty()) << backups().join(QLatin1Char('|')).toStdString();

    addSession(web, 1500, QStringLiteral("in the copy"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    ASSERT_TRUE(app->FileKeeper->Dirty);
    app->FileKeeper->SaveChangesIfNeeded();
    QStringList current;
    for (const QString& name : backups())
        if (name.contains(QStringLiteral(" (Current AutoBackup) ")))
            current << name;
    ASSERT_EQ(current.size(), 1) << backups().join(QLatin1Char('|')).toStdString();
    const QByteArray copy = bytesOf(backupPath() + QLatin1Char('/') + current.first());
    EXPECT_TRUE(copy.contains("in the copy"));
    EXPECT_EQ(copy, bytesOf(dataPath()));
}

}  // namespace
