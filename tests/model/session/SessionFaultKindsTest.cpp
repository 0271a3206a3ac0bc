// A session's record against the faults that reach a user's hours and money
// through it: numbers from a data file another program wrote or an older one
// damaged.
#include "tests/model/datafile/DataFileFixture.h"

#include <functional>

namespace {

class SessionFaultKinds : public DataFileFixture {
protected:
    // A session block of the current layout; the rows change one line.
    static QStringList block() {
        return {"SESSION", "3855988800", "3600", "0", "ok", "50", "0", "X", "False", "CAL-a",
                "0", "False", "Ann Smith", "AS", "3855988800", "0", "True", "Reserved",
                "False", "3855992400", "S-a", "True", "", "Reserved", "Reserved", "Reserved"};
    }
    enum Line { Duration = 2, Adjustment = 3, Rate = 5, Expense = 6, Sequence = 10, LastRound = 15 };
};

// Every number of the block lies in its field's range or the block is
// refused whole, as a value of the wrong kind is: no duration near the end of
// its type overflows when the adjustment is added (the program stopped
// there), and no rate or amount no one could have typed is billed. Values at
// the ends of the ranges still read as written.
TEST_F(SessionFaultKinds, NumbersFromTheDataFileAreInRangeOrRefused) {
    auto p = newProject(QStringLiteral("Outside"));
    struct Row {
        const char* name;
        QList<std::pair<int, const char*>> lines;
        bool read;
        int64_t duration;     // when read
        const char* rate;     // when read
    } rows[] = {
        {"the largest duration plus an adjustment", {{Duration, "9223372036854775807"}, {Adjustment, "1"}}, false},
        {"the smallest duration less an adjustment", {{Duration, "-9223372036854775807"}, {Adjustment, "-5"}},
         false},
        {"a duration of 126,000 years", {{Duration, "4000000000000"}}, false},
        {"an adjustment of 126,000 years", {{Adjustment, "-4000000000000"}}, false},
        {"a last rounding of the largest whole number", {{LastRound, "-9223372036854775807"}}, false},
        {"a rate of 900 trillion", {{Rate, "900000000000000"}}, false},
        {"an amount of minus 900 trillion", {{Expense, "-900000000000000"}}, false},
        {"a duration of 99 years and a rate at the range's end", {{Duration, "3124202400"}, {Rate, "9999999999.9999"}},
         true, 3124202400, "9999999999.9999"},
        {"an adjustment that takes the duration below zero", {{Adjustment, "-7200"}}, true, 0, "50"},
        // The calendar's revision count goes up by one at each move, deletion
        // and calendar write: at the end of its type that step overflowed.
        {"a calendar sequence at the end of its type", {{Sequence, "9223372036854775807"}}, false},
        {"a calendar sequence of minus the end of its type", {{Sequence, "-9223372036854775807"}}, false},
        {"a calendar sequence of 2^53", {{Sequence, "9007199254740992"}}, true, 3600, "50"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        app->SessionKeeper->EraseAll();
        p->Sessions.assign(1, nullptr);
        QStringList lines = block();
        for (const auto& [at, value] : r.lines)
            lines[at] = QString::fromLatin1(value);
        DiskIO io;
        load(io, QStringList{"1"} + lines);
        EXPECT_EQ(p->ReadSessions(io, 24, ImportStyle{}), r.read);
        const auto s = app->SessionKeeper->GetSession("S-a");
        if (!r.read) {
            EXPECT_FALSE(s);
            continue;
        }
        ASSERT_TRUE(s);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), r.duration);
        EXPECT_EQ(s->StoredRate().toString(), QString::fromLatin1(r.rate));
    }
}

// The calendar's revision count read at the end of what the block takes
// still counts on: a move to another project and the deletion each raise it
// by one, and a save writes what it reached.
TEST_F(SessionFaultKinds, ACalendarSequenceReadAtItsLimitCountsOn) {
    auto from = newProject(QStringLiteral("From"));
    auto to = newProject(QStringLiteral("To"));
    QStringList lines = block();
    lines[Sequence] = QStringLiteral("9007199254740992");
    DiskIO io;
    load(io, QStringList{"1"} + lines);
    ASSERT_TRUE(from->ReadSessions(io, 24, ImportStyle{}));
    const auto s = app->SessionKeeper->GetSession("S-a");
    ASSERT_TRUE(s);
    s->SetProject(to, false);
    EXPECT_EQ(s->Sequence, 9007199254740993);
    DiskIO out;
    ASSERT_TRUE(s->Write(out));
    EXPECT_EQ(out.Lines().value(Sequence), QStringLiteral("9007199254740993"));
    s->Delete(true, nullptr, true, false);
    EXPECT_EQ(s->Sequence, 9007199254740994);
}

