// A cycle whose helper pulls another computer's changes into the local sync
// database and then fails (its push refused, the server gone): the records
// don't hear of those rows in that cycle. The next good cycle must bring
// them, deletions as well as changes, whether or not its own helper run
// commits anything; otherwise this computer keeps showing, and billing,
// work the other computer changed or removed.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"

#include <QFile>

namespace {

class RowsAFailedCycleCommitted : public RecordsOnCloud {
protected:
    void SetUp() override {
        RecordsOnCloud::SetUp();
        // The helper applies the SQL it is given (as the pull writes rows),
        // then prints its output and exits with its status.
        QFile f(helperDir.filePath("helper.sh"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("#!/bin/sh\n"
                               "d=$(dirname \"$0\")\n"
                               "cat > /dev/null\n"
                               "if [ -f \"$d/sql\" ]; then sqlite3 '%1' < \"$d/sql\" || exit 3; rm \"$d/sql\"; fi\n"
                               "touch \"$d/ran\"\n"
                               "while [ -f \"$d/hold\" ]; do sleep 0.05; done\n"
                               "cat \"$d/out\"\n"
                               "exit \"$(cat \"$d/status\")\"\n")
                    .arg(path)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // One whole cycle whose helper writes `sql` (none when empty) and then
    // succeeds or fails; the rows it delivers have reached the records.
    void runCycle(const QString& sql, bool succeeds) {
        if (!sql.isEmpty())
            put("sql", sql.toUtf8());
        if (succeeds)
            helperSays("BWSYNCOK\n");
        else
            helperSays("Dravik Error: 200 the server went away\n", 1);
        ASSERT_TRUE(cycle()) << newWarnings().toStdString();
        ASSERT_FALSE(QFile::exists(helperDir.filePath("sql"))) << "the helper ran its SQL";
        EXPECT_EQ(dravik->LastSyncFailed, !succeeds);
        flush();
    }
    int64_t secondsOf(const std::shared_ptr<Project>& p) {
        int64_t sum = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted() && s->myProject() == p)
                sum += s->DurationNotIncludingRunningTimer();
        return sum;
    }
};

// G8: what the failed cycle committed, and the next good cycle committing
// nothing of its own or another row of the other computer.
TEST_F(RowsAFailedCycleCommitted, TheNextGoodCycleBringsThem) {
    const struct {
        const char* name;
        const char* failed;  // SQL of the failed cycle; %1 gone's guid, %2 kept's, %3 the project's
        const char* next;    // SQL of the next good cycle, or none
        bool goneStays;      // the session "gone" is still a record afterwards
        int64_t keptSeconds;
        const char* projectName;  // none: as it was made
        int64_t projectSeconds;
        bool projectStays = true;
    } cases[] = {
        {"a deletion, then nothing", "DELETE FROM session WHERE guid = '%1';", "", false, 1800, nullptr, 1800},
        {"a deletion, then another row", "DELETE FROM session WHERE guid = '%1';",
         "UPDATE project SET notes = 'later', last_modified = last_modified + 5 WHERE guid = '%3';", false, 1800,
         nullptr, 1800},
        {"a change, then nothing",
         "UPDATE session SET duration = 5400, last_modified = last_modified + 30 WHERE guid = '%2';", "", true, 5400,
         nullptr, 6000},
        {"a rename and a deletion, then nothing",
         "UPDATE project SET name = 'Renamed there', last_modified = last_modified + 30 WHERE guid = '%3';"
         " DELETE FROM session WHERE guid = '%1';",
         "", false, 1800, "Renamed there", 1800},
        {"the project deleted with its sessions, then nothing",
         "DELETE FROM session WHERE project_guid = '%3'; DELETE FROM project WHERE guid = '%3';", "", false, 1800,
         nullptr, 0, false},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("Apollo %1").arg(++made);
        auto p = newProject(name);
        auto gone = newSession(p, 600, QStringLiteral("gone"));
        auto kept = newSession(p, 1800, QStringLiteral("kept"));
        written();
        ASSERT_EQ(secondsOf(p), 2400);
        const auto fill = [&](const char* sql) {
            return QString::fromLatin1(sql)
                .replace(QLatin1String("%1"), gone->UID)
                .replace(QLatin1String("%2"), kept->UID)
                .replace(QLatin1String("%3"), p->UID());
        };
        ASSERT_NO_FATAL_FAILURE(runCycle(fill(c.failed), false));
        ASSERT_NO_FATAL_FAILURE(runCycle(fill(c.next), true));
        const auto project = app->ProjectKeeper->FindProjectByUID(p->UID());
        EXPECT_EQ(project && !project->Deleted(), c.projectStays) << "the project";
        if (!c.projectStays) {
            EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM project WHERE guid = '%1'").arg(p->UID())), "0");
            continue;
        }
        const auto back = app->SessionKeeper->GetSession(gone->UID);
        EXPECT_EQ(back && !back->Deleted(), c.goneStays) << "the session the other computer deleted";
        EXPECT_EQ(kept->DurationNotIncludingRunningTimer(), c.keptSeconds);
        EXPECT_EQ(p->Name(), c.projectName ? QString::fromLatin1(c.projectName) : name);
        EXPECT_EQ(secondsOf(p), c.projectSeconds) << "the project's total";
        // The records and the database agree: nothing deleted there comes back.
        written();
        EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM session WHERE guid = '%1'").arg(gone->UID)),
                  c.goneStays ? "1" : "0");
    }
}

// G8 with a sign-in before the next good cycle (the user went offline, and
// signs in again with the data file open): the sign-in's reload of every row
// must not keep the session deleted there, nor put it back in the database.
TEST_F(RowsAFailedCycleCommitted, AReloadBeforeTheNextGoodCycleBringsTheDeletion) {
    auto p = newProject(QStringLiteral("Apollo"));
    auto gone = newSession(p, 600, QStringLiteral("gone"));
    auto kept = newSession(p, 1800, QStringLiteral("kept"));
    written();
    ASSERT_NO_FATAL_FAILURE(runCycle(QStringLiteral("DELETE FROM session WHERE guid = '%1';").arg(gone->UID), false));
    dravik->LoadFromLocalDB();
    flush();
    const auto back = app->SessionKeeper->GetSession(gone->UID);
    EXPECT_FALSE(back && !back->Deleted()) << "the session the other computer deleted";
    EXPECT_EQ(secondsOf(p), 1800);
    ASSERT_NO_FATAL_FAILURE(runCycle(QString(), true));
    written();
    EXPECT_EQ(secondsOf(p), 1800);
    EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM session WHERE guid = '%1'").arg(gone->UID)), "0");
    EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM session WHERE guid = '%1'").arg(kept->UID)), "1");
}

// G8 for a category deleted there into another and a client deleted there:
// after the next good cycle neither is held here, the session is in the
// replacement at its rate, and the project has no client.
TEST_F(RowsAFailedCycleCommitted, ACategoryAndAClientDeletedThere) {
    auto gone = newCategory(QStringLiteral("Gone"), Currency::fromCents(4000));
    auto into = newCategory(QStringLiteral("Into"), Currency::fromCents(6000));
    auto client = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    auto p = newProject(QStringLiteral("Apollo"));
    p->AllowedToSeeMoney = true;
    p->SetClient(client);
    auto s = newSession(p, 3600, QStringLiteral("work"), gone);
    written();
    ASSERT_EQ(s->GetMoney(true, true), Currency::fromCents(4000));
    ASSERT_NO_FATAL_FAILURE(runCycle(
        QStringLiteral("UPDATE session SET category_guid = '%1', rate = 6000, last_modified = last_modified + 30 WHERE "
                       "guid = '%2'; DELETE FROM category WHERE guid = '%3'; UPDATE project SET client_guid "
                       "= NULL, last_modified = last_modified + 30 WHERE guid = '%4'; DELETE FROM client "
                       "WHERE guid = '%5';")
            .arg(into->UID(), s->UID, gone->UID(), p->UID(), client->UID()),
        false));
    ASSERT_NO_FATAL_FAILURE(runCycle(QString(), true));
    const auto category = app->CatKeeper->FindCategoryByUID(gone->UID());
    EXPECT_FALSE(category && !category->Deleted()) << "the category deleted there";
    const auto held = app->ClientKeeper->Get(client->UID());
    EXPECT_FALSE(held && !held->Deleted) << "the client deleted there";
    EXPECT_EQ(p->Client(), nullptr);
    ASSERT_TRUE(s->CategoryField());
    EXPECT_EQ(s->CategoryField()->UID(), into->UID());
    EXPECT_EQ(s->GetMoney(true, true), Currency::fromCents(6000));
    written();
    EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM category WHERE guid = '%1'").arg(gone->UID())), "0");
    EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM client WHERE guid = '%1'").arg(client->UID())), "0");
}

// G8 with kind 3: the session deleted there during the failed cycle is
// edited here while the next cycle runs. A deletion on the other copy stands
// over a change made here (the change is logged as dropped), as when the
// deletion comes in a good cycle: the edit doesn't bring the session back.
TEST_F(RowsAFailedCycleCommitted, AnEditHereWhileTheNextCycleRunsMeetsTheDeletion) {
    auto p = newProject(QStringLiteral("Apollo"));
    auto s = newSession(p, 1800, QStringLiteral("old"));
    auto other = newSession(p, 600, QStringLiteral("other"));
    written();
    ASSERT_NO_FATAL_FAILURE(runCycle(QStringLiteral("DELETE FROM session WHERE guid = '%1';").arg(s->UID), false));
    advance(120);
    QFile::remove(helperDir.filePath("ran"));
    put("hold", "1");
    helperSays("BWSYNCOK\n");
    dravik->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(helperDir.filePath("ran")); }, 20000));
    s->SetComment(QStringLiteral("edited here"));
    flush();
    QFile::remove(helperDir.filePath("hold"));
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000));
    flush();
    written();
    const auto back = app->SessionKeeper->GetSession(s->UID);
    EXPECT_FALSE(back && !back->Deleted()) << "the session deleted there";
    EXPECT_EQ(secondsOf(p), 600);
    EXPECT_TRUE(syncLogText().contains(s->UID + " was deleted on the other copy; the change made here to notes"))
        << syncLogText().toStdString();
    EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM session WHERE guid = '%1'").arg(s->UID)), "0");
    EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM session WHERE guid = '%1'").arg(other->UID)), "1");
}

