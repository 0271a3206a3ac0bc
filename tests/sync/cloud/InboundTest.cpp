// Snapshots and gathering over fixture databases, parent rows of private
// values, the broadcast to the records, the full reload, the observers and
// the system metrics.
#include "tests/sync/cloud/CloudFixture.h"

#include "core/changes/DataToFromSync.h"
#include "sync/cloud/SqlStatement.h"
#include "tests/support/QtPrinters.h"

#include <QLocale>

namespace {

// Two connections work on one database file here: dravik->DB is the program's own, and peek stands
// for another writer. The tests depend on that split, since a change made through peek moves the
// program's data version and a lock taken by peek blocks the program.
class Inbound : public CloudFixture {
protected:
    // The base set-up has to run first, because the inserts below already use peek.
    void SetUp() override {
        CloudFixture::SetUp();
        // One client row per case of the gathering test. The count of five is also expected by the
        // snapshot count, the full synchronization and the reload's "count=5" line, so a sixth row
        // here means changing those too.
        peek->exec("INSERT INTO client (guid, name, zuser_id) VALUES ('L-keep', 'Keep', 77), ('L-change', 'Old', 77),"
                   " ('L-gone', 'Gone', 77), ('L-null', NULL, 77), ('L-num', '12', 77)");
        // No column list: the values rely on the table's order guid, prop_name, prop_value,
        // zuser_id. Each guid has two rows, so the tests can tell counting by row from counting by
        // guid.
        peek->exec("INSERT INTO private_data VALUES ('P-1', 'order', '1', 77), ('P-1', 'colour', 'red', 77),"
                   " ('S-2', 'cal', 'x', 77), ('S-2', 'cal2', 'y', 77)");
        peek->exec("INSERT INTO employee (guid, first, email, zuser_id) VALUES (501, 'Bo', 'bo@x.org', 501)");
    }
    // Rows of one key as "col=value" texts of the given columns, sorted.
    static QStringList rows(const ChangeSet& set, const QString& key, const QStringList& cols) {
        QStringList out;
        // A key the set doesn't hold reads as no rows, so this helper can't tell an absent key
        // from an empty one. Tests that care use contains().
        for (const auto& [k, row] : set.value(key)) {
            QStringList parts;
            for (const QString& c : cols)
                parts << c + "=" + (row->value(c).isNull() ? QStringLiteral("NULL") : row->value(c).toString());
            // A column missing from the row also prints as NULL, since looking it up gives an
            // invalid value.
            out << parts.join(',');
        }
        // Sorting makes the comparison independent of the gathering order. Duplicates stay, which
        // the private deletions below rely on.
        out.sort();
        return out;
    }
};

TEST_F(Inbound, GatheringPerTableAndCase) {
    // The snapshot is what the later gathering compares with, so it must exist before the first
    // change.
    ASSERT_TRUE(dravik->CreateDBSnapShot());
    EXPECT_EQ(peek->one("SELECT count(*) FROM client_snapshot"), "5");
    // Nothing changed: nothing gathered.
    EXPECT_FALSE(dravik->GatherChanges().has_value());

    peek->exec("UPDATE client SET name = 'New' WHERE guid = 'L-change'");
    peek->exec("DELETE FROM client WHERE guid = 'L-gone'");
    // A guid unknown to the snapshot counts as an update: there is no separate key for inserts.
    peek->exec("INSERT INTO client (guid, name, zuser_id) VALUES ('L-new', 'Fresh', 77)");
    peek->exec("UPDATE client SET zuser_id = 99 WHERE guid = 'L-keep'");  // outside the compared columns
    peek->exec("UPDATE client SET name = NULL WHERE guid = 'L-null'");    // NULL on both sides
    peek->exec("UPDATE client SET name = 12 WHERE guid = 'L-num'");       // integer vs text of one number
    peek->exec("UPDATE private_data SET zuser_id = 5 WHERE guid = 'P-1'");  // not compared
    // Removes both rows of the guid, whereas P-1 above keeps its rows and changes just the
    // uncompared column.
    peek->exec("DELETE FROM private_data WHERE guid = 'S-2'");
    LogCapture logs;
    const std::optional<ChangeSet> set = dravik->GatherChanges();
    ASSERT_TRUE(set.has_value());
    // The column's text affinity stores the integer 12 as the text '12':
    // that row is unchanged.
    EXPECT_EQ(rows(*set, "client_updates", {"guid", "name"}),
              QStringList({"guid=L-change,name=New", "guid=L-new,name=Fresh"}));
    EXPECT_FALSE(set->value("client_updates").front().second->contains("zuser_id")) << "compared columns only";
    EXPECT_EQ(rows(*set, "client_deletes", {"guid"}), QStringList({"guid=L-gone"}));
    // Every private row of a guid gone: the guid once per snapshot row.
    EXPECT_EQ(rows(*set, "private_data_deletes", {"guid"}), QStringList({"guid=S-2", "guid=S-2"}));
    // The key may be there with no rows, since P-1 changed in zuser_id alone.
    EXPECT_TRUE(set->value("private_data_updates").empty());
    // Employees get no deletions key, although their count line below still shows a 0 in that
    // place.
    EXPECT_FALSE(set->contains("employee_deletes"));
    // Two updates are L-change and L-new, and the one deletion is L-gone. L-keep, L-null and L-num
    // must not add to the count.
    EXPECT_TRUE(logs.msgs().contains("Inbound Client       (U/D) Count = (2/1)"));
    EXPECT_TRUE(logs.msgs().contains("Inbound Employee     (U/D) Count = (0/0)"));
    // Private deletions are counted by row: S-2 had two, hence 2 and not 1.
    EXPECT_TRUE(logs.msgs().contains("Inbound Private_Data (U/D) Count = (0/2)"));
    // The data version: the program's own writes don't move it.
    dravik->CheckForLocalDBUpdates();
    // The call just above has taken in peek's earlier writes, so this value is a settled starting
    // point.
    const int64_t before = dravik->mLast_Data_Version;
    dravik->DB.exec("INSERT INTO client (guid, name) VALUES ('L-own', 'own')");
    EXPECT_FALSE(dravik->CheckForLocalDBUpdates());
    EXPECT_EQ(dravik->mLast_Data_Version, before);
    // The same kind of insert as before, but from the other connection. SQLite moves a
    // connection's data version when another connection commits.
    peek->exec("INSERT INTO client (guid, name) VALUES ('L-other', 'other')");
    EXPECT_TRUE(dravik->CheckForLocalDBUpdates());
    // A change is reported once: the call before has stored the new version.
    EXPECT_FALSE(dravik->CheckForLocalDBUpdates());
}

TEST_F(Inbound, FullSynchronisationAndMissingSnapshot) {
    ASSERT_TRUE(dravik->CreateDBSnapShot());
    // Nothing has changed since the snapshot, so without this flag the gathering would give no
    // set, as the test above shows.
    dravik->ReSyncFlag = true;
    LogCapture logs;
    std::optional<ChangeSet> set = dravik->GatherChanges();
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(set->value("client_updates").size(), 5u);
    EXPECT_TRUE(set->value("client_updates").front().second->contains("zuser_id")) << "every column";
    EXPECT_FALSE(set->value("client_updates").front().second->contains("client_id")) << "left-out column";
    EXPECT_TRUE(logs.msgs().contains("****** Full Synchronization Detected! *******"));
    // The flag works for one gathering and is cleared by it. The gathering further down is
    // therefore an ordinary comparison again.
    EXPECT_FALSE(dravik->ReSyncFlag);

    // A missing snapshot table: its keys are absent, the count lines stop
    // at the first that needs one (the client line comes first).
    peek->exec("DROP TABLE client_snapshot");
    // One real change in another table, so that the gathering still has something to return while
    // the client comparison can't be made.
    peek->exec("INSERT INTO category (guid, name) VALUES ('C-9', 'New cat')");
    // A fresh capture keeps messages of the full gathering out of the loop below.
    LogCapture later;
    set = dravik->GatherChanges();
    ASSERT_TRUE(set.has_value());
    EXPECT_FALSE(set->contains("client_updates"));
    EXPECT_FALSE(set->contains("client_deletes"));
    EXPECT_EQ(set->value("category_updates").size(), 1u);
    for (const QString& m : later.msgs())
        EXPECT_FALSE(m.startsWith("Inbound ")) << m.toStdString();
}

TEST_F(Inbound, ParentRowsByFirstLetter) {
    // The parent rows go in before the snapshot and are never changed themselves. When one shows
    // up in the updates, a private value has pulled it in.
    peek->exec("INSERT INTO project (guid, name) VALUES ('P-1', 'Proj')");
    peek->exec("INSERT INTO session (guid, notes) VALUES ('S-2', 'work'), ('7-sess', 'digit')");
    // The first letter alone decides: CL-1 begins with C and goes to category, not to client,
    // whose guids begin with L.
    peek->exec("INSERT INTO category (guid, name) VALUES ('CL-1', 'Cat')");
    // The doubled quote is SQL's escape, so the guid is L'q. The parent lookup has to cope with a
    // quote inside a guid.
    peek->exec("INSERT INTO client (guid, name) VALUES ('L''q', 'Quote')");
    ASSERT_TRUE(dravik->CreateDBSnapShot());
    peek->exec("UPDATE private_data SET prop_value = '2' WHERE guid = 'P-1' AND prop_name = 'order'");
    // One private row per way to choose a table: a digit leads to session, C to category, L to
    // client. Nobody and the empty guid lead to no parent row, and p-1 doesn't match P-1 because
    // the comparison respects case.
    peek->exec("INSERT INTO private_data VALUES ('p-1', 'x', 'lower', 77), ('7-sess', 'a', 'b', 77),"
               " ('CL-1', 'a', 'b', 77), ('L''q', 'a', 'b', 77), ('PREFERENCES', 'a', 'b', 77),"
               " ('Nobody', 'a', 'b', 77), ('', 'a', 'b', 77)");
    const std::optional<ChangeSet> set = dravik->GatherChanges();
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(rows(*set, "project_updates", {"guid", "name"}), QStringList({"guid=P-1,name=Proj"}))
        << "P-1 once under its guid; p-1 has no row; PREFERENCES looked up in project only";
    // S-2 is missing on purpose: its session exists and has private values, but none of them
    // changed.
    EXPECT_EQ(rows(*set, "session_updates", {"guid"}), QStringList({"guid=7-sess"}));
    EXPECT_EQ(rows(*set, "category_updates", {"guid"}), QStringList({"guid=CL-1"}));
    EXPECT_EQ(rows(*set, "client_updates", {"guid"}), QStringList({"guid=L'q"}));
    EXPECT_EQ(set->value("project_updates").front().first, "P-1");
}

TEST_F(Inbound, BroadcastReachesTheStoresWithPrivateValues) {
    peek->exec("INSERT INTO project (guid, name, zuser_id) VALUES ('P-x', 'Remote', 77)");
    peek->exec("INSERT INTO category (guid, name, rate, color) VALUES ('C-b', 'Broadcast', 100, 0)");
    peek->exec("INSERT INTO private_data VALUES ('PREFERENCES', 'RoundIncr', '15', 77)");
    ChangeSet set;
    set.insert("project_updates", dravik->ConvertRecordSetToDict("SELECT * FROM project"));
    set.insert("category_updates", dravik->ConvertRecordSetToDict("SELECT * FROM category"));
    set.insert("private_data_updates",
               dravik->ConvertRecordSetToDict("SELECT guid, prop_name, prop_value FROM private_data"));
    // Empty, yet it counts as a key: the observer's "updates 4" below is the number of keys in the
    // set, not of rows.
    set.insert("private_data_deletes", {});
    // Held as a shared pointer, so the later comparison checks that it is the very same row object
    // and not an equal copy.
    const SyncRow shared = set.value("project_updates").front().second;
    struct Seen : DravikObserverInterface {
        QStringList calls;
        void UpdatesAvailable(const ChangeSet& c) override { calls << "updates " + QString::number(c.size()); }
        void SyncEnd(const QString& t) override { calls << "end " + t; }
        void SyncBegin() override { calls << "begin"; }
    };
    auto seen = std::make_shared<Seen>();
    dravik->RegisterObserver(seen);
    // Registering twice is kept as two entries. Each notice then reaches the observer twice, until
    // one entry is removed.
    dravik->RegisterObserver(seen);
    std::vector<std::shared_ptr<DataToFromSync>> posted;
    auto listener = std::make_shared<FunctionListener>([&](const QVariant& v) {
        if (auto r = v.value<std::shared_ptr<DataToFromSync>>())
            posted.push_back(r);
        return true;
    });
    dravik->MyBroadcaster->Register(listener);
    // Kind 1 hands the change set to UpdatesAvailable and broadcasts it. Kind 2, further down,
    // calls SyncEnd with the text.
    ASSERT_TRUE(dravik->NotifyObservers(1, QString(), set));
    EXPECT_EQ(seen->calls, QStringList({"updates 4", "updates 4"}));
    // The two freezes end at different times: the bus is free again when the call returns, while
    // the window freeze is still on and ends later by itself.
    EXPECT_FALSE(dravik->MyBroadcaster->IsFrozen());
    EXPECT_TRUE(app->Freeze.load());
    flush();
    EXPECT_NE(app->CatKeeper->FindCategoryByUID("C-b"), nullptr);
    // Posted kind by kind: categories before projects before preferences.
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0]->Kind, "Category");
    EXPECT_EQ(posted[1]->Kind, "Project");
    EXPECT_EQ(posted[1]->GetPublicData(), shared) << "the change set's own row";
    EXPECT_EQ(posted[2]->Kind, "PREF");
    // The private rows of P-1 and S-2 are in the set as well, but their parents are not, so they
    // give no record of their own. The preferences need no parent row.
    EXPECT_EQ(posted[2]->GetPrivateDataElement("RoundIncr").toString(), "15");
    // One removal removes one entry; kind 3 does nothing.
    dravik->RemoveObserver(seen.get());
    // Emptied so that the next check sees the notices after the removal alone: one call now, where
    // there were two.
    seen->calls.clear();
    dravik->NotifyObservers(2, "done", std::nullopt);
    dravik->NotifyObservers(3, "x", std::nullopt);
    EXPECT_EQ(seen->calls, QStringList({"end done"}));
    dravik->RemoveObserver(seen.get());
    // The listener refers to the local list, so it has to leave the bus before the test ends.
    dravik->MyBroadcaster->DeRegister(listener.get());
    ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }));
}

