// The system itself stops a write part way (the process's file-size limit
// stands in for a disk that fills up while the file is written): the write
// call takes some of the bytes and then fails. Nothing stands in for the
// writer here, so what is checked is how the program reads the system's
// answers: the data file keeps its old bytes, no backup copy is a piece of
// a file, no good copy is pruned for a failed one, nothing half written is
// left, and once the limit is gone the next tick saves everything.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/FileSizeLimit.h"

#include <QMap>


namespace {

class WritesCutShortByTheSystem : public LifeCycleFixture {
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

// A5 with a real failure: the limit below the file on disk (the save and
// every copy fail) and between the file on disk and the new one (the save
// fails, a copy of the file on disk fits).
TEST_F(WritesCutShortByTheSystem, TheFileAndItsCopiesAreWholeOrUntouched) {
    const struct {
        const char* name;
        bool belowTheFileOnDisk;
    } rows[] = {{"below the file on disk", true}, {"between the file on disk and the new one", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        Preferences_o& p = *app->Prefs;
        p.Backup = true;
        p.BackupDaily = false;
        p.BackupWeekly = false;
        p.BackupMonthly = false;
        p.BackupNumberToKeep = 2;
        auto keeper = app->FileKeeper;
        for (const char* edit : {"edit one", "edit two"}) {
            addSession(web, 600, QString::fromLatin1(edit));
            keeper->SetDirty();
            keeper->Event_Action();
            advance(60);
        }
        const QMap<QString, QByteArray> made = copies();
        ASSERT_EQ(made.size(), 2) << backups().join(" | ").toStdString();
        const QByteArray onDisk = bytesOf(dataPath());
        ASSERT_TRUE(onDisk.contains("edit two"));
        const QStringList entriesBefore = everyEntry();

        // 20,000 characters of notes make the new file far larger.
        addSession(web, 900, QStringLiteral("typed as the disk filled ") + QString(20000, QLatin1Char('x')));
        keeper->SetDirty();
        const rlim_t limit = row.belowTheFileOnDisk ? rlim_t(onDisk.size() / 2) : rlim_t(onDisk.size() + 4000);
        {
            FileSizeLimit cut(limit);
            ASSERT_TRUE(cut.ok());
            EXPECT_FALSE(File::SaveFile()) << "a write the system cut short was taken as done";
            keeper->Event_Action();
        }
        EXPECT_TRUE(keeper->Dirty);
        EXPECT_EQ(bytesOf(dataPath()), onDisk) << "the data file is a piece of the new one";
        const QMap<QString, QByteArray> after = copies();
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_TRUE(it.value() == onDisk || made.values().contains(it.value()))
                << "a copy is neither a whole earlier copy nor the whole file on disk (" << it.value().size()
                << " bytes)";
        }
        EXPECT_TRUE(after.values().contains(made.last()))
            << "the newest good copy was pruned for a failed one";
        QStringList entries = everyEntry();
        for (const QString& e : entriesBefore)
            entries.removeAll(e);
        for (const QString& e : entries)
            EXPECT_TRUE(after.contains(e) && after.value(e) == onDisk) << "left behind: " << e.toStdString();

        advance(60);
        keeper->Event_Action();
        EXPECT_FALSE(keeper->Dirty);
        EXPECT_TRUE(bytesOf(dataPath()).contains("typed as the disk filled"));
    }
}

}  // namespace
