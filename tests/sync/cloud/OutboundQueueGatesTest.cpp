// What a change announced to the sync controller meets on its way to the
// local sync database: the checks that turn it away, the queue that holds it
// while a cycle runs, and the flushes that write the queue out.

#include "tests/sync/CloudRecordsFixture.h"
#include "tests/sync/SyncDatabase.h"

#include "core/diagnostics/Debug.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace {

class OutboundQueue : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        dbPath = dir.path() + QStringLiteral("/local.sqlite");
        syncdb::make(dbPath);
        dravik = app->Dravik;
        ASSERT_TRUE(dravik->OpenDB(dbPath));
        // The signed-in member is in the store: sessions are made for her.
        auto me = std::make_shared<cEmployee>();
        me->UID = "1";
        me->FullName = "Ann Cloud";
        app->EmployeeKeeper->AddEmployee(me);
        dravik->CurrentUserID = 1;
        dravik->mCurrentUserName = QStringLiteral("ann@example.com");
        dravik->mCurrentUserPassword = QStringLiteral("pw");
        app->Prefs->WinPrefSyncCloud = true;
        web = newProject(QStringLiteral("Web"));
        flush();
        // Start from an empty queue and an empty project table.
        ASSERT_TRUE(dravik->FlushOutboundQueue());
        syncdb::Peek(dbPath).exec(QStringLiteral("DELETE FROM project"));
        Debug::ClearWarningHistoryForTests();
    }
    void TearDown() override {
        dravik->PauseOutboundSyncing = false;
        dravik->SyncInProgress = false;
        app->SafeMode = false;
        app->Prefs->WinPrefSyncCloud = true;
        if (!dravik->HasDB())
            dravik->OpenDB(dbPath);
        if (dravik->CurrentUserID == 0)
            dravik->CurrentUserID = 1;
        dravik->FlushOutboundQueue();
        EXPECT_TRUE(dravik->QueueSnapshot().empty());
        dravik->CloseDB();
        dravik->CurrentUserID = 0;
        dravik->mCurrentUserName.clear();
        dravik->mCurrentUserPassword.clear();
        app->Prefs->WinPrefSyncCloud = false;
        CloudRecordsFixture::TearDown();
    }
    QStringList projectNames() {
        return syncdb::Peek(dbPath).rows(
            QStringLiteral("SELECT name FROM project WHERE guid = '%1'").arg(web->UID()));
    }
    QVariant announce(const std::shared_ptr<Project>& p) { return QVariant::fromValue<SyncableDataPtr>(p); }

    QTemporaryDir dir;
    QString dbPath;
    std::shared_ptr<DravikBase> dravik;
    std::shared_ptr<Project> web;
};

struct Gate {
    const char* id;
    std::function<void(OutboundQueue&)> arrange;
    std::function<QVariant(OutboundQueue&)> value;
    bool answer;
    size_t queued;
    int rows;
    const char* warning;  // nullptr: no warning at all
};

QVariant theProject(OutboundQueue& t) { return QVariant::fromValue<SyncableDataPtr>(t.web); }

}  // namespace

TEST_F(OutboundQueue, EachAnnouncementIsWrittenQueuedOrTurnedAwayWithItsWarning) {
    QObject plain;
    const std::vector<Gate> table = {
        {"c01", [](OutboundQueue& t) { t.app->Prefs->WinPrefSyncCloud = false; }, theProject, false, 0, 0, nullptr},
        {"c02", [](OutboundQueue& t) { t.dravik->CloseDB(); }, theProject, false, 0, 0,
         "DravikBase.ReceiveBC No database!"},
        {"c03", [](OutboundQueue& t) { t.dravik->CurrentUserID = 0; }, theProject, false, 0, 0,
         "DravikBase.ReceiveBC No user ID!"},
        {"c04 empty", [](OutboundQueue&) {}, [](OutboundQueue&) { return QVariant(); }, false, 0, 0,
         "DravikBase.ReceiveBC received non DataToFromSync data"},
        {"c04 text", [](OutboundQueue&) {}, [](OutboundQueue&) { return QVariant(QStringLiteral("Web")); }, false, 0,
         0, "DravikBase.ReceiveBC received non DataToFromSync data"},
        {"c04 number", [](OutboundQueue&) {}, [](OutboundQueue&) { return QVariant(42); }, false, 0, 0,
         "DravikBase.ReceiveBC received non DataToFromSync data"},
        {"c04 object", [](OutboundQueue&) {}, [&plain](OutboundQueue&) { return QVariant::fromValue(&plain); },
         false, 0, 0, "DravikBase.ReceiveBC received non DataToFromSync data"},
        {"c05", [](OutboundQueue& t) { t.dravik->SyncInProgress = true; }, theProject, true, 1, 0, nullptr},
        {"c06", [](OutboundQueue& t) { t.dravik->PauseOutboundSyncing = true; }, theProject, true, 1, 0, nullptr},
        {"written", [](OutboundQueue&) {}, theProject, true, 0, 1, nullptr},
    };
    for (const Gate& row : table) {
        SCOPED_TRACE(row.id);
        row.arrange(*this);
        Debug::ClearWarningHistoryForTests();
        EXPECT_EQ(dravik->ReceiveBC(row.value(*this)), row.answer);
        const QString warnings = Debug::WarningHistory();
        if (row.warning)
            EXPECT_TRUE(warnings.contains(QLatin1String(row.warning))) << warnings.toStdString();
        else
            EXPECT_FALSE(warnings.contains(QLatin1String("DravikBase.ReceiveBC"))) << warnings.toStdString();
        EXPECT_EQ(dravik->QueueSnapshot().size(), row.queued);
        if (!dravik->HasDB())
            ASSERT_TRUE(dravik->OpenDB(dbPath));
        EXPECT_EQ(projectNames().size(), row.rows);
        // Back to the plain signed-in state, the queue written out.
        dravik->SyncInProgress = false;
        dravik->PauseOutboundSyncing = false;
        dravik->CurrentUserID = 1;
        app->Prefs->WinPrefSyncCloud = true;
        EXPECT_TRUE(dravik->FlushOutboundQueue());
        EXPECT_TRUE(dravik->QueueSnapshot().empty());
        syncdb::Peek(dbPath).exec(QStringLiteral("DELETE FROM project"));
    }
}