// A merge or a deletion elsewhere arrives as session rows and a project's or
// category's deletion: the session rows are posted before the deletions, and
// each deletion carries the UID most of its moved sessions now name (the
// smallest of a tie; none when none moved).
TEST_F(Inbound, SessionRowsComeBeforeTheDeletionsTheyMoveFrom) {
    // Builds a row the way a gathering hands it on: a shared hash from column name to text.
    const auto rowOf = [](std::initializer_list<std::pair<const char*, const char*>> values) {
        auto row = std::make_shared<QHash<QString, QVariant>>();
        for (const auto& [k, v] : values)
            row->insert(QString::fromLatin1(k), QString::fromLatin1(v));
        return row;
    };
    ChangeSet set;
    // Deletions first in the set, as a gathering may give them.
    set.insert("project_deletes", {{"0", rowOf({{"guid", "P-merged"}})}, {"1", rowOf({{"guid", "P-tie"}})},
                                   {"2", rowOf({{"guid", "P-plain"}})}});
    set.insert("category_deletes", {{"0", rowOf({{"guid", "C-replaced"}})}});
    set.insert("project_updates", {{"0", rowOf({{"guid", "P-kept"}, {"name", "Kept"}})}});
    // Session row: guid, its project and category now, and as last synced.
    const struct {
        const char* guid;
        const char* project;
        const char* category;
        const char* projectBefore;
        const char* categoryBefore;
    } sessions[] = {
        {"S-1", "P-into", "C-new", "P-merged", "C-replaced"}, {"S-2", "P-into", "C-new", "P-merged", "C-replaced"},
        {"S-3", "P-other", "C-other", "P-merged", "C-replaced"}, {"S-4", "p-b", "C-1", "P-tie", "C-1"},
        {"S-5", "p-a", "C-1", "P-tie", "C-1"}, {"S-6", "P-plain", "C-1", "P-plain", "C-1"},
    };
    SyncRows updates;
    SyncRows synced;
    // Worked through: of the sessions that left P-merged, S-1 and S-2 went to P-into and S-3 to
    // P-other, so P-into wins 2 to 1. P-tie lost one each to p-b and p-a, and p-a is the smaller.
    // S-6 still names P-plain, so nothing moved and there is no successor. C-replaced goes to
    // C-new by 2 to 1.
    for (const auto& r : sessions) {
        updates.emplace_back(QString::fromLatin1(r.guid), rowOf({{"guid", r.guid},
                                                                 {"project_guid", r.project},
                                                                 {"category_guid", r.category},
                                                                 {"notes", ""}}));
        synced.emplace_back(QString::fromLatin1(r.guid),
                            rowOf({{"guid", r.guid}, {"project_guid", r.projectBefore}, {"category_guid", r.categoryBefore}}));
    }
    set.insert("session_updates", updates);
    // The earlier state is there for comparison: it posts nothing itself, so each session appears
    // once in the expected text.
    set.insert("session_last_synced", synced);

    QStringList posted;
    auto listener = std::make_shared<FunctionListener>([&](const QVariant& v) {
        if (auto r = v.value<std::shared_ptr<DataToFromSync>>())
            posted << r->Kind + (r->Deleted ? " deleted " : " ") + r->GetUID() +
                          (r->Successor.isEmpty() ? QString() : " -> " + r->Successor);
        return false;
    });
    dravik->MyBroadcaster->Register(listener);
    // No flush follows, so the records must have reached the listener by the time the call
    // returns.
    ASSERT_TRUE(dravik->BroadcastChanges(set, true));
    dravik->MyBroadcaster->DeRegister(listener.get());
    EXPECT_EQ(posted.join('\n').toStdString(),
              "Project P-kept\nSession S-1\nSession S-2\nSession S-3\nSession S-4\nSession S-5\nSession S-6\n"
              "Project deleted P-merged -> P-into\nProject deleted P-tie -> p-a\nProject deleted P-plain\n"
              "Category deleted C-replaced -> C-new");
}

