// Members' rates in the project team window are money a member is billed
// at: a save that the user didn't touch a rate in leaves every project's
// rate as it stood, in every locale, for every project of the window and for
// rates the list does not show; what is typed is read as the user meant it.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "tests/support/ScopedLocale.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// A member of the team on whose sessions the rates act.
std::shared_ptr<cEmployee> addBo(App& app) {
    auto bo = std::make_shared<cEmployee>();
    bo->UID = "78";
    bo->FullName = "Bo Cloud";
    bo->Email = "bo@example.org";
    app.EmployeeKeeper->AddEmployee(bo);
    return bo;
}

// The stored rate of one member's team row of the project ("-" for NULL).
QString storedRate(TeamWindow& t, const std::shared_ptr<Project>& p, const QString& email) {
    for (const QString& row : t.rows(p))
        if (row.section('|', 0, 0) == email)
            return row.section('|', 4, 4);
    return QStringLiteral("no row");
}

// Two projects in one window (the project manager's Share of two rows) that
// give one member different rates: one row in the list, and an OK that
// touches no rate must leave each project's own rate and the member's
// sessions on it as they were. Cases C8.
TEST_F(TeamWindow, AnUntouchedRateKeepsEachProjectsOwn) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto bo = addBo(*app);
    struct Row {
        const char* name;
        const char* first;   // stored rate of bo on the first project, hundredths ("" none)
        const char* second;  // on the second
        qint64 firstSessionCents, secondSessionCents;  // bo's session rates before and after
    };
    const Row table[] = {
        {"two rates", "5000", "7000", 5000, 7000},
        {"a rate on the first only", "5000", "", 5000, 2000},
        {"a rate on the second only", "", "7000", 2000, 7000},
    };
    int k = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        auto design = newCategory(QStringLiteral("Design %1").arg(k), Currency::fromCents(2000));
        auto first = newProject(QStringLiteral("First %1").arg(k));
        auto second = newProject(QStringLiteral("Second %1").arg(k));
        ++k;
        shareRows(first, 10 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, row.first}});
        shareRows(second, 20 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, row.second}});
        first->SyncImportEmployeeRates();
        second->SyncImportEmployeeRates();
        auto onFirst = newSession(first, 3600, "bo on first", design);
        onFirst->SetEmployee(bo);
        onFirst->UpdateRate();
        auto onSecond = newSession(second, 3600, "bo on second", design);
        onSecond->SetEmployee(bo);
        onSecond->UpdateRate();
        ASSERT_EQ(onFirst->Rate(), Currency::fromCents(row.firstSessionCents));
        ASSERT_EQ(onSecond->Rate(), Currency::fromCents(row.secondSessionCents));

        open({first, second});
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(storedRate(*this, first, "bo@example.org").toStdString(), *row.first ? row.first : "-");
        EXPECT_EQ(storedRate(*this, second, "bo@example.org").toStdString(), *row.second ? row.second : "-");
        EXPECT_EQ(onFirst->Rate(), Currency::fromCents(row.firstSessionCents));
        EXPECT_EQ(onSecond->Rate(), Currency::fromCents(row.secondSessionCents));
    }
}

// The owner's own team row says "may not see rates" (written by another of
// the owner's computers or an older program), while the project lets this
// copy see its money: the list shows no rates, and an OK must not clear the
// members' rates it never showed. Case C7.
TEST_F(TeamWindow, RatesTheListDoesNotShowAreNotCleared) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto bo = addBo(*app);
    auto design = newCategory("Design", Currency::fromCents(2000));
    auto apollo = newProject("Apollo");
    ASSERT_TRUE(apollo->AllowedToSeeMoney);
    shareRows(apollo, 5, {{"ann@example.org", 1, 0, ""}, {"bo@example.org", 1, 1, "5000"}});
    apollo->SyncImportEmployeeRates();
    auto bos = newSession(apollo, 3600, "bo's", design);
    bos->SetEmployee(bo);
    bos->UpdateRate();
    ASSERT_EQ(bos->Rate(), Currency::fromUnits(50));

    open({apollo});
    ASSERT_EQ(team().Rate(team().FindRow("bo@example.org")), "") << "the list hides the rates";
    window->pbOk->click();
    ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
    EXPECT_EQ(storedRate(*this, apollo, "bo@example.org").toStdString(), "5000");
    EXPECT_EQ(bos->Rate(), Currency::fromUnits(50));
}

