// Numbers of an incoming project row read back into the project: the
// hundredths and ten-thousandths the cloud keeps give back what was typed,
// and numbers no one typed leave the project as it was.
#include "tests/sync/CloudRecordsFixture.h"
#include "tests/sync/model/SharingDatabase.h"
#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/client/Contact.h"

namespace {

// Projects import only for a signed-in member the database knows.
class IncomingProjectNumbers : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        db.emplace(*app->Dravik);
        db->exec("CREATE TABLE employee (guid INTEGER, email TEXT);"
                 "INSERT INTO employee VALUES (42, 'ann@example.org');"
                 "CREATE TABLE project (guid TEXT, zuser_id INTEGER);");
        app->Dravik->AccountEmail = QStringLiteral("ann@example.org");
        app->Dravik->CurrentUserID = 42;
    }
    void TearDown() override {
        app->Dravik->CurrentUserID = 0;
        db.reset();
        CloudRecordsFixture::TearDown();
    }
    std::optional<SharingDatabase> db;
};

}  // namespace

namespace {

// G1, G2: an incoming row, newer than the project, read back into it.
TEST_F(IncomingProjectNumbers, IncomingNumbersArriveAsTypedAndNumbersNoOneTypedAreRefused) {
    struct Case {
        const char* id;
        QString hours, tax, money;
        bool refused;
        double expectedHours, expectedTax;
        Currency expectedMoney;
    };
    const std::vector<Case> cases = {
        {"G1", "29", "11300", "1234", false, 0.29, 1.13, Currency::fromCents(1234)},
        {"G1", "250", "82500", "29", false, 2.5, 8.25, Currency::fromCents(29)},
        {"G2", "NaN", "NaN", "200", true, 1.5, 7.5, Currency()},
        {"G2", "inf", "-inf", "200", true, 1.5, 7.5, Currency()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto p = newProject(QStringLiteral("Budget"));
        p->SetBudgetedHours(1.5);
        p->Contact->TaxRate = 7.5;
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
        r->AddDataPublic("guid", p->UID());
        r->AddDataPublic("name", QStringLiteral("Budget"));
        r->AddDataPublic("last_modified",
                         QString::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + 60));
        r->AddDataPublic("budget_hours", c.hours);
        r->AddDataPublic("billing_taxrate", c.tax);
        r->AddDataPublic("budget_money", c.money);
        // A row with a number no one typed is refused whole: the project keeps
        // every value it had, the budget money included.
        if (c.refused)
            EXPECT_THROW(p->SyncImport(r), std::exception);
        else
            p->SyncImport(r);
        EXPECT_EQ(p->BudgetedHours(), c.expectedHours);
        EXPECT_EQ(p->Contact->TaxRate, c.expectedTax);
        EXPECT_EQ(p->BudgetedMoney(), c.expectedMoney);
    }
}

}  // namespace