// Each record of a broadcast gets its own row's private values, read as the
// single lookup reads them (NULL as an empty text, numbers as their text),
// also after a record without any; when the values can't be read, each
// record says so and gets none.
TEST_F(Inbound, EveryRecordGetsItsOwnPrivateValues) {
    // The values mix a text, a NULL, a whole number and a fraction. Name a occurs under both
    // L-keep and L-null, so a value given to the wrong record would show.
    peek->exec("INSERT INTO private_data VALUES ('L-keep', 'a', 'x', 77), ('L-keep', 'b', NULL, 77),"
               " ('L-num', 'n', 12, 77), ('L-num', 'd', 1.5, 77), ('L-null', 'a', 'other', 77)");
    std::vector<std::shared_ptr<DataToFromSync>> posted;
    auto listener = std::make_shared<FunctionListener>([&](const QVariant& v) {
        if (auto r = v.value<std::shared_ptr<DataToFromSync>>())
            posted.push_back(r);
        return false;
    });
    dravik->MyBroadcaster->Register(listener);
    const auto broadcast = [&] {
        // The lambda runs twice, and records of the first run would otherwise be found by the
        // second.
        posted.clear();
        ChangeSet set;
        // L-change has no private values and comes between two that have.
        set.insert("client_updates",
                   dravik->ConvertRecordSetToDict("SELECT * FROM client WHERE guid IN ('L-keep', 'L-change', "
                                                  "'L-num', 'L-null') ORDER BY guid DESC"));
        ASSERT_TRUE(dravik->BroadcastChanges(set, true));
        ASSERT_EQ(posted.size(), 4u);
    };
    const auto privateOf = [&](const QString& guid) {
        for (const auto& r : posted)
            if (r->GetUID() == guid)
                return *r->GetPrivateData();
        // Without this failure a record that never arrived would look like one without private
        // values, and the check after the rename would pass for the wrong reason.
        ADD_FAILURE() << "no record of " << guid.toStdString();
        return SyncTable();
    };

    broadcast();
    const struct {
        const char* guid;
        SyncTable values;
    } expected[] = {
        {"L-num", {{"n", QStringLiteral("12")}, {"d", QStringLiteral("1.5")}}},
        {"L-null", {{"a", QStringLiteral("other")}}},
        {"L-keep", {{"a", QStringLiteral("x")}, {"b", QString()}}},
        {"L-change", {}},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.guid);
        EXPECT_EQ(privateOf(e.guid), e.values);
        // The single lookup serves as a second yardstick: both ways of reading must agree for each
        // guid.
        EXPECT_EQ(privateOf(e.guid), dravik->GetPrivateDataFromTable("private_data", e.guid));
    }
    EXPECT_FALSE(newWarnings().contains("GetPrivateDataFromTable"));

    // Renaming makes the private values unreadable while the client rows stay, so the four records
    // must still arrive.
    peek->exec("ALTER TABLE private_data RENAME TO private_data_gone");
    broadcast();
    for (const auto& e : expected)
        EXPECT_TRUE(privateOf(e.guid).isEmpty()) << e.guid;
    // One warning per record, four in all, not one for the whole broadcast.
    EXPECT_EQ(newWarnings().count("DravikBase.GetPrivateDataFromTable detected an error getting private data."), 4);
    dravik->MyBroadcaster->DeRegister(listener.get());
}

