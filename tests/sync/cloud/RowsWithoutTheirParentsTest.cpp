// Rows a cycle brings that refer to a record this copy doesn't hold (its row
// comes in a later cycle, or never), rows whose parent the other copy
// deleted while sessions here still use it, and rows an older program wrote,
// without the columns it didn't know. Nothing a user worked is lost: the
// hours stay, and a parent that arrives later takes its sessions.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "model/client/ClientKeeper.h"

namespace {

class RowsWithoutTheirParents : public RecordsOnCloud {
protected:
    std::shared_ptr<Session> session(const QString& uid) { return app->SessionKeeper->GetSession(uid); }
    static int64_t total(const std::shared_ptr<Project>& p) {
        int64_t seconds = 0;
        for (const auto& s : p->GetAllSessions())
            seconds += s->DurationNotIncludingRunningTimer();
        return seconds;
    }
    static int named(const std::vector<std::shared_ptr<Project>>& all, const QString& name) {
        int n = 0;
        for (const auto& p : all)
            n += p->Name() == name;
        return n;
    }
};

// R1, R2, R6: the other copy's session (1:30, 2026-01-01 09:00 UTC) comes in
// a cycle before its project's row; its category's row never comes, nor the
// row of the member of a second session (0:20) of that project. The session
// is kept with its hours and notes, and when the project's row arrives a
// cycle later (the sessions' rows unchanged) the project holds both: 1:50.
TEST_F(RowsWithoutTheirParents, ASessionBeforeItsProjectIsKeptAndJoinsItLater) {
    written();
    arrive(QStringLiteral(
        "INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, notes, billed, paused,"
        " rate, expense, last_modified, zuser_id) VALUES ('S-early', 'P-later', 'C-never', '77', 1767258000, 5400,"
        " 'before its project', 0, 0, 0, 0, 1767258000, 77);"
        " INSERT INTO session (guid, project_guid, employee_guid, date, duration, notes, billed, paused, rate,"
        " expense, last_modified, zuser_id) VALUES ('S-member', 'P-later', '999', 1767258000, 1200,"
        " 'by a member never seen', 0, 0, 0, 0, 1767258000, 999)"));
    auto early = session(QStringLiteral("S-early"));
    ASSERT_TRUE(early) << "the session of a project not yet here is dropped: " << newWarnings().toStdString();
    EXPECT_EQ(early->DurationNotIncludingRunningTimer(), 5400);
    EXPECT_EQ(early->Comment(), "before its project");

    arrive(QStringLiteral("INSERT INTO project (guid, name, zuser_id, zgroup_id) VALUES ('P-later', 'Orion', 77, 0)"));
    auto orion = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-later"));
    ASSERT_TRUE(orion);
    EXPECT_EQ(orion->Name(), "Orion");
    early = session(QStringLiteral("S-early"));
    ASSERT_TRUE(early);
    EXPECT_EQ(early->myProject(), orion) << "the session stays under a stand-in after its project arrived";
    EXPECT_EQ(total(orion), 5400 + 1200) << "the session of a member whose row never came is lost";
    EXPECT_EQ(named(app->ProjectKeeper->GetAllProjects(), QStringLiteral("Orion")), 1);

    // The same after the next cycle that changes nothing.
    arrive(QStringLiteral("UPDATE project SET notes = 'later' WHERE guid = 'P-later'"));
    EXPECT_EQ(total(orion), 5400 + 1200);
}

// R4, R5: the other copy deleted the client of project "Orion" and the
// category "Design" (rate 80) of a session here (0:45, 60.00). The project
// and the session stay with their hours; the project holds no client its
// store no longer has.
TEST_F(RowsWithoutTheirParents, AParentDeletedThereLeavesTheWorkHere) {
    auto design = newCategory("Design", Currency::fromCents(8000));
    auto orion = newProject("Orion");
    auto s = newSession(orion, 2700, "kept", design);
    written();
    arrive(QStringLiteral("INSERT INTO client (guid, name, zuser_id) VALUES ('K-acme', 'Acme', 77);"
                          " UPDATE project SET client_guid = 'K-acme', last_modified = last_modified + 1"
                          " WHERE guid = '%1'")
               .arg(orion->UID()));
    ASSERT_TRUE(app->ClientKeeper->Get(QStringLiteral("K-acme")));
    ASSERT_TRUE(orion->Client());
    EXPECT_EQ(orion->Client()->Name(), "Acme");

    arrive(QStringLiteral("DELETE FROM client WHERE guid = 'K-acme'; DELETE FROM category WHERE guid = '%1'")
               .arg(design->UID()));
    auto back = session(s->UID);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->DurationNotIncludingRunningTimer(), 2700);
    EXPECT_EQ(back->myProject(), orion);
    ASSERT_TRUE(app->ProjectKeeper->FindProjectByUID(orion->UID()));
    EXPECT_EQ(total(orion), 2700);
    if (orion->Client())
        EXPECT_EQ(app->ClientKeeper->Get(orion->Client()->UID()), orion->Client())
            << "the project holds a client that is no longer in the store";
    EXPECT_EQ(peek->one(QStringLiteral("SELECT duration FROM session WHERE guid = '%1'").arg(s->UID)), "2700");
}

