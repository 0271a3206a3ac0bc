// A phone's project carries its name, notes, menu order and default
// category. Its change, taken by UID or by name, leaves everything else the
// project holds here as it was: the rate it bills, its budgets, job number,
// client, invoice address, colour, favourite mark and archive state.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/client/Contact.h"

class PhoneProjectChangesKeepTheRest : public DeviceSyncFixture {};

// Case C24.
TEST_F(PhoneProjectChangesKeepTheRest, OnlyWhatThePhoneCarriesChanges) {
    const struct {
        const char* id;
        bool byName;  // the phone's own project of our project's name
    } rows[] = {{"found by UID", false}, {"found by name", true}};
    // Both rows run against the same app, so the number keeps their records apart: the second
    // row's "Acme 2" can match by name only the project made for that row.
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ++n;
        auto client = std::make_shared<Client>(QStringLiteral("Client %1").arg(n));
        app->ClientKeeper->AddClient(client);
        auto p = newProject(QStringLiteral("Acme %1").arg(n));
        p->SetHourlyRate(Currency::fromUnits(95));
        p->SetBudgetedHours(12.5);
        p->SetBudgetedMoney(Currency::fromUnits(1500));
        p->SetJobNumber(QStringLiteral("J-%1").arg(n));
        p->SetClient(client);
        p->SetIconColor(0x00336699);
        p->SetMenuFavorite(true);
        p->Contact = std::make_shared<Contact>();
        p->Contact->NameOfCompany = QStringLiteral("Acme & Sons");
        p->Contact->TaxRate = 0.2;
        // Set after the other fields so that nothing above leaves a later date. Ours is then ten
        // minutes older than the phone's stamp, which makes the phone's copy the newer one.
        p->LastModified = Date::fromUnixSeconds(nowUnix(-600), 0);
        const QByteArray uid = row.byName ? "P-phone-" + QByteArray::number(n) : p->UID().toUtf8();
        // Found by UID, row 1 sends our UID with the new name "Acme renamed 1". Found by name, row
        // 2 sends the unknown UID "P-phone-2" with our own name "Acme 2", so the name is the only
        // link.
        const QByteArray name = row.byName ? "Acme " + QByteArray::number(n) : "Acme renamed " + QByteArray::number(n);
        // Beyond what the phone carries, the element holds a job number, billing details, a colour
        // and budgets, each unlike ours. Were any of them read, a check below would fail:
        // budget_hours, for one, would turn 12.5 into 0.
        apply(doc({}, "<project uid=\"" + uid + "\"><name>" + name + "</name><defaultCategoryUID></defaultCategoryUID>"
                      "<lastModified>" + QByteArray::number(nowUnix()) + "</lastModified><notes>from the phone</notes>"
                      "<menuOrder>4</menuOrder><job_number>X</job_number><billing_company>Other</billing_company>"
                      "<billing_taxrate>0</billing_taxrate><icon_color>&amp;h00FF0000</icon_color>"
                      "<budget_hours>0</budget_hours><budget_money>0</budget_money></project>"));
        flush();
        // In the row found by name this means our project has given up its own UID for the
        // phone's.
        ASSERT_EQ(p->UID(), QString::fromUtf8(uid)) << "the phone's change reached our project";
        EXPECT_EQ(p->Name(), QString::fromUtf8(name));
        EXPECT_EQ(p->Notes(), QStringLiteral("from the phone"));
        EXPECT_EQ(p->MenuOrder(), 4);
        EXPECT_EQ(p->HourlyRate(), Currency::fromUnits(95));
        EXPECT_EQ(p->BudgetedHours(), 12.5);
        EXPECT_EQ(p->BudgetedMoney(), Currency::fromUnits(1500));
        EXPECT_EQ(p->JobNumber(), QStringLiteral("J-%1").arg(n));
        EXPECT_EQ(p->Client(), client);
        EXPECT_EQ(p->IconColor(), 0x00336699u);
        EXPECT_TRUE(p->MenuFavorite());
        EXPECT_FALSE(p->Archived());
        ASSERT_TRUE(p->Contact);
        EXPECT_EQ(p->Contact->NameOfCompany, QStringLiteral("Acme & Sons"));
        EXPECT_EQ(p->Contact->TaxRate, 0.2);
        // The same object must come back, not an equal one: a separate project made under
        // "P-phone-2" would be found here instead of ours.
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(QString::fromUtf8(uid)), p) << "no second project";
    }
}
