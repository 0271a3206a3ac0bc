// Records a quit could not write, kept for the account's next sign-in: a
// record deleted since (no longer in any store) and link pairs.
#include "tests/sync/cloud/CloudFixture.h"

#include "model/category/ProjectAvailableCategory.h"
#include "storage/datafile/File.h"
#include "sync/cloud/S3.h"
#include "tests/sync/cloud/ObjectStore.h"
#include "tests/sync/cloud/WatcherOnTheStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

// Ann's changes wait in the queue (paused, a sync running, or a busy
// database); she works offline or signs out, or Bob simply signs in over her:
// Bob's database gets none of them, Ann's next sign-in writes them into hers.
TEST_F(PendingRecords, QueuedChangesStayWithTheAccountThatMadeThem) {
    enum class Held { Paused, SyncRunning, Busy };
    struct Case {
        const char* name;
        Held held;
        bool signOut;
    } cases[] = {{"paused, work offline", Held::Paused, true},
                 {"sync running, work offline", Held::SyncRunning, true},
                 {"busy database, sign out", Held::Busy, true},
                 {"paused, Bob signs in over Ann", Held::Paused, false},
                 {"sync running, Bob signs in over Ann", Held::SyncRunning, false}};
    const QString bob = QStringLiteral("bob@example.org");
    const QString bobPath = DravikBase::LocalDBPath(bob);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(DravikBase::PendingRecordsPath());
        removeDB(bobPath);
        syncdb::make(bobPath);
        ASSERT_TRUE(dravik->OpenDBForUser(user, password, 77));
        peek->exec("DELETE FROM session; DELETE FROM project");

        auto project = newProject(QStringLiteral("Ann's project"));
        auto session = newSession(project, 600, QStringLiteral("Ann's notes"));
        std::optional<syncdb::Peek> other;
        if (c.held == Held::Paused)
            dravik->PauseOutboundSyncing = true;
        else if (c.held == Held::SyncRunning)
            dravik->SyncInProgress = true;
        else {
            other.emplace(path);
            other->exec("BEGIN IMMEDIATE");
            sqlite3_busy_timeout(dravik->DB.handle(), 50);
        }
        for (SyncableDataPtr r : std::vector<SyncableDataPtr>{project, session})
            EXPECT_TRUE(dravik->ReceiveBC(QVariant::fromValue(r)));
        ASSERT_EQ(dravik->QueueSnapshot().size(), 2u);

        if (c.signOut)
            dravik->Logout(false, false);
        dravik->PauseOutboundSyncing = false;
        dravik->SyncInProgress = false;
        if (other) {
            other->exec("COMMIT");
            other.reset();
        }

        // Bob signs in on the same data file and his cycle flushes the queue.
        ASSERT_TRUE(dravik->OpenDBForUser(bob, password, 88));
        sqlite3_busy_timeout(dravik->DB.handle(), 10000);
        EXPECT_TRUE(dravik->WritePendingRecords(bob));
        EXPECT_TRUE(dravik->FlushOutboundQueue());
        {
            syncdb::Peek bobs(bobPath);
            EXPECT_EQ(bobs.one("SELECT count(*) FROM project"), "0");
            EXPECT_EQ(bobs.one("SELECT count(*) FROM session"), "0");
        }
        EXPECT_TRUE(dravik->QueueSnapshot().empty());
        EXPECT_TRUE(DravikBase::ReadPendingRecords(bob).empty());
        EXPECT_EQ(DravikBase::ReadPendingRecords(user).size(), 2u);

        // Ann signs in again: her changes reach her database for upload.
        ASSERT_TRUE(dravik->OpenDBForUser(user, password, 77));
        EXPECT_TRUE(dravik->WritePendingRecords(user));
        EXPECT_EQ(peek->one(QStringLiteral("SELECT name FROM project WHERE guid = '%1'").arg(project->UID())),
                  "Ann's project");
        EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM session WHERE guid = '%1'").arg(session->GetUID())),
                  "1");
        EXPECT_FALSE(QFile::exists(DravikBase::PendingRecordsPath()));
    }
    removeDB(bobPath);
}