// c07: a record announced three times during a cycle is queued three times
// and written with the values it has when the queue is flushed.
TEST_F(OutboundQueue, ARecordChangedThriceDuringACycleIsWrittenWithItsLatestValues) {
    dravik->SyncInProgress = true;
    for (const char* name : {"Web 1", "Web 2", "Web 3"}) {
        web->SetName(QLatin1String(name));
        EXPECT_TRUE(dravik->ReceiveBC(announce(web)));
    }
    web->SetName(QStringLiteral("Web 4"));
    EXPECT_EQ(dravik->QueueSnapshot().size(), 3u);
    EXPECT_TRUE(projectNames().isEmpty());
    dravik->SyncInProgress = false;
    EXPECT_TRUE(dravik->FlushOutboundQueue());
    EXPECT_TRUE(dravik->QueueSnapshot().empty());
    EXPECT_EQ(projectNames(), QStringList{QStringLiteral("Web 4")});
}

// c08, c09, c13, c14, c15: the sync cycle's flush and the quit's flush,
// each in its state.
TEST_F(OutboundQueue, FlushesWriteTheQueueOnlyWhenTheirStateAllowsIt) {
    struct Row {
        const char* id;
        bool atQuit;
        size_t queue;  // entries queued before the flush
        std::function<void(OutboundQueue&)> arrange;
        bool answer;  // of the sync cycle's flush; unused at quit
        size_t left;
        int rows;
    };
    const std::vector<Row> table = {
        {"c08", false, 2, [](OutboundQueue& t) { t.dravik->PauseOutboundSyncing = true; }, false, 2, 0},
        {"c09", false, 0, [](OutboundQueue&) {}, true, 0, 0},
        {"cycle", false, 2, [](OutboundQueue&) {}, true, 0, 1},
        {"c13", true, 1, [](OutboundQueue& t) { t.dravik->PauseOutboundSyncing = true; }, false, 1, 0},
        {"c14 signed out",
         true,
         1,
         [](OutboundQueue& t) { t.dravik->mCurrentUserPassword.clear(); },
         false,
         1,
         0},
        {"c14 sync off", true, 1, [](OutboundQueue& t) { t.app->Prefs->WinPrefSyncCloud = false; }, false, 1, 0},
        {"c14 safe mode", true, 1, [](OutboundQueue& t) { t.app->SafeMode = true; }, false, 1, 0},
        {"c14 sync running", true, 1, [](OutboundQueue& t) { t.dravik->SyncInProgress = true; }, false, 1, 0},
        {"c15", true, 1, [](OutboundQueue&) {}, false, 0, 1},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.id);
        dravik->SyncInProgress = true;
        for (size_t i = 0; i < row.queue; ++i)
            ASSERT_TRUE(dravik->ReceiveBC(announce(web)));
        dravik->SyncInProgress = false;
        row.arrange(*this);
        if (row.atQuit)
            dravik->FlushAllQueuesAndClose();
        else
            EXPECT_EQ(dravik->FlushOutboundQueue(), row.answer);
        EXPECT_EQ(dravik->QueueSnapshot().size(), row.left);
        EXPECT_EQ(projectNames().size(), row.rows);
        dravik->SyncInProgress = false;
        dravik->PauseOutboundSyncing = false;
        dravik->mCurrentUserPassword = QStringLiteral("pw");
        app->Prefs->WinPrefSyncCloud = true;
        app->SafeMode = false;
        EXPECT_TRUE(dravik->FlushOutboundQueue());
        syncdb::Peek(dbPath).exec(QStringLiteral("DELETE FROM project"));
    }
}

