// Records a quit could not write, kept for the account's next sign-in: a
// record deleted since (no longer in any store) and link pairs.
#include "tests/sync/cloud/CloudFixture.h"

#include "model/category/ProjectAvailableCategory.h"
#include "storage/datafile/File.h"
#include "sync/cloud/S3.h"
#include "tests/sync/cloud/ObjectStore.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace {

class PendingRecords : public CloudFixture {};

TEST_F(PendingRecords, DeletedRecordsAndLinkPairsReachTheDatabaseAtTheNextSignIn) {
    // A project and a category with their rows and link, written earlier.
    auto gone = std::make_shared<Project>(QStringLiteral("Gone soon"), QString());
    auto cat = newCategory("Design", Currency());
    auto kept = newProject("Kept");
    ASSERT_TRUE(dravik->WriteToLocalDB(gone));
    ASSERT_TRUE(dravik->WriteToLocalDB(cat));
    peek->exec(QStringLiteral("INSERT INTO private_data VALUES ('%1', 'order', '3', 77)").arg(gone->UID()));
    peek->exec(QStringLiteral("INSERT INTO PROJECT_AVAILABLE_CATEGORIES VALUES ('%1', '%2')")
                   .arg(gone->UID(), cat->UID()));

    // The quit finds the database held by another program: three records stay.
    QFile::remove(DravikBase::PendingRecordsPath());
    syncdb::Peek other(path);
    other.exec("BEGIN IMMEDIATE");
    sqlite3_busy_timeout(dravik->DB.handle(), 100);
    app->DeletedItems->AddItem(gone->UID());
    dravik->PauseOutboundSyncing = true;
    auto newLink = std::make_shared<ProjectAvailableCategory>(kept, cat);
    auto oldLink = std::make_shared<ProjectAvailableCategory>(gone, cat);
    oldLink->Deleted = true;
    for (SyncableDataPtr r : std::vector<SyncableDataPtr>{gone, newLink, oldLink})
        EXPECT_TRUE(dravik->ReceiveBC(QVariant::fromValue(r)));
    dravik->PauseOutboundSyncing = false;
    dravik->FlushAllQueuesAndClose();
    const auto pending = DravikBase::ReadPendingRecords(user);
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0], std::make_pair(QString("Project"), gone->UID()));
    EXPECT_EQ(pending[1].first, "PROJECT_AVAILABLE_CATEGORIES");
    EXPECT_EQ(pending[1].second, kept->UID() + "\t" + cat->UID());
    EXPECT_EQ(pending[2].second, gone->UID() + "\t" + cat->UID() + "\tdeleted");
    other.exec("COMMIT");
    sqlite3_busy_timeout(dravik->DB.handle(), 10000);

    // The next sign-in: the project is in no store, yet its deletion is
    // written with its private values and link rows; the new pair is added.
    EXPECT_TRUE(dravik->WritePendingRecords(user));
    EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM project WHERE guid = '%1'").arg(gone->UID())), "0");
    EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM private_data WHERE guid = '%1'").arg(gone->UID())), "0");
    EXPECT_EQ(peek->rows("SELECT project_guid FROM PROJECT_AVAILABLE_CATEGORIES"), QStringList({kept->UID()}));
    EXPECT_FALSE(QFile::exists(DravikBase::PendingRecordsPath()));
    EXPECT_TRUE(dravik->HaveLocalChangesToUpload);
}

TEST_F(PendingRecords, WhileQuittingEachWrittenRecordRaisesTheOwnChangeSignal) {
    standins::ObjectStore store;
    QString why;
    ASSERT_TRUE(store.start(false, &why)) << why.toStdString();
    S3::SetSecretSource([](const QString&) -> std::optional<QString> { return QString(standins::ObjectStore::kSecret); });
    CloudChangeWatcher* watcher = dravik->ChangeWatcher.get();
    watcher->ReadTimer()->stop();
    watcher->TeamWriteTimer()->stop();
    watcher->FirstReadTimer()->stop();
    CloudChangeWatcher::Account account;
    account.AccessKeyID = standins::ObjectStore::kAccessKey;
    account.Region = QStringLiteral("us-east-1");
    account.Endpoint = store.endpoint;
    watcher->SetAccount(account);
    // The signal is written only with a data file loaded.
    const bool wasLoaded = File::FileLoaded.load();
    File::FileLoaded = true;
    const auto writes = [&] { return store.requests().filter(QRegularExpression("^PUT /bwsync/77/")).size(); };

    // The signed-in member's row names the object.
    dravik->AccountEmail = user;
    peek->exec(QStringLiteral("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES (77, 'Ann', 'Cloud', '%1', "
                              "77)")
                   .arg(user));

    ASSERT_FALSE(app->IsQuiting());
    ASSERT_TRUE(dravik->WriteToLocalDB(newProject("Before the quit")));
    EXPECT_FALSE(waitUntil([&] { return writes() > 0; }, 500))
        << "a write while the program runs leaves telling the team to the next sync";

    app->SetQuiting();
    ASSERT_TRUE(dravik->WriteToLocalDB(newProject("During the quit")));
    EXPECT_TRUE(waitUntil([&] { return writes() == 1; }, 20000)) << store.requests().join('\n').toStdString();
    ASSERT_TRUE(waitUntil([&] { return !watcher->WorkersRunning(); }, 20000));
    EXPECT_EQ(peek->one("SELECT count(*) FROM project WHERE name = 'During the quit'"), "1");
    File::FileLoaded = wasLoaded;
    watcher->SetAccount({});
    S3::SetSecretSource({});
}

}  // namespace
