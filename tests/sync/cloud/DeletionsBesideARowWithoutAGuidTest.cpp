// A row whose guid is NULL sits in a table of the local sync database (a
// damaged server or database can bring one; the records take no record of
// it). Records the other computer deletes afterwards must still go here:
// their work is otherwise kept, totalled and billed on this computer only.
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

#include <functional>

namespace {

constexpr qint64 kNow = RecordsFixture::kStartMs / 1000;

class DeletionsBesideARowWithoutAGuid : public RecordsOnCloud {
protected:
    void SetUp() override {
        RecordsOnCloud::SetUp();
        // The helper applies the SQL it is given, as a pull writes rows, then
        // prints its output and exits with its status.
        QFile f(helperDir.filePath("helper.sh"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("#!/bin/sh\n"
                               "d=$(dirname \"$0\")\n"
                               "cat > /dev/null\n"
                               "if [ -f \"$d/sql\" ]; then sqlite3 '%1' < \"$d/sql\" || exit 3; rm \"$d/sql\"; fi\n"
                               "cat \"$d/out\"\n"
                               "exit \"$(cat \"$d/status\")\"\n")
                    .arg(path)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // One whole cycle whose helper writes `sql` (none when empty), then
    // succeeds or fails; what it delivers has reached the records.
    void runCycle(const QString& sql, bool succeeds) {
        if (!sql.isEmpty())
            put("sql", sql.toUtf8());
        if (succeeds)
            helperSays("BWSYNCOK\n");
        else
            helperSays("Dravik Error: 200 the server went away\n", 1);
        ASSERT_TRUE(cycle()) << newWarnings().toStdString();
        ASSERT_FALSE(QFile::exists(helperDir.filePath("sql"))) << "the helper ran its SQL";
        ASSERT_EQ(dravik->LastSyncFailed, !succeeds);
        flush();
    }
    int64_t secondsOf(const std::shared_ptr<Project>& p) {
        int64_t seconds = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted() && s->myProject() == p)
                seconds += s->DurationNotIncludingRunningTimer();
        return seconds;
    }
};

// C30
TEST_F(DeletionsBesideARowWithoutAGuid, TheRecordDeletedThereGoesHere) {
    auto apollo = newProject(QStringLiteral("Apollo"));
    auto gone = newSession(apollo, 1800, QStringLiteral("deleted there"));
    auto kept = newSession(apollo, 600, QStringLiteral("kept"));
    auto empty = newProject(QStringLiteral("Empty"));
    auto travel = newCategory(QStringLiteral("Travel"), Currency::fromUnits(80));
    auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    ASSERT_TRUE(acme);
    ASSERT_NO_FATAL_FAILURE(written());
    const QString sessionUID = gone->UID, projectUID = empty->UID(), categoryUID = travel->UID(),
                  clientUID = acme->UID();
    gone.reset();
    empty.reset();
    travel.reset();
    acme.reset();

    const struct {
        const char* table;
        QString uid;
        QString badRow;  // the row without a guid, in the same table
        std::function<bool()> stillHere;
    } cases[] = {
        {"session", sessionUID,
         QStringLiteral("INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, rate, "
                        "notes, billed, paused, disable_rounding, expense_includes_tax, last_modified, zuser_id) "
                        "VALUES (NULL, '%1', '', '77', %2, 900, 0, 'bad', 0, 0, 0, 0, %2, 77)")
             .arg(apollo->UID())
             .arg(kNow),
         [&] {
             const auto s = app->SessionKeeper->GetSession(sessionUID);
             return s && !s->Deleted();
         }},
        {"project", projectUID,
         QStringLiteral("INSERT INTO project (guid, name, zuser_id, last_modified) VALUES (NULL, 'Bad', 77, %1)")
             .arg(kNow),
         [&] {
             const auto p = app->ProjectKeeper->FindProjectByUID(projectUID);
             return p && !p->Deleted();
         }},
        {"category", categoryUID,
         QStringLiteral("INSERT INTO category (guid, name, rate, color, last_modified, archived, zuser_id) VALUES "
                        "(NULL, 'Bad', 100, 0, %1, 0, 77)")
             .arg(kNow),
         [&] { return bool(app->CatKeeper->FindCategoryByUID(categoryUID)); }},
        {"client", clientUID, QStringLiteral("INSERT INTO client (guid, name, zuser_id) VALUES (NULL, 'Bad', 77)"),
         [&] {
             const auto l = app->ClientKeeper->Get(clientUID);
             return l && !l->Deleted;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        ASSERT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM %1 WHERE guid = '%2'")
                                .arg(QString::fromLatin1(c.table), c.uid)),
                  "1");
        ASSERT_TRUE(c.stillHere());
        // The bad row comes in one cycle, the deletion in a later one.
        ASSERT_NO_FATAL_FAILURE(arrive(c.badRow));
        ASSERT_TRUE(c.stillHere());
        ASSERT_NO_FATAL_FAILURE(
            arrive(QStringLiteral("DELETE FROM %1 WHERE guid = '%2'").arg(QString::fromLatin1(c.table), c.uid)));
        EXPECT_FALSE(c.stillHere()) << "deleted on the other computer, still here";
    }
    // The project's total is the session left: 10 minutes, not 40.
    EXPECT_EQ(secondsOf(apollo), 600);
    EXPECT_EQ(kept->DurationNotIncludingRunningTimer(), 600);
}

// C31: whole cycles. The row without a guid comes in one good cycle; the
// deletion in a later one that succeeds, or that fails after its pull
// committed and is followed by a good cycle bringing nothing.
TEST_F(DeletionsBesideARowWithoutAGuid, WholeCyclesBringTheDeletion) {
    for (const bool deletionCycleSucceeds : {true, false}) {
        SCOPED_TRACE(deletionCycleSucceeds ? "deleted in a good cycle" : "deleted in a failed cycle");
        auto apollo = newProject(deletionCycleSucceeds ? QStringLiteral("Apollo") : QStringLiteral("Hermes"));
        auto gone = newSession(apollo, 1800, QStringLiteral("deleted there"));
        newSession(apollo, 600, QStringLiteral("kept"));
        ASSERT_NO_FATAL_FAILURE(written());
        const QString goneUID = gone->UID;
        gone.reset();
        ASSERT_NO_FATAL_FAILURE(runCycle(
            QStringLiteral("INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, "
                           "rate, notes, billed, paused, disable_rounding, expense_includes_tax, last_modified, "
                           "zuser_id) VALUES (NULL, '%1', '', '77', %2, 900, 0, 'bad', 0, 0, 0, 0, %2, 77);")
                .arg(apollo->UID())
                .arg(kNow),
            true));
        ASSERT_EQ(secondsOf(apollo), 2400);
        ASSERT_NO_FATAL_FAILURE(
            runCycle(QStringLiteral("DELETE FROM session WHERE guid = '%1';").arg(goneUID), deletionCycleSucceeds));
        if (!deletionCycleSucceeds)
            ASSERT_NO_FATAL_FAILURE(runCycle(QString(), true));
        const auto back = app->SessionKeeper->GetSession(goneUID);
        EXPECT_TRUE(!back || back->Deleted()) << "deleted on the other computer, still here";
        EXPECT_EQ(secondsOf(apollo), 600) << "the project's total: 10 minutes, not 40";
        EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM session WHERE guid = '%1'").arg(goneUID)), "0")
            << "nothing writes the deleted session back";
    }
}

}  // namespace