// Not mended: the same edit made before the next cycle, while no cycle runs,
// is written at once; the writer finds no row of the session (the failed
// cycle took it out of the database) and inserts it again, so the next cycle
// sees no deletion: the session stays here and its row waits in the database
// to go up again, against the rule that a deletion on either side stands
// over the other side's change. Telling this re-insert
// from the other copy putting the session back would need the writer to keep
// the deletion it met, which it doesn't.
TEST_F(RowsAFailedCycleCommitted, DISABLED_AnEditHereBeforeTheNextCycleMeetsTheDeletion) {
    auto p = newProject(QStringLiteral("Apollo"));
    auto s = newSession(p, 1800, QStringLiteral("old"));
    written();
    ASSERT_NO_FATAL_FAILURE(runCycle(QStringLiteral("DELETE FROM session WHERE guid = '%1';").arg(s->UID), false));
    advance(120);
    s->SetComment(QStringLiteral("edited here"));
    written();
    ASSERT_NO_FATAL_FAILURE(runCycle(QString(), true));
    written();
    const auto back = app->SessionKeeper->GetSession(s->UID);
    EXPECT_FALSE(back && !back->Deleted()) << "the session deleted there";
    EXPECT_EQ(secondsOf(p), 0);
    EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM session WHERE guid = '%1'").arg(s->UID)), "0");
}