// c10: a record the database refuses for good is dropped with a sync-log
// line naming it; the records queued before and behind it are still written.
TEST_F(OutboundQueue, ARefusedRecordInTheQueueLeavesTheOthersWritten) {
    auto refused = newProject(QStringLiteral("Refused"));
    auto after = newProject(QStringLiteral("After"));
    flush();
    syncdb::Peek(dbPath).exec(QStringLiteral("DELETE FROM project"));
    syncdb::Peek(dbPath).exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON project WHEN NEW.name = 'Refused' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    dravik->SyncInProgress = true;
    for (const auto& p : {web, refused, after})
        ASSERT_TRUE(dravik->ReceiveBC(announce(p)));
    dravik->SyncInProgress = false;
    dravik->FlushOutboundQueue();
    EXPECT_TRUE(dravik->QueueSnapshot().empty());
    EXPECT_EQ(syncdb::Peek(dbPath).rows(QStringLiteral("SELECT name FROM project ORDER BY name")),
              (QStringList{QStringLiteral("After"), QStringLiteral("Web")}));
    EXPECT_TRUE(syncLogText().contains(refused->UID())) << syncLogText().toStdString();
}

// c11: a session and its project changed and then deleted within one cycle
// leave no row of either behind once the queue is written.
TEST_F(OutboundQueue, ASessionAndItsProjectDeletedInOneCycleLeaveNoRows) {
    // As the sign-in does: the controller hears the change bus.
    app->ChangeKeeper->BroadcastToMe(dravik);
    ASSERT_TRUE(dravik->ReceiveBC(announce(web)));
    auto cat = newCategory(QStringLiteral("Design"), Currency());
    auto s = newSession(web, 3600, QStringLiteral("work"), cat);
    flush();
    ASSERT_TRUE(dravik->FlushOutboundQueue());
    syncdb::Peek peek(dbPath);
    const QString uid = web->UID();
    ASSERT_EQ(peek.rows(QStringLiteral("SELECT 1 FROM session WHERE project_guid = '%1'").arg(uid)).size(), 1);
    dravik->SyncInProgress = true;
    s->SetComment(QStringLiteral("more work"));
    web->SetName(QStringLiteral("Web 2"));
    flush();
    ASSERT_TRUE(app->ProjectKeeper->Delete(web));
    flush();
    EXPECT_FALSE(dravik->QueueSnapshot().empty());
    dravik->SyncInProgress = false;
    EXPECT_TRUE(dravik->FlushOutboundQueue());
    EXPECT_TRUE(dravik->QueueSnapshot().empty());
    EXPECT_TRUE(peek.rows(QStringLiteral("SELECT guid FROM project WHERE guid = '%1'").arg(uid)).isEmpty());
    EXPECT_TRUE(peek.rows(QStringLiteral("SELECT guid FROM session WHERE project_guid = '%1'").arg(uid)).isEmpty());
    EXPECT_TRUE(peek.rows(QStringLiteral("SELECT guid FROM private_data WHERE guid = '%1'").arg(uid)).isEmpty());
    EXPECT_TRUE(
        peek.rows(QStringLiteral("SELECT 1 FROM PROJECT_AVAILABLE_CATEGORIES WHERE project_guid = '%1'").arg(uid))
            .isEmpty());
}

// c12: a change that comes after the cycle, while older changes still wait in
// the queue, waits behind them, so the database never holds it before them.
TEST_F(OutboundQueue, AChangeAfterTheCycleWaitsBehindTheQueuedOnes) {
    auto other = newProject(QStringLiteral("App"));
    flush();
    syncdb::Peek(dbPath).exec(QStringLiteral("DELETE FROM project"));
    dravik->SyncInProgress = true;
    ASSERT_TRUE(dravik->ReceiveBC(announce(web)));
    dravik->SyncInProgress = false;
    EXPECT_TRUE(dravik->ReceiveBC(announce(other)));
    const auto queued = dravik->QueueSnapshot();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued.back()->GetUID(), other->UID());
    EXPECT_TRUE(syncdb::Peek(dbPath).rows(QStringLiteral("SELECT name FROM project")).isEmpty());
    EXPECT_TRUE(dravik->FlushOutboundQueue());
    EXPECT_EQ(syncdb::Peek(dbPath).rows(QStringLiteral("SELECT name FROM project ORDER BY name")),
              (QStringList{QStringLiteral("App"), QStringLiteral("Web")}));
}
