// The running duration display: its texts for long durations and for
// amounts of every size and sign, and how it follows its session when the
// session is paused, resumed and deleted from elsewhere.
#include "tests/ui/main/MainWindowWorld.h"

#include "tests/support/QtPrinters.h"
#include "ui/main/MainDuration.h"
#include "ui/main/MainDurationEditing.h"

namespace {

using RunningDurationFollowsItsSession = MainWindowWorld;

// Case 15-3.06: the texts past a day and at a hundred hours.
TEST_F(RunningDurationFollowsItsSession, LongDurationsKeepEveryHour) {
    const struct {
        int64_t seconds;
        const char* text;
    } rows[] = {{86399, "23h 59m 59s"}, {86400, "24h "}, {360000, "100h "}, {1000000, "277h 46m 40s"}};
    for (const auto& r : rows)
        EXPECT_EQ(MainDuration::FormatTime(r.seconds), QString::fromLatin1(r.text)) << r.seconds;
}

// Case 15-3.07.
TEST_F(RunningDurationFollowsItsSession, AmountsShowTwoDecimalsGroupsAndTheirSign) {
    const struct {
        const char* symbol;
        Currency amount;
        bool withSymbol;
        const char* text;
    } rows[] = {
        {"$", Currency(), true, "$0.00"},
        {"$", Currency::fromCents(1550), true, "$15.50"},
        {"$", Currency::fromCents(123456789), true, "$1,234,567.89"},
        {"$", Currency::fromCents(99999999999), true, "$999,999,999.99"},
        {"$", Currency::fromCents(-123450), true, "$-1,234.50"},
        {"$", Currency::fromUnits(12), false, "12.00"},
        {"€", Currency::fromUnits(12), true, "€12.00"},
    };
    for (const auto& r : rows) {
        app->Prefs->MoneySymbol = QString::fromUtf8(r.symbol);
        EXPECT_EQ(MainDuration::FormatMoney(r.amount, r.withSymbol), QString::fromUtf8(r.text)) << r.text;
    }
}

// Case 15-3.08: paused, resumed and deleted through the session's own posts.
TEST_F(RunningDurationFollowsItsSession, PausesResumesAndDeletionsMadeElsewhereReachTheDisplay) {
    auto s = newSession(design, 3540);
    s->StartTiming(false);
    flush();
    MainDuration d;
    d.SetSession(s);
    EXPECT_EQ(d.text(), QStringLiteral("59m ")) << "shown at once, before any tick";
    EXPECT_TRUE(d.TimerRunning());
    advance(61);
    d.TimerAction();
    EXPECT_EQ(d.text(), QStringLiteral("1h 1s"));

    const auto deliver = [&] {
        flush();
        s->Bus()->ProcessQueue(true);
    };
    s->Pause(true, true);
    deliver();
    EXPECT_FALSE(d.TimerRunning());
    advance(600);
    d.Update();
    EXPECT_EQ(d.text(), QStringLiteral("1h 1s")) << "paused time is not counted";

    s->Resume(true, true);
    deliver();
    EXPECT_TRUE(d.TimerRunning());
    advance(59);
    d.TimerAction();
    EXPECT_EQ(d.text(), QStringLiteral("1h 1m "));

    s->Delete(false, nullptr, true, false);
    deliver();
    EXPECT_EQ(d.text(), QString());
    EXPECT_FALSE(d.TimerRunning());
    EXPECT_EQ(d.BoundSession(), nullptr);
    EXPECT_GE(d.width(), MainDuration::kMinimumWidth);
}

}  // namespace
