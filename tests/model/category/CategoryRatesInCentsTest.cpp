// A category's rate typed in cents stays exactly that rate: in the record,
// in what a hundred hours bill, in the data file read back, and in its cloud
// row both ways.
#include "tests/model/datafile/DataFileFixture.h"

#include "core/changes/DataToFromSync.h"

namespace {
class CategoryRatesInCents : public DataFileFixture {};
}  // namespace

TEST_F(CategoryRatesInCents, TypedRatesStayExact) {
    // K5: none of these rates is a binary fraction; times 10,000 or 100 in
    // floating point several lie just below the whole number.
    struct Row {
        const char* rate;
        qint64 cents;
        const char* hundredHours;  // the money of a hundred hours
    };
    const Row rows[] = {
        {"19.99", 1999, "1999.00"}, {"0.29", 29, "29.00"},     {"8.20", 820, "820.00"},
        {"33.30", 3330, "3330.00"}, {"1.13", 113, "113.00"},   {"57.35", 5735, "5735.00"},
        {"4.35", 435, "435.00"},    {"70.05", 7005, "7005.00"},
    };
    auto web = newProject(QStringLiteral("Web"));
    QStringList names;
    QList<Currency> typed;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rate);
        Currency rate, hundredHours;
        ASSERT_TRUE(Currency::parse(QString::fromLatin1(r.rate), &rate));
        ASSERT_TRUE(Currency::parse(QString::fromLatin1(r.hundredHours), &hundredHours));
        const QString name = QStringLiteral("Rate ") + QString::fromLatin1(r.rate);
        auto cat = newCategory(name, rate);
        EXPECT_EQ(cat->Rate(), rate) << "in the record";
        auto s = web->AddSession(Date::now(), 100 * 3600, QStringLiteral("hundred hours"), cat, Currency(),
                                 Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        EXPECT_EQ(s->GetMoney(true, false), hundredHours) << "a hundred hours";

        const auto row = cat->SyncExport();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->GetPublicDataElement(QStringLiteral("rate")).toLongLong(), r.cents) << "the row's cents";
        auto other = Category::make(QStringLiteral("Other"), Currency::fromUnits(1), 0, QString());
        auto incoming = std::make_shared<DataToFromSync>(QStringLiteral("Category"), false);
        incoming->AddDataPublic(QStringLiteral("guid"), other->UID());
        incoming->AddDataPublic(QStringLiteral("name"), QStringLiteral("Other"));
        incoming->AddDataPublic(QStringLiteral("rate"), QString::number(r.cents));
        other->SyncImport(incoming);
        EXPECT_EQ(other->Rate(), rate) << "taken from a row";
        names << name;
        typed << rate;
    }
    const QStringList lines = writeBlocks();
    eraseStores();
    ASSERT_TRUE(readBlocks(lines, 24, 1));
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const auto cat = app->CatKeeper->FindCategory(names[i], true);
        ASSERT_TRUE(cat);
        EXPECT_EQ(cat->Rate(), typed[i]) << "read back from the data file";
    }
}
