// Time away moved to another project over a night whose clocks change (the
// half-hour change of Lord Howe, both Berlin nights) or over midnight in a
// zone of a quarter-hour offset: the new session starts at the moment the
// user left, lasts the minutes that really passed, and ends at the moment
// of the answer, read back so from the saved file.
#include "tests/app/away/AwayFixture.h"

#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include <optional>

namespace {

class AwayMovedOverTheClockChangeNights : public AwayFixture {};

// N1 to N4: timing from `timedFrom`, 40 minutes of work, then 45 minutes
// away and the time moved to Support.
TEST_F(AwayMovedOverTheClockChangeNights, TheMovedSessionSpansTheMinutesThatPassed) {
    const struct {
        const char* name;
        const char* zone;
        const char* timedFrom;
        const char* wentIdle;  // the moved session's start
        const char* answered;  // its end
    } rows[] = {
        {"N1 Lord Howe, the half hour given back", "Australia/Lord_Howe", "2026-04-05 00:50:00 +11:00",
         "2026-04-05 01:30:00 +11:00", "2026-04-05 01:45:00 +10:30"},
        {"N2 Berlin, the missing spring hour", "Europe/Berlin", "2026-03-29 01:00:00 +01:00",
         "2026-03-29 01:40:00 +01:00", "2026-03-29 03:25:00 +02:00"},
        {"N3 Berlin, the autumn night's first 02:40", "Europe/Berlin", "2026-10-25 02:00:00 +02:00",
         "2026-10-25 02:40:00 +02:00", "2026-10-25 02:25:00 +01:00"},
        {"N4 Kathmandu, over midnight", "Asia/Kathmandu", "2026-03-09 23:00:00 +05:45",
         "2026-03-09 23:40:00 +05:45", "2026-03-10 00:25:00 +05:45"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        std::optional<ScopedTZ> zone;
        zone.emplace(row.zone);
        SetUp();
        auto support = project(QStringLiteral("Support"));
        const QString supportUid = support->UID();
        clock->setNow(localTextMs(QString::fromLatin1(row.timedFrom)));
        auto s = timing(web, 0);
        const QString uid = s->UID;
        work(2400);
        absence(2700);
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->myMinutes, 45);
        w->SetCurrentProject(support);
        w->OK_Action();
        deliver();
        EXPECT_TRUE(awayWindows().isEmpty());
        s->StopTiming(true, true);
        EXPECT_EQ(s->GetTimeUnrounded(), 2400);

        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        std::vector<std::shared_ptr<Session>> moved;
        for (const auto& m : app->ProjectKeeper->FindProjectByUID(supportUid)->GetAllSessions())
            if (!m->Invisible() && !m->Deleted())
                moved.push_back(m);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(localText(moved[0]->TheDate()), QString::fromLatin1(row.wentIdle));
        EXPECT_EQ(moved[0]->GetTimeUnrounded(), 2700);
        EXPECT_EQ(localText(moved[0]->GetEndTimeUnrounded()), QString::fromLatin1(row.answered));
        auto again = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->GetTimeUnrounded(), 2400);
        TearDown();
        zone.reset();
        SetUp();
    }
}

}  // namespace
