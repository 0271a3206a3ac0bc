// Team members' rates on a project: set, change and clear (also in the local
// sync database), read back from the database, and the rate entries of the
// project block.
#include "tests/sync/datafile/CloudDataFileFixture.h"

#include <QUuid>
#include <sqlite3.h>

namespace {

// Runs a project against a real SQLite file. The controller has the file open for the whole test,
// while sql() changes it through a short connection of its own, as if from outside the program.
// That lets a test tell what the project holds from what was written to the database.
class EmployeeRates : public CloudDataFileFixture {
protected:
    void SetUp() override {
        CloudDataFileFixture::SetUp();
        // A new name for each test keeps runs from sharing a database.
        dbPath = TestHome::path() + QStringLiteral("/sync-") +
                 QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".dat");
        ASSERT_TRUE(app->Dravik->OpenDB(dbPath));
        sql("CREATE TABLE proj2emp (project_guid TEXT, email TEXT, zgroup_id INTEGER, "
            "allowed_to_see_others TEXT, allowed_to_see_rates TEXT, rate INTEGER)");
        project = newProject(QStringLiteral("Team"));
        // The address is stored with capitals on purpose, while the member's own is in small
        // letters: the tests need the two spellings to differ. The rate starts as NULL.
        sql("INSERT INTO proj2emp VALUES ('" + project->UID() + "', 'Ann@Example.org', 7, '1', '1', NULL)");
        me()->Email = QStringLiteral("ann@example.org");
    }
    void TearDown() override {
        // The database is closed before its file is removed, as some systems refuse to delete an
        // open file.
        app->Dravik->CloseDB();
        QFile::remove(dbPath);
        CloudDataFileFixture::TearDown();
    }
    void sql(const QString& statement) {
        sqlite3* db = nullptr;
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes
        // on.
        ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        // Freed after the message has been printed; SQLite takes a null pointer here and does
        // nothing.
        sqlite3_free(error);
        sqlite3_close(db);
    }
    // The rate column of the project's team row of that address.
    std::optional<QString> dbRate(const QString& email) {
        // An empty result can mean a rate of NULL or a missing team row. The second also fails the
        // test, so the two cannot be confused.
        bool failed = false;
        for (const auto& row : app->Dravik->GetEmailsForProject(project->UID(), &failed)) {
            if (row.email.compare(email, Qt::CaseInsensitive) == 0)
                return row.rate;
        }
        ADD_FAILURE() << "no team row " << email.toStdString();
        return std::nullopt;
    }
    QMap<QString, Currency> rates() const {
        QMap<QString, Currency> out;
        // A project without a table of rates gives an empty map here. Where the difference
        // matters, the tests look at EmployeeRates itself.
        if (project->EmployeeRates) {
            for (auto it = project->EmployeeRates->cbegin(); it != project->EmployeeRates->cend(); ++it)
                out.insert(it.key(), it.value());
        }
        return out;
    }

    QString dbPath;
    std::shared_ptr<Project> project;
};