// The next start's sign-in writes a kept session row whose stores hold no
// session yet: its start and last change reach the database as the moments
// they are, whether this version kept the row or an earlier one, which kept
// moments as ISO texts that the database refuses.
TEST_F(PendingRecords, KeptMomentsReachTheDatabaseAsMoments) {
    QFile::remove(DravikBase::PendingRecordsPath());
    advance(3600);
    auto project = newProject(QStringLiteral("Kept"));
    auto session = newSession(project, 600, QStringLiteral("kept at the quit"));
    const QString uid = session->GetUID();
    dravik->SyncInProgress = true;
    for (SyncableDataPtr r : std::vector<SyncableDataPtr>{project, session})
        EXPECT_TRUE(dravik->ReceiveBC(QVariant::fromValue(r)));
    dravik->KeepQueueForItsAccount();
    dravik->SyncInProgress = false;
    const QByteArray kept = TestFiles::readFile(DravikBase::PendingRecordsPath());
    ASSERT_FALSE(kept.isEmpty());
    // The same file as an earlier version wrote it.
    QJsonObject older = QJsonDocument::fromJson(kept).object();
    QJsonArray entries = older.value(user).toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QJsonArray entry = entries[i].toArray();
        if (entry[0].toString() != QLatin1String("Session"))
            continue;
        QJsonObject row = entry[2].toObject();
        QJsonObject values = row["public"].toObject();
        values["date"] = QJsonArray{"s", "2026-03-10T12:00:00.000Z"};
        values["last_modified"] = QJsonArray{"s", "2026-03-10T12:30:00.000Z"};
        row["public"] = values;
        entry[2] = row;
        entries[i] = entry;
    }
    older[user] = entries;

    const struct {
        const char* name;
        QByteArray file;
        const char* want;  // date|last_modified|notes
    } rows[] = {{"kept by this version", kept, "1773147600|1773147600|kept at the quit"},
                {"kept by an earlier version", QJsonDocument(older).toJson(), "1773144000|1773145800|kept at the quit"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        peek->exec("DELETE FROM session; DELETE FROM project");
        TestFiles::writeFile(DravikBase::PendingRecordsPath(), r.file);
        // The next start: the stores hold nothing yet.
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        EXPECT_TRUE(dravik->WritePendingRecords(user));
        EXPECT_EQ(peek->one(QStringLiteral("SELECT date || '|' || last_modified || '|' || notes FROM session WHERE "
                                           "guid = '%1'")
                                .arg(uid))
                      .toStdString(),
                  r.want);
        EXPECT_EQ(peek->one(QStringLiteral("SELECT name FROM project WHERE guid = '%1'").arg(project->UID())), "Kept");
        EXPECT_FALSE(QFile::exists(DravikBase::PendingRecordsPath())) << "nothing refused, nothing left";
    }
}

// With nothing holding the queue back, a sign-out writes it into the
// account's own database at once.
TEST_F(PendingRecords, ASignOutWritesTheQueueIntoItsOwnAccountsDatabase) {
    QFile::remove(DravikBase::PendingRecordsPath());
    auto project = newProject(QStringLiteral("Queued before sign-out"));
    dravik->SyncInProgress = true;
    EXPECT_TRUE(dravik->ReceiveBC(QVariant::fromValue<SyncableDataPtr>(project)));
    dravik->SyncInProgress = false;
    dravik->Logout(false, false);
    EXPECT_TRUE(dravik->QueueSnapshot().empty());
    EXPECT_EQ(peek->one("SELECT count(*) FROM project WHERE name = 'Queued before sign-out'"), "1");
    EXPECT_FALSE(QFile::exists(DravikBase::PendingRecordsPath()));
}

TEST_F(PendingRecords, WhileQuittingEachWrittenRecordRaisesTheOwnChangeSignal) {
    standins::ObjectStore store;
    QString why;
    ASSERT_TRUE(store.start(false, &why)) << why.toStdString();
    CloudChangeWatcher* watcher = dravik->ChangeWatcher.get();
    const WatcherOnTheStore onTheStore(*watcher, store);
    watcher->FirstReadTimer()->stop();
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
}

}  // namespace
