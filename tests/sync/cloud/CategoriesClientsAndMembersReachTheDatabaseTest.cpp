// What categories, clients and team members leave in the local sync
// database, and the links of projects to them: a record changed several
// times while a cycle runs lands once, as it stands at the flush, with the
// owner of its first row; records made and undone meanwhile leave nothing;
// the links a queued project and its sessions imply are there once each.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include <functional>

namespace {

class CategoriesClientsAndMembersReachTheDatabase : public RecordsOnCloud {
protected:
    QString one(const QString& sql, const QString& guid) { return peek->one(sql.arg(guid)); }
    QString links(const QString& table, const QString& column, const QString& project) {
        return peek->rows(QStringLiteral("SELECT %2 FROM %1 WHERE project_guid = '%3' ORDER BY %2")
                              .arg(table, column, project))
            .join(',');
    }
};

// C1, C2, K3, E1: each record changed three times while a cycle runs. The
// row's owner is set as the server would have it, to show that an update
// keeps it.
TEST_F(CategoriesClientsAndMembersReachTheDatabase, ChangedThreeTimesWhileACycleRunsLandsOnceAsItStands) {
    auto cat = newCategory(QStringLiteral("Design"), Currency::fromCents(8550));
    auto clientA = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    auto clientB = app->ClientKeeper->CreateClient(QStringLiteral("Bolt"));
    auto clientC = app->ClientKeeper->CreateClient(QStringLiteral("Crane & Söhne <b>"));
    auto project = newProject(QStringLiteral("Apollo"));
    project->AllowedToSeeMoney = true;
    project->SetClient(clientA);
    written();
    ASSERT_EQ(one("SELECT name || '|' || rate || '|' || typeof(rate) || '|' || zuser_id FROM category WHERE guid = '%1'",
                  cat->UID()),
              "Design|8550|integer|77");
    ASSERT_EQ(one("SELECT client_guid FROM project WHERE guid = '%1'", project->UID()), clientA->UID());
    peek->exec(QStringLiteral("UPDATE category SET zuser_id = 5; UPDATE client SET zuser_id = 5; "
                              "UPDATE project SET zuser_id = 5"));
    auto ann = me();
    ASSERT_TRUE(ann);

    dravik->SyncInProgress = true;
    const struct {
        const char* name;
        Currency rate;
        const std::shared_ptr<Client>* client;
        const char* member;
    } steps[] = {
        {"Layout", Currency::fromCents(9000), &clientB, "Ann Layton"},
        {"Layout & Print", Currency::fromCents(9525), &clientC, "Ann Lee-Ó"},
        {"Layout & Print \"A\"", Currency::fromCents(9525), &clientC, "Ána Lee-Ó"},
    };
    for (const auto& step : steps) {
        cat->SetName(QString::fromUtf8(step.name));
        cat->SetRate(step.rate);
        project->SetClient(*step.client);
        ann->Rename(QString::fromUtf8(step.member), QString(), true);
        flush();
    }
    clientC->SetName(QStringLiteral("Crane & Söhne <b> GmbH"));
    flush();
    EXPECT_EQ(one("SELECT name FROM category WHERE guid = '%1'", cat->UID()), "Design")
        << "nothing is written while the cycle runs";
    dravik->SyncInProgress = false;
    written();

    EXPECT_EQ(peek->one("SELECT count(*) FROM category"), "1");
    EXPECT_EQ(one("SELECT name || '|' || rate || '|' || zuser_id FROM category WHERE guid = '%1'", cat->UID()),
              QString::fromUtf8("Layout & Print \"A\"|9525|5"));
    EXPECT_EQ(one("SELECT client_guid || '|' || zuser_id FROM project WHERE guid = '%1'", project->UID()),
              clientC->UID() + "|5");
    EXPECT_EQ(one("SELECT name || '|' || zuser_id FROM client WHERE guid = '%1'", clientC->UID()),
              QString::fromUtf8("Crane & Söhne <b> GmbH|5"));
    EXPECT_EQ(peek->one("SELECT count(*) FROM client"), "3");
    // The member's row keeps what the server gave it.
    EXPECT_EQ(peek->rows("SELECT guid || '|' || first || '|' || last || '|' || email || '|' || zuser_id FROM employee"),
              QStringList{QString::fromUtf8("77|Ána|Lee-Ó|ann@example.org|77")});
    EXPECT_TRUE(dravik->QueueSnapshot().empty());
}

// C6, K-made, Q2: a category, a client and a session made and deleted while
// a cycle runs leave no row, no private value and no link behind.
TEST_F(CategoriesClientsAndMembersReachTheDatabase, MadeAndDeletedWhileACycleRunsLeavesNothing) {
    auto project = newProject(QStringLiteral("Apollo"));
    auto kept = newCategory(QStringLiteral("Kept"), Currency::fromCents(1000));
    written();
    const QString before = peek->one("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES");

    dravik->SyncInProgress = true;
    auto temp = newCategory(QStringLiteral("Temp"), Currency::fromCents(4000));
    auto client = app->ClientKeeper->CreateClient(QStringLiteral("Passing"));
    auto session = newSession(project, 600, QStringLiteral("gone"), temp);
    flush();
    session->Delete(false, nullptr, true, false);
    flush();
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(temp, nullptr));
    flush();
    client->Delete();
    flush();
    dravik->SyncInProgress = false;
    written();

