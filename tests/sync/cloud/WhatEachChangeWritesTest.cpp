// What the local sync database holds after each kind of change the user
// makes: a rate as its whole hundredths, a deleted project with nothing of
// it left behind, and merges that move sessions instead of losing them.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "model/client/Client.h"

#include <algorithm>

namespace {

class WhatEachChangeWrites : public RecordsOnCloud {
protected:
    int count(const QString& sql) { return peek->one(sql).toInt(); }
};

// A rate is billed by its cents: 19.99 an hour is 1999 hundredths in the
// category row and in the session row, not 1998 from a binary remainder
// (cases A3, A4).
TEST_F(WhatEachChangeWrites, RatesAreStoredAsTheirWholeHundredths) {
    auto p = newProject(QStringLiteral("Rated"));
    for (const int64_t cents : {1999, 29, 7, 9250, 1, 57, 115, 1005, 999999}) {
        SCOPED_TRACE(cents);
        auto c = newCategory(QStringLiteral("Rate %1").arg(cents), Currency::fromCents(cents));
        auto s = newSession(p, 600, QStringLiteral("rated %1").arg(cents), c);
        s->SetRate(Currency::fromCents(cents));
        written();
        EXPECT_EQ(peek->one(QStringLiteral("SELECT rate FROM category WHERE guid = '%1'").arg(c->UID())),
                  QString::number(cents));
        EXPECT_EQ(peek->one(QStringLiteral("SELECT CAST(rate AS INTEGER) FROM session WHERE guid = '%1'").arg(s->UID)),
                  QString::number(cents));
    }
}

// A deleted project leaves no row, no private value and no link row, with
// or without a default category of its own, and stays so once the writes
// its deletion sets off have settled (cases A5, A6).
TEST_F(WhatEachChangeWrites, ADeletedProjectLeavesNothingBehind) {
    for (const bool withDefault : {true, false}) {
        SCOPED_TRACE(withDefault ? "with a default category" : "without a default category");
        const QString tag = withDefault ? "D" : "N";
        auto client = app->ClientKeeper->CreateClient("Acme " + tag);
        auto cat = newCategory("Design " + tag, Currency::fromCents(8000));
        auto p = newProject("Site " + tag);
        p->SetClient(client);
        if (withDefault)
            p->SetDefaultCategory(cat);
        p->SetArchived(true);
        auto s = newSession(p, 3600, "work " + tag, cat);
        written();
        const QString uid = p->UID();
        ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM project WHERE guid = '%1'").arg(uid)), 1);
        ASSERT_GT(count(QStringLiteral("SELECT count(*) FROM private_data WHERE guid = '%1'").arg(uid)), 0);
        ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM PROJECT_AVAILABLE_CLIENTS WHERE project_guid = '%1'")
                            .arg(uid)),
                  1);

        app->ProjectKeeper->Delete(p, std::nullopt, true, nullptr);
        for (int round = 0; round < 3; ++round)
            written();
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM project WHERE guid = '%1'").arg(uid)), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM private_data WHERE guid = '%1'").arg(uid)), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES WHERE project_guid = '%1'")
                            .arg(uid)),
                  0);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PROJECT_AVAILABLE_CLIENTS WHERE project_guid = '%1'")
                            .arg(uid)),
                  0);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM session WHERE guid = '%1'").arg(s->UID)), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM category WHERE guid = '%1'").arg(cat->UID())), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM client WHERE guid = '%1'").arg(client->UID())), 1);
        const auto held = app->ProjectKeeper->FindProjectByUID(uid);
        EXPECT_TRUE(!held || held->Deleted());
    }
}

