// With "Hide 'Done'" on in the Include popup, sessions marked done elsewhere
// (a sync, another window, a phone), one at a time or many at once, leave the
// list and its total as they are marked, and come back when unmarked.
#include "tests/ui/main/ViewWorld.h"

#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"

namespace {

class DoneSessionsUnderHideDone : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
};

// F38.
TEST_F(DoneSessionsUnderHideDone, SessionsMarkedElsewhereLeaveAndComeBack) {
    auto bulk = projectOf(QStringLiteral("Bulk"), nullptr);
    std::vector<std::shared_ptr<Session>> minutes;
    for (int i = 0; i < 30; ++i)
        minutes.push_back(session(bulk, 2026, 12, 15, 10, i, 60));
    flush();
    open(5);
    PopupChoices::tick(bar(), bar()->Popup5, {"Hide 'Done'"});
    ASSERT_FALSE(view().ShowComplete());
    ASSERT_TRUE(showsSeconds(12 * 3600 + 1800)) << described();

    const auto mark = [&](int from, int to, bool done) {
        for (int i = from; i < to; ++i)
            minutes[i]->SetTicked(done);
        flush();
        settle();
    };
    const struct {
        const char* name;
        int from, to;
        bool done;
        int64_t seconds;
    } steps[] = {
        {"one marked", 0, 1, true, 12 * 3600 + 29 * 60},
        {"21 more at once", 1, 22, true, 12 * 3600 + 8 * 60},
        {"the other 8 at once", 22, 30, true, 12 * 3600},
        {"one unmarked", 0, 1, false, 12 * 3600 + 60},
        {"all unmarked at once", 0, 30, false, 12 * 3600 + 30 * 60},
    };
    for (const auto& s : steps) {
        mark(s.from, s.to, s.done);
        EXPECT_TRUE(showsSeconds(s.seconds)) << s.name << ": " << described();
    }
}

}  // namespace
