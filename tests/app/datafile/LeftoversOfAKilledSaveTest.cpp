// What a save killed on the way leaves beside the data file, and what the
// next start does with it; and the user's own files named like such
// leftovers, which nothing may take.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QDir>

namespace {

class LeftoversOfAKilledSave : public LifeCycleFixture {
protected:
    QString in(const char* name) const { return dir->path() + QLatin1Char('/') + QString::fromUtf8(name); }
};

// The user's own files beside the data file, named like the leftovers of a
// write (the older writer's "Bellwick Temp" names among them).
const char* const kUsersOwn[] = {
    "Bellwick Temp notes.txt",
    "bellwick temperature log.csv",
    "Work.bwd.tmp-1",
    ".Work.bwd.tmp-draft.txt",
    "Bellwick Temp (4711).bwd",
};

// D1, D3: a save killed after its temporary was written whole (the data file
// still the old one): the next start opens the data file with the records of
// the last save that ended; the killed write's temporary is gone; the
// user's own files stay byte for byte, through the start and a save.
TEST_F(LeftoversOfAKilledSave, TheNextStartOpensTheLastWholeSaveAndKeepsTheUsersFiles) {
    auto web = loadNewFile();
    const QByteArray lastWhole = bytesOf(dataPath());
    for (const char* name : kUsersOwn)
        writeText(in(name), QByteArray("mine: ") + name);
    // The temporary of a write killed after its data was written: a whole
    // data file with a session the data file does not hold.
    addSession(web, 60, QStringLiteral("in the killed write"));
    ASSERT_TRUE(File::SaveFile());
    const QByteArray killed = bytesOf(dataPath());
    writeText(in(".Work.bwd.tmp-k3x9q"), killed);
    writeText(dataPath(), lastWhole);

    ASSERT_NO_FATAL_FAILURE(startAfterAQuitWritingOnlyThePreferences());
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath(), dataPath());
    EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
    EXPECT_FALSE(QFile::exists(in(".Work.bwd.tmp-k3x9q")));
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 120, QStringLiteral("after the start"));
    ASSERT_TRUE(File::SaveFile());
    EXPECT_TRUE(bytesOf(dataPath()).contains("after the start"));
    for (const char* name : kUsersOwn) {
        SCOPED_TRACE(name);
        EXPECT_EQ(bytesOf(in(name)), QByteArray("mine: ") + name);
    }
}

// D4: a save that ended leaves nothing of its own beside the data file.
TEST_F(LeftoversOfAKilledSave, ASaveThatEndedLeavesNoTemporary) {
    auto web = loadNewFile();
    for (int i = 0; i < 3; ++i) {
        addSession(web, 60, QStringLiteral("save %1").arg(i));
        ASSERT_TRUE(File::SaveFile());
    }
    const QStringList all =
        QDir(dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : all)
        EXPECT_TRUE(!name.contains(QLatin1String(".tmp-")) && !name.startsWith(QLatin1String("Bellwick Temp")))
            << name.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Work.bwd")));
}

// D5: the developer bench's clean-up takes the older writer's temporaries
// and spares the data file even when its own name begins like theirs, and
// every file not named so.
TEST_F(LeftoversOfAKilledSave, TheBenchCleanUpSparesTheDataFileAndOtherFiles) {
    app->Prefs->FilePath = FolderItem(in("Bellwick Temp Work.bwd"));
    loadNewFile();
    const QByteArray data = bytesOf(in("Bellwick Temp Work.bwd"));
    ASSERT_FALSE(data.isEmpty());
    writeText(in("Bellwick Temp (1).bwd"), "leftover");
    writeText(in("Bellwick Temp Backup (2).bwd"), "leftover");
    writeText(in("Notes.txt"), "notes");
    File::RemoveTempFiles();
    EXPECT_FALSE(QFile::exists(in("Bellwick Temp (1).bwd")));
    EXPECT_FALSE(QFile::exists(in("Bellwick Temp Backup (2).bwd")));
    EXPECT_EQ(bytesOf(in("Bellwick Temp Work.bwd")), data);
    EXPECT_EQ(bytesOf(in("Notes.txt")), QByteArray("notes"));
}

}  // namespace
