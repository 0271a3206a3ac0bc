// Rows another computer wrote, taken in by one cycle: every kind new in one
// batch with the children's rows ahead of their parents', a project deleted
// there with and without its sessions' rows, records renamed there into the
// name of another in other letter case, namesakes among team mates, rows
// changed twice between two looks, and records deleted here whose rows come
// back changed from before the deletion. Figures worked out by hand.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/stores/cEmployeeKeeper.h"
#include "tests/support/QtPrinters.h"

namespace {

// 2026-03-10 12:00:00 UTC, the fixture's clock, in Unix seconds.
constexpr qint64 kNow = RecordsFixture::kStartMs / 1000;

class InboundBatches : public RecordsOnCloud {
protected:
    std::shared_ptr<Session> session(const QString& uid) {
        auto s = app->SessionKeeper->GetSession(uid);
        return s && !s->Deleted() && !s->Invisible() ? s : nullptr;
    }
    std::shared_ptr<Project> project(const QString& uid) {
        auto p = app->ProjectKeeper->FindProjectByUID(uid);
        return p && !p->Deleted() ? p : nullptr;
    }
    std::shared_ptr<Category> category(const QString& uid) {
        auto c = app->CatKeeper->FindCategoryByUID(uid);
        return c && !c->Deleted() ? c : nullptr;
    }
    static int64_t seconds(const std::shared_ptr<Project>& p) {
        int64_t sum = 0;
        for (const auto& s : p->GetAllSessions())
            if (!s->Deleted() && !s->Invisible())
                sum += s->DurationNotIncludingRunningTimer();
        return sum;
    }
    static Currency money(const std::shared_ptr<Project>& p) {
        Currency sum;
        for (const auto& s : p->GetAllSessions())
            if (!s->Deleted() && !s->Invisible())
                sum = sum + s->GetMoney(true, true);
        return sum;
    }
    // A session row as another computer writes it.
    static QString sessionRow(const QString& uid, const QString& projectUID, const QString& categoryUID,
                              const QString& member, const QString& duration, const QString& rate,
                              const QString& expense, const QString& notes, qint64 modified = kNow) {
        return QStringLiteral(
                   "INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, expense,"
                   " rate, notes, billed, paused, disable_rounding, expense_includes_tax, last_modified, zuser_id)"
                   " VALUES ('%1', '%2', '%3', '%4', %5, %6, %7, %8, '%9', 0, 0, 0, 0, %10, 77);")
            .arg(uid, projectUID, categoryUID, member, QString::number(kNow), duration, expense, rate, notes,
                 QString::number(modified));
    }
    // The projects block (sessions go with their projects) saved and read
    // back into emptied project and session stores, as the next start does.
    bool projectsSavedAndReopened() {
        flush();
        DiskIO io;
        if (!app->ProjectKeeper->Write(io, false))
            return false;
        const QStringList lines = io.Lines();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        DiskIO in;
        for (const QString& line : lines)
            in.Append(line, false);
        const bool ok = app->ProjectKeeper->Read(in, 24, ImportStyle{});
        flush();
        return ok;
    }
    int membersNamed(const QString& name) {
        int n = 0;
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
            n += m->FullName == name;
        return n;
    }
};

// A1: one cycle brings a client "Bolt", a category "Audit" ($60.00/h), a
// project "Wall" of both, a colleague "Dana Lee" (502) and, ahead of all of
// them in the database, Ann's 2:00 on Wall/Audit ($120.00), Dana's 0:30
// ($30.00) and an expense of $25.50. Wall: 2:30 and $175.50; after the data
// file is saved and read again, Ann's 2:00 and the expense ($145.50), and
// after the next sign-in's reload all of it again.
TEST_F(InboundBatches, EveryKindNewInOneCycleWithTheChildrenFirst) {
    written();
    arrive(sessionRow("S-w1", "P-wall", "C-audit", "77", "7200", "6000", "NULL", "walls") +
           sessionRow("S-w2", "P-wall", "C-audit", "77", "NULL", "0", "2550", "taxi") +
           sessionRow("S-w3", "P-wall", "C-audit", "502", "1800", "6000", "NULL", "by Dana") +
           QStringLiteral("INSERT INTO project (guid, name, category_guid, client_guid, created, last_modified,"
                          " zuser_id, zgroup_id) VALUES ('P-wall', 'Wall', 'C-audit', 'L-bolt', %1, %1, 77, 0);"
                          " INSERT INTO category (guid, name, rate, last_modified, archived, zuser_id)"
                          "  VALUES ('C-audit', 'Audit', 6000, %1, 0, 77);"
                          " INSERT INTO client (guid, name, zuser_id) VALUES ('L-bolt', 'Bolt', 77);"
                          " INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id)"
                          "  VALUES (502, 'Dana', 'Lee', 'DL', 'dana@example.org', 502, 0);")
               .arg(kNow));
    auto wall = project("P-wall");
    ASSERT_TRUE(wall) << newWarnings().toStdString();
    EXPECT_EQ(wall->Name(), "Wall");
    ASSERT_TRUE(wall->Client());
    EXPECT_EQ(wall->Client()->Name(), "Bolt");
    ASSERT_TRUE(wall->DefaultCategoryField());
    EXPECT_EQ(wall->DefaultCategoryField()->Name(), "Audit");
    ASSERT_TRUE(session("S-w1") && session("S-w2") && session("S-w3"));
    EXPECT_EQ(session("S-w1")->myProject(), wall);
    ASSERT_TRUE(session("S-w1")->CategoryField());
    EXPECT_EQ(session("S-w1")->CategoryField()->UID(), "C-audit");
    EXPECT_EQ(session("S-w1")->GetMoney(true, true), Currency::fromCents(12000));
    EXPECT_TRUE(session("S-w2")->IsExpense());
    EXPECT_EQ(session("S-w2")->ExpenseAmount(), Currency::fromCents(2550));
    ASSERT_TRUE(session("S-w3")->Employee());
    EXPECT_EQ(session("S-w3")->Employee()->FullName, "Dana Lee");
    EXPECT_EQ(seconds(wall), 9000);
    EXPECT_EQ(money(wall), Currency::fromCents(17550));

    // Signed in, the data file keeps the user's own work; a colleague's
    // comes back from the local sync database at the next sign-in.
    ASSERT_TRUE(projectsSavedAndReopened());
    wall = project("P-wall");
    ASSERT_TRUE(wall);
    EXPECT_EQ(seconds(wall), 7200);
    EXPECT_EQ(money(wall), Currency::fromCents(14550));
    dravik->LoadFromLocalDB();
    flush();
    wall = project("P-wall");
    ASSERT_TRUE(wall);
    EXPECT_EQ(seconds(wall), 9000);
    EXPECT_EQ(money(wall), Currency::fromCents(17550));
    ASSERT_TRUE(session("S-w3") && session("S-w3")->Employee());
    EXPECT_EQ(session("S-w3")->Employee()->UID, "502");
}

// A2, A3: the project "Site" (1:00 + 0:30) deleted there. With its
// sessions' rows gone too, nothing of it stays here. With only the
// project's row gone (the sessions' rows still name it), the 1:30 of work
// stays here, under a project the store holds.
TEST_F(InboundBatches, AProjectDeletedThereWithAndWithoutItsSessionsRows) {
    for (const bool sessionsToo : {true, false}) {
        SCOPED_TRACE(sessionsToo ? "sessions deleted with it" : "the project's row alone");
        auto site = newProject(sessionsToo ? QStringLiteral("Site A") : QStringLiteral("Site B"));
        auto one = newSession(site, 3600, QStringLiteral("one"));
        auto two = newSession(site, 1800, QStringLiteral("two"));
        written();
        const QString uid = site->UID();
        QString sql = QStringLiteral("DELETE FROM project WHERE guid = '%1';").arg(uid);
        if (sessionsToo)
            sql += QStringLiteral(" DELETE FROM session WHERE project_guid = '%1';").arg(uid);
        arrive(sql);
        if (sessionsToo) {
            EXPECT_FALSE(project(uid));
            EXPECT_FALSE(session(one->UID));
            EXPECT_FALSE(session(two->UID));
            continue;
        }
        int64_t kept = 0;
        for (const auto& s : {session(one->UID), session(two->UID)}) {
            ASSERT_TRUE(s) << "a session whose row still stands went with the project";
            ASSERT_TRUE(s->myProject());
            EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(s->myProject()->UID()), s->myProject());
            kept += s->DurationNotIncludingRunningTimer();
        }
        EXPECT_EQ(kept, 5400);
    }
}

