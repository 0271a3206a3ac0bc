// A project's row whose tax-rate columns hold no value (a copy that never
// wrote them: NULL in the local database) says nothing about the tax: the
// project keeps the rates it has, and one made from such a row has none set,
// as a new project has. Read as 0, it would bill the client an explicit 0 %
// tax on the next invoice in place of the rate set here or the default.
#include "tests/sync/project/ProjectRowFixture.h"

#include "model/client/Contact.h"

namespace {
class ATaxRateTheRowLeavesEmpty : public ProjectCloudRow {};
}  // namespace

// T1, T2 (added after reading the code).
TEST_F(ATaxRateTheRowLeavesEmpty, KeepsTheProjectsRatesAndSetsNoneOnANewProject) {
    ownedByMe(acme);
    const struct {
        const char* id;
        QVariant taxrate, taxrate2;
        double expected, expected2;  // from 8.25 and "none set" (-1)
    } rows[] = {
        {"T1 both NULL", QVariant(), QVariant(), 8.25, -1.0},
        {"T1 first NULL, second given", QVariant(), QStringLiteral("70000"), 8.25, 7.0},
        {"T1 empty texts", QStringLiteral(""), QStringLiteral(" "), 8.25, -1.0},
        {"T1 given: taken", QStringLiteral("190000"), QStringLiteral("-10000"), 19.0, -1.0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        acme->Contact->TaxRate = 8.25;
        acme->Contact->TaxRate2 = -1.0;
        acme->SyncImport(textRow(acme, {{QStringLiteral("billing_taxrate"), r.taxrate},
                                        {QStringLiteral("billing_taxrate2"), r.taxrate2},
                                        {QStringLiteral("notes"), QStringLiteral("edited elsewhere")}}));
        EXPECT_EQ(acme->Notes(), QStringLiteral("edited elsewhere"));
        EXPECT_EQ(acme->Contact->TaxRate, r.expected);
        EXPECT_EQ(acme->Contact->TaxRate2, r.expected2);
        acme->SetNotes(QString());
    }

    // T2: a project this copy first hears of from such a row.
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
    row->AddDataPublic(QStringLiteral("guid"), QStringLiteral("P-from-elsewhere"));
    row->AddDataPublic(QStringLiteral("name"), QStringLiteral("Elsewhere"));
    row->AddDataPublic(QStringLiteral("billing_taxrate"), QVariant());
    row->AddDataPublic(QStringLiteral("billing_taxrate2"), QVariant());
    const auto made = Project::CreateFromRow(row);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Contact->TaxRate, -1.0);
    EXPECT_EQ(made->Contact->TaxRate2, -1.0);
}
