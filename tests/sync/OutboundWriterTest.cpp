// The outbound writer over a database made from the schema fixture: each
// kind and case, the value kinds, failures at every statement of a record,
// a busy database, and the queue.
#include "tests/sync/SyncDatabase.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/diagnostics/Debug.h"
#include "tests/support/WaitUntil.h"

#include <QColor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>
#include <thread>

namespace {

// A record whose export the test writes.
class FakeRecord : public SyncableData {
public:
    explicit FakeRecord(std::function<std::shared_ptr<DataToFromSync>()> make) : mMake(std::move(make)) {}
    QString GetUID() override { return mUID; }
    std::shared_ptr<DataToFromSync> SyncExport() override {
        auto row = mMake();
        if (row && row->GetPublicData()->contains("guid"))
            mUID = row->GetUID();
        return row;
    }
    void SyncImport(const std::shared_ptr<DataToFromSync>&) override {}
    SyncableKind SyncKind() const override { return SyncableKind::Session; }

private:
    std::function<std::shared_ptr<DataToFromSync>()> mMake;
    QString mUID;
};

std::shared_ptr<DataToFromSync> makeRow(const QString& kind, bool deleted,
                                        QHash<QString, QVariant> pub,
                                        QHash<QString, QVariant> priv = {}) {
    auto row = std::make_shared<DataToFromSync>(kind, deleted);
    row->ForCloud = true;
    for (auto it = pub.begin(); it != pub.end(); ++it)
        row->AddDataPublic(it.key(), it.value());
    for (auto it = priv.begin(); it != priv.end(); ++it)
        row->AddDataPrivate(it.key(), it.value());
    return row;
}

std::shared_ptr<FakeRecord> fake(std::shared_ptr<DataToFromSync> row) {
    return std::make_shared<FakeRecord>([row] { return row; });
}

class OutboundWriter : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        path = dir.filePath("sync.sqlite");
        syncdb::make(path);
        peek.emplace(path);
        dravik = app->Dravik.get();
        ASSERT_TRUE(dravik->DB.open(path, nullptr, 300));
        // The signed-in member is in the store: without one no session can be made.
        auto me = std::make_shared<cEmployee>();
        me->UID = "77";
        me->FullName = "Ann Cloud";
        app->EmployeeKeeper->AddEmployee(me);
        dravik->CurrentUserID = 77;
        dravik->mCurrentUserName = "ann@example.org";
        dravik->mCurrentUserPassword = "pw";
        app->Prefs->WinPrefSyncCloud = true;
        ASSERT_NE(dravik->mTimer, nullptr);
        // Team: group 9 shares a project with two members, one of whom may
        // see the others' work; group 12 has one member.
        peek->exec("INSERT INTO employee (guid, email, zuser_id) VALUES (501, 'bo@example.org', 501),"
                   " (502, 'cy@example.org', 502), (503, 'di@example.org', 503)");
        peek->exec("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others) VALUES"
                   " ('P-shared', 'bo@example.org', 9, 1), ('P-shared', '  cy@example.org ', 9, 0),"
                   " ('P-shared', 'nobody@example.org', 9, 1), ('P-two', 'di@example.org', 12, 1)");
    }
    void TearDown() override {
        dravik->DB.close();
        peek.reset();
        CloudRecordsFixture::TearDown();
    }
    int count(const QString& sql) { return peek->one(sql).toInt(); }
    std::vector<int64_t> notices() { return dravik->EmployeesToNotify(); }

    QTemporaryDir dir;
    QString path;
    std::optional<syncdb::Peek> peek;
    DravikBase* dravik = nullptr;
};