TEST_F(Inbound, ObserverErrorsReleaseEverythingAndKeepTheNoticeList) {
    struct Throws : DravikObserverInterface {
        void SyncEnd(const QString&) override { throw RuntimeException("observer failed"); }
    };
    auto bad = std::make_shared<Throws>();
    dravik->RegisterObserver(bad);
    dravik->WroteChangesToSharedProject(9, true);
    // A copy of the list taken before the notice, to compare with afterwards.
    const auto waiting = dravik->EmployeesToNotify();
    // The exception is caught inside and shows as a false result and a warning.
    EXPECT_FALSE(dravik->NotifyObservers(2, "x", std::nullopt));
    EXPECT_EQ(dravik->EmployeesToNotify(), waiting) << "kept for the next end of a cycle";
    EXPECT_TRUE(newWarnings().contains("DravikBase.NotifyObservers"));
    // Otherwise this observer would throw again and spoil the successful notice below.
    dravik->RemoveObserver(bad.get());
    // A closed window drops out by itself.
    {
        // This pointer is the sole owner. Were the observer list to keep it alive beyond the
        // block, it would throw and the next notice would return false.
        auto gone = std::make_shared<Throws>();
        dravik->RegisterObserver(gone);
    }
    EXPECT_TRUE(dravik->NotifyObservers(2, "x", std::nullopt));
    // The list is emptied by an end notice that succeeds, in contrast to the failed one above.
    EXPECT_TRUE(dravik->EmployeesToNotify().empty());

    // A broken change set: the bus and window freezes are not left on.
    ChangeSet broken;
    broken.insert("session_updates", {{"0", std::make_shared<QHash<QString, QVariant>>()}});  // no guid
    EXPECT_FALSE(dravik->NotifyObservers(1, QString(), broken));
    EXPECT_FALSE(dravik->MyBroadcaster->IsFrozen());
}