// A merge moves the sessions' rows to the record kept and takes away only
// the merged record's own row: no session row is lost, and each keeps its
// duration (cases A8, A9).
TEST_F(WhatEachChangeWrites, MergesMoveTheSessionRows) {
    auto web = newProject(QStringLiteral("Web"));
    auto site = newProject(QStringLiteral("Site"));
    auto upper = newCategory(QStringLiteral("Design"), Currency::fromCents(8000));
    auto lower = newCategory(QStringLiteral("design"), Currency::fromCents(6000));
    auto keep = newSession(web, 1800, QStringLiteral("kept"), upper);
    auto one = newSession(site, 3600, QStringLiteral("one"), lower);
    auto two = newSession(site, 7200, QStringLiteral("two"), lower);
    written();

    app->ProjectKeeper->MergeProjects(web, site);
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(lower, upper, true));
    for (int round = 0; round < 3; ++round)
        written();

    const QString sql = QStringLiteral("SELECT project_guid = '%1', category_guid = '%2', duration FROM session "
                                       "WHERE guid = '%3'");
    EXPECT_EQ(peek->one(sql.arg(web->UID(), upper->UID(), keep->UID)), "1|1|1800");
    EXPECT_EQ(peek->one(sql.arg(web->UID(), upper->UID(), one->UID)), "1|1|3600");
    EXPECT_EQ(peek->one(sql.arg(web->UID(), upper->UID(), two->UID)), "1|1|7200");
    EXPECT_EQ(count("SELECT count(*) FROM session"), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM project WHERE guid = '%1'").arg(site->UID())), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM category WHERE guid = '%1'").arg(lower->UID())), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM category WHERE guid = '%1'").arg(upper->UID())), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES WHERE category_guid = '%1'"
                                   " OR project_guid = '%2'")
                        .arg(lower->UID(), site->UID())),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES WHERE category_guid = '%1'"
                                   " AND project_guid = '%2'")
                        .arg(upper->UID(), web->UID())),
              1);
}

// A session moved out of a shared project changes what that project's team
// sees as much as one moved in: both projects' teams are told to sync, or
// the team of the project it left shows it there until something else
// makes their copies sync; and its row no longer carries the left
// project's sharing group, which would keep it shared with that team
// (case D3).
TEST_F(WhatEachChangeWrites, ASessionMovedBetweenProjectsTellsBothTeams) {
    peek->exec("INSERT INTO employee (guid, email, zuser_id) VALUES (501, 'bo@example.org', 501),"
               " (503, 'di@example.org', 503)");
    auto shared = newProject(QStringLiteral("Shared"));
    shared->SetGroup_id(9);
    auto other = newProject(QStringLiteral("Other team"));
    other->SetGroup_id(12);
    auto own = newProject(QStringLiteral("Own"));
    peek->exec(QStringLiteral("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others) VALUES"
                              " ('%1', 'bo@example.org', 9, 1), ('%2', 'di@example.org', 12, 1)")
                   .arg(shared->UID(), other->UID()));
    auto s = newSession(shared, 3600, QStringLiteral("moved"));
    written();
    (void)dravik->TakeEmployeesToNotify();

    const struct {
        std::shared_ptr<Project> to;
        std::vector<int64_t> told;
        QString group;  // the session row's sharing group
    } moves[] = {{own, {501}, "0"}, {other, {503}, "12"}, {shared, {501, 503}, "9"}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.to->Name().toStdString());
        s->SetProject(m.to, true);
        written();
        auto ids = dravik->TakeEmployeesToNotify();
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        EXPECT_EQ(ids, m.told);
        EXPECT_EQ(peek->one(QStringLiteral("SELECT zgroup_id FROM session WHERE guid = '%1'").arg(s->UID)),
                  m.group);
    }
}

// A session deleted and brought back while a cycle runs keeps its row; one
// deleted, brought back and deleted again loses it (case B7).
TEST_F(WhatEachChangeWrites, ADeletionUndoneDuringACycleKeepsTheRow) {
    auto p = newProject(QStringLiteral("Undo"));
    const struct {
        int deletions;
        int rows;
    } cases[] = {{1, 1}, {2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deletions);
        auto s = newSession(p, 1200, QStringLiteral("undo %1").arg(c.deletions));
        written();
        dravik->SyncInProgress = true;
        for (int k = 0; k < c.deletions; ++k) {
            if (k > 0) {
                s->UnDelete();
                flush();
            }
            s->Delete(false, nullptr, true, false);
            flush();
        }
        if (c.rows == 1) {
            s->UnDelete();
            flush();
        }
        dravik->SyncInProgress = false;
        written();
        written();
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM session WHERE guid = '%1' AND duration = 1200").arg(s->UID)),
                  c.rows);
    }
}

}  // namespace
