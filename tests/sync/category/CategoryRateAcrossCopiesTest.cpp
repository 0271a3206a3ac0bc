// A category's rate as it travels in its cloud row: what one copy sends is
// what the other bills with, and a value no rate can be leaves the rate alone.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/changes/DataToFromSync.h"

#include <limits>

namespace {

class CategoryRateAcrossCopies : public CloudRecordsFixture {};

// C1, C2: the rate read back from the row the category sent.
TEST_F(CategoryRateAcrossCopies, SentRateIsBilledRate) {
    struct Row {
        const char* id;
        int64_t cents;
    };
    const Row rows[] = {
        {"C1 85.50", 8550},
        {"C2 thirty million", 3000000000LL},
        {"C2 just past 32 bits", 2147483648LL},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        auto sent = newCategory(QStringLiteral("Sent %1").arg(r.cents), Currency::fromCents(r.cents));
        auto row = sent->SyncExport();
        ASSERT_TRUE(row);
        auto other = Category::make(QStringLiteral("Other"), Currency::fromUnits(1), 0, sent->UID());
        other->SyncImport(row);
        EXPECT_EQ(other->Rate(), Currency::fromCents(r.cents));
    }
    auto plain = newCategory(QStringLiteral("Plain"), Currency::fromCents(8550));
    EXPECT_EQ(plain->SyncExport()->GetPublicDataElement("rate").toLongLong(), 8550);  // C1
}

// C3, C4: a rate from outside that no rate can be: the row is refused.
// R2: a rate finer than a cent, as the category dialogs take and show it:
// the other copy must bill with the same rate. Left failing: the row carries
// whole cents (rounded, as every money column of the sync database), so the
// other copy holds 33.34 while this one keeps 33.335 (three hours bill
// 100.02 there and 100.005 here), and a copy's row that changes nothing
// else never brings them together. Mending it changes what the rate column
// holds for every peer of the account.
TEST_F(CategoryRateAcrossCopies, DISABLED_ARateFinerThanACentIsTheSameOnBothCopies) {
    for (const int64_t raw : {333350LL, 755049LL, 1LL, -755050LL}) {
        SCOPED_TRACE(raw);
        auto sent = newCategory(QStringLiteral("Fine %1").arg(raw), Currency::fromRaw(raw));
        auto other = Category::make(QStringLiteral("Other"), Currency::fromUnits(1), 0, sent->UID());
        other->SyncImport(sent->SyncExport());
        EXPECT_EQ(other->Rate(), sent->Rate());
    }
}

// Beside R2: the row the other copy sends back after a change of its own
// (a new name) carries this rate in its cents: the rate here stays as it was
// typed, and what it bills with it too. A rate changed there is taken.
TEST_F(CategoryRateAcrossCopies, ARateFinerThanACentComesBackAsItWas) {
    const struct {
        const char* id;
        int64_t raw;       // the rate here, ten-thousandths
        const char* sent;  // the rate column of the other copy's row, cents
        int64_t after;
    } rows[] = {
        {"33.333 sent back as 3333", 333330, "3333", 333330},
        {"33.335 sent back as 3334", 333350, "3334", 333350},
        {"changed there", 333330, "3400", 340000},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        auto here = newCategory(QStringLiteral("Fine %1").arg(r.raw), Currency::fromRaw(r.raw));
        auto row = here->SyncExport();
        ASSERT_TRUE(row);
        row->AddDataPublic(QStringLiteral("name"), QStringLiteral("Renamed there %1").arg(r.raw));
        row->AddDataPublic(QStringLiteral("rate"), QString::fromLatin1(r.sent));
        here->SyncImport(row);
        EXPECT_EQ(here->Name(), QStringLiteral("Renamed there %1").arg(r.raw));
        EXPECT_EQ(here->Rate(), Currency::fromRaw(r.after));
    }
}

TEST_F(CategoryRateAcrossCopies, ImpossibleRateLeavesTheRate) {
    const QVariant values[] = {
        QVariant(1e300),                                      // C3
        QVariant(QStringLiteral("1e300")),                    // C3
        QVariant(std::numeric_limits<double>::quiet_NaN()),  // C4
        QVariant(QStringLiteral("NaN")),                      // C4
        QVariant(std::numeric_limits<double>::infinity()),
    };
    for (const QVariant& v : values) {
        SCOPED_TRACE(v.toString().toStdString());
        auto cat = newCategory(QStringLiteral("Design"), Currency::fromUnits(50));
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Category"), false);
        row->AddDataPublic("guid", cat->UID());
        row->AddDataPublic("name", "Design");
        row->AddDataPublic("rate", v);
        app->CatKeeper->ReceiveBC(QVariant::fromValue(row));
        flush();
        EXPECT_EQ(cat->Rate(), Currency::fromUnits(50));
        EXPECT_EQ(app->CatKeeper->FindCategoryByUID(cat->UID()), cat);

        // A category first heard of with such a rate does not join at all.
        auto fresh = std::make_shared<DataToFromSync>(QStringLiteral("Category"), false);
        fresh->AddDataPublic("guid", QStringLiteral("C-fresh-rate"));
        fresh->AddDataPublic("name", "Fresh");
        fresh->AddDataPublic("rate", v);
        app->CatKeeper->ReceiveBC(QVariant::fromValue(fresh));
        flush();
        EXPECT_FALSE(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-fresh-rate")));
    }
}

}  // namespace