// A running timer on a clock that jumps: the time already stored is never
// taken back when the clock is set back, or when a timer is started on
// another device whose clock is ahead of this one; what runs counts from
// zero until this clock reaches the start again. The duration is read at
// the stop and from the data file's line written after it.
TEST_F(SessionFaultKinds, ARunningTimerNeverTakesBackTheStoredTimeWhenTheClockJumps) {
    struct Row {
        const char* name;
        bool remoteStartAhead;  // started on another device, 900 s ahead of this clock
        qint64 jump;            // seconds the clock moves while the timer runs (after 600 s)
        qint64 after;           // seconds the timer then runs before the stop
        int64_t stored;         // the duration at the stop
    } rows[] = {
        {"no jump", false, 0, 60, 7200 + 600 + 60},
        {"set back an hour, stopped at once", false, -3600, 0, 7200},
        {"set back an hour, run on past the start", false, -3600, 3000 + 120, 7200 + 120},
        {"set back ten minutes", false, -600, 60, 7200 + 60},
        {"set forward an hour", false, 3600, 0, 7200 + 600 + 3600},
        {"started remotely, stopped before this clock reaches the start", true, 0, 0, 7200},
        {"started remotely, stopped 300 s after this clock reaches the start", true, 0, 600, 7200 + 300},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto p = newProject(QStringLiteral("Clock"));
        auto s = newSession(p, 7200, QStringLiteral("two hours"));
        if (r.remoteStartAhead) {
            Date ahead = Date::now();
            ahead.SetTotalSeconds(ahead.TotalSeconds() + 900);
            s->ActiveTimerStartTime = ahead;
            s->StartTiming(true);
        } else {
            s->StartTiming(false);
        }
        advance(600);
        advance(r.jump);
        advance(r.after);
        EXPECT_GE(s->GetTimeUnrounded(), 7200) << "while it runs";
        s->StopTiming(true, true);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), r.stored);
        DiskIO io;
        ASSERT_TRUE(s->Write(io));
        EXPECT_EQ(io.Lines().value(2).toStdString(), std::to_string(r.stored)) << "the duration line of the data file";
        app->ProjectKeeper->Delete(p, std::nullopt, true, nullptr);
        flush();
    }
}

// Case A4: more time typed onto a session that already holds nearly the
// longest time a session holds (a hundred years less half an hour) leaves it
// within that time, never wrapped below zero or cut back to nothing, and
// what it holds reads back from the data file as it was.
TEST_F(SessionFaultKinds, MoreTimeTypedAtTheLongestTimeStaysWithinIt) {
    constexpr int64_t longest = 3155760000;
    constexpr int64_t nearly = longest - 1800;
    const struct Edit {
        const char* name;
        std::function<void(Session&)> edit;
    } edits[] = {
        {"ten hours more through the arrows", [](Session& s) { s.AdjustTime(36000); }},
        {"the end ten hours later", [](Session& s) { s.AdjustEndTime(36000); }},
        {"the hours typed ten more", [](Session& s) { s.SetHours((nearly / 3600 + 10) * 3600); }},
        {"the minutes typed as 59", [](Session& s) { s.SetMinutes(59 * 60); }},
        {"an end typed a year on", [](Session& s) { s.SetEndTime(Date::fromUnixSeconds(s.TheDate().UnixSeconds() + double(longest + 31536000), 0)); }},
        {"the time set past the longest", [](Session& s) { s.SetTime(longest + 3600); }},
        {"the end's half of the day flipped", [](Session& s) { s.AdjustAmPm(true); }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        auto p = newProject(QString::fromLatin1(e.name));
        auto s = newSession(p, nearly, QStringLiteral("longest"));
        ASSERT_TRUE(s);
        const QString uid = s->GetUID();
        e.edit(*s);
        const int64_t after = s->GetTimeUnrounded();
        EXPECT_GE(after, nearly) << "no time taken off";
        EXPECT_LE(after, longest) << "never past the longest time";
        ASSERT_TRUE(projectsSavedAndReopened());
        const auto back = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(back) << "the projects block opens again";
        EXPECT_EQ(back->GetTimeUnrounded(), after);
    }
}

}  // namespace
