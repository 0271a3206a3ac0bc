// The totals a subtotal row keeps by the change: each entry counted once and
// again only when it changes, live entries read afresh, and a sum beyond
// the money range refused rather than wrapped.
#include "ui/sessionlist/KeptSums.h"

#include "platform/RuntimeException.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

Currency cents(int64_t n) {
    return Currency::fromCents(n);
}

}  // namespace

TEST(KeptSums, EachEntryCountsOnceAndAgainInItsPlace) {
    KeptSums sums;
    sums.count(0, {60, cents(150)});
    sums.count(2, {120, cents(200)});
    EXPECT_EQ(sums.settled().time, 180);
    EXPECT_EQ(sums.settled().money, cents(350));

    // Counted again, the entry's old figures are taken back first.
    sums.count(0, {90, cents(100)});
    EXPECT_EQ(sums.settled().time, 210);
    EXPECT_EQ(sums.settled().money, cents(300));

    sums.forget(2);
    EXPECT_EQ(sums.settled().time, 90);
    EXPECT_EQ(sums.settled().money, cents(100));
    // Forgetting twice, or an entry never counted (beyond those there too),
    // takes nothing more back.
    sums.forget(2);
    sums.forget(1);
    sums.forget(40);
    EXPECT_EQ(sums.settled().time, 90);
    EXPECT_EQ(sums.settled().money, cents(100));
    EXPECT_TRUE(sums.live().isEmpty());
}

TEST(KeptSums, LiveEntriesAreListedAndReadAfreshEachTime) {
    KeptSums sums;
    sums.count(0, {100, cents(100)});
    sums.count(1, {40, cents(500)});
    // Entry 1 starts timing: its settled figures go, it is read each time.
    sums.countLive(1);
    EXPECT_EQ(sums.settled().time, 100);
    EXPECT_EQ(sums.settled().money, cents(100));
    EXPECT_EQ(sums.live(), QSet<size_t>({1}));

    int64_t running = 5;
    const auto figuresOf = [&running](size_t at) {
        EXPECT_EQ(at, 1u);
        return KeptSums::Figures{running, cents(25)};
    };
    KeptSums::Figures total = sums.total(figuresOf);
    EXPECT_EQ(total.time, 105);
    EXPECT_EQ(total.money, cents(125));
    running = 7;
    total = sums.total(figuresOf);
    EXPECT_EQ(total.time, 107);

    // Stopped, it is counted as any other again; a live entry forgotten
    // leaves the list.
    sums.count(1, {30, cents(200)});
    EXPECT_TRUE(sums.live().isEmpty());
    EXPECT_EQ(sums.settled().time, 130);
    EXPECT_EQ(sums.settled().money, cents(300));
    sums.countLive(0);
    EXPECT_EQ(sums.live(), QSet<size_t>({0}));
    EXPECT_EQ(sums.settled().time, 30);
    sums.forget(0);
    EXPECT_TRUE(sums.live().isEmpty());
    EXPECT_EQ(sums.settled().time, 30);
    EXPECT_EQ(sums.settled().money, cents(200));
}

TEST(KeptSums, ASumBeyondTheMoneyRangeIsRefusedNotWrapped) {
    const Currency most = Currency::fromRaw(std::numeric_limits<int64_t>::max());
    KeptSums adding;
    adding.count(0, {0, most});
    EXPECT_THROW(adding.count(1, {0, Currency::fromRaw(1)}), OutOfBoundsException);
    // Taking back an entry's negative figures adds them.
    KeptSums forgetting;
    forgetting.count(0, {0, most});
    forgetting.count(1, {0, Currency::fromRaw(-1)});
    forgetting.count(2, {0, Currency::fromRaw(1)});
    EXPECT_THROW(forgetting.forget(1), OutOfBoundsException);
}
