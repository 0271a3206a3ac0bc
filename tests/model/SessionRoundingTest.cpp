// Rounded and displayed durations under the rounding preferences.

#include "tests/model/RecordsFixture.h"

class SessionRounding : public RecordsFixture {};

TEST_F(SessionRounding, RoundedDurationsFollowThePreferences) {
    const struct {
        const char* mode;
        int64_t increment;
        const char* under;
        int64_t stored;
        int64_t rounded;
    } rows[] = {
        // increment 15 min, no minimum
        {"up", 15, "down", 0, 0},
        {"up", 15, "down", 60, 900},
        {"up", 15, "down", 449, 900},
        {"down", 15, "down", 449, 0},
        {"nearest", 15, "down", 449, 0},
        {"nearest", 15, "down", 450, 900},
        {"up", 15, "down", 901, 1800},
        {"down", 15, "down", 901, 900},
        {"nearest", 15, "down", 901, 900},
        // minimum of one increment (durations under it round up)
        {"down", 15, "up", 0, 900},
        {"down", 15, "up", 901, 900},
        {"none", 15, "up", 60, 60},
        {"sometimes", 15, "up", 60, 900},
        {"sometimes", 15, "up", 1000, 1000},
        {"UP", 15, "down", 60, 900},
        {"down", 1, "down", 119, 60},
    };
    auto p = newProject(QStringLiteral("Acme"));
    for (const auto& row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 %2 min, under %3, %4 s")
                         .arg(row.mode)
                         .arg(row.increment)
                         .arg(row.under)
                         .arg(row.stored)
                         .toStdString());
        app->Prefs->Rounding = QString::fromLatin1(row.mode);
        app->Prefs->RoundIncr = row.increment;
        app->Prefs->RoundWhenUnder = QString::fromLatin1(row.under);
        app->Prefs->FixBounds();
        auto s = newSession(p, row.stored);
        s->SetDoNotRound(false);
        EXPECT_EQ(s->GetTimeRounded(), row.rounded);
        EXPECT_EQ(s->GetTimeDisplay(), row.rounded / 60 * 60);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.stored) << "never rounded in place";
        s->SetDoNotRound(true);
        EXPECT_EQ(s->GetTimeRounded(), row.stored / 60 * 60) << "exempt: whole minutes";
    }
}

// A minimum that is no multiple of the increment (a team's, as a cloud row
// brings it beside the increment): a session as long as the minimum or
// longer is never billed for less, rounded down or to the nearest; the
// rounding above it stands. Worked by hand, minutes: down 15 with minimum 10,
// 12 -> 10 (down gives 0); 16 -> 15; nearest 15 with minimum 20, 21 -> 20
// (nearest gives 15), 23 -> 30; up 20 with minimum 30, 31 -> 40.
TEST_F(SessionRounding, NoSessionAtTheMinimumOrLongerIsBilledLess) {
    const struct {
        const char* mode;
        int64_t increment, minimum, storedMinutes, roundedMinutes;
    } rows[] = {
        {"down", 15, 10, 12, 10}, {"down", 15, 10, 16, 15},    {"down", 15, 10, 9, 10},
        {"nearest", 15, 20, 21, 20}, {"nearest", 15, 20, 23, 30}, {"up", 20, 30, 31, 40},
        {"none", 15, 10, 12, 12},
    };
    auto p = newProject(QStringLiteral("Acme"));
    for (const auto& row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 %2 min, minimum %3, %4 min")
                         .arg(row.mode)
                         .arg(row.increment)
                         .arg(row.minimum)
                         .arg(row.storedMinutes)
                         .toStdString());
        app->Prefs->Rounding = QString::fromLatin1(row.mode);
        app->Prefs->RoundIncr = row.increment;
        app->Prefs->RoundIncrMinimum = row.minimum;
        auto s = newSession(p, row.storedMinutes * 60);
        s->SetDoNotRound(false);
        EXPECT_EQ(s->GetTimeRounded(), row.roundedMinutes * 60);
    }
}

TEST_F(SessionRounding, NegativeDurationsReadAsZeroAndLegacyRoundingComesOut) {
    auto p = newProject(QStringLiteral("Acme"));
    auto s = newSession(p, -30, QStringLiteral("odd"));
    LogCapture log;
    EXPECT_EQ(s->GetTimeUnrounded(), 0);
    EXPECT_TRUE(log.debugLog().join('\n').contains("Session.GetTimeUnrounded Duration was -30 odd"));

    auto r = newSession(p, 1200);
    r->SetLastRound(300);
    EXPECT_EQ(r->DurationNotIncludingRunningTimer(), 900);
    EXPECT_FALSE(r->DoNotRound());
    EXPECT_EQ(r->LastRoundAmount, 0);
    EXPECT_EQ(r->GetEndTimeUnrounded().TotalSeconds() - r->TheDate().TotalSeconds(), 900.0);
}
