// A subtotal row that holds a running timer and a paused one shows its stop
// button: a click on it stops (or, the other click, pauses) the timer that
// runs, whichever of the row's sessions comes first, and leaves the paused
// one as it was.

#include "tests/ui/sessionlist/SessionListFixture.h"
#include "tests/support/WaitUntil.h"

#include <string>

namespace {

class TheStopButtonOfASubtotalRow : public SessionListFixture {
public:
    void TearDown() override {
        for (const auto& s : {first, second})
            if (s && (s->IsTiming() || s->IsPaused()))
                s->StopTiming(true, true);
        flush();
        first.reset();
        second.reset();
        SessionListFixture::TearDown();
    }
    void settle() {
        EXPECT_TRUE(waitUntil([&] { return !app->Freeze.load(); }));
        deliver({first, second});
    }
    static std::string stateOf(const Session& s) {
        return s.IsTiming() ? "timing" : s.IsPaused() ? "paused" : "stopped";
    }
    std::shared_ptr<Session> first, second;
};

struct ClickCase {
    const char* name;  // with its case id
    int64_t stopOthers;   // what starting a timer does to the others
    bool alternate;       // the other click
    std::string first;   // the first session afterwards (paused before)
    std::string second;  // the second afterwards (timing before)
};

TEST_F(TheStopButtonOfASubtotalRow, StopsTheTimerThatRunsNotThePausedOne) {
    const ClickCase cases[] = {
        {"G1 others left running, a click", 0, false, "paused", "stopped"},
        {"G1 others left running, the other click", 0, true, "paused", "paused"},
        {"G1 others paused on a start, a click", 1, false, "paused", "stopped"},
        {"G1 others paused on a start, the other click", 1, true, "paused", "paused"},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        app->Prefs->StopOthers = c.stopOthers;
        auto web = newProject(QStringLiteral("Web"));
        first = sessionAt(web, 2026, 3, 10, 9, 600, QStringLiteral("first"));
        second = sessionAt(web, 2026, 3, 10, 10, 900, QStringLiteral("second"));
        first->StartTiming(false);
        settle();
        first->Pause(true, true);
        settle();
        second->StartTiming(false);
        settle();
        ASSERT_EQ(stateOf(*first), "paused");
        ASSERT_EQ(stateOf(*second), "timing");

        buildOver({first, second}, {2, 1}, false);
        auto row = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(0));
        ASSERT_TRUE(row);
        ASSERT_TRUE(row->isTiming()) << "the row shows its stop button";
        list->ClickedRow = 0;
        list->ClickedColumn = int(list->ColumnList->Resume);
        list->ResumeButtonRow = 0;
        list->ClickResume(c.alternate);
        settle();
        EXPECT_EQ(stateOf(*first), c.first);
        EXPECT_EQ(stateOf(*second), c.second);
    }
}

}  // namespace