// F1, F3: records renamed there into the name of another record here in
// other letter case ("Wall" to "site" beside "Site", "Audit" to "design"
// beside "Design", "Bolt" to "acme" beside "Acme"), and a project renamed
// in letter case alone. Each stays its own record with its own sessions
// and rate: Site 1:00 at $80.00, site 0:30 at $60.00.
TEST_F(InboundBatches, RenamedThereIntoTheNameOfAnotherInOtherLetterCase) {
    auto design = newCategory(QStringLiteral("Design"), Currency::fromCents(8000));
    auto audit = newCategory(QStringLiteral("Audit"), Currency::fromCents(6000));
    auto site = newProject(QStringLiteral("Site"));
    auto wall = newProject(QStringLiteral("Wall"));
    auto solo = newProject(QStringLiteral("Solo"));
    auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    auto bolt = app->ClientKeeper->CreateClient(QStringLiteral("Bolt"));
    site->SetClient(acme);
    wall->SetClient(bolt);
    auto onSite = newSession(site, 3600, QStringLiteral("on site"), design);
    auto onWall = newSession(wall, 1800, QStringLiteral("on wall"), audit);
    written();
    const QString later = QString::number(kNow + 60);
    arrive(QStringLiteral("UPDATE project SET name = 'site', last_modified = %1 WHERE guid = '%2';"
                          " UPDATE category SET name = 'design', last_modified = %1 WHERE guid = '%3';"
                          " UPDATE client SET name = 'acme' WHERE guid = '%4';"
                          " UPDATE project SET name = 'SOLO', last_modified = %1 WHERE guid = '%5';")
               .arg(later, wall->UID(), audit->UID(), bolt->UID(), solo->UID()));
    ASSERT_TRUE(project(site->UID()) && project(wall->UID()) && project(solo->UID()));
    EXPECT_EQ(site->Name(), "Site");
    EXPECT_EQ(wall->Name(), "site");
    EXPECT_EQ(solo->Name(), "SOLO");
    ASSERT_TRUE(category(design->UID()) && category(audit->UID()));
    EXPECT_EQ(design->Name(), "Design");
    EXPECT_EQ(audit->Name(), "design");
    EXPECT_EQ(design->Rate(), Currency::fromCents(8000));
    EXPECT_EQ(audit->Rate(), Currency::fromCents(6000));
    ASSERT_TRUE(app->ClientKeeper->Get(acme->UID()) && app->ClientKeeper->Get(bolt->UID()));
    EXPECT_EQ(acme->Name(), "Acme");
    EXPECT_EQ(bolt->Name(), "acme");
    EXPECT_EQ(site->Client(), acme);
    EXPECT_EQ(wall->Client(), bolt);
    ASSERT_TRUE(session(onSite->UID) && session(onWall->UID));
    EXPECT_EQ(onSite->myProject(), site);
    EXPECT_EQ(onWall->myProject(), wall);
    EXPECT_EQ(onSite->CategoryField(), design);
    EXPECT_EQ(onWall->CategoryField(), audit);
    EXPECT_EQ(money(site), Currency::fromCents(8000));
    EXPECT_EQ(money(wall), Currency::fromCents(3000));
    EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), 3u);
    // And nothing of the renames goes back up changed.
    written();
    EXPECT_EQ(peek->one(QStringLiteral("SELECT name FROM project WHERE guid = '%1'").arg(wall->UID())), "site");
    EXPECT_EQ(peek->one(QStringLiteral("SELECT name FROM category WHERE guid = '%1'").arg(audit->UID())), "design");
    EXPECT_EQ(peek->one(QStringLiteral("SELECT name FROM client WHERE guid = '%1'").arg(bolt->UID())), "acme");
}