    for (const QString& guid : {temp->UID(), client->UID(), session->UID}) {
        SCOPED_TRACE(guid.toStdString());
        for (const char* table : {"category", "client", "session", "private_data"})
            EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM %1 WHERE guid = '%2'").arg(QLatin1String(table), "%1"),
                          guid),
                      "0")
                << table;
    }
    EXPECT_EQ(one("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES WHERE category_guid = '%1'", temp->UID()), "0");
    EXPECT_EQ(one("SELECT count(*) FROM PROJECT_AVAILABLE_CLIENTS WHERE client_guid = '%1'", client->UID()), "0");
    EXPECT_EQ(peek->one("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES"), before);
    EXPECT_EQ(one("SELECT name FROM category WHERE guid = '%1'", kept->UID()), "Kept");
}

// Q4, L1, L2, K2: a new project with its default category and client, and
// sessions of it in another category, all made while a cycle runs: the
// project's row, the sessions' rows and one link of each pair; the project
// written again three times adds no second link.
TEST_F(CategoriesClientsAndMembersReachTheDatabase, LinksOfAQueuedProjectAndItsSessionsStandOnce) {
    auto home = newCategory(QStringLiteral("Home"), Currency::fromCents(5000));
    auto other = newCategory(QStringLiteral("Other"), Currency::fromCents(6000));
    auto client = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    written();

    dravik->SyncInProgress = true;
    auto project = newProject(QStringLiteral("Alpha"));
    project->SetDefaultCategory(home);
    project->AllowedToSeeMoney = true;
    project->SetClient(client);
    flush();
    auto first = newSession(project, 600, QStringLiteral("first"), other);
    auto second = newSession(project, 1200, QStringLiteral("second"), other);
    auto none = newSession(app->ProjectKeeper->GetNoProject(), 600, QStringLiteral("loose"), other);
    flush();
    dravik->SyncInProgress = false;
    written();

    EXPECT_EQ(one("SELECT name || '|' || category_guid || '|' || client_guid FROM project WHERE guid = '%1'",
                  project->UID()),
              "Alpha|" + home->UID() + "|" + client->UID());
    EXPECT_EQ(peek->rows(QStringLiteral("SELECT notes || '|' || project_guid || '|' || category_guid FROM session "
                                        "WHERE notes IN ('first', 'second') ORDER BY notes")),
              (QStringList{"first|" + project->UID() + "|" + other->UID(),
                           "second|" + project->UID() + "|" + other->UID()}));
    QStringList cats{home->UID(), other->UID()};
    cats.sort();
    EXPECT_EQ(links("PROJECT_AVAILABLE_CATEGORIES", "category_guid", project->UID()), cats.join(','));
    EXPECT_EQ(links("PROJECT_AVAILABLE_CLIENTS", "client_guid", project->UID()), client->UID());
    EXPECT_EQ(links("PROJECT_AVAILABLE_CATEGORIES", "category_guid", QString()), QString())
        << "the session of no project links nothing";

    for (int i = 0; i < 3; ++i) {
        project->SetNotes(QStringLiteral("again %1").arg(i));
        first->SetComment(QStringLiteral("first %1").arg(i));
        written();
    }
    EXPECT_EQ(links("PROJECT_AVAILABLE_CATEGORIES", "category_guid", project->UID()), cats.join(','));
    EXPECT_EQ(links("PROJECT_AVAILABLE_CLIENTS", "client_guid", project->UID()), client->UID());
    EXPECT_EQ(peek->one("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES"), "2");
    (void)none;
}

