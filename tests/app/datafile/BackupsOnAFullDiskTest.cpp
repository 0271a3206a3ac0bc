// The disk fills up: every write fails for lack of room, the auto-save's
// and the backup copies' alike, for several ticks in a row, one of them in
// the same minute as the last good copy. The copies already made are the
// user's way back and stay as they were: a failed copy prunes none, leaves
// no half copy under a backup's name nor beside one, and never replaces the
// earlier copy of its minute. Once the disk takes writes again the work
// typed meanwhile is saved and copied, and pruning goes on as before.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QDir>
#include <QMap>

namespace {

class BackupsOnAFullDisk : public LifeCycleFixture {
protected:
    QMap<QString, QByteArray> copies() const {
        QMap<QString, QByteArray> out;
        for (const QString& name : backups())
            out.insert(name, bytesOf(backupPath() + QLatin1Char('/') + name));
        return out;
    }
    QStringList everyEntry() const {
        return QDir(backupPath()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name) +
               QDir(dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

// Cases C1, C2, C3 and C4.
TEST_F(BackupsOnAFullDisk, TheCopiesMadeStayAndTheWorkIsSavedOnceThereIsRoom) {
    auto web = loadNewFile();
    Preferences_o& p = *app->Prefs;
    p.Backup = true;
    p.BackupDaily = false;
    p.BackupWeekly = false;
    p.BackupMonthly = false;
    p.BackupNumberToKeep = 3;
    auto keeper = app->FileKeeper;
    const QString edits[] = {QStringLiteral("edit one"), QStringLiteral("edit two"), QStringLiteral("edit three")};
    for (int i = 1; i <= 3; ++i) {
        addSession(web, 60 * i, edits[i - 1]);
        keeper->SetDirty();
        keeper->Event_Action();
        if (i < 3)
            advance(60);
    }
    const QMap<QString, QByteArray> made = copies();
    ASSERT_EQ(made.size(), 3) << backups().join(" | ").toStdString();
    const QByteArray onDisk = bytesOf(dataPath());
    ASSERT_TRUE(onDisk.contains("edit three"));
    const QStringList entriesBefore = everyEntry();

    addSession(web, 600, QStringLiteral("typed on a full disk"));
    keeper->SetDirty();
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    for (int tick = 0; tick < 4; ++tick) {
        SCOPED_TRACE(tick);
        // The first failed tick falls in the minute of the last good copy.
        if (tick > 0)
            advance(60);
        keeper->Event_Action();
        EXPECT_TRUE(keeper->Dirty);
        EXPECT_EQ(copies(), made) << "a copy made before the disk filled up changed or went";
        EXPECT_EQ(bytesOf(dataPath()), onDisk);
        EXPECT_EQ(everyEntry(), entriesBefore) << "a failed write left something behind";
    }
    EXPECT_TRUE(Debug::WarningHistory().contains(QStringLiteral("Current backup failed.")));

    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
    advance(60);
    keeper->Event_Action();
    EXPECT_FALSE(keeper->Dirty);
    EXPECT_TRUE(bytesOf(dataPath()).contains("typed on a full disk"));
    const QMap<QString, QByteArray> after = copies();
    ASSERT_EQ(after.size(), 3) << backups().join(" | ").toStdString();
    int holdingTheWork = 0;
    for (const QByteArray& bytes : after)
        holdingTheWork += bytes.contains("typed on a full disk") ? 1 : 0;
    EXPECT_EQ(holdingTheWork, 1);
    // The oldest copy, of the first edit alone, is the one pruned.
    for (auto it = made.cbegin(); it != made.cend(); ++it) {
        if (it.value().contains("edit two"))
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        else
            EXPECT_FALSE(after.contains(it.key())) << it.key().toStdString();
    }
}

}  // namespace