TEST_F(OutboundWriter, SessionRowsPrivateValuesAndFlags) {
    auto row = makeRow("Session", false,
                       {{"guid", "S-1"}, {"notes", "call \"Bob\"; DROP TABLE session"},
                        {"date", QDateTime::fromSecsSinceEpoch(1000, Qt::UTC)},
                        {"duration", QVariant()}, {"billed", true}, {"rate", 1234.0}},
                       {{"cal_event_uid", "E'1"}, {"cal_event_created_by_bellwick", true}});
    dravik->mTimer->stop();
    EXPECT_TRUE(dravik->WriteToLocalDB(fake(row)));
    EXPECT_EQ(peek->one("SELECT notes, date, duration, billed, rate, zuser_id FROM session"),
              "call \"Bob\"; DROP TABLE session|1000|NULL|1|1234.0|77");
    EXPECT_EQ(peek->rows("SELECT prop_name, prop_value, zuser_id FROM private_data ORDER BY prop_name"),
              QStringList({"cal_event_created_by_bellwick|1|77", "cal_event_uid|E'1|77"}));
    EXPECT_TRUE(dravik->HaveLocalChangesToUpload);
    EXPECT_TRUE(dravik->mTimer->isActive() || waitUntil([&] { return dravik->mTimer->isActive(); }, 2000));

    // Written again: updated by guid; the owner and the row count stay.
    dravik->CurrentUserID = 78;
    row->GetPublicData()->insert("notes", "second");
    row->GetPrivateData()->insert("cal_event_uid", "E2");
    EXPECT_TRUE(dravik->WriteToLocalDB(fake(row)));
    EXPECT_EQ(peek->rows("SELECT notes, zuser_id FROM session"), QStringList({"second|77"}));
    EXPECT_EQ(peek->one("SELECT prop_value || '|' || zuser_id FROM private_data WHERE prop_name='cal_event_uid'"),
              "E2|77");

    // A tick that needs no upload leaves the earlier flag set and the timer alone.
    dravik->mTimer->stop();
    auto tick = makeRow("Session", false, {{"guid", "S-1"}, {"notes", "tick"}});
    tick->WriteToDBButSyncNotRequired = true;
    EXPECT_TRUE(dravik->WriteToLocalDB(fake(tick)));
    EXPECT_EQ(peek->one("SELECT notes FROM session"), "tick");
    EXPECT_TRUE(dravik->HaveLocalChangesToUpload);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dravik->mTimer->isActive());

    // Deleted: row and private values go, once the UID is registered deleted.
    auto gone = makeRow("Session", true, {{"guid", "S-1"}});
    EXPECT_TRUE(dravik->WriteToLocalDB(fake(gone)));
    EXPECT_EQ(count("SELECT count(*) FROM session"), 1) << "restored since: nothing deleted";
    EXPECT_TRUE(syncLogText().contains("has since been restored. Ignoring deletion S-1"));
    app->DeletedItems->AddItem("S-1");
    EXPECT_TRUE(dravik->WriteToLocalDB(fake(gone)));
    EXPECT_EQ(count("SELECT count(*) FROM session"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM private_data"), 0);
}

TEST_F(OutboundWriter, ProjectsLinksAndTeamNotice) {
    auto cat = newCategory("Design", Currency());
    auto client = app->ClientKeeper->CreateClient("Acme");
    auto project = newProject("Shared work");
    project->SetDefaultCategory(cat);
    project->AllowedToSeeMoney = true;
    project->SetClient(client);
    project->SetGroup_id(9);
    EXPECT_TRUE(dravik->WriteToLocalDB(project));
    EXPECT_EQ(count("SELECT count(*) FROM project WHERE zgroup_id = 9 AND zuser_id = 77"), 1);
    EXPECT_EQ(peek->rows("SELECT project_guid, category_guid FROM PROJECT_AVAILABLE_CATEGORIES"),
              QStringList({project->UID() + "|" + cat->UID()}));
    EXPECT_EQ(peek->rows("SELECT project_guid, client_guid FROM PROJECT_AVAILABLE_CLIENTS"),
              QStringList({project->UID() + "|" + client->UID()}));
    // The link's notice and the project's own: every member with a row, twice.
    EXPECT_EQ(notices(), (std::vector<int64_t>{501, 502, 501, 502}));
    EXPECT_EQ(dravik->TakeEmployeesToNotify().size(), 4u);
    EXPECT_TRUE(notices().empty());

    // A zero group id is written with a warning.
    auto zero = std::make_shared<FakeRecord>([project] {
        auto row = project->SyncExport();
        row->AddDataPublic("zgroup_id", qint64(0));
        return row;
    });
    EXPECT_TRUE(dravik->WriteToLocalDB(zero));
    EXPECT_TRUE(syncLogText().contains("An attempt was made to set or update project group id to zero."));
    EXPECT_EQ(count("SELECT zgroup_id FROM project"), 0);

    // Deleted: its rows go in both link tables and its team is told.
    project->SetGroup_id(9);
    dravik->TakeEmployeesToNotify();
    app->DeletedItems->AddItem(project->UID());
    project->SetDeleted(true);
    EXPECT_TRUE(dravik->WriteToLocalDB(project));
    EXPECT_EQ(count("SELECT count(*) FROM project"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM PROJECT_AVAILABLE_CLIENTS"), 0);
    EXPECT_FALSE(notices().empty());
}

// A written session links its project and category (telling the project's
// team) and tells the members who see others' work; a deleted one only tells
// them, and never brings back a link the team removed.
TEST_F(OutboundWriter, SessionLinksOnlyWhenWritten) {
    auto cat = newCategory("Design", Currency());
    auto project = newProject("Shared work");
    project->SetGroup_id(9);
    auto session = newSession(project, 600, "work", cat);
    const QString link = project->UID() + "|" + cat->UID();
    struct Case {
        const char* name;
        bool deleted;
        QStringList links;
        std::vector<int64_t> notices;
    } cases[] = {
        {"written", false, {link}, {501, 502, 501}},
        {"deleted after the team removed the link", true, {}, {501}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peek->exec("DELETE FROM PROJECT_AVAILABLE_CATEGORIES");
        dravik->TakeEmployeesToNotify();
        if (c.deleted)
            app->DeletedItems->AddItem(session->GetUID());
        auto row = session->SyncExport();
        ASSERT_NE(row, nullptr);
        row->Deleted = c.deleted;
        EXPECT_TRUE(dravik->WriteToLocalDB(fake(row)));
        EXPECT_EQ(count("SELECT count(*) FROM session"), c.deleted ? 0 : 1);
        EXPECT_EQ(peek->rows("SELECT project_guid || '|' || category_guid FROM PROJECT_AVAILABLE_CATEGORIES"),
                  c.links);
        EXPECT_EQ(dravik->TakeEmployeesToNotify(), c.notices);
    }
}

TEST_F(OutboundWriter, CategoryClientEmployeeLinkAndOtherKinds) {
    auto cat = newCategory("Design", Currency());
    peek->exec("INSERT INTO PROJECT_AVAILABLE_CATEGORIES VALUES ('P1', '" + cat->UID() + "'), ('P2', '" +
               cat->UID() + "'), ('P3', 'other')");
    app->DeletedItems->AddItem(cat->UID());
    cat->WillBeDeleted();
    EXPECT_TRUE(dravik->WriteToLocalDB(cat));
    EXPECT_EQ(peek->rows("SELECT project_guid FROM PROJECT_AVAILABLE_CATEGORIES"), QStringList({"P3"}));

    auto client = app->ClientKeeper->CreateClient("Acme");
    peek->exec("INSERT INTO PROJECT_AVAILABLE_CLIENTS VALUES ('P1', '" + client->UID() + "'), ('P1', 'x')");
    app->DeletedItems->AddItem(client->UID());
    client->Deleted = true;
    EXPECT_TRUE(dravik->WriteToLocalDB(client));
    EXPECT_EQ(peek->rows("SELECT client_guid FROM PROJECT_AVAILABLE_CLIENTS"), QStringList({"x"}));

    // Employee: inserted with a warning, without an owner; a delete is refused.
    EXPECT_TRUE(dravik->WriteToLocalDB(fake(makeRow("Employee", false, {{"guid", "900"}, {"first", "Eve"}}))));
    EXPECT_EQ(peek->one("SELECT guid, first, zuser_id FROM employee WHERE guid = 900"), "900|Eve|NULL");
    app->DeletedItems->AddItem("900");
    EXPECT_TRUE(dravik->WriteToLocalDB(fake(makeRow("Employee", true, {{"guid", "900"}}))));
    EXPECT_EQ(count("SELECT count(*) FROM employee WHERE guid = 900"), 1);
    EXPECT_TRUE(syncLogText().contains("employee deletes are not allowed"));

    // A link pair: new, then present.
    auto pair = fake(makeRow("PROJECT_AVAILABLE_CATEGORIES", false, {{"project_guid", "P9"}, {"category_guid", "C9"}}));
    EXPECT_TRUE(dravik->WriteToLocalDB(pair));
    EXPECT_TRUE(dravik->WriteToLocalDB(pair));
    EXPECT_EQ(count("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES WHERE project_guid = 'P9'"), 1);

    // Preferences: private values only, under PREFERENCES.
    EXPECT_TRUE(dravik->WriteToLocalDB(fake(makeRow("PREF", false, {}, {{"RoundIncr", 15}}))));
    EXPECT_EQ(peek->one("SELECT guid, prop_value FROM private_data WHERE prop_name = 'RoundIncr'"),
              "PREFERENCES|15");

    // Unknown kind: committed, nothing written, no upload asked for.
    dravik->HaveLocalChangesToUpload = false;
    EXPECT_TRUE(dravik->WriteToLocalDB(fake(makeRow("Widget", false, {{"guid", "W"}}))));
    EXPECT_FALSE(dravik->HaveLocalChangesToUpload);

    // No user: a passing failure; no name: refused.
    dravik->CurrentUserID = 0;
    EXPECT_EQ(dravik->WriteRecord(fake(makeRow("Client", false, {{"guid", "CL"}, {"name", "n"}}))),
              DravikBase::WriteResult::Failed);
    dravik->CurrentUserID = 77;
    EXPECT_EQ(dravik->WriteRecord(fake(makeRow("Project", false, {{"guid", "P"}, {"name", ""}}))),
              DravikBase::WriteResult::Refused);
    EXPECT_EQ(count("SELECT count(*) FROM project"), 0);
}

TEST_F(OutboundWriter, ValueKinds) {
    struct Case {
        const char* name;
        QVariant value;
        const char* stored;  // typeof | value; "" when refused
        const char* text;
    } cases[] = {
        {"nil", QVariant(), "null|NULL", "NULL"},
        {"int32", QVariant(int(-5)), "integer|-5", "-5"},
        {"int64", QVariant(qint64(1) << 40), "integer|1099511627776", "1099511627776"},
        {"double", QVariant(2.5), "real|2.5", "2.5"},
        {"currency", QVariant::fromValue(Currency::fromCents(1234)), "text|12.34", "\"12.34\""},
        {"1969", QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59), Qt::UTC), "integer|0", "0"},
        {"epoch+1", QDateTime::fromSecsSinceEpoch(1, Qt::UTC), "integer|1", "1"},
        {"2106", QDateTime(QDate(2106, 2, 7), QTime(6, 28, 15), Qt::UTC), "integer|4294967295", "4294967295"},
        {"bool", QVariant(true), "integer|1", "1"},
        {"colour", QColor(0x11, 0x22, 0x33), "text|&h00112233", "\"&h00112233\""},
        {"quote", QString("say \"hi\""), "text|say \"hi\"", "\"say \"\"hi\"\"\""},
        {"apostrophe", QString("O'Neil"), "text|O'Neil", "\"O'Neil\""},
        {"sql", QString("x'); DROP TABLE client; --"), "text|x'); DROP TABLE client; --", nullptr},
        {"unsupported", QVariant(QStringList{"a"}), "", nullptr},
    };
    // A column without a declared type keeps each storage class as bound.
    peek->exec("ALTER TABLE client ADD COLUMN v");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString guid = QStringLiteral("CL-%1").arg(n++);
        const auto result =
            dravik->WriteRecord(fake(makeRow("Client", false, {{"guid", guid}, {"name", "n"}, {"v", c.value}})));
        if (!*c.stored) {
            EXPECT_EQ(result, DravikBase::WriteResult::Refused);
            EXPECT_EQ(count("SELECT count(*) FROM client WHERE guid = '" + guid + "'"), 0);
            EXPECT_FALSE(DravikBase::ToSQLiteValue(c.value).has_value());
            continue;
        }
        EXPECT_EQ(result, DravikBase::WriteResult::Written);
        EXPECT_EQ(peek->one("SELECT typeof(v) || '|' || ifnull(v, 'NULL') FROM client WHERE guid = '" + guid + "'"),
                  c.stored);
        if (c.text)
            EXPECT_EQ(DravikBase::TextForm(*DravikBase::ToSQLiteValue(c.value)), c.text);
    }
    EXPECT_EQ(count("SELECT count(*) FROM client"), n - 1) << "the table survives the SQL words";
    // Private forms.
    EXPECT_EQ(DravikBase::VeskToSQLIteValue(0, QVariant()), "NULL");
    EXPECT_EQ(DravikBase::VeskToSQLIteValue(11, false), "0");
    EXPECT_EQ(DravikBase::VeskToSQLIteValue(-1, QStringList()), "");
}

// Each statement of a record fails in turn, through SQLite itself (a trigger
// that aborts, an authorizer that denies a read); every time the record is
// wholly absent and the database intact.
TEST_F(OutboundWriter, AFailureAtAnyStatementLeavesNothingOfTheRecord) {
    auto cat = newCategory("Design", Currency());
    auto project = newProject("Shared work");
    project->SetDefaultCategory(cat);
    project->SetGroup_id(9);
    struct Case {
        const char* name;
        const char* setup;      // SQL run on the test's connection, or
        const char* denyRead;   // a table the authorizer hides from reads
        DravikBase::WriteResult result;
    } cases[] = {
        {"private value", "CREATE TRIGGER f BEFORE INSERT ON private_data BEGIN SELECT RAISE(ABORT, 'no'); END", nullptr, DravikBase::WriteResult::Refused},
        {"existence query", nullptr, "project", DravikBase::WriteResult::Failed},
        {"row", "CREATE TRIGGER f BEFORE INSERT ON project BEGIN SELECT RAISE(ABORT, 'no'); END", nullptr, DravikBase::WriteResult::Refused},
        {"link", "CREATE TRIGGER f BEFORE INSERT ON PROJECT_AVAILABLE_CATEGORIES BEGIN SELECT RAISE(ABORT, 'no'); END", nullptr, DravikBase::WriteResult::Refused},
        {"client link", "CREATE TRIGGER f BEFORE INSERT ON PROJECT_AVAILABLE_CLIENTS BEGIN SELECT RAISE(ABORT, 'no'); END", nullptr, DravikBase::WriteResult::Refused},
        {"notice query", nullptr, "proj2emp", DravikBase::WriteResult::Failed},
        {"commit", "CREATE TABLE parent (id INTEGER PRIMARY KEY); CREATE TABLE child (pid INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED);"
                   "CREATE TRIGGER f AFTER INSERT ON project BEGIN INSERT INTO child VALUES (1); END", nullptr, DravikBase::WriteResult::Failed},
    };
    project->SetClient(app->ClientKeeper->CreateClient("Acme"));
    project->AllowedToSeeMoney = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setup)
            peek->exec(c.setup);
        static const char* hidden = nullptr;
        hidden = c.denyRead;
        if (hidden)
            sqlite3_set_authorizer(
                dravik->DB.handle(),
                [](void*, int action, const char* table, const char*, const char*, const char*) {
                    return action == SQLITE_READ && table && QString(table) == hidden ? SQLITE_DENY : SQLITE_OK;
                },
                nullptr);
        dravik->TakeEmployeesToNotify();
        const auto result = dravik->WriteRecord(project);
        sqlite3_set_authorizer(dravik->DB.handle(), nullptr, nullptr);
        EXPECT_NE(result, DravikBase::WriteResult::Written);
        if (std::string(c.name) != "commit")
            EXPECT_EQ(result, c.result);
        EXPECT_EQ(count("SELECT count(*) FROM project"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM private_data"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM PROJECT_AVAILABLE_CLIENTS"), 0);
        EXPECT_TRUE(notices().empty());
        EXPECT_EQ(peek->one("PRAGMA integrity_check"), "ok");
        peek->exec("DROP TRIGGER IF EXISTS f");
    }
    // With the faults gone the same record is written whole.
    EXPECT_TRUE(dravik->WriteToLocalDB(project));
    EXPECT_EQ(count("SELECT count(*) FROM project"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES"), 1);
}

TEST_F(OutboundWriter, UniqueViolationTellsObserversAndRefuses) {
    peek->exec("CREATE UNIQUE INDEX u ON client(name)");
    peek->exec("INSERT INTO client (guid, name) VALUES ('CL-0', 'Acme')");
    QStringList told;
    dravik->RegisterObserver([&](const QString& table, const QString& guid) { told << table + "/" + guid; });
    EXPECT_EQ(dravik->WriteRecord(fake(makeRow("Client", false, {{"guid", "CL-1"}, {"name", "Acme"}}))),
              DravikBase::WriteResult::Refused);
    EXPECT_EQ(told, QStringList({"Client/CL-1"}));
    EXPECT_TRUE(Debug::WarningHistory().contains("UNIQUE CONSTRAINT DETECTED"));
}

TEST_F(OutboundWriter, TeamNotice) {
    struct Case {
        const char* name;
        int64_t group;
        bool all;
        std::vector<int64_t> ids;
    } cases[] = {
        {"group 0", 0, true, {}},
        {"all members; spaces trimmed; no employee row skipped", 9, true, {501, 502}},
        {"only those who see others", 9, false, {501}},
        {"nobody sees others", 12, false, {503}},
        {"no rows", 44, true, {}},
    };
    peek->exec("UPDATE proj2emp SET allowed_to_see_others = 0 WHERE zgroup_id = 12");
    cases[3].ids = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dravik->WroteChangesToSharedProject(c.group, c.all);
        EXPECT_EQ(dravik->TakeEmployeesToNotify(), c.ids);
    }
    EXPECT_TRUE(Debug::WarningHistory().contains("No one is shared in group 12"));
    // A category used by sessions of two groups' projects.
    peek->exec("INSERT INTO project (guid, zgroup_id) VALUES ('PA', 9), ('PB', 12), ('PC', 0)");
    peek->exec("UPDATE proj2emp SET allowed_to_see_others = 1");
    peek->exec("INSERT INTO session (guid, project_guid, category_guid) VALUES ('s1', 'PA', 'C'), ('s2', 'PB', 'C'), ('s3', 'PC', 'C'), ('s4', 'PA', 'C')");
    dravik->WroteChangesToSharedCategory("C");
    auto ids = dravik->TakeEmployeesToNotify();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int64_t>{501, 502, 503}));
}

