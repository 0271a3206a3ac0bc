// Rates and amounts of the project and category blocks from a file another
// program wrote or an older one damaged: in their ranges, or the file is
// refused as one holding a value of the wrong kind is.
#include "tests/model/datafile/DataFileFixture.h"

namespace {

class RecordRanges : public DataFileFixture {};

TEST_F(RecordRanges, RatesAndAmountsOfProjectsAndCategoriesAreInRangeOrRefused) {
    const QStringList golden = fixtureLines(QStringLiteral("records-v24.txt"));
    // The lines of the golden file (counted from 1) the rows change.
    struct At {
        int line;
        const char* holds;
    };
    const At designRate{32, "85.5"}, hourlyRate{110, "120"}, budget{123, "5000.75"}, annRate{136, "55.25"};
    struct Row {
        const char* name;
        At at;
        const char* value;
        bool read;
    } rows[] = {
        {"category: a rate of 900 trillion", designRate, "900000000000000", false},
        {"category: a rate of minus 20 billion", designRate, "-20000000000", false},
        {"category: a rate at the range's end", designRate, "10000000000", true},
        {"project: an hourly rate of 900 trillion", hourlyRate, "900000000000000", false},
        {"project: an hourly rate in exponent form past the range", hourlyRate, "1e12", false},
        {"project: a budget of minus 900 trillion", budget, "-900000000000000", false},
        {"project: a member's rate of 900 trillion", annRate, "900000000000000", false},
        {"project: a member's rate at the range's end", annRate, "9999999999.9999", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(golden.value(r.at.line - 1), QLatin1String(r.at.holds)) << "the golden file moved";
        eraseStores();
        QStringList lines = golden;
        lines[r.at.line - 1] = QString::fromLatin1(r.value);
        EXPECT_EQ(readBlocks(lines, 24, 2), r.read);
        if (!r.read)
            continue;
        if (r.at.line == designRate.line) {
            const auto design = app->CatKeeper->FindCategoryByUID(QStringLiteral("C-design"));
            ASSERT_TRUE(design);
            EXPECT_EQ(design->Rate().toString(), QString::fromLatin1(r.value));
        } else {
            const auto web = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-web"));
            ASSERT_TRUE(web);
            EXPECT_EQ(web->GetEmployeeRate(me()).toString(), QString::fromLatin1(r.value));
        }
    }
}

}  // namespace
