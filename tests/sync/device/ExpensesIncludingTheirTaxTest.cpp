// Whether an expense's amount already holds its tax, as a phone (or another
// desktop's sync file) sends it: an expense that includes its tax and is
// filed here as taxable has the tax billed a second time on its invoice.
#include "tests/sync/device/DeviceSyncFixture.h"

class ExpensesIncludingTheirTax : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        acme = newProject(QStringLiteral("Acme"));
    }
    // The element of an expense "taxi" of 11.90; `flag` is the element's
    // "expense_includes_tax", or none when null.
    QByteArray phoneExpense(const QString& uid, qint64 edited, const char* flag) const {
        return "<e uid=\"" + uid.toUtf8() + "\"><notes>taxi</notes><projectUID>" + acme->UID().toUtf8() +
               "</projectUID><date>1773100000</date><amount>11.90</amount>" +
               (flag ? "<expense_includes_tax>" + QByteArray(flag) + "</expense_includes_tax>" : QByteArray()) +
               "<billed>False</billed><lastModified>" + QByteArray::number(edited) + "</lastModified></e>";
    }
    std::shared_ptr<Project> acme;
};

// C41-21a: a new expense takes the flag the element names; one that names
// none (a phone that keeps no such flag) starts as taxable, as before.
TEST_F(ExpensesIncludingTheirTax, ANewExpenseTakesTheFlagItIsSent) {
    const struct {
        const char* flag;
        bool includesTax;
    } rows[] = {
        {"True", true}, {"true", true}, {" TRUE ", true}, {"False", false}, {nullptr, false}, {"", false},
        {"yes", false},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flag ? row.flag : "(left out)");
        const QString uid = QStringLiteral("E-new-%1").arg(++n);
        apply(doc({}, {}, {}, phoneExpense(uid, nowUnix(), row.flag)));
        const auto e = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->IsExpense());
        EXPECT_EQ(e->ExpenseAmount(), Currency::fromCents(1190));
        EXPECT_EQ(e->ExpenseIncludesTax(), row.includesTax);
    }
}

// C41-21b: over our expense, a newer copy's plain true or false is the
// later choice; a copy that names none, names something else, or is older
// than ours leaves our flag as it was.
TEST_F(ExpensesIncludingTheirTax, OurExpenseTakesOnlyANewerChoice) {
    const qint64 ours = nowUnix(-600);
    const struct {
        const char* name;
        bool oursIncludesTax;
        const char* flag;
        qint64 phoneEdited;
        bool includesTax;  // after
    } rows[] = {
        {"newer, taxed again", true, "False", nowUnix(), false},
        {"newer, tax now included", false, "True", nowUnix(), true},
        {"newer, flag left out", true, nullptr, nowUnix(), true},
        {"newer, flag empty", true, "", nowUnix(), true},
        {"newer, flag no Boolean", true, "no", nowUnix(), true},
        {"older than ours", false, "True", ours - 1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto e = acme->AddExpense(Date::fromUnixSeconds(1773100000, 0), 0, QStringLiteral("ours"), nullptr,
                                  Currency::fromCents(1190), Currency(), QString(), true, false, nullptr, false,
                                  QString(), true);
        ASSERT_TRUE(e);
        e->SetExpenseIncludesTax(row.oursIncludesTax);
        e->Update(false, false, Date::fromUnixSeconds(ours, 0), true);
        apply(doc({}, {}, {}, phoneExpense(e->UID, row.phoneEdited, row.flag)));
        flush();
        EXPECT_EQ(e->Comment(), row.phoneEdited > ours ? QStringLiteral("taxi") : QStringLiteral("ours"));
        EXPECT_EQ(e->ExpenseIncludesTax(), row.includesTax);
    }
}

// K1: a new expense whose element names no flag (a phone that keeps none)
// is filed as the user files a new expense here: the "Taxable" default of
// the expense window. Filed taxable while the user's expenses include their
// tax, its invoice bills the tax a second time. A flag the phone names wins.
TEST_F(ExpensesIncludingTheirTax, ANewExpenseWithoutTheFlagFollowsTheUsersDefault) {
    const struct {
        bool taxableByDefault;
        const char* flag;
        bool includesTax;
    } rows[] = {
        {true, nullptr, false}, {false, nullptr, true}, {false, "", true},
        {false, "False", false}, {true, "True", true},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.taxableByDefault ? "taxable by default, " : "not taxable by default, ") +
                     (row.flag ? row.flag : "(left out)"));
        app->Prefs->WinExpenseDefaultToTaxable = row.taxableByDefault;
        const QString uid = QStringLiteral("E-default-%1").arg(++n);
        apply(doc({}, {}, {}, phoneExpense(uid, nowUnix(), row.flag)));
        const auto e = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->ExpenseIncludesTax(), row.includesTax);
    }
    app->Prefs->WinExpenseDefaultToTaxable = true;
}
