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

namespace {

constexpr qint64 kNow = RecordsFixture::kStartMs / 1000;

class DeletionsBesideARowWithoutAGuid : public RecordsOnCloud {};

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
    int64_t seconds = 0;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Deleted() && s->myProject() == apollo)
            seconds += s->DurationNotIncludingRunningTimer();
    EXPECT_EQ(seconds, 600);
    EXPECT_EQ(kept->DurationNotIncludingRunningTimer(), 600);
}

}  // namespace
