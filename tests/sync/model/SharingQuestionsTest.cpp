// What the stores answer about team sharing over a local sync database:
// shared clients, categories and projects, the member's permission to
// receive a client, categories in use, and the rates to propose.

#include "tests/sync/CloudRecordsFixture.h"
#include "tests/sync/model/SharingDatabase.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "tests/support/WaitUntil.h"

#include <QThread>

// Puts the stores' sharing questions to real SQLite tables and checks the answers on matching
// rows, on no rows, with no database open and after a table is dropped. Setup puts two projects
// into the store, and openDatabase gives team rows to P-team but none to P-solo, so the pair shows
// what having a team changes. A test that needs tables calls openDatabase first and then adds its
// own link rows. The closing test on rates opens no database and works on the projects in the
// store.
class SharingQuestions : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->Dravik->AccountEmail = QStringLiteral("ann@example.org");
        team = held("Team work", "P-team");
        solo = held("Solo work", "P-solo");
    }
    void TearDown() override {
        // Removes the temporary directory with its database file before the base fixture is torn
        // down. In a test that never opened the database the optional is empty and this does
        // nothing.
        db.reset();
        CloudRecordsFixture::TearDown();
    }
    // Puts a project into the store under a fixed UID, so that the SQL text in the tests can name
    // it.
    std::shared_ptr<Project> held(const char* name, const char* uid) {
        auto p = std::make_shared<Project>(QString::fromUtf8(name), QString::fromUtf8(uid));
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
    // The database with P-team's team: Ann may not see rates there.
    void openDatabase() {
        db.emplace(*app->Dravik);
        // The values after the group number are the right to see others, the right to see rates,
        // and the rate. Ann's '1', '0' lets her see others but not rates; Bob may see both.
        db->exec("INSERT INTO proj2emp VALUES ('P-team', 'Ann@Example.org', 5, '1', '0', NULL),"
                 " ('P-team', 'bob@example.org', 5, '1', '1', NULL);");
    }
    QString warnings(const LogCapture& log) const { return log.debugLog().join('\n'); }

    // Empty until openDatabase runs, so a test dereferences it only after that call.
    std::optional<SharingDatabase> db;
    std::shared_ptr<Project> team;
    std::shared_ptr<Project> solo;
};

TEST_F(SharingQuestions, WithoutADatabaseNothingIsSharedAndEveryClientMayArrive) {
    auto cat = newCategory("Design", Currency());
    // Set so that the last check below proves something: with a database open, being the default
    // is enough to count as used, but without one the answer is still false.
    team->SetDefaultCategory(cat);
    EXPECT_FALSE(app->ClientKeeper->IsShared(QStringLiteral("CL-1")));
    EXPECT_TRUE(app->ClientKeeper->GetClientProjectViewPermission(QStringLiteral("CL-1")));
    EXPECT_FALSE(app->CatKeeper->IsShared(cat));
    EXPECT_FALSE(app->CatKeeper->IsSharedInThisProject(cat->UID(), QStringLiteral("P-team")));
    EXPECT_FALSE(app->ProjectKeeper->IsShared(QStringLiteral("P-team")));
    LogCapture log;
    EXPECT_FALSE(app->ProjectKeeper->IsCategoryUsedInProject(cat->UID(), QStringLiteral("P-team")))
        << "not even the project's default category";
    EXPECT_TRUE(warnings(log).contains("ProjectKeeper_o.IsCategoryUsedInProject no database"));
}

