// What a stopped session shows and bills at the edges of the rounding
// preferences and of the cent: an increment the preferences file holds as 0,
// and a minute whose money lies exactly on half a cent.
#include "tests/model/RecordsFixture.h"

namespace {
class BilledMinutes : public RecordsFixture {};
}  // namespace

TEST_F(BilledMinutes, AZeroIncrementRoundsNothing) {
    // R4: a preferences file may hold an increment of 0; rounding by it must
    // neither divide by zero nor turn 1000 s into 0 or a wild number.
    struct Row {
        const char* mode;
        int64_t stored, rounded, displayed;
    };
    const Row rows[] = {
        {"up", 1000, 1000, 960},
        {"down", 1000, 1000, 960},
        {"nearest", 1000, 1000, 960},
    };
    auto p = newProject(QStringLiteral("Design"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        app->Prefs->Rounding = QString::fromLatin1(r.mode);
        app->Prefs->RoundIncr = 0;
        app->Prefs->RoundIncrMinimum = 0;
        auto s = newSession(p, r.stored);
        s->SetDoNotRound(false);
        EXPECT_EQ(s->GetTimeRounded(), r.rounded);
        EXPECT_EQ(s->GetTimeDisplay(), r.displayed);
    }
}

TEST_F(BilledMinutes, MoneyOnHalfACentGoesToTheNextCent) {
    // M1: the exact money of these minutes ends in half a cent, which the
    // user is billed as the next cent up; in binary floating point the
    // products lie a hair below the half.
    struct Row {
        const char* row;
        int64_t seconds;
        const char* rate;   // per hour
        const char* money;  // worked by hand
    };
    const Row rows[] = {
        {"one minute at 33.30: 0.555", 60, "33.30", "0.56"},
        {"one minute at 8.10: 0.135", 60, "8.10", "0.14"},
        {"one minute at 45.30: 0.755", 60, "45.30", "0.76"},
        {"one minute at 0.30: 0.005", 60, "0.30", "0.01"},
    };
    auto p = newProject(QStringLiteral("Design"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        Currency rate, money;
        ASSERT_TRUE(Currency::parse(QString::fromLatin1(r.rate), &rate));
        ASSERT_TRUE(Currency::parse(QString::fromLatin1(r.money), &money));
        auto s = p->AddSession(Date::now(), r.seconds, QStringLiteral("work"), nullptr, Currency(), rate, QString(),
                               true, false, nullptr, false, QString(), true, false);
        ASSERT_EQ(s->GetTimeDisplay(), r.seconds);
        EXPECT_EQ(s->GetMoney(true, false), money);
    }
}