// R7: the project "Orion" was deleted here with its session; a cycle then
// brings that session's row, changed on the other copy before it heard of
// the deletion, and a new session of the project. A session this copy holds
// afterwards is under a project its store holds, so its hours show
// somewhere; none lies under the deleted record, counted nowhere.
TEST_F(RowsWithoutTheirParents, ARowOfAProjectDeletedHereLandsInAProjectTheStoreHolds) {
    auto orion = newProject("Orion");
    auto s = newSession(orion, 1800, "there");
    written();
    const QString project = orion->UID();
    const QString uid = s->UID;
    app->ProjectKeeper->Delete(orion, std::nullopt, true, nullptr);
    written();
    arrive(QStringLiteral("INSERT OR REPLACE INTO project (guid, name, zuser_id, zgroup_id) VALUES ('%1', 'Orion',"
                          " 77, 0);"
                          " UPDATE session SET notes = 'edited there', last_modified = last_modified + 1 WHERE guid"
                          " = '%2';"
                          " INSERT INTO session (guid, project_guid, employee_guid, date, duration, notes, billed,"
                          " paused, rate, expense, zuser_id) VALUES ('S-new', '%1', '77', 1767258000, 600,"
                          " 'new there', 0, 0, 0, 0, 77)")
               .arg(project, uid));
    for (const QString& id : {uid, QStringLiteral("S-new")}) {
        SCOPED_TRACE(id.toStdString());
        auto back = session(id);
        if (!back || back->Invisible())
            continue;
        ASSERT_TRUE(back->myProject());
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(back->myProject()->UID()), back->myProject())
            << "the session's hours lie under a project the store no longer holds";
    }
    // No one deleted the session made there: it shows, ten minutes.
    auto made = session(QStringLiteral("S-new"));
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->Invisible());
    EXPECT_EQ(made->DurationNotIncludingRunningTimer(), 600);
}

// O1-O4: rows of an older program: a project of only a name, a category of
// only a name, a session of the first columns. They arrive with what they
// hold, the rest as "none" (no rate that is no number, not billed, not
// timing); an edit here later changes only the field edited.
TEST_F(RowsWithoutTheirParents, RowsOfAnOlderProgramArriveWithWhatTheyHold) {
    written();
    arrive(QStringLiteral(
        "INSERT INTO project (guid, name, zuser_id) VALUES ('P-old', 'Legacy', 77);"
        " INSERT INTO category (guid, name, zuser_id) VALUES ('C-old', 'Old', 77);"
        " INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, notes, zuser_id)"
        " VALUES ('S-old', 'P-old', 'C-old', '77', 1767258000, 5400, 'old row', 77)"));
    auto legacy = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-old"));
    ASSERT_TRUE(legacy) << newWarnings().toStdString();
    EXPECT_EQ(legacy->Name(), "Legacy");
    EXPECT_EQ(legacy->BudgetedHours(), 0.0);
    auto old = app->CatKeeper->FindCategoryByUID(QStringLiteral("C-old"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->Rate(), Currency());
    auto s = session(QStringLiteral("S-old"));
    ASSERT_TRUE(s) << newWarnings().toStdString();
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 5400);
    EXPECT_EQ(s->Comment(), "old row");
    EXPECT_EQ(s->TheDate().UnixSeconds(), 1767258000.0);
    EXPECT_EQ(s->myProject(), legacy);
    EXPECT_EQ(s->TheCategory(), old);
    EXPECT_FALSE(s->Ticked());
    EXPECT_FALSE(s->IsTiming());
    EXPECT_FALSE(s->IsPaused());
    EXPECT_EQ(s->ExpenseAmount(), Currency());
    EXPECT_EQ(total(legacy), 5400);

    s->SetComment(QStringLiteral("new"));
    written();
    EXPECT_EQ(peek->one("SELECT notes, duration, date, project_guid, category_guid FROM session WHERE guid = 'S-old'"),
              "new|5400|1767258000|P-old|C-old");
}

}  // namespace