TEST_F(SharingQuestions, AClientIsSharedThroughAHeldProjectWithATeam) {
    openDatabase();
    // CL-5 is linked first to P-solo and then to P-team in other letters, so a lookup that stopped
    // at the first link would answer false. The doubled quote is SQL's escape; the stored UID is
    // CL-6'x.
    db->exec("INSERT INTO project_available_clients VALUES ('P-team', 'CL-1'), ('P-solo', 'CL-2'),"
             " ('P-gone', 'CL-3'), ('', 'CL-4'), ('P-solo', 'CL-5'), ('p-TEAM', 'CL-5'),"
             " ('P-team', 'CL-6''x');");
    // P-gone now has a team but was never put into the store, so the false for CL-3 comes from the
    // project not being held, not from a lack of team rows.
    db->exec("INSERT INTO proj2emp VALUES ('P-gone', 'bob@example.org', 9, '1', '1', NULL);");
    const struct {
        const char* row;
        const char* client;
        bool shared;
    } rows[] = {
        {"linked to the team project", "CL-1", true},
        {"UIDs match in any letter case", "cl-1", true},
        {"linked only to a project without team", "CL-2", false},
        {"linked to a team project the store does not hold", "CL-3", false},
        {"linked to an empty project UID", "CL-4", false},
        {"a later link is shared", "CL-5", true},
        {"a quote in a UID is only data", "CL-6'x", true},
        {"linked to nothing", "CL-9", false},
        {"an injection attempt", "x' OR '1'='1", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(app->ClientKeeper->IsShared(QString::fromUtf8(r.client)), r.shared);
    }
    auto client = std::make_shared<Client>(QStringLiteral("Acme"));
    EXPECT_FALSE(app->ClientKeeper->IsShared(client)) << "a client of a new UID";
    // The typed null pointer selects the overload that takes a client. That one throws on null,
    // whereas an unknown UID is simply answered with false.
    EXPECT_THROW(app->ClientKeeper->IsShared(std::shared_ptr<Client>()), NilObjectException);

    // CL-1 was shared a moment ago, so the false below comes from the failing query. The capture
    // starts after the drop and holds just what that query logs.
    db->exec("DROP TABLE project_available_clients;");
    LogCapture log;
    EXPECT_FALSE(app->ClientKeeper->IsShared(QStringLiteral("CL-1")));
    EXPECT_TRUE(warnings(log).contains(
        "ClientKeeper.IsShared DB error: no such table: project_available_clients"));
}

TEST_F(SharingQuestions, OneRefusalOnAnyLinkedProjectRefusesAClient) {
    openDatabase();
    held("Third", "P-3");
    // Ann: refused on P-team, allowed on P-3, no row on P-solo; NULL and ""
    // on P-4 and P-5.
    db->exec("INSERT INTO proj2emp VALUES ('P-3', 'ann@example.org', 6, '1', '1', NULL),"
             " ('P-4', 'ann@example.org', 7, '1', NULL, NULL), ('P-5', 'ann@example.org', 7, '1', '', NULL);"
             "INSERT INTO project_available_clients VALUES"
             " ('P-solo', 'CL-none'), ('P-3', 'CL-allowed'), ('P-4', 'CL-null'), ('P-5', 'CL-empty'),"
             " ('P-team', 'CL-refused'),"
             " ('P-3', 'CL-allowed-first'), ('P-team', 'CL-allowed-first'),"
             " ('P-team', 'CL-refused-first'), ('P-3', 'CL-refused-first');");
    // A client is refused by an explicit 0 on any linked project; a missing row, NULL or an empty
    // text does not refuse. The last two rows link the same two projects in opposite order, so the
    // answer cannot hang on which link is read first.
    const struct {
        const char* row;
        const char* client;
        bool allowed;
    } rows[] = {
        {"no linked project", "CL-free", true},
        {"no team row of the member", "CL-none", true},
        {"allowed to see rates", "CL-allowed", true},
        {"NULL", "CL-null", true},
        {"empty", "CL-empty", true},
        {"an explicit 0", "CL-refused", false},
        {"allowed, then refused", "CL-allowed-first", false},
        {"refused, then allowed", "CL-refused-first", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(app->ClientKeeper->GetClientProjectViewPermission(QString::fromUtf8(r.client)),
                  r.allowed);
    }
    // CL-refused is linked to P-team alone, where Bob's rates right is '1', so the same client
    // that Ann was refused is allowed for him.
    app->Dravik->AccountEmail = QStringLiteral("bob@example.org");
    EXPECT_TRUE(app->ClientKeeper->GetClientProjectViewPermission(QStringLiteral("CL-refused")))
        << "only the signed-in member's rows count";

    // CL-free has no links and was allowed above. A query that fails refuses, the opposite of
    // having no database at all, where every client may arrive.
    db->exec("DROP TABLE proj2emp;");
    LogCapture log;
    EXPECT_FALSE(app->ClientKeeper->GetClientProjectViewPermission(QStringLiteral("CL-free")))
        << "a failed query refuses";
    EXPECT_TRUE(warnings(log).contains(
        "ClientKeeper.GetClientProjectViewPermission DB error: no such table: proj2emp"));
}

TEST_F(SharingQuestions, CategoriesOfferedByTeamProjects) {
    openDatabase();
    auto offered = newCategory("Design", Currency());
    auto soloOnly = newCategory("Admin", Currency());
    // Rows for other categories, so that a project offering something is not enough: the
    // category's own UID has to match.
    db->exec("INSERT INTO project_available_categories VALUES ('P-solo', 'C-x'), ('P-team', 'C-y');");
    // The category UIDs are made at run time, so the SQL is built here. The first is stored in
    // lower case to check matching in any letter case. The byte array must be a named variable,
    // since exec gets a bare pointer into it.
    const QByteArray insert = QStringLiteral("INSERT INTO project_available_categories VALUES"
                                             " ('P-team', '%1'), ('P-solo', '%2');")
                                  .arg(offered->UID().toLower(), soloOnly->UID())
                                  .toUtf8();
    db->exec(insert.constData());
    EXPECT_TRUE(app->CatKeeper->IsShared(offered));
    EXPECT_FALSE(app->CatKeeper->IsShared(soloOnly)) << "its project has no team";
    EXPECT_FALSE(app->CatKeeper->IsShared(QStringLiteral("C-none")));
    EXPECT_TRUE(app->CatKeeper->IsSharedInThisProject(soloOnly->UID(), QStringLiteral("p-solo")))
        << "offered, team or not";
    EXPECT_FALSE(app->CatKeeper->IsSharedInThisProject(offered->UID(), QStringLiteral("P-solo")));

    // On another thread both questions are refused: they read the project store.
    bool sharedOffMain = true;
    // Both flags start as true, so a false afterwards shows that the worker ran and got that
    // answer.
    bool offeredOffMain = true;
    {
        LogCapture log;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            sharedOffMain = app->CatKeeper->IsShared(offered->UID());
            offeredOffMain = app->CatKeeper->IsSharedInThisProject(soloOnly->UID(), "P-solo");
        }));
        worker->start();
        // The worker writes to locals captured by reference, so it must have finished before they
        // are read and before the QThread object is destroyed.
        worker->wait();
        EXPECT_FALSE(sharedOffMain);
        EXPECT_FALSE(offeredOffMain);
        EXPECT_TRUE(warnings(log).contains("CatKeeper_o.IsShared refused"));
        EXPECT_TRUE(warnings(log).contains("CatKeeper_o.IsSharedInThisProject refused"));
    }

    db->exec("DROP TABLE project_available_categories;");
    LogCapture log;
    EXPECT_FALSE(app->CatKeeper->IsShared(offered));
    EXPECT_FALSE(app->CatKeeper->IsSharedInThisProject(soloOnly->UID(), QStringLiteral("P-solo")));
    EXPECT_TRUE(warnings(log).contains(
        "CatKeeper_o.IsShared DB error: no such table: project_available_categories"));
    EXPECT_TRUE(warnings(log).contains(
        "CatKeeper_o.IsSharedInThisProject DB error: no such table: project_available_categories"));
}

