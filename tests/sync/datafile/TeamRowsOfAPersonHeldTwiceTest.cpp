// A person listed twice on one project (the address in two letter cases,
// as two computers can write it): the rate her sessions are billed at comes
// from her later row that holds one, the rate the team window shows, also
// after the other computer changes, removes or re-adds that row.
#include "tests/sync/datafile/CloudDataFileFixture.h"

#include <QUuid>
#include <sqlite3.h>

namespace {

// The app keeps the database open through app->Dravik while the tests write to the same file over
// connections of their own, so a row reaches the project only when SyncImportEmployeeRates reads
// it.
class TeamRowsOfAPersonHeldTwice : public CloudDataFileFixture {
protected:
    void SetUp() override {
        CloudDataFileFixture::SetUp();
        // A fresh UUID in the name gives each test its own file, so no rows carry over from
        // another test.
        dbPath = TestHome::path() + QStringLiteral("/sync-") +
                 QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".dat");
        ASSERT_TRUE(app->Dravik->OpenDB(dbPath));
        // No unique key covers project_guid and email, so both spellings of one address can stand
        // side by side. "Later" then means inserted later.
        sql("CREATE TABLE proj2emp (project_guid TEXT, email TEXT, zgroup_id INTEGER, "
            "allowed_to_see_others TEXT, allowed_to_see_rates TEXT, rate TEXT)");
        project = newProject(QStringLiteral("Team"));
        // The signed-in person has the lower-case spelling, whichever spelling the rows use.
        me()->Email = QStringLiteral("ann@example.org");
    }
    void TearDown() override {
        // The connection is closed before its file is removed.
        app->Dravik->CloseDB();
        QFile::remove(dbPath);
        CloudDataFileFixture::TearDown();
    }
    // Each call opens, runs and closes its own connection outside any transaction, so the
    // statement is committed on return. A failed open ends only this helper, not the calling test.
    void sql(const QString& statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << statement.toStdString();
        sqlite3_free(error);
        sqlite3_close(db);
    }
    // The rate is pasted in as SQL, so the caller brings the quotes: "'5000'" stores the text 5000
    // (cents), "NULL" stores no rate.
    void row(const char* email, const char* rate) {
        sql(QStringLiteral("INSERT INTO proj2emp VALUES ('%1', '%2', 7, '1', '1', %3)")
                .arg(project->UID(), QString::fromUtf8(email), QString::fromUtf8(rate)));
    }

    QString dbPath;
    std::shared_ptr<Project> project;
};

TEST_F(TeamRowsOfAPersonHeldTwice, HerRateComesFromTheLaterRow) {
    struct Case {
        const char* id;
        std::function<void()> rows;
        std::optional<int64_t> cents;  // her project rate; none: the category's applies
    };
    const Case cases[] = {
        {"c01 the later row's rate", [&] { row("Ann@Example.org", "'5000'"); row("ann@example.org", "'7000'"); },
         7000},
        {"c01 the later row's rate, cases swapped",
         [&] { row("ann@example.org", "'7000'"); row("ANN@example.org", "'5000'"); }, 5000},
        {"c02 the later row has none: the earlier one's stands",
         [&] { row("Ann@Example.org", "'5000'"); row("ann@example.org", "NULL"); }, 5000},
        {"c02 neither row has one", [&] { row("Ann@Example.org", "NULL"); row("ann@example.org", "NULL"); },
         std::nullopt},
        {"c02 the earlier row has none",
         [&] { row("Ann@Example.org", "NULL"); row("ann@example.org", "'7000'"); }, 7000},
        {"c05 the later row removed on the other computer",
         [&] {
             row("Ann@Example.org", "'5000'");
             row("ann@example.org", "'7000'");
             sql("DELETE FROM proj2emp WHERE email = 'ann@example.org'");
         },
         5000},
        {"c06 the later row's rate changed on the other computer",
         [&] {
             row("Ann@Example.org", "'5000'");
             row("ann@example.org", "'7000'");
             sql("UPDATE proj2emp SET rate = '8000' WHERE email = 'ann@example.org'");
         },
         8000},
        {"c07 the earlier row removed and re-added: it is now the later one",
         [&] {
             row("Ann@Example.org", "'5000'");
             row("ann@example.org", "'7000'");
             sql("DELETE FROM proj2emp WHERE email = 'Ann@Example.org'");
             // The new row gets a rowid above the remaining one's (1 and 2 become 2 and 3), so
             // 6000 now comes after 7000.
             row("Ann@Example.org", "'6000'");
         },
         6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // One project serves all cases, so an import must also drop what the last one left:
        // "neither row has one" follows a case that ended at 5000 and expects nothing.
        sql("DELETE FROM proj2emp");
        c.rows();
        project->SyncImportEmployeeRates();
        std::optional<int64_t> held;
        // A null map and an empty one both leave held unset, which matches std::nullopt.
        if (project->EmployeeRates) {
            ASSERT_LE(project->EmployeeRates->size(), 1) << "one person, one rate";
            for (auto it = project->EmployeeRates->cbegin(); it != project->EmployeeRates->cend(); ++it) {
                EXPECT_EQ(it.key(), "ann@example.org");
                held = it.value().toCentsRounded();
            }
        }
        EXPECT_EQ(held, c.cents);
        if (c.cents)
            EXPECT_EQ(project->GetEmployeeRate(me()).toCentsRounded(), *c.cents) << "the rate her sessions bill at";
    }
}

// A shared project merged into another: her moved work bills at the rate the
// kept project's team gives her, read from the kept project's later row.
TEST_F(TeamRowsOfAPersonHeldTwice, MergedWorkBillsAtTheKeptProjectsRate) {
    // The category's 20 differs from both team rates (70 and 40), so a fall back to it would show.
    auto category = newCategory(QStringLiteral("Design"), Currency::fromUnits(20));
    auto kept = newProject(QStringLiteral("Kept"));
    row("Ann@Example.org", "'7000'");  // the merged project's team
    project->SyncImportEmployeeRates();
    // row() writes only for project, so the kept project's rows are inserted directly. The later
    // one is the lower, so taking the highest rate or the first row would fail.
    sql(QStringLiteral("INSERT INTO proj2emp VALUES ('%1', 'Ann@Example.org', 8, '1', '1', '5000'),"
                       " ('%1', 'ann@example.org', 8, '1', '1', '4000')")
            .arg(kept->UID()));
    kept->SyncImportEmployeeRates();
    auto s = project->AddSession(Date::now(), 3600, QStringLiteral("work"), category, Currency(), Currency(),
                                 QString(), true, false, me(), false, QString(), true, false);
    ASSERT_EQ(s->Rate(), Currency::fromUnits(70)) << "c08 her rate on the merged project first";
    app->ProjectKeeper->MergeProjects(kept, project);
    flush();
    // The same session object is checked before and after: it now belongs to kept, and its rate
    // has gone from 70 to 40 (4000 cents).
    EXPECT_EQ(s->myProject(), kept);
    EXPECT_EQ(s->Rate(), Currency::fromUnits(40)) << "c08 the kept project's later row bills";
}

}  // namespace