TEST_F(OutboundWriter, BusyDatabase) {
    auto record = fake(makeRow("Client", false, {{"guid", "CL-1"}, {"name", "Acme"}}));
    syncdb::Peek other(path);
    other.exec("BEGIN IMMEDIATE");
    // A direct write meets the lock: queued, and the main thread is held no
    // longer than the connection's busy time-out.
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(dravik->ReceiveBC(QVariant::fromValue<SyncableDataPtr>(record)));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(dravik->QueueSnapshot().size(), 1u);
    // A later change goes behind it; a flush while the lock is held fails
    // and keeps the order.
    auto second = fake(makeRow("Client", false, {{"guid", "CL-2"}, {"name", "Beta"}}));
    EXPECT_TRUE(dravik->ReceiveBC(QVariant::fromValue<SyncableDataPtr>(second)));
    EXPECT_FALSE(dravik->FlushOutboundQueue());
    ASSERT_EQ(dravik->QueueSnapshot().size(), 2u);
    EXPECT_EQ(dravik->QueueSnapshot()[0], record);
    other.exec("COMMIT");
    EXPECT_TRUE(dravik->FlushOutboundQueue());
    EXPECT_EQ(peek->rows("SELECT guid FROM client ORDER BY client_id"), QStringList({"CL-1", "CL-2"}));
    EXPECT_EQ(peek->one("PRAGMA integrity_check"), "ok");
}

