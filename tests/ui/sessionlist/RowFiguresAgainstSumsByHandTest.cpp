// The figures of the list's rows against the sums a user works out by hand
// from what the lines show: a line's amount is its duration as shown times
// the rate, and a subtotal row adds its lines as they show them.
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "settings/Preferences_o.h"

#include <vector>

namespace {

class RowFiguresAgainstSumsByHand : public SessionListFixture {};

// c18: three sessions of one project at $60 an hour, each some seconds past
// a whole minute.
TEST_F(RowFiguresAgainstSumsByHand, LinesAndTheirSubtotalAgree) {
    struct Case {
        const char* name;
        std::vector<int64_t> seconds;
        QStringList lines;  // the listing, subtotal row first, newest first
    };
    const Case cases[] = {
        {"c18 seconds past whole minutes", {1240, 1240, 1240},
         {"S1 k1 Alpha | 1:00 | $60.00", "D1    Alpha | 0:20 | $20.00 | c", "D1    Alpha | 0:20 | $20.00 | b",
          "D1    Alpha | 0:20 | $20.00 | a"}},
        {"c18 a second short of two hours", {7199, 7199, 7199},
         {"S1 k1 Alpha | 5:57 | $357.00", "D1    Alpha | 1:59 | $119.00 | c", "D1    Alpha | 1:59 | $119.00 | b",
          "D1    Alpha | 1:59 | $119.00 | a"}},
    };
    auto alpha = newProject(QStringLiteral("Alpha"));
    auto rate = newCategory(QStringLiteral("Work"), Currency::fromUnits(60));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->Prefs->Rounding = QStringLiteral("none");
        std::vector<std::shared_ptr<Session>> sessions;
        const char* notes[] = {"a", "b", "c"};
        for (size_t i = 0; i < c.seconds.size(); ++i)
            sessions.push_back(sessionAt(alpha, 2026, 3, 10, 9 + int(i), c.seconds[i], QString::fromLatin1(notes[i]),
                                         rate));
        EXPECT_EQ(buildOver(sessions, {1}, true), c.lines);
        for (const auto& s : sessions)
            s->Delete(false, nullptr, false, false);
        deliver(sessions);
    }
}

}  // namespace