// The rows form one sequence: each starts from the rates and the database row that the one before
// left, so their order cannot be changed. They separate three effects: the value returned, the
// rate in the database, and whether the project counts as modified.
TEST_F(EmployeeRates, SetChangeAndClear) {
    using Rates = QMap<QString, Currency>;
    // 55.25, held in the database as the whole number 5525.
    const Currency r5525 = Currency::fromCents(5525);
    struct Row {
        const char* name;
        std::function<bool()> action;
        bool result;
        Rates rates;
        // The rate column after the action; empty stands for NULL.
        std::optional<QString> inDatabase;
        // Whether the project is posted as changed and gets a new modification time; the two are
        // expected to go together.
        bool recorded;
    };
    const Row rows[] = {
        {"clearing without a table",
         [&] { return project->SetEmployeeRateByEmailToNULL("ann@example.org"); }, false, {},
         std::nullopt, false},
        // The team row's address is matched exactly as stored; the project's
        // own keys ignore letter case.
        {"set", [&] { return project->SetEmployeeRateByEmail("Ann@Example.org", r5525, true); }, true,
         {{"ann@example.org", r5525}}, QStringLiteral("5525"), true},
        {"set the same again: unchanged, but the database is written again",
         [&] {
             // Spoils the stored rate behind the program's back. Finding 5525 again proves that
             // the database was written although the call returns false.
             sql("UPDATE proj2emp SET rate = 1");
             return project->SetEmployeeRateByEmail("Ann@Example.org", r5525, true);
         },
         false, {{"ann@example.org", r5525}}, QStringLiteral("5525"), false},
        {"the same in other letters is the same key",
         [&] { return project->SetEmployeeRateByEmail("ANN@EXAMPLE.ORG", r5525, false); }, false,
         {{"ann@example.org", r5525}}, QStringLiteral("5525"), false},
        {"change", [&] { return project->SetEmployeeRateByEmail("Ann@Example.org", Currency::fromUnits(60), true); },
         true, {{"ann@example.org", Currency::fromUnits(60)}}, QStringLiteral("6000"), true},
        {"a member not found",
         [&] { return project->SetEmployeeRateByEmailToNULL("nobody@example.org"); }, false,
         {{"ann@example.org", Currency::fromUnits(60)}}, QStringLiteral("6000"), false},
        {"clear", [&] { return project->SetEmployeeRateByEmailToNULL("Ann@Example.org"); }, true, {},
         std::nullopt, true},
        {"clear what is not there",
         [&] { return project->SetEmployeeRateByEmailToNULL("ann@example.org"); }, false, {},
         std::nullopt, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clearRecorders();
        // Moves the clock so that a new modification time differs from the old one. Without this a
        // change could pass for none.
        advance(60);
        const double before = project->LastModified.TotalSeconds();
        EXPECT_EQ(row.action(), row.result);
        flush();
        EXPECT_EQ(rates(), row.rates);
        EXPECT_EQ(dbRate("ann@example.org"), row.inDatabase);
        EXPECT_EQ(recorded.posted.contains(project->UID()), row.recorded)
            << "a change of the table is recorded, so the next save keeps it";
        EXPECT_EQ(project->LastModified.TotalSeconds() != before, row.recorded);
    }
    EXPECT_TRUE(newWarnings().contains("Project.SetEmployeeRateByEmailToNULL nil employee"));
}

TEST_F(EmployeeRates, ReadBackFromTheDatabase) {
    const QString uid = project->UID();
    // Each text supplies two SQL values, the address and the rate. The empty text stays a text
    // even in an INTEGER column, so the reader meets a real empty value beside NULL and a negative
    // number.
    for (const char* row : {"'b@x.org', 5525", "'c@x.org', ''", "'d@x.org', NULL", "'e@x.org', -100"})
        sql("INSERT INTO proj2emp (project_guid, email, rate) VALUES ('" + uid + "', " + row + ")");
    // Held by the project only, not written to the database, so the import has to drop it.
    project->SetEmployeeRateByEmail("old@x.org", Currency::fromUnits(9), false);
    const double modified = project->LastModified.TotalSeconds();
    advance(60);

    project->SyncImportEmployeeRates();
    EXPECT_EQ(rates(), (QMap<QString, Currency>{{"b@x.org", Currency::fromCents(5525)}}))
        << "empty, NULL and negative rates leave no entry; rates held before are dropped";
    // A new modification time would make the imported rates look like the user's own change.
    EXPECT_EQ(project->LastModified.TotalSeconds(), modified) << "imported rates are no change";
    EXPECT_FALSE(project->Freeze);

    // A query that fails keeps the rates as they are.
    sql("DROP TABLE proj2emp");
    // Drops earlier warnings, so that the one expected below must come from the failed query.
    newWarnings();
    project->SyncImportEmployeeRates();
    EXPECT_EQ(rates(), (QMap<QString, Currency>{{"b@x.org", Currency::fromCents(5525)}}));
    EXPECT_TRUE(newWarnings().contains("DravikBase.GetEmailsForProject"));

    // No rows for the project: no rates.
    sql("CREATE TABLE proj2emp (project_guid TEXT, email TEXT, zgroup_id INTEGER, "
        "allowed_to_see_others TEXT, allowed_to_see_rates TEXT, rate INTEGER)");
    project->SyncImportEmployeeRates();
    // A query that succeeds with no rows clears the rates, unlike the failed one above, and leaves
    // no table rather than an empty one.
    EXPECT_FALSE(project->EmployeeRates);
}

// Two projects are called "Same", and only the first is emptied by taking Bob out. A deletion that
// looked the project up by name could hit the second, which still has work in it.
TEST_F(EmployeeRates, RemovingAMemberDeletesTheEmptiedProjectItselfNotANamesake) {
    auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal("Bob Jones", "BJ");
    auto first = newProject(QStringLiteral("Same"));
    auto second = newProject(QStringLiteral("Same"));
    auto mixed = newProject(QStringLiteral("Mixed"));
    newSession(second, 60);  // Ann's
    for (const auto& p : {second, mixed})
        p->AddSession(Date::now(), 60, "bob", nullptr, Currency(), Currency(), QString(), true, false,
                      bob, false, QString(), true, false);
    newSession(mixed, 60);
    auto bobsOnly = second->AddSession(Date::now(), 60, "x", nullptr, Currency(), Currency(), QString(),
                                       true, false, bob, false, QString(), true, false);
    // A deleted session stays in the project's list, which the count of three below depends on.
    bobsOnly->Delete(false, nullptr, true, false);
    // "first" holds one session of Bob's only.
    first->AddSession(Date::now(), 60, "bob", nullptr, Currency(), Currency(), QString(), true, false,
                      bob, false, QString(), true, false);

    first->RemoveEmployee(bob);
    EXPECT_TRUE(first->Deleted());
    EXPECT_FALSE(second->Deleted()) << "the other project of that name stays";
    // Ann's session, Bob's open one and Bob's deleted one: removing him from the first project
    // must not touch his work in the second.
    EXPECT_EQ(second->GetAllSessions().size(), 3u);
    mixed->RemoveEmployee(bob);
    // Ann's session remains, so the project stays and loses only Bob's.
    EXPECT_FALSE(mixed->Deleted());
    for (const auto& s : mixed->GetAllSessions())
        EXPECT_NE(s->Employee(), bob);
}

// Rate entries of a project block read with the members already there.
QStringList blockWithRate(const QString& name, const QString& email) {
    // The one rate entry comes near the end: name, initials, address and rate. The 30 is read as
    // whole units, unlike the database, which counts hundredths.
    return {"Merged", "", "", "", "3855000000", "", "", "", "", "", "0", "", "False", "False", "False",
            "0", "", "0", "0", "0", "3855000000", "5", "False", "P-merged", "True", "False", "Reserved",
            "1", "0", "&h00102030", "0", "", "0", "Reserved", "Reserved", "Reserved", "Reserved",
            "Reserved", "True", "1", name, "DE", email, "30", "0"};
}

// The file names Dora with another address than the one she has here. She is still recognised and
// gets the rate of 30, but her own address is not overwritten by the file's.
TEST_F(EmployeeRates, ReadingAMergedFileKeepsTheAddressesOfMembersAlreadyHere) {
    auto dora = app->EmployeeKeeper->CreateNewEmployeeLocal("Dora Eve", "DE");
    dora->Email = QStringLiteral("dora@home.org");
    DiskIO io;
    load(io, blockWithRate("Dora Eve", "dora@work.org"));
    auto p = readProject(io, 24);
    ASSERT_TRUE(p);
    EXPECT_EQ(dora->Email, "dora@home.org");
    EXPECT_EQ(p->GetEmployeeRate(dora), Currency::fromUnits(30));
}

TEST_F(EmployeeRates, AnEntryWhoseMemberCanBeNeitherFoundNorMadeIsSkipped) {
    signInToTheCloud();  // no local members are made then
    DiskIO io;
    load(io, blockWithRate("Nobody Here", "nobody@x.org"));
    auto p = readProject(io, 24);
    // Signs out before the ASSERT below, which could otherwise end the test with cloud sync still
    // on.
    app->Prefs->WinPrefSyncCloud = false;
    app->Dravik->CurrentUserID = 0;
    EXPECT_FALSE(App::Quitting()) << "the current member was there throughout";
    ASSERT_TRUE(p) << "the rest of the block still reads";
    // The only entry was skipped, so no table of rates is made at all.
    EXPECT_FALSE(p->EmployeeRates);
    EXPECT_TRUE(newWarnings().contains("could neither find nor make the team member Nobody Here"));
}

}  // namespace
