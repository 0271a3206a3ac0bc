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