// G8 over two failed cycles in a row, each bringing another change of one
// session (and the second a deletion of another): after the next good cycle
// the session holds both changes and the other is gone.
TEST_F(RowsAFailedCycleCommitted, TwoFailedCyclesInARow) {
    const struct {
        const char* name;
        const char* first;  // %1 gone's guid, %2 kept's
        const char* second;
        int64_t keptSeconds;
        const char* keptNotes;
    } cases[] = {
        {"duration, then notes",
         "UPDATE session SET duration = 5400, last_modified = last_modified + 30 WHERE guid = '%2';",
         "UPDATE session SET notes = 'there', last_modified = last_modified + 60 WHERE guid = '%2';"
         " DELETE FROM session WHERE guid = '%1';",
         5400, "there"},
        {"a deletion, then a change", "DELETE FROM session WHERE guid = '%1';",
         "UPDATE session SET duration = 4500, last_modified = last_modified + 60 WHERE guid = '%2';", 4500, "kept"},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = newProject(QStringLiteral("Twice %1").arg(++made));
        auto gone = newSession(p, 600, QStringLiteral("gone"));
        auto kept = newSession(p, 1800, QStringLiteral("kept"));
        written();
        const auto fill = [&](const char* sql) {
            return QString::fromLatin1(sql)
                .replace(QLatin1String("%1"), gone->UID)
                .replace(QLatin1String("%2"), kept->UID);
        };
        ASSERT_NO_FATAL_FAILURE(runCycle(fill(c.first), false));
        ASSERT_NO_FATAL_FAILURE(runCycle(fill(c.second), false));
        ASSERT_NO_FATAL_FAILURE(runCycle(QString(), true));
        const auto back = app->SessionKeeper->GetSession(gone->UID);
        EXPECT_FALSE(back && !back->Deleted()) << "the session the other computer deleted";
        EXPECT_EQ(kept->DurationNotIncludingRunningTimer(), c.keptSeconds);
        EXPECT_EQ(kept->Comment(), QString::fromLatin1(c.keptNotes));
        EXPECT_EQ(secondsOf(p), c.keptSeconds);
        written();
        EXPECT_EQ(
            peek->one(QStringLiteral("SELECT duration || '|' || notes FROM session WHERE guid = '%1'").arg(kept->UID)),
            QString::number(c.keptSeconds) + "|" + QString::fromLatin1(c.keptNotes))
            << "the row";
    }
}

