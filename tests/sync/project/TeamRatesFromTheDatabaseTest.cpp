// The rates of a project's team members, read back from the team rows of the
// local sync database: a whole number of hundredths is a rate; a row without
// one, or with a text that is no amount, gives the member no rate (the
// category's applies), never a rate of 0.
#include "tests/sync/project/ProjectRowFixture.h"
#include "tests/support/QtPrinters.h"

namespace {

class TeamRatesFromTheDatabase : public ProjectCloudRow {};

// R6-21
TEST_F(TeamRatesFromTheDatabase, OnlyWholeHundredthsBecomeRates) {
    struct Row {
        const char* email;
        const char* rate;  // SQL literal
        std::optional<Currency> expected;
    };
    const std::vector<Row> rows = {
        {"a@example.com", "'5525'", Currency::fromCents(5525)},
        {"b@example.com", "' 5525 '", Currency::fromCents(5525)},
        {"c@example.com", "''", std::nullopt},
        {"d@example.com", "NULL", std::nullopt},
        {"e@example.com", "'-100'", std::nullopt},
        {"f@example.com", "'abc'", std::nullopt},
        {"g@example.com", "'1e300'", std::nullopt},
        {"h@example.com", "'0'", Currency()},
    };
    for (const Row& r : rows)
        sql(QStringLiteral("INSERT INTO proj2emp VALUES ('%1', '%2', 5, '1', '1', %3)")
                .arg(acme->UID(), QString::fromLatin1(r.email), QString::fromLatin1(r.rate)));
    acme->SetEmployeeRateByEmail(QStringLiteral("old@example.com"), Currency::fromUnits(9), false);
    const Date before = acme->LastModified;
    advance(60);
    acme->SyncImportEmployeeRates();
    ASSERT_TRUE(acme->EmployeeRates.has_value());
    QStringList held = acme->EmployeeRates->keys();
    held.sort();
    EXPECT_EQ(held, (QStringList{"a@example.com", "b@example.com", "h@example.com"}))
        << "rows without a whole amount give no rate; rates held before are dropped";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.email);
        if (r.expected)
            EXPECT_EQ(acme->EmployeeRates->value(QString::fromLatin1(r.email)), *r.expected);
    }
    EXPECT_EQ(acme->LastModified, before) << "reading the team's rates is no change of the project";
}

}  // namespace
