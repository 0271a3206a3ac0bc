// The backups copy the signed-in account's local sync database into the
// backup folder under the same file name the database itself has: an
// address holding a "/" or too long for a file name backs up like any other
// instead of failing every backup (and bringing up the debug window each
// time).
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/diagnostics/Debug.h"
#include "sync/cloud/DravikBase.h"
#include "tests/sync/SyncDatabase.h"

#include <QFileInfo>

namespace {

using LocalDatabaseBackup = LifeCycleFixture;

TEST_F(LocalDatabaseBackup, EveryAccountsDatabaseIsCopiedUnderItsOwnFileName) {
    const QString longAddress = QString(64, u'a') + u'@' + QString(63, u'b') + u'.' + QString(63, u'c') + u'.' +
                                QString(57, u'd') + QStringLiteral(".org");
    const QStringList users = {QStringLiteral("ann@example.org"), QStringLiteral("a/b@example.org"), longAddress};
    loadNewFile();
    ASSERT_TRUE(File::SaveFile());
    app->Prefs->Backup = true;
    app->Prefs->WinPrefSyncCloud = true;
    DravikBase* dravik = app->Dravik.get();
    for (const QString& user : users) {
        SCOPED_TRACE(user.toStdString());
        const QString db = DravikBase::LocalDBPath(user);
        QFile::remove(db);
        syncdb::make(db);
        {
            syncdb::Peek peek(db);
            peek.exec(QStringLiteral("INSERT INTO project (guid, name) VALUES ('P-backup', 'Backed up')"));
        }
        ASSERT_TRUE(dravik->OpenDBForUser(user, QStringLiteral("pw-1234"), 77));
        const qsizetype warningsBefore = Debug::WarningHistory().size();
        app->FileKeeper->DoBackups();
        EXPECT_FALSE(Debug::WarningHistory().mid(warningsBefore).contains("failed to backup database"))
            << Debug::WarningHistory().mid(warningsBefore).toStdString();
        const QString copy = backupPath() + u'/' + QFileInfo(db).fileName();
        ASSERT_TRUE(QFile::exists(copy)) << copy.toStdString();
        syncdb::Peek copied(copy);
        EXPECT_EQ(copied.one(QStringLiteral("SELECT name FROM project WHERE guid = 'P-backup'")),
                  "Backed up");
        dravik->DB.close();
        QFile::remove(db);
    }
}

}  // namespace

// The data file where a sign-in puts it, in the program's own folder beside
// the account databases, and the backups going to the data file's folder
// (chosen so, or because the chosen backup folder is gone, a drive not
// plugged in): the database's backup would be the database itself. It must
// stay whole, every row in it.
TEST_F(LocalDatabaseBackup, TheDatabaseIsNeverCopiedOntoItself) {
    struct Row {
        const char* name;
        bool toTheDataFilesFolder;
        QString chosenFolder;
    };
    const Row rows[] = {
        {"backups go to the data file's folder", true, QString()},
        {"the chosen backup folder is gone", false, dir->path() + QStringLiteral("/Unplugged drive/Backups")},
    };
    loadNewFile();
    DravikBase* dravik = app->Dravik.get();
    const QString user = QStringLiteral("ann@example.org");
    const QString db = DravikBase::LocalDBPath(user);
    const QString dataFile = QFileInfo(db).absolutePath() + QStringLiteral("/Bellwick Data.bwd");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const char* s : {"", "-wal", "-shm"})
            QFile::remove(db + QString::fromLatin1(s));
        syncdb::make(db);
        {
            syncdb::Peek peek(db);
            peek.exec(QStringLiteral("INSERT INTO project (guid, name) VALUES ('P-kept', 'Kept')"));
        }
        app->Prefs->FilePath = FolderItem(dataFile);
        ASSERT_TRUE(File::SaveFile());
        app->Prefs->Backup = true;
        app->Prefs->WinPrefSyncCloud = true;
        app->Prefs->BackupToSaveFolder = row.toTheDataFilesFolder;
        app->Prefs->BackupPath = row.chosenFolder.toUtf8();
        ASSERT_EQ(app->Prefs->GetBackupPath().nativePath(), QFileInfo(db).absolutePath());
        ASSERT_TRUE(dravik->OpenDBForUser(user, QStringLiteral("pw-1234"), 77));

        app->FileKeeper->DoBackups();

        EXPECT_TRUE(dravik->DB.isOpen());
        EXPECT_EQ(dravik->GetProjectName(QStringLiteral("P-kept")), QStringLiteral("Kept"));
        dravik->DB.close();
        syncdb::Peek peek(db);
        EXPECT_EQ(peek.one(QStringLiteral("PRAGMA integrity_check")), "ok");
        EXPECT_EQ(peek.one(QStringLiteral("SELECT name FROM project WHERE guid = 'P-kept'")), "Kept");
    }
    for (const char* s : {"", "-wal", "-shm"})
        QFile::remove(db + QString::fromLatin1(s));
    QFile::remove(dataFile);
    app->Prefs->FilePath = FolderItem(dataPath());
    app->Prefs->WinPrefSyncCloud = false;
}