TEST_F(Inbound, FullReloadDeliversAtOnce) {
    peek->exec("INSERT INTO category (guid, name, rate, color) VALUES ('C-new', 'Design', 5000, 0)");
    // One table that can't be read must not stop the loading of the others.
    peek->exec("DROP TABLE session");
    LogCapture logs;
    // No flush here either, unlike after NotifyObservers: the category has to be found directly
    // after the call.
    dravik->LoadFromLocalDB();
    EXPECT_NE(app->CatKeeper->FindCategoryByUID("C-new"), nullptr) << "delivered before the call returned";
    EXPECT_TRUE(logs.msgs().contains("DravikBase.LoadFromLocalDB Returning all rows from client, count=5"));
    EXPECT_TRUE(logs.msgs().contains("DravikBase.LoadFromLocalDB Returning all rows from project, count=0"));
    for (const QString& m : logs.msgs())
        EXPECT_FALSE(m.contains("from session")) << "the failed table is left out";
}

TEST_F(Inbound, SnapshotFailureLeavesNoHalfSnapshot) {
    // Makes the snapshot fail at one table while the others could be copied.
    peek->exec("DROP TABLE employee");
    EXPECT_FALSE(dravik->CreateDBSnapShot());
    EXPECT_TRUE(newWarnings().contains("error creating employee snapshot: "));
    EXPECT_FALSE(dravik->DB.inTransaction());
    // SQLite creates tables within the transaction, so the rollback also removes snapshot tables
    // that were already made.
    EXPECT_EQ(peek->rows("SELECT name FROM sqlite_master WHERE name LIKE '%_snapshot'"), QStringList())
        << "rolled back whole";

    // And a cycle with a snapshot that can't be made fails before the helper.
    helperSays("BWSYNCOK\n");
    ASSERT_TRUE(cycle());
    EXPECT_TRUE(dravik->LastSyncFailed);
    EXPECT_EQ(dravik->SyncErrorCount, 1);
    // The helper leaves this file when it is run, so its absence shows that the cycle stopped
    // earlier.
    EXPECT_FALSE(QFile::exists(helperDir.filePath("args")));
}

