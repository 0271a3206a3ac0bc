// The session list's dates in the real program on the hand-worked file: the
// session made in the gap between two, over a change of the clocks too, and
// a date range's bounds.
#include "tests/app/main/HandWorkedList.h"

#include "model/stores/cSessionKeeper.h"
#include "tests/support/ScopedTZ.h"

#include <set>

namespace {

class SessionListDatesByHand : public HandWorkedList {
protected:
    std::shared_ptr<Session> addTo(const char* project, double unixStart, int64_t seconds, const char* notes) {
        auto s = named(QString::fromLatin1(project))
                     ->AddSession(Date::fromUnixSeconds(unixStart, 0), seconds, QString::fromLatin1(notes), nullptr,
                                  Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                  false);
        if (s)
            s->SetDoNotRound(false);
        return s;
    }
};

// T18-14, T18-15: the gap runs from the earlier session's rounded end to the
// later one's start, in elapsed time, whatever the clocks do meanwhile.
TEST_F(SessionListDatesByHand, AGapSessionLastsTheElapsedTimeBetween) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    const ScopedTZ berlin("Europe/Berlin");
    struct Row {
        const char* name;
        double earlierStart;  // Unix seconds
        int64_t earlierSeconds;
        double laterStart;
        double gapStart;
        int64_t gapSeconds;
    };
    // 2026-10-25: 01:00 CEST is 23:00 UTC the day before; 02:30 CET is 01:30 UTC.
    const double oct24At23 = 1792882800;
    // 2026-03-10 08:00 and 09:20 UTC.
    const double mar10At8 = 1773129600;
    const Row rows[] = {
        {"01:00 CEST for 60 min, then 02:30 CET", oct24At23, 3600, oct24At23 + 9000, oct24At23 + 3600, 5400},
        {"08:00 for 50 min (rounded to 09:00), then 09:20", mar10At8, 3000, mar10At8 + 4800, mar10At8 + 3600, 1200},
        {"08:00 for 7 min (rounded to 08:15), then 08:10, overlapping", mar10At8, 420, mar10At8 + 600,
         mar10At8 + 900, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto earlier = addTo("Web", r.earlierStart, r.earlierSeconds, "earlier");
        auto later = addTo("Web", r.laterStart, 600, "later");
        ASSERT_TRUE(earlier && later);
        showOnly(ui, {named(QStringLiteral("Web"))});
        ASSERT_TRUE(waitUntil([&] { return rowOf(list, earlier) >= 0 && rowOf(list, later) >= 0; }))
            << shown(list).toStdString();
        std::set<QString> before;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            before.insert(s->GetUID());
        list->AddSessionBetween(later, earlier);
        deliver();
        std::shared_ptr<Session> gap;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!before.contains(s->GetUID()) && !s->Deleted())
                gap = s;
        ASSERT_TRUE(gap);
        EXPECT_EQ(gap->myProject(), named(QStringLiteral("Web")));
        EXPECT_EQ(gap->TheDate().UnixSeconds(), r.gapStart);
        EXPECT_EQ(gap->GetTimeUnrounded(), r.gapSeconds);
        for (const auto& s : {earlier, later, gap})
            s->Delete(false, nullptr, false, false);
        deliver();
    }
}

// T18-30: a session exactly on either bound of the range is in it.
TEST_F(SessionListDatesByHand, SessionsOnTheBoundsOfTheRangeAreShown) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    const ScopedTZ newYork("America/New_York");
    // 2026-03-10 00:00:00 EDT is 04:00 UTC; 23:59:59 is 03:59:59 UTC the next day.
    const double midnight = 1773115200;
    ASSERT_TRUE(addTo("Web", midnight - 1, 60, "before"));
    ASSERT_TRUE(addTo("Web", midnight, 60, "first moment"));
    ASSERT_TRUE(addTo("Web", midnight + 86399, 60, "last moment"));
    ASSERT_TRUE(addTo("Web", midnight + 86400, 60, "next day"));
    showOnly(ui, {named(QStringLiteral("Web"))});
    list->SetLowDate(Date::fromUnixSeconds(midnight, 0), false);
    list->SetHighDate(Date::fromUnixSeconds(midnight + 86399, 0), true);
    deliver();
    QStringList listed;
    for (int row = 0; row < list->ListCount(); ++row)
        if (auto s = list->GetSession(row); s && s->myProject() == named(QStringLiteral("Web")) && !s->IsExpense() &&
                                                  s->Comment() != QLatin1String("s4"))
            listed << s->Comment();
    listed.sort();
    EXPECT_EQ(listed, QStringList({"first moment", "last moment"})) << shown(list).toStdString();
}

}  // namespace