TEST_F(SharingQuestions, ACategoryInUseInAProject) {
    openDatabase();
    auto byDefault = newCategory("Design", Currency());
    auto booked = newCategory("Meetings", Currency());
    auto unused = newCategory("Travel", Currency());
    // This category gets no session row, so its being in use rests on the default alone.
    team->SetDefaultCategory(byDefault);
    const QByteArray insert = QStringLiteral("INSERT INTO session VALUES ('S-1', 1000, 'P-team', '%1',"
                                             " 'call', NULL), ('S-2', 1000, 'P-solo', '%2', '', NULL);")
                                  .arg(booked->UID(), unused->UID())
                                  .toUtf8();
    db->exec(insert.constData());
    EXPECT_TRUE(app->ProjectKeeper->IsCategoryUsedInProject(byDefault->UID(), "P-team"));
    EXPECT_TRUE(app->ProjectKeeper->IsCategoryUsedInProject(booked->UID(), "P-team"));
    EXPECT_FALSE(app->ProjectKeeper->IsCategoryUsedInProject(unused->UID(), "P-team"))
        << "booked only in another project";
    {
        LogCapture log;
        // The category is booked in P-team, but a project the store does not hold answers false
        // and logs it.
        EXPECT_FALSE(app->ProjectKeeper->IsCategoryUsedInProject(booked->UID(), "P-nowhere"));
        EXPECT_TRUE(warnings(log).contains("ProjectKeeper_o.IsCategoryUsedInProject nil project"));
    }

    QStringList shown;
    // The presenter collects message texts in a local list by reference, so it has to be cleared
    // before the test returns.
    ModuleMsgBoxThreadSafe::setPresenter([&shown](const QString& m) { shown << m; });
    db->exec("DROP TABLE session;");
    EXPECT_TRUE(app->ProjectKeeper->IsCategoryUsedInProject(byDefault->UID(), "P-team"))
        << "the default needs no query";
    EXPECT_TRUE(shown.isEmpty());
    // The same question was answered false before the table was dropped.
    EXPECT_TRUE(app->ProjectKeeper->IsCategoryUsedInProject(unused->UID(), "P-team"))
        << "not knowing answers in use: the category must not be unshared";
    // The message need not be there yet when the call returns, hence the wait before comparing.
    EXPECT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringList{"Error: no such table: session"});
    ModuleMsgBoxThreadSafe::setPresenter({});
}

