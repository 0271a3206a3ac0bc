// A session that reports more than one change while the windows are held
// back, and then leaves a subtotal row (moved to another project, deleted, or
// ticked in a list that hides ticked sessions): when the freeze ends, no row
// files it again under one of its children, so no row shows the time of a
// session that has left it, and the list reads as one built afresh.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "ui/main/ProjectDisplayWin.h"

#include <functional>

namespace {

// What a window does with its list at the end of a freeze.
class FrozenListWindow : public ProjectDisplayWin {
public:
    explicit FrozenListWindow(SessionBox_o* list) : mList(list) {
        App::instance()->OnFullRefresh(this, [this] { mList->UpdateSessions(); });
    }
    void ReplayFrozenUpdates() override { mList->CatchUpAfterFreeze(); }

private:
    SessionBox_o* mList;
};

class SessionsChangedTwiceInAFreeze : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        // Day rows read as dates, not as "Today" or "Yesterday".
        clock->setNow(localTextMs(QStringLiteral("2026-06-15 12:00:00 +00:00")));
        view().ShowZeroDurationSubtotals = false;
        list = makeList(true);
        window = std::make_unique<FrozenListWindow>(list.get());
        window->show();
        alpha = newProject(QStringLiteral("Alpha"));
        beta = newProject(QStringLiteral("Beta"));
        alpha->SetMenuOrder(1);
        beta->SetMenuOrder(2);
        // Two sessions of Alpha on one day, one of Beta.
        moving = at(alpha, 9, 3600, QStringLiteral("moving"));
        staying = at(alpha, 9, 1800, QStringLiteral("staying"));
        at(beta, 10, 7200, QStringLiteral("beta"));
        flush();
    }
    void TearDown() override {
        window.reset();
        made.clear();
        SessionListFixture::TearDown();
    }
    std::shared_ptr<Session> at(const std::shared_ptr<Project>& p, int day, int64_t seconds, const QString& notes) {
        auto s = sessionAt(p, 2026, 3, day, 9 + int(made.size()), seconds, notes);
        made.push_back(s);
        return s;
    }

    std::shared_ptr<Project> alpha, beta;
    std::shared_ptr<Session> moving, staying;
    std::vector<std::shared_ptr<Session>> made;
    std::unique_ptr<FrozenListWindow> window;
};

struct LeavingCase {
    const char* name;  // with its case id
    bool hideTicked;
    std::function<void(SessionsChangedTwiceInAFreeze&)> leave;  // the last change, inside the freeze
    QStringList lines;                                         // the list's lines afterwards
    int64_t total;                                             // the list's total time, seconds
};

// Case C7 and two of its neighbours: subtotals by project, then by day; the
// session "moving" has its notes edited twice and then leaves Alpha, all in
// one freeze.
TEST_F(SessionsChangedTwiceInAFreeze, ASessionThatLeftItsRowIsNotFiledUnderItAgain) {
    const LeavingCase cases[] = {
        {"C7 moved to Beta",
         false,
         [](SessionsChangedTwiceInAFreeze& t) { t.moving->SetProject(t.beta, false); },
         {QStringLiteral("S1 k1 Alpha | 0:30 | "), QStringLiteral("S2 k4    Mon Mar 9 | 0:30 | "),
          QStringLiteral("-"), QStringLiteral("S1 k1 Beta | 3:00 | "), QStringLiteral("S2 k4    Tues Mar 10 | 2:00 | "),
          QStringLiteral("S2 k4    Mon Mar 9 | 1:00 | ")},
         12600},
        {"C7 deleted",
         false,
         [](SessionsChangedTwiceInAFreeze& t) { t.moving->Delete(false, nullptr, true, false); },
         {QStringLiteral("S1 k1 Alpha | 0:30 | "), QStringLiteral("S2 k4    Mon Mar 9 | 0:30 | "),
          QStringLiteral("-"), QStringLiteral("S1 k1 Beta | 2:00 | "),
          QStringLiteral("S2 k4    Tues Mar 10 | 2:00 | ")},
         9000},
        {"C7 ticked while ticked sessions are hidden",
         true,
         [](SessionsChangedTwiceInAFreeze& t) { t.moving->SetTicked(true); },
         {QStringLiteral("S1 k1 Alpha | 0:30 | "), QStringLiteral("S2 k4    Mon Mar 9 | 0:30 | "),
          QStringLiteral("-"), QStringLiteral("S1 k1 Beta | 2:00 | "),
          QStringLiteral("S2 k4    Tues Mar 10 | 2:00 | ")},
         9000},
    };
    for (const LeavingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        view().SetShowComplete(!c.hideTicked);
        list->SubtotalList = {2, 1, 4};
        list->SubTotalShowDetails = false;
        list->UpdateSessions();
        ASSERT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        app->Freeze = true;
        moving->SetComment(QStringLiteral("moving, first edit"));
        deliver(made);
        moving->SetComment(QStringLiteral("moving, second edit"));
        deliver(made);
        c.leave(*this);
        deliver(made);
        app->Unfreeze(0);
        deliver(made);
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        EXPECT_EQ(listing(*list), c.lines);
        EXPECT_EQ(list->GetTotalTime(true, false), c.total);
        const auto fresh = freshBuildOf(*list);
        EXPECT_EQ(firstDifference(listing(*list), listing(*fresh)), "");
    }
}

}  // namespace