// F2: two colleagues of one name, "Dana Lee" (502 and 503), each with a
// session on Site (1:00 of 502, 2:00 of 503), in one cycle; then 503
// renamed there to "Dana Lee-Park". Each session stays its own member's.
TEST_F(InboundBatches, TwoTeamMatesOfOneName) {
    auto site = newProject(QStringLiteral("Site"));
    written();
    arrive(QStringLiteral("INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id) VALUES"
                          " (502, 'Dana', 'Lee', 'DL', 'dana@example.org', 502, 0),"
                          " (503, 'Dana', 'Lee', 'DL', 'dana.lee@example.com', 503, 0);") +
           sessionRow("S-d2", site->UID(), "", "502", "3600", "0", "NULL", "by 502") +
           sessionRow("S-d3", site->UID(), "", "503", "7200", "0", "NULL", "by 503"));
    EXPECT_EQ(membersNamed("Dana Lee"), 2);
    ASSERT_TRUE(session("S-d2") && session("S-d3"));
    ASSERT_TRUE(session("S-d2")->Employee() && session("S-d3")->Employee());
    EXPECT_EQ(session("S-d2")->Employee()->UID, "502");
    EXPECT_EQ(session("S-d3")->Employee()->UID, "503");

    arrive("UPDATE employee SET last = 'Lee-Park' WHERE guid = 503");
    EXPECT_EQ(membersNamed("Dana Lee"), 1);
    EXPECT_EQ(membersNamed("Dana Lee-Park"), 1);
    ASSERT_TRUE(app->EmployeeKeeper->GetEmployeeByUID("502"));
    EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID("502")->FullName, "Dana Lee");
    ASSERT_TRUE(session("S-d2") && session("S-d3"));
    EXPECT_EQ(session("S-d2")->Employee()->UID, "502");
    EXPECT_EQ(session("S-d3")->Employee()->UID, "503");
    EXPECT_EQ(seconds(site), 10800);
}