TEST_F(SharingQuestions, AProjectIsSharedWhenItHasTeamRows) {
    openDatabase();
    EXPECT_TRUE(app->ProjectKeeper->IsShared(QStringLiteral("P-team")));
    EXPECT_TRUE(team->IsShared());
    EXPECT_FALSE(app->ProjectKeeper->IsShared(QStringLiteral("P-solo")));
    EXPECT_FALSE(app->ProjectKeeper->IsShared(QString()));
}

TEST_F(SharingQuestions, RatesOfAMemberOnTheProjectsOfAClient) {
    me()->Email = QStringLiteral("ann@example.org");
    auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    auto other = app->ClientKeeper->CreateClient(QStringLiteral("Other"));
    auto first = held("A first", "P-a");
    auto second = held("B second", "P-b");
    auto third = held("C third", "P-c");
    auto elsewhere = held("Elsewhere", "P-e");
    // Menu order is 1, 2, 3 for first, second, third. The client's rate goes by this order, the
    // rate for a new project by the time of last change.
    int order = 0;
    for (const auto& p : {first, second, third}) {
        p->SetMenuOrder(++order);
        p->SetClient(acme);
    }
    elsewhere->SetClient(other);
    elsewhere->SetEmployeeRateByEmail(me()->Email, Currency::fromUnits(99), false);
    // Finding no rate gives 0 here, while the question for a new project gives -1.
    EXPECT_EQ(app->ClientKeeper->GetClientRate(acme, me()), Currency()) << "no project has a rate";
    EXPECT_EQ(app->ProjectKeeper->GetDefaultRateForNewProject(first, me()), Currency::fromUnits(-1))
        << "another client's rate is not consulted";

    third->SetEmployeeRateByEmail(me()->Email, Currency::fromUnits(50), false);
    advance(10);
    second->SetEmployeeRateByEmail(me()->Email, Currency(), false);
    // First has no rate and is passed over; second, at place 2, has 0 and wins over third's 50 at
    // place 3.
    EXPECT_EQ(app->ClientKeeper->GetClientRate(acme, me()), Currency())
        << "the first in menu order that has one: a rate of 0 counts";
    advance(10);
    // Makes third the latest changed of Acme's projects, ahead of second with its rate of 0, so 50
    // is proposed.
    third->SetNotes(QStringLiteral("changed last"));
    EXPECT_EQ(app->ProjectKeeper->GetDefaultRateForNewProject(first, me()), Currency::fromUnits(50))
        << "the most recently changed project of the client";

    // Without a client: any project but "No Project", newest first.
    auto loose = held("Loose", "P-l");
    auto none = app->ProjectKeeper->GetNoProject();
    advance(10);
    // "No Project" is now the newest with a rate, yet its 7 is skipped and third's 50, the next
    // newest, is taken.
    none->SetEmployeeRateByEmail(me()->Email, Currency::fromUnits(7), false);
    EXPECT_EQ(app->ProjectKeeper->GetDefaultRateForNewProject(loose, me()), Currency::fromUnits(50));

    LogCapture log;
    // A null client or member gives -1, unlike the 0 for a client whose projects have no rate.
    EXPECT_EQ(app->ClientKeeper->GetClientRate(nullptr, me()), Currency::fromUnits(-1));
    EXPECT_EQ(app->ClientKeeper->GetClientRate(acme, nullptr), Currency::fromUnits(-1));
    EXPECT_EQ(app->ProjectKeeper->GetDefaultRateForNewProject(nullptr, me()), Currency::fromUnits(-1));
    EXPECT_EQ(app->ProjectKeeper->GetDefaultRateForNewProject(first, nullptr), Currency::fromUnits(-1));
    const QString w = warnings(log);
    EXPECT_TRUE(w.contains("ClientKeeper.GetClientRate nil client"));
    EXPECT_TRUE(w.contains("ProjectKeeper_o.GetDefaultRateForNewProject project was nil!"));
}