// C7 (added after reading the tests): a record changed here while a cycle
// runs, whose row that cycle brings in changed elsewhere: in another field
// both changes stand, in the same field the change made here, the later;
// in the record and in its row after the next flush.
TEST_F(CategoriesClientsAndMembersReachTheDatabase, ChangedHereWhileTheCycleBringsAChangeFromElsewhere) {
    auto cat = newCategory(QStringLiteral("Design"), Currency::fromCents(8000));
    auto project = newProject(QStringLiteral("Apollo"));
    auto session = newSession(project, 600, QStringLiteral("before"), cat);
    written();
    const struct {
        const char* name;
        std::function<void()> here;
        QString there;  // SQL, %1 the guid
        std::function<QString()> record;
        QString rowSql;  // %1 the guid
        QString guid;
        QString want;
    } cases[] = {
        {"category: name here, rate there", [&] { cat->SetName(QStringLiteral("Layout")); },
         QStringLiteral("UPDATE category SET rate = 12000 WHERE guid = '%1'"),
         [&] { return cat->Name() + "|" + QString::number(cat->Rate().toCentsRounded()); },
         QStringLiteral("SELECT name || '|' || rate FROM category WHERE guid = '%1'"), cat->UID(),
         QStringLiteral("Layout|12000")},
        {"session: notes here, duration there", [&] { session->SetComment(QStringLiteral("here")); },
         QStringLiteral("UPDATE session SET duration = 5400 WHERE guid = '%1'"),
         [&] { return session->Comment() + "|" + QString::number(session->DurationNotIncludingRunningTimer()); },
         QStringLiteral("SELECT notes || '|' || duration FROM session WHERE guid = '%1'"), session->UID,
         QStringLiteral("here|5400")},
        {"project: notes here, job number there", [&] { project->SetNotes(QStringLiteral("here")); },
         QStringLiteral("UPDATE project SET job_number = 'J-7' WHERE guid = '%1'"),
         [&] { return project->Notes() + "|" + project->JobNumber(); },
         QStringLiteral("SELECT notes || '|' || job_number FROM project WHERE guid = '%1'"), project->UID(),
         QStringLiteral("here|J-7")},
        // The same field: the change made here during the cycle is the later.
        {"category: name here and there", [&] { cat->SetName(QStringLiteral("Here")); },
         QStringLiteral("UPDATE category SET name = 'There' WHERE guid = '%1'"),
         [&] { return cat->Name() + "|" + QString::number(cat->Rate().toCentsRounded()); },
         QStringLiteral("SELECT name || '|' || rate FROM category WHERE guid = '%1'"), cat->UID(),
         QStringLiteral("Here|12000")},
        {"session: notes here and there", [&] { session->SetComment(QStringLiteral("notes here")); },
         QStringLiteral("UPDATE session SET notes = 'notes there' WHERE guid = '%1'"),
         [&] { return session->Comment() + "|" + QString::number(session->DurationNotIncludingRunningTimer()); },
         QStringLiteral("SELECT notes || '|' || duration FROM session WHERE guid = '%1'"), session->UID,
         QStringLiteral("notes here|5400")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        advance(60);
        dravik->SyncInProgress = true;
        c.here();
        flush();
        arrive(c.there.arg(c.guid));
        dravik->SyncInProgress = false;
        written();
        EXPECT_EQ(c.record(), c.want) << "the record";
        EXPECT_EQ(peek->one(c.rowSql.arg(c.guid)), c.want) << "its row";
    }
}

// C5: of two categories whose names differ only in case, a change of one
// reaches its own row alone.
TEST_F(CategoriesClientsAndMembersReachTheDatabase, ACaseTwinsChangeReachesItsOwnRow) {
    auto upper = newCategory(QStringLiteral("Design"), Currency::fromCents(8000));
    auto lower = newCategory(QStringLiteral("design"), Currency::fromCents(12000));
    written();
    lower->SetRate(Currency::fromCents(13000));
    written();
    EXPECT_EQ(one("SELECT name || '|' || rate FROM category WHERE guid = '%1'", lower->UID()), "design|13000");
    EXPECT_EQ(one("SELECT name || '|' || rate FROM category WHERE guid = '%1'", upper->UID()), "Design|8000");
}

// C4, K4 (added after reading the tests): a category deleted into another
// and a client deleted, both while a cycle runs, with the projects and
// sessions that used them: at the flush the sessions' rows name the
// replacement, the projects' rows no client, and no link of either stays.
TEST_F(CategoriesClientsAndMembersReachTheDatabase, DeletedWithTheirUsersWhileACycleRuns) {
    auto gone = newCategory(QStringLiteral("Gone"), Currency::fromCents(4000));
    auto into = newCategory(QStringLiteral("Into"), Currency::fromCents(6000));
    auto client = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    auto p1 = newProject(QStringLiteral("One"));
    auto p2 = newProject(QStringLiteral("Two"));
    for (const auto& p : {p1, p2}) {
        p->AllowedToSeeMoney = true;
        p->SetClient(client);
    }
    auto s1 = newSession(p1, 600, QStringLiteral("one"), gone);
    auto s2 = newSession(p2, 900, QStringLiteral("two"), gone);
    written();
    ASSERT_EQ(one("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES WHERE category_guid = '%1'", gone->UID()), "2");
    ASSERT_EQ(one("SELECT count(*) FROM PROJECT_AVAILABLE_CLIENTS WHERE client_guid = '%1'", client->UID()), "2");

    dravik->SyncInProgress = true;
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(gone, into));
    app->ClientKeeper->Delete(client);
    flush();
    dravik->SyncInProgress = false;
    written();

    EXPECT_EQ(one("SELECT count(*) FROM category WHERE guid = '%1'", gone->UID()), "0");
    EXPECT_EQ(one("SELECT count(*) FROM client WHERE guid = '%1'", client->UID()), "0");
    EXPECT_EQ(peek->rows(QStringLiteral("SELECT notes || '|' || category_guid FROM session ORDER BY notes")),
              (QStringList{"one|" + into->UID(), "two|" + into->UID()}));
    EXPECT_EQ(peek->rows(QStringLiteral("SELECT name || '|' || coalesce(client_guid, 'NULL') FROM project "
                                        "ORDER BY name")),
              (QStringList{"One|", "Two|"}));
    EXPECT_EQ(one("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES WHERE category_guid = '%1'", gone->UID()), "0");
    EXPECT_EQ(one("SELECT count(*) FROM PROJECT_AVAILABLE_CLIENTS WHERE client_guid = '%1'", client->UID()), "0");
    QStringList both{p1->UID(), p2->UID()};
    both.sort();
    EXPECT_EQ(peek->rows(QStringLiteral("SELECT project_guid FROM PROJECT_AVAILABLE_CATEGORIES WHERE "
                                        "category_guid = '%1' ORDER BY project_guid")
                             .arg(into->UID())),
              both);
    (void)s1;
    (void)s2;
}

