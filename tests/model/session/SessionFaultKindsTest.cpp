// A session's record against the faults that reach a user's hours and money
// through it: numbers from a data file another program wrote or an older one
// damaged.
#include "tests/model/datafile/DataFileFixture.h"

namespace {

class SessionFaultKinds : public DataFileFixture {
protected:
    // A session block of the current layout; the rows change one line.
    static QStringList block() {
        return {"SESSION", "3855988800", "3600", "0", "ok", "50", "0", "X", "False", "CAL-a",
                "0", "False", "Ann Smith", "AS", "3855988800", "0", "True", "Reserved",
                "False", "3855992400", "S-a", "True", "", "Reserved", "Reserved", "Reserved"};
    }
    enum Line { Duration = 2, Adjustment = 3, Rate = 5, Expense = 6, LastRound = 15 };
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

}  // namespace