// B1 for an expense, C3: between two looks an expense's amount went $25.50
// to $30.00 to $42.75 and it moved from Site to Wall; Wall was renamed
// "Wall 2" and left the favourites (a private value) in the same cycle.
// One Wall 2, not a favourite, holding the $42.75; Site holds nothing.
TEST_F(InboundBatches, AnExpenseChangedTwiceAndAProjectsRowAndPrivateValueTogether) {
    auto site = newProject(QStringLiteral("Site"));
    auto wall = newProject(QStringLiteral("Wall"));
    wall->SetMenuFavorite(true);
    auto taxi = site->AddExpense(Date::now(), 0, QStringLiteral("taxi"), nullptr, Currency::fromCents(2550),
                                 Currency(), QString(), true, false, nullptr, false, QString(), true);
    ASSERT_TRUE(taxi);
    written();
    ASSERT_EQ(peek->one(QStringLiteral("SELECT prop_value FROM private_data WHERE guid = '%1' AND prop_name ="
                                       " 'favorite'").arg(wall->UID())),
              "1");
    ASSERT_TRUE(dravik->CreateDBSnapShot());
    peek->exec(QStringLiteral("UPDATE session SET expense = 3000, last_modified = %1 WHERE guid = '%2'")
                   .arg(kNow + 30)
                   .arg(taxi->UID));
    peek->exec(QStringLiteral("UPDATE session SET expense = 4275, project_guid = '%1', last_modified = %2"
                              " WHERE guid = '%3';"
                              " UPDATE project SET name = 'Wall 2', last_modified = %2 WHERE guid = '%1';"
                              " UPDATE private_data SET prop_value = '0' WHERE guid = '%1' AND prop_name ="
                              " 'favorite';")
                   .arg(wall->UID())
                   .arg(kNow + 60)
                   .arg(taxi->UID));
    const std::optional<ChangeSet> set = dravik->GatherChanges();
    ASSERT_TRUE(set.has_value());
    ASSERT_TRUE(dravik->BroadcastChanges(*set, true));
    flush();
    ASSERT_TRUE(session(taxi->UID));
    EXPECT_EQ(taxi->ExpenseAmount(), Currency::fromCents(4275));
    EXPECT_EQ(taxi->myProject(), wall);
    EXPECT_EQ(wall->Name(), "Wall 2");
    EXPECT_FALSE(wall->MenuFavorite());
    EXPECT_EQ(money(wall), Currency::fromCents(4275));
    EXPECT_EQ(money(site), Currency());
    int walls = 0;
    for (const auto& p : app->ProjectKeeper->GetAllProjects())
        walls += !p->Deleted() && p->Name().startsWith(QStringLiteral("Wall"));
    EXPECT_EQ(walls, 1);
}

