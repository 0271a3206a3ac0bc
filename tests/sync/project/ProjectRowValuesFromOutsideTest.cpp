// Values of a project's cloud row that come from another copy: the texts the
// row carries cut to their columns coming back, numbers out of any range,
// and an expense's amount in cents.
#include "tests/sync/project/ProjectRowFixture.h"

#include "model/client/Contact.h"

namespace {
class ProjectRowValuesFromOutside : public ProjectCloudRow {};
}  // namespace

TEST_F(ProjectRowValuesFromOutside, TextsCutForTheRowComingBackKeepTheWholeTexts) {
    // C4: the other copy holds the name cut to 100 characters and the billing
    // texts cut to 50; it changes the notes and sends its row. Only the notes
    // change here.
    ownedByMe(acme);
    struct Field {
        const char* column;
        QString Contact::*member;
    };
    const Field fields[] = {
        {"billing_company", &Contact::NameOfCompany}, {"billing_person", &Contact::NameOfPerson},
        {"billing_address", &Contact::Address},       {"billing_city", &Contact::City},
        {"billing_state", &Contact::State},           {"billing_zipCode", &Contact::Zip},
    };
    const QString name = QStringLiteral("Acme ") + QString(115, QLatin1Char('n'));
    acme->SetName(name);
    int k = 0;
    for (const Field& f : fields)
        (*acme->Contact).*(f.member) = QString(60, QChar(u'a' + k++));
    Values incoming{{"name", name.left(100)}, {"notes", QStringLiteral("changed elsewhere")}};
    for (const Field& f : fields)
        incoming.append({QString::fromLatin1(f.column), ((*acme->Contact).*(f.member)).left(50)});
    acme->SyncImport(textRow(acme, incoming));
    EXPECT_EQ(acme->Notes(), QStringLiteral("changed elsewhere"));
    EXPECT_EQ(acme->Name(), name);
    k = 0;
    for (const Field& f : fields) {
        SCOPED_TRACE(f.column);
        EXPECT_EQ((*acme->Contact).*(f.member), QString(60, QChar(u'a' + k++)));
    }
}

TEST_F(ProjectRowValuesFromOutside, NumbersOutOfRangeLeaveTheProjectAsItWas) {
    // C6: a budget of 2.5 hours and 12.34, a tax rate of 8.25; each row is
    // refused or leaves them as they were.
    ownedByMe(acme);
    struct Row {
        const char* column;
        const char* value;
    };
    const Row rows[] = {
        {"budget_hours", "1e300"},    {"budget_hours", "nan"},     {"budget_hours", "inf"},
        {"budget_hours", "-1e300"},   {"billing_taxrate", "1e300"}, {"billing_taxrate", "nan"},
        {"billing_taxrate2", "inf"},  {"budget_money", "1e300"},   {"budget_money", "nan"},
        {"budget_money", "99999999999999999999999"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.column) + " " + r.value);
        acme->SetBudgetedHours(2.5);
        acme->SetBudgetedMoney(Currency::fromCents(1234));
        acme->Contact->TaxRate = 8.25;
        acme->Contact->TaxRate2 = 8.25;
        try {
            acme->SyncImport(textRow(acme, {{QString::fromLatin1(r.column), QString::fromLatin1(r.value)}}));
        } catch (const std::exception&) {
            // refused: what matters is what the project holds
        }
        EXPECT_EQ(acme->BudgetedHours(), 2.5);
        EXPECT_EQ(acme->BudgetedMoney(), Currency::fromCents(1234));
        EXPECT_EQ(acme->Contact->TaxRate, 8.25);
        EXPECT_EQ(acme->Contact->TaxRate2, 8.25);
    }
}

TEST_F(ProjectRowValuesFromOutside, AnExpenseAmountInCentsArrivesExactly) {
    // E1: in binary floating point 1999 / 100 lies just below 19.99.
    const char* cents[] = {"1999", "29", "113", "820"};
    const char* amounts[] = {"19.99", "0.29", "1.13", "8.20"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cents[i]);
        auto e = acme->AddExpense(Date::now(), 0, QStringLiteral("taxi"), design, Currency::fromUnits(5), Currency(),
                                  QString(), true, false, nullptr, false, QString(), true);
        ASSERT_TRUE(e && e->IsExpense());
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        row->AddDataPublic(QStringLiteral("guid"), e->UID);
        row->AddDataPublic(QStringLiteral("expense"), QString::fromLatin1(cents[i]));
        e->SyncImport(row);
        Currency expected;
        ASSERT_TRUE(Currency::parse(QString::fromLatin1(amounts[i]), &expected));
        EXPECT_EQ(e->ExpenseAmount(), expected);
        EXPECT_EQ(e->GetMoney(true, true), expected);
    }
}

// E4: a last-modified moment no copy writes (before 1970, or past what 64
// bits of seconds hold) never leaves the project dated in the far future,
// where every later row of the project would count as older and be ignored.
TEST_F(ProjectRowValuesFromOutside, AnOutOfRangeLastModifiedNeverDatesTheProjectAhead) {
    ownedByMe(acme);
    app->Dravik->UserManualSignin = true;  // the age rule applies
    // 2026-03-10 12:00:00 UTC, the fixture's clock, and a day later.
    const Date dayAfter = Date::fromUnixSeconds(1773144000.0 + 86400, 0);
    const char* values[] = {"-1", "-86400", "18446744073709551615", "1e19", "9223372036854775807", "1e300"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        try {
            acme->SyncImport(textRow(acme, {{"last_modified", QString::fromLatin1(value)},
                                            {"notes", QStringLiteral("odd date")}}));
        } catch (const std::exception&) {
            // refused: what matters is the project's date afterwards
        }
        EXPECT_FALSE(dayAfter < acme->GetLastModified())
            << "dated " << acme->GetLastModified().SQLDateTime().toStdString();
        // A proper row of a moment later than now still applies.
        advance(60);
        const qint64 later = qint64(Utils::GetUnixTimeFromDate(Date::now()));
        acme->SyncImport(textRow(acme, {{"last_modified", QString::number(later)},
                                        {"notes", QStringLiteral("later ") + QString::fromLatin1(value)}}));
        EXPECT_EQ(acme->Notes(), QStringLiteral("later ") + QString::fromLatin1(value));
    }
}