TEST_F(Inbound, SystemMetrics) {
    peek->exec("CREATE TABLE system_metrics (date INTEGER, message TEXT, type INTEGER, zuser_id INTEGER)");
    // Double quotes, a line break, an apostrophe and a semicolon in one message: it must reach the
    // table as data, unchanged, and not as part of the statement.
    const QString text = QStringLiteral("said \"hi\"\nit's; DROP TABLE x");
    dravik->WriteToSystemMetrics(text, DravikBase::SystemLogType::Error);
    // The date is stored in whole seconds, hence the division of the millisecond clock by 1000.
    // Error is stored as type 1, and 77 is the signed-in user.
    EXPECT_EQ(peek->rows("SELECT date, message, type, zuser_id FROM system_metrics"),
              QStringList({QString::number(kStartMs / 1000) + "|" + text + "|1|77"}));
    app->Prefs->WinPrefSyncCloud = false;
    dravik->WriteToSystemMetrics("no", DravikBase::SystemLogType::Info);
    EXPECT_TRUE(newWarnings().contains("Can't write to system_metrics since we are not logged in"));
    app->Prefs->WinPrefSyncCloud = true;
    // A begin that fails writes nothing: the other thread holds the write lock.
    peek->exec("BEGIN IMMEDIATE");
    // 50 ms instead of the long wait, so the attempt gives up quickly while peek holds the lock.
    // The longer timeout is set again below.
    sqlite3_busy_timeout(dravik->DB.handle(), 50);
    dravik->WriteToSystemMetrics("busy", DravikBase::SystemLogType::Info);
    peek->exec("COMMIT");
    sqlite3_busy_timeout(dravik->DB.handle(), 10000);
    // Just the first message is there: neither "no" nor "busy" has left a row.
    EXPECT_EQ(peek->one("SELECT count(*) FROM system_metrics"), "1");
}

}  // namespace

