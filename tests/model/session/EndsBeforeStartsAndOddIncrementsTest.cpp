// An end put before its start, and increments that are no divisor of an
// hour: what the session shows and bills, worked out by hand. An end before
// the start counts as an end at the start, so no negative time is kept.
#include "tests/model/RecordsFixture.h"

namespace {
class EndsAndIncrements : public RecordsFixture {};
}  // namespace

TEST_F(EndsAndIncrements, DisplayedMinutesAndMoneyFollowTheEndAndTheIncrement) {
    const struct {
        const char* row;
        const char* mode;
        int64_t increment;  // minutes
        const char* under;  // "up": durations under one increment count as one
        int64_t endAfterStart;
        double rate;
        int64_t stored;
        int64_t displayed;
        double money;
    } rows[] = {
        {"end a minute before the start", "none", 15, "down", -60, 60, 0, 0, 0},
        {"end before the start, rounded up", "up", 15, "down", -60, 60, 0, 0, 0},
        {"end before the start under a minimum", "down", 15, "up", -60, 60, 0, 900, 15.00},
        {"end at the start", "nearest", 15, "down", 0, 60, 0, 0, 0},
        {"seven-minute increment, an exact half", "nearest", 7, "down", 210, 60, 210, 420, 7.00},
        {"seven-minute increment, a second under half", "nearest", 7, "down", 209, 60, 209, 0, 0},
        {"seven-minute increment up", "up", 7, "down", 421, 60, 421, 840, 14.00},
        {"forty-minute increment down", "down", 40, "down", 4799, 90, 4799, 2400, 60.00},
        {"a day and a second, nearest hour", "nearest", 60, "down", 86401, 10, 86401, 86400, 240.00},
    };
    auto p = newProject(QStringLiteral("Acme"));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        app->Prefs->Rounding = QString::fromLatin1(r.mode);
        app->Prefs->RoundIncr = r.increment;
        app->Prefs->RoundWhenUnder = QString::fromLatin1(r.under);
        app->Prefs->FixBounds();
        auto s = p->AddSession(Date::now(), 600, QStringLiteral("work"), nullptr, Currency(),
                               Currency::fromDouble(r.rate), QString(), true, false, nullptr, false, QString(),
                               true, false);
        s->SetDoNotRound(false);
        const Date start = s->TheDate();
        s->SetEndTime(Date::fromTotalSeconds(start.TotalSeconds() + double(r.endAfterStart), 0));
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), r.stored);
        EXPECT_FALSE(s->DoNotRound()) << "a new end leaves the rounding on";
        EXPECT_EQ(s->TheDate().TotalSeconds(), start.TotalSeconds()) << "the start never moves";
        EXPECT_EQ(s->GetTimeDisplay(), r.displayed);
        EXPECT_EQ(s->GetMoney(true, false), Currency::fromDouble(r.money));
    }
}
