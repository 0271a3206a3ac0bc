// Expenses a paired phone sends, in fractions of a cent and with or without
// their tax in them, written to the data file and read again as they came.
#include "tests/sync/datafile/CloudDataFileFixture.h"

#include "model/session/Expense.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "sync/device/XMLParser.h"

class PhoneExpensesThroughTheDataFile : public CloudDataFileFixture {};

// E4: 12.34567 → 12.3457 including its tax, -7.5 (a credit) → -7.5000, and
// 0.0001, each back from the file with its amount, its flag, no rate and
// no hours.
TEST_F(PhoneExpensesThroughTheDataFile, AmountsAndTaxFlagsComeBackAsTheyCame) {
    app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
    app->Prefs->WinPrefsSyncWifi = true;
    File::FileLoaded = true;
    auto acme = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme"));
    app->ProjectKeeper->AddNewProject(acme, true, false);
    const struct {
        const char* uid;
        const char* amount;
        const char* includesTax;
        qint64 raw;  // ten-thousandths
        bool taxIncluded;
    } rows[] = {
        {"E-cab", "12.34567", "True", 123457, true},
        {"E-credit", "-7.5", "False", -75000, false},
        {"E-tiny", "0.0001", "False", 1, false},
    };
    QByteArray expenses;
    for (const auto& row : rows)
        expenses += QByteArray("<e uid=\"") + row.uid + "\"><notes>" + row.uid + "</notes><projectUID>P-acme"
                    "</projectUID><date>1773100000</date><amount>" + row.amount + "</amount><expense_includes_tax>" +
                    row.includesTax + "</expense_includes_tax><lastModified>" +
                    QByteArray::number(kStartMs / 1000) + "</lastModified></e>";
    const QByteArray xml = "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" +
                           QByteArray::number(kStartMs / 1000) + "\"><categories/><projects/><sessions/><expenses>" +
                           expenses + "</expenses><deleted-objects/></bellwick-sync>";
    std::make_shared<XMLParser>(xml, nullptr, nullptr, 0)->RunHere();
    flush();
    ASSERT_TRUE(app->SessionKeeper->GetSession(QStringLiteral("E-cab")));

    ASSERT_TRUE(projectsSavedAndReopened());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.uid);
        const auto e = app->SessionKeeper->GetSession(QString::fromLatin1(row.uid));
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->IsExpense());
        EXPECT_EQ(e->ExpenseAmount(), Currency::fromRaw(row.raw));
        EXPECT_EQ(e->ExpenseIncludesTax(), row.taxIncluded);
        EXPECT_EQ(e->StoredRate(), Currency());
        EXPECT_EQ(e->GetTimeDisplay(), 0);
    }
    app->SyncKeyKeeper.reset();
}