// Notes holding a NUL are stored whole and read back whole, by the gathering
// and by the lookups' statements, so a later edit never sends a cut text.
TEST_F(Inbound, TextsHoldingANulAreReadWhole) {
    // 6 + 1 + 5 = 12 characters, each one byte in the database, so the byte count below can be
    // compared with the text's size.
    const QString notes = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
    auto s = newSession(newProject(QStringLiteral("Nul")), 60, notes);
    ASSERT_TRUE(dravik->WriteToLocalDB(s));
    // SQLite's length() of a text stops at the first NUL and would give 6. The cast to a blob
    // counts the bytes, 12.
    ASSERT_EQ(peek->one(QStringLiteral("SELECT length(CAST(notes AS BLOB)) FROM session WHERE guid = '%1'").arg(s->GetUID())),
              QString::number(notes.size()));
    // First of two separate reading paths: the one that turns a result into rows for the change
    // set.
    const SyncRows rows = dravik->ConvertRecordSetToDict(QStringLiteral("SELECT notes FROM session WHERE guid = ?"),
                                                         {SQLiteValue::ofText(s->GetUID())});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().second->value(QStringLiteral("notes")).toString(), notes);
    // The second path, a statement read directly. Parameters count from 1 and columns from 0.
    SqlStatement q(dravik->DB, "SELECT notes FROM session WHERE guid = ?");
    q.bind(1, s->GetUID());
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.text(0).value_or(QString()), notes);
}
