// What a project's cloud row carries to the other copies of the account:
// budgets past what 32 bits hold arrive whole, and the billing texts cut to
// the width of their columns are cut between characters, never inside one.
#include "tests/sync/project/ProjectRowFixture.h"
#include "model/client/Contact.h"
#include "tests/support/QtPrinters.h"

namespace {

class ProjectRowWidths : public ProjectCloudRow {
protected:
    // The row of `p` applied to a project of another copy that has not seen it yet.
    std::shared_ptr<Project> otherCopyOf(const std::shared_ptr<Project>& p) {
        ownedByMe(p);
        const auto row = p->SyncExport();
        EXPECT_TRUE(row);
        auto copy = std::make_shared<Project>(QStringLiteral("Copy"), QString());
        copy->ConstructionInProgress = true;  // a project made for the row takes it whatever its date
        copy->SyncImport(row);
        copy->ConstructionInProgress = false;
        return copy;
    }
};

// R6-03, R6-04: a budget of thirty million is 3,000,000,000 hundredths, past
// a 32-bit integer; the other copy shows the budget the user typed, not a
// negative one.
TEST_F(ProjectRowWidths, BudgetsPastThirtyTwoBitsArriveWhole) {
    struct Case {
        const char* id;
        double hours;
        Currency money;
        qlonglong hundredthsOfHours, cents;
    };
    const std::vector<Case> cases = {
        {"R6-03", 0, Currency::fromUnits(30000000), 0, 3000000000LL},
        {"R6-03", 12.5, Currency::fromCents(2147483648LL), 1250, 2147483648LL},
        {"R6-04", 25000000, Currency(), 2500000000LL, 0},
        {"R6-04", 21474836.48, Currency::fromCents(1234), 2147483648LL, 1234},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto p = newProject(QStringLiteral("Tower"));
        p->SetBudgetedHours(c.hours);
        p->SetBudgetedMoney(c.money);
        const auto row = p->SyncExport();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->GetPublicDataElement(QStringLiteral("budget_hours")).toLongLong(), c.hundredthsOfHours);
        EXPECT_EQ(row->GetPublicDataElement(QStringLiteral("budget_money")).toLongLong(), c.cents);
        const auto copy = otherCopyOf(p);
        EXPECT_EQ(copy->BudgetedHours(), c.hours);
        EXPECT_EQ(copy->BudgetedMoney(), c.money);
    }
}

// R6-06: each billing text is cut to its column's 50 characters, a
// character outside the BMP counting as one and never cut in half.
TEST_F(ProjectRowWidths, BillingTextsAreCutBetweenCharacters) {
    const QString clef = QStringLiteral("𝄞");
    const std::vector<std::pair<QString, QString>> texts = {
        {QString(49, u'b') + clef + QStringLiteral("x"), QString(49, u'b') + clef},
        {QString(50, u'b') + clef, QString(50, u'b')},
        {QString(48, u'b') + clef + QStringLiteral("x"), QString(48, u'b') + clef + QStringLiteral("x")},
        {QString(60, u'b'), QString(50, u'b')},
    };
    const std::vector<std::pair<const char*, QString Contact::*>> columns = {
        {"billing_person", &Contact::NameOfPerson}, {"billing_company", &Contact::NameOfCompany},
        {"billing_address", &Contact::Address},     {"billing_city", &Contact::City},
        {"billing_state", &Contact::State},         {"billing_zipCode", &Contact::Zip},
    };
    for (const auto& [column, field] : columns) {
        for (const auto& [text, expected] : texts) {
            SCOPED_TRACE(std::string(column) + " of " + std::to_string(text.size()) + " units");
            auto p = newProject(QStringLiteral("Billing"));
            (*p->Contact).*field = text;
            const auto row = p->SyncExport();
            ASSERT_TRUE(row);
            const QString sent = row->GetPublicDataElement(QString::fromLatin1(column)).toString();
            EXPECT_EQ(sent.toStdString(), expected.toStdString());
            EXPECT_EQ((*otherCopyOf(p)->Contact).*field, expected);
        }
    }
}

}  // namespace