// G8 with kind 3: the first failed cycle brings the other computer's new
// duration, the user then edits the notes here, a second failed cycle brings
// another change of the other computer; after the next good cycle the
// session holds all three, here and in its row.
TEST_F(RowsAFailedCycleCommitted, AnEditHereBetweenTwoFailedCycles) {
    const struct {
        const char* name;
        const char* second;  // %1 the session's guid
        int64_t seconds;
        int64_t rateCents;
    } cases[] = {
        {"the second brings nothing", "", 5400, 0},
        {"the second brings a rate",
         "UPDATE session SET rate = 9000, last_modified = last_modified + 90 WHERE guid = '%1';", 5400, 9000},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = newProject(QStringLiteral("Edited %1").arg(++made));
        auto s = newSession(p, 1800, QStringLiteral("old"));
        written();
        ASSERT_NO_FATAL_FAILURE(runCycle(
            QStringLiteral("UPDATE session SET duration = 5400, last_modified = last_modified + 30 WHERE guid = '%1';")
                .arg(s->UID),
            false));
        advance(120);
        s->SetComment(QStringLiteral("mine"));
        written();
        ASSERT_NO_FATAL_FAILURE(runCycle(QString::fromLatin1(c.second).replace(QLatin1String("%1"), s->UID), false));
        ASSERT_NO_FATAL_FAILURE(runCycle(QString(), true));
        written();
        EXPECT_EQ(s->Comment(), "mine");
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), c.seconds);
        EXPECT_EQ(s->StoredRate(), Currency::fromCents(c.rateCents));
        EXPECT_EQ(peek->one(QStringLiteral("SELECT notes || '|' || duration || '|' || CAST(rate AS INTEGER) FROM "
                                           "session WHERE guid = '%1'")
                                .arg(s->UID))
                      .toStdString(),
                  QStringLiteral("mine|%1|%2").arg(c.seconds).arg(c.rateCents).toStdString())
            << "the row";
    }
}

// O2 beside G8: a window's observer fails while told of the updates, so
// that cycle broadcasts none of them; its deletion and its change reach the
// records in the next cycle all the same.
TEST_F(RowsAFailedCycleCommitted, RowsAWindowFailedToHearComeWithTheNextCycle) {
    struct FailsOnUpdates : DravikObserverInterface {
        void UpdatesAvailable(const ChangeSet&) override { throw RuntimeException("the window failed"); }
    };
    auto p = newProject(QStringLiteral("Apollo"));
    auto gone = newSession(p, 600, QStringLiteral("gone"));
    auto kept = newSession(p, 1800, QStringLiteral("kept"));
    written();
    auto failing = std::make_shared<FailsOnUpdates>();
    dravik->RegisterObserver(failing);
    ASSERT_NO_FATAL_FAILURE(runCycle(QStringLiteral("DELETE FROM session WHERE guid = '%1'; UPDATE session SET "
                                                    "duration = 3600, last_modified = last_modified + 30 WHERE "
                                                    "guid = '%2';")
                                         .arg(gone->UID, kept->UID),
                                     true));
    dravik->RemoveObserver(failing.get());
    EXPECT_TRUE(newWarnings().contains("the window failed"));
    ASSERT_NO_FATAL_FAILURE(runCycle(QString(), true));
    const auto back = app->SessionKeeper->GetSession(gone->UID);
    EXPECT_FALSE(back && !back->Deleted()) << "the session the other computer deleted";
    EXPECT_EQ(kept->DurationNotIncludingRunningTimer(), 3600);
    EXPECT_EQ(secondsOf(p), 3600);
}

}  // namespace
