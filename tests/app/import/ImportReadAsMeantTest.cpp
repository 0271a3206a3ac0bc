// What a tab-separated file writes is read as the person meant it: a year of
// two digits is the one of that century nearest to today's, not always one
// of this century, and a team member or a category named with blanks around
// it or in other letter case is the record of that name.
#include "tests/app/import/ImportFixture.h"

#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "windows/import/Import.h"

namespace {

class ImportReadAsMeant : public ImportFixture<> {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        loadNewFile();
        design = Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString());
        app->CatKeeper->AddNewCategory(design, true);
        bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    }
    std::shared_ptr<Category> design;
    std::shared_ptr<cEmployee> bob;
};

// B10: the clock stands at 10 March 2026. Old timesheets write "12/31/99"
// for the last day of 1999; read as 2099 the session would stand 73 years
// ahead, outside every report of the work it records.
TEST_F(ImportReadAsMeant, TwoDigitYearsAreOfTheNearestCentury) {
    const struct {
        const char* locale;
        const char* date;
        const char* start;
    } rows[] = {
        {"en_US", "3/14/26", "2026-03-14 12:00:00"},  {"en_US", "12/31/99", "1999-12-31 12:00:00"},
        {"en_US", "6/1/85", "1985-06-01 12:00:00"},   {"en_US", "1/2/00", "2000-01-02 12:00:00"},
        {"en_US", "7/4/10", "2010-07-04 12:00:00"},   {"en_US", "2/3/40", "2040-02-03 12:00:00"},
        {"en_US", "2/3/80", "1980-02-03 12:00:00"},   {"de_DE", "31.12.99", "1999-12-31 12:00:00"},
        {"en_US", "12/31/1999", "1999-12-31 12:00:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.date);
        ScopedLocale speaking{QString::fromLatin1(row.locale)};
        const auto outcome = Import::ParseLines(
            {QStringLiteral("Web\t\t1\t") + QString::fromLatin1(row.date) + QStringLiteral("\tDesign\tn")}, 0);
        EXPECT_EQ(outcome.errors.toStdString(), "");
        ASSERT_EQ(outcome.sessions.size(), 1u);
        EXPECT_EQ(outcome.sessions[0].start.SQLDateTime(), QString::fromLatin1(row.start));
    }
}

// B11: a member or category written with blanks around it or in other
// letter case, as spreadsheets and people leave them, is that record.
TEST_F(ImportReadAsMeant, MembersAndCategoriesNamedWithBlanksOrInOtherCase) {
    const struct {
        const char* member;
        const char* category;
    } rows[] = {
        {"Bob Jones", " Design "}, {" Bob Jones ", "Design"}, {"bob jones", "DESIGN"},
        {" bj ", "design"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("[") + row.member + "] [" + row.category + "]");
        const QString line = QStringLiteral("Web\t") + QString::fromLatin1(row.member) + QStringLiteral("\t1.5\t3/14/26\t") +
                             QString::fromLatin1(row.category) + QStringLiteral("\tn");
        const auto outcome = Import::ParseLines({line}, 0);
        EXPECT_EQ(outcome.errors.toStdString(), "");
        ASSERT_EQ(outcome.sessions.size(), 1u);
        EXPECT_EQ(outcome.sessions[0].member, bob);
        EXPECT_EQ(outcome.sessions[0].category, design);
        EXPECT_EQ(outcome.sessions[0].seconds, 5400);
    }
}

}  // namespace
