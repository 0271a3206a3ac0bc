// A member's rate in the project team window bills one amount everywhere:
// the project here, the team row the other copies read and this copy's next
// import of the rows. A stored rate that is no amount of money shows as
// none and is left as it stands. A project's team is found by its UID with
// blanks around it.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include <QPushButton>

namespace {
class TeamRowsAndRates : public TeamWindow {};
}  // namespace

// Case E1: rates typed finer than a cent.
TEST_F(TeamRowsAndRates, ARateFinerThanACentBillsWhatTheTeamRowSays) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    const struct {
        const char* typed;
        const char* row;       // the team row's hundredths
        int64_t billedCents;   // one hour of Bo's work, here
    } cases[] = {
        {"$7.505", "751", 751},
        {"$7.504", "750", 750},
        {"$0.001", "0", 0},
        {"$40", "4000", 4000},
    };
    auto apollo = newProject("Apollo");
    auto bo = member("78", "bo@example.org");
    shareRows(apollo, 5, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, ""}});
    auto bos = newSession(apollo, 3600, "bo's");
    bos->SetEmployee(bo);
    for (const auto& r : cases) {
        SCOPED_TRACE(r.typed);
        open({apollo});
        team().SetRate(team().FindRow("bo@example.org"), QString::fromUtf8(r.typed));
        window->pbOk->click();
        ASSERT_TRUE(window->Saved);
        EXPECT_EQ(rows(apollo), QStringList({"ann@example.org|5|1|1|-", "bo@example.org|5|1|1|" + QString(r.row)}));
        for (const char* when : {"as saved", "after the next import of the team rows"}) {
            SCOPED_TRACE(when);
            EXPECT_EQ(apollo->GetEmployeeRate(bo), Currency::fromCents(r.billedCents));
            EXPECT_EQ(bos->Rate(), Currency::fromCents(r.billedCents));
            EXPECT_EQ(bos->GetMoney(true, false), Currency::fromCents(r.billedCents));
            apollo->SyncImportEmployeeRates();
        }
    }
}

// Case E2: a rate another copy (or an older program) stored that
// is no amount of money the list can show.
TEST_F(TeamRowsAndRates, AStoredRateThatIsNoAmountShowsNoneAndStays) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    for (const char* stored : {"99999999999999999999", "1e30", "nan", "5000abc"}) {
        SCOPED_TRACE(stored);
        auto apollo = newProject(QStringLiteral("Apollo ") + QString::fromLatin1(stored));
        shareRows(apollo, 5, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, QString::fromLatin1(stored)}});
        open({apollo});
        EXPECT_EQ(team().Rate(team().FindRow("bo@example.org")).toStdString(), "");
        window->pbOk->click();
        ASSERT_TRUE(window->Saved);
        EXPECT_EQ(rows(apollo), QStringList({"ann@example.org|5|1|1|-",
                                             "bo@example.org|5|1|1|" + QString::fromLatin1(stored)}));
    }
}

// Case D1: the team of a UID given with blanks around it.
TEST_F(TeamRowsAndRates, ATeamIsFoundByItsUidWithBlanksAround) {
    auto apollo = newProject("Apollo");
    auto gemini = newProject("Gemini");
    shareRows(apollo, 5, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 0, 1, "5000"}});
    QStringList found;
    for (const auto& row : dravik->GetEmailsForProject(QStringLiteral("  ") + apollo->UID() + QStringLiteral("\t")))
        found << row.email;
    found.sort();
    EXPECT_EQ(found, QStringList({"ann@example.org", "bo@example.org"}));
    EXPECT_TRUE(dravik->GetEmailsForProject(QStringLiteral(" ") + gemini->UID()).empty());
}
