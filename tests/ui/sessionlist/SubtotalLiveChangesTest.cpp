// The subtotal tree of a list that a window shows, changed in place by what
// happens elsewhere (another window, a sync): sessions added, deleted,
// moved to another project, edited while updates are frozen. After each
// change the list shows the lines written out here, which are also what a
// list built afresh shows.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include <functional>

namespace {

// Shows a list of three projects, changes the sessions behind it and checks that the rows already
// on show follow. Each case gets a new fixture, builds the list once, runs its change function and
// delivers the resulting notices. The outcome is compared both with lines written in the table and
// with a list built afresh from the same state. The change functions act on the projects and
// sessions that SetUp leaves in the members.
class SubtotalLiveChangesTest : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        // Emptied before the first call of at, which appends to it; the cases call SetUp
        // repeatedly on one object.
        made.clear();
        // The invisible session each project holds makes no row.
        view().ShowZeroDurationSubtotals = false;
        list = makeList(true);
        alpha = newProject(QStringLiteral("Alpha"));
        beta = newProject(QStringLiteral("Beta"));
        gamma = newProject(QStringLiteral("Gamma"));
        // The menu order puts Alpha above the others, yet it has no visible session at first, so
        // its later row has to be inserted above existing ones.
        alpha->SetMenuOrder(1);
        beta->SetMenuOrder(2);
        gamma->SetMenuOrder(3);
        // With today at March 10, b1 falls under Today, b2 under Yesterday and g1 under Mon Mar 2.
        // Beta starts at 2:30 and Gamma at 1:00.
        b1 = at(beta, 10, 3600, QStringLiteral("b1"));
        b2 = at(beta, 9, 5400, QStringLiteral("b2"));
        g1 = at(gamma, 2, 3600, QStringLiteral("g1"));
        deliver(made);
    }
    std::shared_ptr<Session> at(const std::shared_ptr<Project>& p, int day, int64_t seconds, const QString& notes) {
        auto s = sessionAt(p, 2026, 3, day, 9, seconds, notes);
        made.push_back(s);
        return s;
    }
    void build(const std::vector<int>& kinds) {
        list->SubtotalList = kinds;
        list->SubTotalShowDetails = true;
        // The kinds and the details flag are set first because this call builds the rows from
        // them.
        list->UpdateSessions();
    }

    std::shared_ptr<Project> alpha, beta, gamma;
    std::shared_ptr<Session> b1, b2, g1;
    std::vector<std::shared_ptr<Session>> made;
};

struct LiveCase {
    const char* name;  // with its case id
    std::vector<int> kinds;
    // Takes the fixture as an argument because the table is made before the loop replaces the
    // sessions; b1 and the others are looked up when the change runs.
    std::function<void(SubtotalLiveChangesTest&)> change;
    QStringList lines;  // afterwards
};

TEST_F(SubtotalLiveChangesTest, TheListFollowsChangesMadeElsewhere) {
    const LiveCase cases[] = {
        {"R17-07 a deletion after a new group appeared above",
         {2, 1},
         [](SubtotalLiveChangesTest& t) {
             t.at(t.alpha, 8, 2700, QStringLiteral("a1"));
             // Delivered separately, so Alpha's row is already in place above Beta when the
             // deletion arrives and the positions of the rows below have shifted.
             t.deliver(t.made);
             t.b1->Delete(false, nullptr, false, false);
             // The vector still holds b1 after its deletion, so it is covered by this delivery
             // too. Beta drops from 2:30 to 1:30.
             t.deliver(t.made);
         },
         {QStringLiteral("S1 k1 Alpha | 0:45 | "), QStringLiteral("D1    Alpha | 0:45 |  | a1"), QStringLiteral("-"),
          QStringLiteral("S1 k1 Beta | 1:30 | "), QStringLiteral("D1    Beta | 1:30 |  | b2"), QStringLiteral("-"),
          QStringLiteral("S1 k1 Gamma | 1:00 | "), QStringLiteral("D1    Gamma | 1:00 |  | g1")}},
        {"R17-08 a session moved to another project",
         {2, 1, 4},
         [](SubtotalLiveChangesTest& t) {
             // One hour moves across: Beta goes from 2:30 to 1:30 and Gamma from 1:00 to 2:00,
             // with a new Today row below it.
             t.b1->SetProject(t.gamma, false);
             t.deliver(t.made);
         },
         {QStringLiteral("S1 k1 Beta | 1:30 | "), QStringLiteral("S2 k4    Yesterday | 1:30 | "),
          QStringLiteral("D2       Beta | 1:30 |  | b2"), QStringLiteral("-"), QStringLiteral("S1 k1 Gamma | 2:00 | "),
          QStringLiteral("S2 k4    Today | 1:00 | "), QStringLiteral("D2       Gamma | 1:00 |  | b1"),
          QStringLiteral("S2 k4    Mon Mar 2 | 1:00 | "), QStringLiteral("D2       Gamma | 1:00 |  | g1")}},
        {"R17-09 the last session of a row moved away",
         {2, 1},
         [](SubtotalLiveChangesTest& t) {
             // Gamma's one visible session leaves, so its row must vanish along with its blank
             // line, while Beta grows to 3:30.
             t.g1->SetProject(t.beta, false);
             t.deliver(t.made);
         },
         {QStringLiteral("S1 k1 Beta | 3:30 | "), QStringLiteral("D1    Beta | 1:00 |  | b1"),
          QStringLiteral("D1    Beta | 1:30 |  | b2"), QStringLiteral("D1    Beta | 1:00 |  | g1")}},
        {"R17-10 notes edited twice, then the session moved, while frozen",
         {2, 1, 4},
         [](SubtotalLiveChangesTest& t) {
             t.app->Freeze = true;
             t.b1->SetComment(QStringLiteral("b1 first edit"));
             t.deliver(t.made);
             // Restores the original notes, so the move is the one lasting difference and the
             // expected lines equal those of R17-08.
             t.b1->SetComment(QStringLiteral("b1"));
             t.deliver(t.made);
             t.b1->SetProject(t.gamma, false);
             t.deliver(t.made);
             t.app->Unfreeze(0);
             // Delivery after unfreezing lets the list catch up with what was held back.
             t.deliver(t.made);
         },
         {QStringLiteral("S1 k1 Beta | 1:30 | "), QStringLiteral("S2 k4    Yesterday | 1:30 | "),
          QStringLiteral("D2       Beta | 1:30 |  | b2"), QStringLiteral("-"), QStringLiteral("S1 k1 Gamma | 2:00 | "),
          QStringLiteral("S2 k4    Today | 1:00 | "), QStringLiteral("D2       Gamma | 1:00 |  | b1"),
          QStringLiteral("S2 k4    Mon Mar 2 | 1:00 | "), QStringLiteral("D2       Gamma | 1:00 |  | g1")}},
    };
    for (const LiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        build(c.kinds);
        // Checked before the change as well, so a failure in the first build is not mistaken for
        // one in the update.
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, app->SessionKeeper->GetAllSessions()));
        c.change(*this);
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, app->SessionKeeper->GetAllSessions()));
        EXPECT_EQ(listing(*list), c.lines);
        const auto fresh = freshBuildOf(*list);
        // The written lines catch an error that both ways of building share; this comparison
        // catches an updated list that has drifted from a fresh one.
        EXPECT_EQ(firstDifference(listing(*list), listing(*fresh)), "");
    }
}

}  // namespace