TEST_F(OutboundWriter, Queue) {
    // Announced three times during a sync: each entry is written with the
    // values at the flush; the row goes in once, and the later entries find
    // it holding the same values and leave it alone (no change to push).
    QString name = "one";
    auto record = std::make_shared<FakeRecord>(
        [&] { return makeRow("Client", false, {{"guid", "CL-1"}, {"name", name}}); });
    int writes = 0;
    peek->exec("CREATE TABLE seen (n TEXT); CREATE TRIGGER w AFTER UPDATE ON client BEGIN INSERT INTO seen VALUES (new.name); END;"
               "CREATE TRIGGER i AFTER INSERT ON client BEGIN INSERT INTO seen VALUES (new.name); END");
    dravik->SyncInProgress = true;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(dravik->ReceiveBC(QVariant::fromValue<SyncableDataPtr>(record)));
    EXPECT_EQ(count("SELECT count(*) FROM client"), 0);
    name = "at flush";
    dravik->SyncInProgress = false;
    EXPECT_TRUE(dravik->FlushOutboundQueue());
    writes = count("SELECT count(*) FROM seen WHERE n = 'at flush'");
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(dravik->QueueSnapshot().empty());

    // A refused head is dropped with a sync-log line; the later entry is written.
    dravik->PauseOutboundSyncing = true;
    auto nameless = fake(makeRow("Project", false, {{"guid", "P-X"}, {"name", ""}}));
    auto later = fake(makeRow("Client", false, {{"guid", "CL-9"}, {"name", "later"}}));
    EXPECT_TRUE(dravik->ReceiveBC(QVariant::fromValue<SyncableDataPtr>(nameless)));
    EXPECT_TRUE(dravik->ReceiveBC(QVariant::fromValue<SyncableDataPtr>(later)));
    EXPECT_FALSE(dravik->FlushOutboundQueue()) << "paused";
    EXPECT_EQ(dravik->QueueSnapshot().size(), 2u);
    dravik->PauseOutboundSyncing = false;
    EXPECT_TRUE(dravik->FlushOutboundQueue());
    EXPECT_TRUE(dravik->QueueSnapshot().empty());
    EXPECT_EQ(count("SELECT count(*) FROM client WHERE guid = 'CL-9'"), 1);
    EXPECT_TRUE(syncLogText().contains("dropped a record the database refuses: Session P-X"));

    // Not for the bus: non-records and cloud sync off.
    EXPECT_FALSE(dravik->ReceiveBC(QVariant(QStringLiteral("text"))));
    app->Prefs->WinPrefSyncCloud = false;
    EXPECT_FALSE(dravik->ReceiveBC(QVariant::fromValue<SyncableDataPtr>(later)));
}

