// The sessions a day's range finds, in a list that stays open while starts
// are edited: a session belongs to the day it starts on, by the wall clock,
// also when it runs past midnight; a start moved into or out of the day takes
// the session into or out of the open list and its total, as a fresh list of
// that day would show it. The days and totals are written out by hand.

#include "tests/ui/sessionlist/SessionListFixture.h"

namespace {

class SessionsFoundByTheirDayAfterEdits : public SessionListFixture {
protected:
    // What the list holds: the notes of its session lines, sorted, and its
    // total in seconds.
    std::pair<QStringList, int64_t> shown(SessionBox_o& l) {
        QStringList notes;
        for (int row = 0; row < l.ListCount(); ++row)
            if (const auto s = l.RowSession(row))
                notes << s->Comment();
        notes.sort();
        return {notes, l.GetTotalTime(true, false)};
    }
    void showDay(SessionBox_o& l, const std::shared_ptr<Project>& p, QDate day) {
        l.ShowAllProjects = false;
        l.myProjects = {nullptr, p};
        l.SubtotalList = {4};
        l.SubTotalShowDetails = true;
        l.SetLowDate(wallClockDate(day, QTime(0, 0, 0)), false);
        l.SetHighDate(wallClockDate(day, QTime(23, 59, 59)), false);
        l.UpdateSessions();
    }
};

// B1, B3
TEST_F(SessionsFoundByTheirDayAfterEdits, ADayHoldsTheSessionsThatStartOnIt) {
    const struct {
        const char* row;
        QDate startDay;
        QTime startTime;
        int64_t seconds;
        std::optional<QDateTime> editedTo;  // the new start on the wall clock
        QDate shownDay;
        bool found;
    } rows[] = {
        {"over midnight: the day it starts", {2025, 12, 31}, {23, 0}, 7200, {}, {2025, 12, 31}, true},
        {"over midnight: not the day it ends", {2025, 12, 31}, {23, 0}, 7200, {}, {2026, 1, 1}, false},
        {"start moved into the day", {2026, 3, 10}, {9, 0}, 3600, QDateTime({2026, 3, 12}, {9, 0}), {2026, 3, 12}, true},
        {"start moved out of the day", {2026, 3, 12}, {9, 0}, 3600, QDateTime({2026, 3, 10}, {9, 0}), {2026, 3, 12},
         false},
        {"start moved to 23:30 the day before", {2026, 3, 12}, {0, 30}, 3600, QDateTime({2026, 3, 11}, {23, 30}),
         {2026, 3, 12}, false},
        {"start moved to 00:00 of the day", {2026, 3, 11}, {23, 30}, 3600, QDateTime({2026, 3, 12}, {0, 0}),
         {2026, 3, 12}, true},
        {"start moved to 23:59 of the day", {2026, 3, 13}, {0, 0}, 3600, QDateTime({2026, 3, 12}, {23, 59}),
         {2026, 3, 12}, true},
        {"start moved to 29 February", {2028, 3, 1}, {10, 0}, 1800, QDateTime({2028, 2, 29}, {10, 0}),
         {2028, 2, 29}, true},
        {"start moved into the autumn night", {2026, 10, 24}, {12, 0}, 1800, QDateTime({2026, 10, 25}, {1, 30}),
         {2026, 10, 25}, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        auto p = newProject(QStringLiteral("Days"));
        // Another session on the day shown, so that the total is not the
        // moved one's alone.
        sessionAt(p, r.shownDay.year(), r.shownDay.month(), r.shownDay.day(), 12, 600, QStringLiteral("other"));
        auto s = p->AddSession(wallClockDate(r.startDay, r.startTime), r.seconds, QStringLiteral("moved"), nullptr,
                               Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        auto live = makeList(true);
        showDay(*live, p, r.shownDay);
        if (r.editedTo) {
            s->SetDate(wallClockDate(r.editedTo->date(), r.editedTo->time()));
            deliver();
        }
        EXPECT_EQ(s->GetTimeUnrounded(), r.seconds) << "an edit of the start keeps the duration";

        const QStringList notes = r.found ? QStringList{"moved", "other"} : QStringList{"other"};
        const int64_t total = 600 + (r.found ? r.seconds : 0);
        EXPECT_EQ(shown(*live), std::make_pair(notes, total)) << "the open list";
        auto fresh = makeList();
        showDay(*fresh, p, r.shownDay);
        EXPECT_EQ(shown(*fresh), std::make_pair(notes, total)) << "a fresh list of the day";
        live.reset();
        fresh.reset();
        app->ProjectKeeper->Delete(p);
    }
}

}  // namespace