// C9 (added after reading the tests): a project merged into another while a
// cycle runs, a category of its sessions changed meanwhile: the merged
// project's row and links go, its sessions' rows name the project they
// moved into, with the category as it stands.
TEST_F(CategoriesClientsAndMembersReachTheDatabase, MergedWhileACycleRuns) {
    auto web = newProject(QStringLiteral("Web"));
    auto site = newProject(QStringLiteral("Site"));
    auto cat = newCategory(QStringLiteral("Design"), Currency::fromCents(8000));
    auto first = newSession(site, 3600, QStringLiteral("one"), cat);
    auto second = newSession(site, 7200, QStringLiteral("two"), cat);
    written();

    dravik->SyncInProgress = true;
    cat->SetName(QStringLiteral("Drawing"));
    app->ProjectKeeper->MergeProjects(web, site);
    cat->SetRate(Currency::fromCents(9000));
    flush();
    dravik->SyncInProgress = false;
    written();

    EXPECT_EQ(peek->rows(QStringLiteral("SELECT notes || '|' || project_guid || '|' || duration FROM session "
                                        "ORDER BY notes")),
              (QStringList{"one|" + web->UID() + "|3600", "two|" + web->UID() + "|7200"}));
    EXPECT_EQ(one("SELECT count(*) FROM project WHERE guid = '%1'", site->UID()), "0");
    EXPECT_EQ(one("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES WHERE project_guid = '%1'", site->UID()), "0");
    EXPECT_EQ(one("SELECT project_guid FROM PROJECT_AVAILABLE_CATEGORIES WHERE category_guid = '%1'", cat->UID()),
              web->UID());
    EXPECT_EQ(one("SELECT name || '|' || rate FROM category WHERE guid = '%1'", cat->UID()), "Drawing|9000");
    (void)first;
    (void)second;
}

}  // namespace