// B4: a new project whose row holds no name, or nothing but its guid, with
// a session of 1:00 under it: the session's hour is kept, under a project
// the store holds, and the data file saves and reads back with it.
TEST_F(InboundBatches, ANewProjectWhoseRowHoldsNoName) {
    const struct {
        const char* name;
        const char* row;
    } rows[] = {
        {"no name", "INSERT INTO project (guid, name, zuser_id, zgroup_id) VALUES ('P-n1', NULL, 77, 0)"},
        {"nothing but its guid", "INSERT INTO project (guid) VALUES ('P-n2')"},
    };
    int64_t expected = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QString uid = QString::fromLatin1(r.row).section('\'', 1, 1);
        const QString s = "S-" + uid;
        written();
        arrive(QString::fromLatin1(r.row) + ";" + sessionRow(s, uid, "", "77", "3600", "0", "NULL", "under it"));
        ASSERT_TRUE(session(s)) << newWarnings().toStdString();
        ASSERT_TRUE(session(s)->myProject());
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(session(s)->myProject()->UID()), session(s)->myProject());
        EXPECT_EQ(session(s)->DurationNotIncludingRunningTimer(), 3600);
        expected += 3600;
    }
    ASSERT_TRUE(projectsSavedAndReopened());
    int64_t all = 0;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Deleted() && !s->Invisible())
            all += s->DurationNotIncludingRunningTimer();
    EXPECT_EQ(all, expected);
}

// E3, E4: a session, an expense, a category and a client deleted here
// (at 12:05); their rows then come back as the other computer changed them
// before it heard of the deletion (at 12:02). Each stays deleted here.
TEST_F(InboundBatches, DeletedHereChangedThereBefore) {
    auto site = newProject(QStringLiteral("Site"));
    auto design = newCategory(QStringLiteral("Gone cat"), Currency::fromCents(8000));
    auto client = app->ClientKeeper->CreateClient(QStringLiteral("Gone Co"));
    auto work = newSession(site, 3600, QStringLiteral("gone work"));
    auto taxi = site->AddExpense(Date::now(), 0, QStringLiteral("gone taxi"), nullptr, Currency::fromCents(2550),
                                 Currency(), QString(), true, false, nullptr, false, QString(), true);
    ASSERT_TRUE(taxi);
    written();
    // The rows as they stood, to be written back changed.
    const QString sessionCols = QStringLiteral(
        "guid, project_guid, category_guid, employee_guid, date, duration, expense, rate, notes, billed, paused,"
        " disable_rounding, expense_includes_tax, last_modified, zuser_id");
    peek->exec(QStringLiteral("CREATE TABLE kept_session AS SELECT %1 FROM session;"
                              " CREATE TABLE kept_category AS SELECT * FROM category;"
                              " CREATE TABLE kept_client AS SELECT * FROM client;")
                   .arg(sessionCols));
    advance(300);
    work->Delete(false, nullptr, true, false);
    taxi->Delete(false, nullptr, true, false);
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(design, nullptr));
    app->ClientKeeper->Delete(client);
    written();
    const QString before = QString::number(kNow + 120);
    arrive(QStringLiteral("INSERT INTO session (%1) SELECT %1 FROM kept_session WHERE guid IN ('%2', '%3');"
                          " UPDATE session SET notes = notes || ' edited there', expense = CASE WHEN expense IS NULL"
                          "  THEN NULL ELSE 3000 END, last_modified = %4 WHERE guid IN ('%2', '%3');"
                          " INSERT INTO category SELECT * FROM kept_category WHERE guid = '%5';"
                          " UPDATE category SET rate = 9000, last_modified = %4 WHERE guid = '%5';"
                          " INSERT INTO client SELECT * FROM kept_client WHERE guid = '%6';"
                          " UPDATE client SET name = 'Gone Co Ltd' WHERE guid = '%6';")
               .arg(sessionCols, work->UID, taxi->UID, before, design->UID(), client->UID()));
    EXPECT_FALSE(session(work->UID)) << "a session deleted here came back";
    EXPECT_FALSE(session(taxi->UID)) << "an expense deleted here came back";
    EXPECT_FALSE(category(design->UID())) << "a category deleted here came back";
    EXPECT_FALSE(app->ClientKeeper->Get(client->UID())) << "a client deleted here came back";
    EXPECT_EQ(seconds(site), 0);
    EXPECT_EQ(money(site), Currency());
}