// A stored rate shown in the list reads back as the same amount in every
// locale (an OK without a change stores the same hundredths), and a rate
// typed the way the locale writes money is stored as meant. Cases C3, C4.
TEST_F(TeamWindow, RatesReadAsMeantInEveryLocale) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    struct Row {
        const char* locale;
        const char* typed;     // what the user types into bo's rate cell
        const char* expected;  // the stored hundredths
    };
    const Row table[] = {
        {"en_US", "1,234.56", "123456"}, {"en_US", "7.5", "750"},      {"en_US", "$0", "0"},
        {"de_DE", "1.234,56", "123456"}, {"de_DE", "7,50 €", "750"},   {"de_DE", "€7,5", "750"},
        {"fr_FR", "1\u202f234,56", "123456"}, {"fr_FR", "7,50", "750"},
        {"en_IN", "1,23,456.78", "12345678"}, {"ja_JP", "1,234.56", "123456"},
        {"ar_EG", "\u0667\u066b\u0665\u0660", "750"},
    };
    int k = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        ScopedLocale locale(QString::fromLatin1(row.locale));
        auto p = newProject(QStringLiteral("Rated %1").arg(++k));
        shareRows(p, 100 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, "123456"}});
        p->SyncImportEmployeeRates();

        // Untouched: the shown amount reads back as the stored one.
        open({p});
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(storedRate(*this, p, "bo@example.org").toStdString(), "123456");

        // Typed.
        open({p});
        const int r = team().FindRow("bo@example.org");
        ASSERT_GE(r, 0);
        dialogs.asked.clear();
        team().SetRate(r, QString::fromUtf8(row.typed));
        team().lbTeam_CellAction(r, ccAddEditTeam::kRate);
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('\n').toStdString();
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(storedRate(*this, p, "bo@example.org").toStdString(), row.expected);
    }
}

// Addresses pasted or typed with what people's texts carry: a no-break
// space and a tab around it are blanks; markup, a line separator inside or a
// blank in the middle make no address. Case A5.
TEST_F(TeamWindow, OddAddressesAreTrimmedOrRefused) {
    struct Row {
        const char* typed;
        const char* refusal;  // the message, "" when accepted
        const char* row;      // the new row's address, "" when none
    };
    const Row table[] = {
        {"\u00a0bo@example.org\u00a0", "", "bo@example.org"},
        {"\tCy@Example.org\t", "", "cy@example.org"},
        {"<b>di@example.org</b>", "<b>di@example.org</b> doesn't appear to be a valid email address.", ""},
        {"di@exam\u2028ple.org", "di@exam\u2028ple.org doesn't appear to be a valid email address.", ""},
        {"di@example.org\u2028", "", "di@example.org"},
        {"\u00a0", "Please enter the email of the person you'd like to share with.", ""},
    };
    auto apollo = newProject("Apollo");
    for (const Row& row : table) {
        SCOPED_TRACE(row.typed);
        open({apollo});
        const int before = team().RowCount();
        dialogs.asked.clear();
        team().txtEmailAddress->setText(QString::fromUtf8(row.typed));
        team().btnAdd->click();
        EXPECT_EQ(lastAsked(), QString::fromUtf8(row.refusal));
        if (*row.row) {
            ASSERT_EQ(team().RowCount(), before + 1);
            EXPECT_EQ(team().Email(before), QString::fromUtf8(row.row));
            EXPECT_EQ(team().txtEmailAddress->text(), "");
        } else {
            EXPECT_EQ(team().RowCount(), before);
            EXPECT_EQ(team().txtEmailAddress->text(), QString::fromUtf8(row.typed));
        }
    }
}

}  // namespace