TEST_F(OutboundWriter, QuitWithRecordsLeftKeepsThemForTheNextSignIn) {
    auto client = app->ClientKeeper->CreateClient("Acme");
    syncdb::Peek other(path);
    other.exec("BEGIN IMMEDIATE");
    EXPECT_TRUE(dravik->ReceiveBC(QVariant::fromValue<SyncableDataPtr>(client)));
    ASSERT_EQ(dravik->QueueSnapshot().size(), 1u);
    QFile::remove(DravikBase::PendingRecordsPath());
    dravik->FlushAllQueuesAndClose();
    EXPECT_TRUE(Debug::WarningHistory().contains("records left: 1"));
    const auto pending = DravikBase::ReadPendingRecords("ann@example.org");
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0], std::make_pair(QString("Client"), client->UID()));
    EXPECT_TRUE(DravikBase::ReadPendingRecords("bob@example.org").empty());
    other.exec("COMMIT");
    EXPECT_TRUE(dravik->WritePendingRecords("ann@example.org"));
    EXPECT_EQ(count("SELECT count(*) FROM client WHERE guid = '" + client->UID() + "'"), 1);
    EXPECT_FALSE(QFile::exists(DravikBase::PendingRecordsPath()));
}

// A full database (SQLite's page limit standing in for a full disk): the
// record is wholly absent, kept for a retry, and written once there is room.
TEST_F(OutboundWriter, FullDatabase) {
    const int pages = count("PRAGMA page_count");
    ASSERT_TRUE(dravik->DB.exec(QString("PRAGMA max_page_count = %1").arg(pages)).ok());
    auto big = fake(makeRow("Client", false, {{"guid", "CL-big"}, {"name", QString(200000, 'x')}},
                            {{"note", QString(1000, 'y')}}));
    EXPECT_EQ(dravik->WriteRecord(big), DravikBase::WriteResult::Failed);
    EXPECT_EQ(count("SELECT count(*) FROM client"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM private_data"), 0);
    EXPECT_EQ(peek->one("PRAGMA integrity_check"), "ok");
    ASSERT_TRUE(dravik->DB.exec("PRAGMA max_page_count = 1073741823").ok());
    EXPECT_TRUE(dravik->WriteToLocalDB(big));
    EXPECT_EQ(count("SELECT count(*) FROM private_data"), 1);
}

// The cycle's flush, asked for on another thread, runs on the main thread;
// against a database another connection holds it fails and keeps the order,
// and a later cycle writes the queue.
TEST_F(OutboundWriter, ACycleFlushRunsOnTheMainThread) {
    std::atomic<int> offMain{0};
    auto make = [&](const QString& guid) {
        return std::make_shared<FakeRecord>([&offMain, guid] {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                ++offMain;
            return makeRow("Client", false, {{"guid", guid}, {"name", guid}});
        });
    };
    auto first = make("CL-1");
    auto second = make("CL-2");
    dravik->SyncInProgress = true;
    dravik->ReceiveBC(QVariant::fromValue<SyncableDataPtr>(first));
    dravik->ReceiveBC(QVariant::fromValue<SyncableDataPtr>(second));
    dravik->SyncInProgress = false;

    const auto cycle = [&] {
        std::atomic<int> result{-1};
        std::thread t([&] { result = dravik->FlushOutboundQueue() ? 1 : 0; });
        waitUntil([&] { return result != -1; }, 30000);
        t.join();
        return result.load();
    };
    syncdb::Peek other(path);
    other.exec("BEGIN IMMEDIATE");
    EXPECT_EQ(cycle(), 0);
    ASSERT_EQ(dravik->QueueSnapshot().size(), 2u);
    EXPECT_EQ(dravik->QueueSnapshot()[0], first);
    other.exec("COMMIT");
    EXPECT_EQ(cycle(), 1);
    EXPECT_EQ(peek->rows("SELECT guid FROM client ORDER BY client_id"), QStringList({"CL-1", "CL-2"}));
    EXPECT_EQ(offMain.load(), 0);
}

// A second controller for a forked writer process.
struct ChildController : DravikBase {};

// The writer's process killed with SIGKILL between two statements of a
// record: the record is wholly absent, the database intact, and the next
// writer writes it.
TEST_F(OutboundWriter, WriterKilledMidRecord) {
    auto record = fake(makeRow("Client", false, {{"guid", "CL-k"}, {"name", "killed"}},
                               {{"view_order", 3}}));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child never touches the parent's connection: a fresh one, with
        // a temporary trigger that stops the writer after its first row.
        static int signalFd = fds[1];
        ChildController child;
        child.DB.open(path);
        child.CurrentUserID = 77;
        sqlite3_create_function(
            child.DB.handle(), "stop_here", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context* ctx, int, sqlite3_value**) {
                (void)!write(signalFd, "x", 1);
                for (;;)
                    pause();
                sqlite3_result_null(ctx);
            },
            nullptr, nullptr);
        child.DB.exec("CREATE TEMP TRIGGER stop AFTER INSERT ON main.private_data BEGIN SELECT stop_here(); END");
        child.WriteRecord(record);
        _exit(3);
    }
    close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    const bool reached = poll(&p, 1, 30000) == 1;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(reached) << "the child never reached its first row";
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(count("SELECT count(*) FROM private_data"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM client"), 0);
    EXPECT_EQ(peek->one("PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(dravik->WriteToLocalDB(record));
    EXPECT_EQ(count("SELECT count(*) FROM client"), 1);
}

// The main thread writes records while a second thread runs transactions
// that it rolls back: the rollbacks never take a main-thread row with them.
TEST_F(OutboundWriter, TwoThreadsOnTheOneConnection) {
    std::atomic<bool> stop{false};
    std::atomic<int> rolledBack{0};
    std::thread sync([&] {
        while (!stop) {
            if (dravik->DB.begin(60000).error)
                continue;
            dravik->DB.exec("INSERT INTO client (guid, name) VALUES ('tmp', 'rolled back')");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            dravik->DB.rollback();
            ++rolledBack;
            // A lock taken again at once can keep the main thread waiting
            // without end on a loaded machine; a sync's transactions have
            // time between them.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int i = 0; i < 200; ++i) {
        auto r = fake(makeRow("Client", false, {{"guid", QString("CL-%1").arg(i)}, {"name", "n"}}));
        ASSERT_TRUE(dravik->WriteToLocalDB(r)) << i;
        // A statement outside any transaction of the main thread's own.
        ASSERT_TRUE(dravik->DB.exec(QString("INSERT INTO client (guid) VALUES ('AC-%1')").arg(i)).ok());
    }
    waitUntil([&] { return rolledBack > 10; }, 20000);
    stop = true;
    sync.join();
    EXPECT_EQ(count("SELECT count(*) FROM client WHERE guid LIKE 'CL-%'"), 200);
    EXPECT_EQ(count("SELECT count(*) FROM client WHERE guid LIKE 'AC-%'"), 200);
    EXPECT_EQ(count("SELECT count(*) FROM client WHERE guid = 'tmp'"), 0);
    EXPECT_GT(rolledBack.load(), 0);
}

}  // namespace