// Added after reading: three categories of Ann's ($60.00/h), each offered by
// one project of her own: unshared (no group), unshared with a group of 0
// in its row, and shared by Ann with Bo (group 9, Bo's team row alone). A
// session of 1:00 in each. The categories' rows then change there
// (renamed), and the next start's reload reads every row again. Ann, the
// owner, still sees the rates: each session bills $60.00.
TEST_F(InboundBatches, AnOwnersCategoriesKeepTheirRatesInHerOwnProjects) {
    const struct {
        const char* name;
        const char* group;  // the project row's zgroup_id
        bool team;
    } projects[] = {{"unshared", "NULL", false}, {"a group of 0", "0", false}, {"shared with Bo", "9", true}};
    written();
    QString sql;
    for (int i = 0; i < 3; ++i) {
        sql += QStringLiteral("INSERT INTO category (guid, name, rate, last_modified, archived, zuser_id)"
                              " VALUES ('C-own%1', 'Own %1', 6000, %2, 0, 77);"
                              "INSERT INTO project (guid, name, category_guid, created, last_modified, zuser_id,"
                              " zgroup_id) VALUES ('P-own%1', 'Own %1', 'C-own%1', %2, %2, 77, %3);")
                   .arg(i)
                   .arg(kNow)
                   .arg(QString::fromLatin1(projects[i].group));
        if (projects[i].team)
            sql += QStringLiteral("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others,"
                                  " allowed_to_see_rates) VALUES ('P-own%1', 'bo@example.org', 9, 0, 0);")
                       .arg(i);
    }
    arrive(sql);
    for (int i = 0; i < 3; ++i) {
        auto p = project(QStringLiteral("P-own%1").arg(i));
        ASSERT_TRUE(p) << projects[i].name;
        newSession(p, 3600, QStringLiteral("own %1").arg(i), category(QStringLiteral("C-own%1").arg(i)));
    }
    written();
    const auto expectBilled = [&](const char* when) {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::string(when) + ", " + projects[i].name);
            auto p = project(QStringLiteral("P-own%1").arg(i));
            auto c = category(QStringLiteral("C-own%1").arg(i));
            ASSERT_TRUE(p && c);
            EXPECT_EQ(money(p), Currency::fromCents(6000));
            EXPECT_TRUE(c->AllowedToShowRates);
        }
    };
    expectBilled("written here");
    arrive(QStringLiteral("UPDATE category SET name = name || ' Two', last_modified = %1").arg(kNow + 60));
    expectBilled("renamed there");
    dravik->LoadFromLocalDB();
    flush();
    expectBilled("read again");
}

}  // namespace
