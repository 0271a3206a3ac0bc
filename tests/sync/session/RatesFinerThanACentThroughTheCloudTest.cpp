// A rate typed with more than two decimals (33.333 an hour) travels in whole
// cents, as every copy writes the rate column. The row coming back from the
// other copy with that rate in cents, after a change of another column
// there, is the same rate: the session keeps its own, and bills what it
// billed before. A rate changed there to other cents is taken.
#include "tests/sync/session/SessionRowFixture.h"

TEST_F(SessionCloudRow, ARateFinerThanACentComesBackAsItWas) {
    struct Row {
        const char* id;
        Currency ours;
        double exported;      // the rate column this copy writes, in cents
        const char* rowRate;  // the rate column the other copy sends, in cents
        Currency after;
        const char* money;    // 3 h, worked by hand
    };
    const Row rows[] = {
        // 3 h at 33.333 is 99.999, billed 100.00; at 33.33 it would be 99.99.
        {"C1 33.333, sent as 3333", Currency::fromRaw(333330), 3333, "3333", Currency::fromRaw(333330), "100"},
        // 0.125 an hour is sent as 13 cents (half up); 3 h is 0.375, billed 0.38.
        {"C2 0.125, sent as 13", Currency::fromRaw(1250), 13, "13", Currency::fromRaw(1250), "0.38"},
        {"changed there to other cents", Currency::fromRaw(333330), 3333, "3400", Currency::fromUnits(34), "102"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        auto s = newSession(acme, 3 * 3600, QStringLiteral("before"), design);
        s->SetRate(r.ours);
        const auto out = s->SyncExport();
        ASSERT_TRUE(out);
        ASSERT_EQ(pub(out, QStringLiteral("rate")).toDouble(), r.exported);
        s->SyncImport(textRow(s->UID, {{"notes", QStringLiteral("changed there")},
                                       {"rate", QString::fromLatin1(r.rowRate)},
                                       {"duration", QStringLiteral("10800")},
                                       {"project_guid", acme->UID()},
                                       {"category_guid", design->UID()}}));
        EXPECT_EQ(s->Comment(), QStringLiteral("changed there"));
        EXPECT_EQ(s->StoredRate(), r.after);
        EXPECT_EQ(s->GetMoney(true, false).toString(), QString::fromLatin1(r.money));
        s->Delete(false, nullptr, false, false);
    }
}

// The same for an expense's amount: 12.3456 goes out as 1235 cents, and
// comes back as that amount.
TEST_F(SessionCloudRow, AnAmountFinerThanACentComesBackAsItWas) {
    auto e = acme->AddExpense(Date::now(), 0, QStringLiteral("before"), design, Currency::fromRaw(123456), Currency(),
                              QString(), true, false, nullptr, false, QString(), true);
    ASSERT_TRUE(e);
    const auto out = e->SyncExport();
    ASSERT_TRUE(out);
    ASSERT_EQ(pub(out, QStringLiteral("expense")).toLongLong(), 1235);
    e->SyncImport(textRow(e->UID, {{"notes", QStringLiteral("changed there")}, {"expense", QStringLiteral("1235")}}));
    EXPECT_EQ(e->Comment(), QStringLiteral("changed there"));
    EXPECT_EQ(e->ExpenseAmount(), Currency::fromRaw(123456));
    e->SyncImport(textRow(e->UID, {{"expense", QStringLiteral("1300")}}));
    EXPECT_EQ(e->ExpenseAmount(), Currency::fromUnits(13)) << "an amount changed there is taken";
}
