// A session of a group the list does not show yet arrives while the list
// is shown: its new group takes the place a list built afresh gives it, in
// the subtotals' order and in the reversed order alike, at the first level
// and under a group that is already there.

#include "tests/ui/sessionlist/SessionListFixture.h"

namespace {

// Holds a shown list together with the sessions delivered to it, so that a test can add sessions
// one at a time and compare the list after each step with one built from scratch.
class GroupsJoiningAShownList : public SessionListFixture {
public:
    // Also called by the test itself before each case, so it has to leave nothing behind from the
    // case before: the sessions are forgotten and a new list is made.
    void SetUp() override {
        SessionListFixture::SetUp();
        made.clear();
        view().ShowZeroDurationSubtotals = false;
        list = makeList(true);
    }
    // Makes a session at 9:00 on the given day of March 2026 and records it in `made`; the list
    // hears of it only when the caller delivers `made`. An existing project is reused, so a second
    // "Web" session joins the Web group instead of starting another project of that name.
    std::shared_ptr<Session> at(const QString& project, int day, int64_t seconds, const QString& notes) {
        auto p = app->ProjectKeeper->FindProject(project);
        if (!p)
            p = newProject(project);
        auto s = sessionAt(p, 2026, 3, day, 9, seconds, notes);
        made.push_back(s);
        return s;
    }
    // Every session of the current case in order of creation, which need not be the order shown.
    // It is delivered whole each time, earlier sessions included.
    std::vector<std::shared_ptr<Session>> made;
};

struct Arrival {
    const char* project;
    int day;  // in March 2026
    int64_t seconds;
    const char* notes;
};

// One list setup, the sessions it starts with, those that arrive later and the listing expected at
// the end.
struct JoiningCase {
    const char* name;  // with its case id
    std::vector<int> kinds;
    bool reversed;              // the subtotals' sort reversed
    std::vector<Arrival> shown;  // before the list is built
    std::vector<Arrival> added;  // one at a time while it is shown
    // In a line, S marks a subtotal and D a session, followed by the level; k is the kind from
    // `kinds`, and "-" stands between first-level groups. Kind 2 gets no line of its own here, so
    // projects are S1 under {2, 1}.
    QStringList lines;           // afterwards
};

// Today is Tuesday 10 March 2026 on the test clock; groups of projects
// follow their names (one menu order for all), days go newest first.
TEST_F(GroupsJoiningAShownList, ANewGroupTakesItsPlaceInEitherOrder) {
    // Group totals must grow as well: Web starts with 600 s, then gets 1200 s and 1800 s, 3600 s
    // together, hence 1:00.
    const JoiningCase cases[] = {
        {"E2 projects in name order: one before, one between",
         {2, 1},
         false,
         {{"Zeta", 2, 600, "z"}},
         {{"Alpha", 3, 1200, "a"}, {"Mid", 4, 1800, "m"}},
         {QStringLiteral("S1 k1 Alpha | 0:20 | "), QStringLiteral("D1    Alpha | 0:20 |  | a"), QStringLiteral("-"),
          QStringLiteral("S1 k1 Mid | 0:30 | "), QStringLiteral("D1    Mid | 0:30 |  | m"), QStringLiteral("-"),
          QStringLiteral("S1 k1 Zeta | 0:10 | "), QStringLiteral("D1    Zeta | 0:10 |  | z")}},
        {"E2 projects in reversed name order: one after, one between",
         {2, 1},
         true,
         {{"Zeta", 2, 600, "z"}},
         {{"Alpha", 3, 1200, "a"}, {"Mid", 4, 1800, "m"}},
         {QStringLiteral("S1 k1 Zeta | 0:10 | "), QStringLiteral("D1    Zeta | 0:10 |  | z"), QStringLiteral("-"),
          QStringLiteral("S1 k1 Mid | 0:30 | "), QStringLiteral("D1    Mid | 0:30 |  | m"), QStringLiteral("-"),
          QStringLiteral("S1 k1 Alpha | 0:20 | "), QStringLiteral("D1    Alpha | 0:20 |  | a")}},
        {"E2 projects in reversed name order: one that sorts last arrives",
         {2, 1},
         true,
         {{"Alpha", 2, 600, "a"}, {"Mid", 3, 1200, "m"}},
         {{"Zeta", 4, 1800, "z"}},
         {QStringLiteral("S1 k1 Zeta | 0:30 | "), QStringLiteral("D1    Zeta | 0:30 |  | z"), QStringLiteral("-"),
          QStringLiteral("S1 k1 Mid | 0:20 | "), QStringLiteral("D1    Mid | 0:20 |  | m"), QStringLiteral("-"),
          QStringLiteral("S1 k1 Alpha | 0:10 | "), QStringLiteral("D1    Alpha | 0:10 |  | a")}},
        {"E2 days under a project, reversed: an older and a newer day arrive",
         {2, 1, 4},
         true,
         {{"Web", 4, 600, "wednesday"}, {"Zeta", 4, 600, "z"}},
         {{"Web", 2, 1200, "monday"}, {"Web", 6, 1800, "friday"}},
         {QStringLiteral("S1 k1 Zeta | 0:10 | "), QStringLiteral("S2 k4    Wed Mar 4 | 0:10 | "),
          QStringLiteral("D2       Zeta | 0:10 |  | z"), QStringLiteral("-"), QStringLiteral("S1 k1 Web | 1:00 | "),
          QStringLiteral("S2 k4    Mon Mar 2 | 0:20 | "), QStringLiteral("D2       Web | 0:20 |  | monday"),
          QStringLiteral("S2 k4    Wed Mar 4 | 0:10 | "), QStringLiteral("D2       Web | 0:10 |  | wednesday"),
          QStringLiteral("S2 k4    Fri Mar 6 | 0:30 | "), QStringLiteral("D2       Web | 0:30 |  | friday")}},
        {"E2 days under a project: an older and a newer day arrive",
         {2, 1, 4},
         false,
         {{"Web", 4, 600, "wednesday"}, {"Zeta", 4, 600, "z"}},
         {{"Web", 2, 1200, "monday"}, {"Web", 6, 1800, "friday"}},
         {QStringLiteral("S1 k1 Web | 1:00 | "), QStringLiteral("S2 k4    Fri Mar 6 | 0:30 | "),
          QStringLiteral("D2       Web | 0:30 |  | friday"), QStringLiteral("S2 k4    Wed Mar 4 | 0:10 | "),
          QStringLiteral("D2       Web | 0:10 |  | wednesday"), QStringLiteral("S2 k4    Mon Mar 2 | 0:20 | "),
          QStringLiteral("D2       Web | 0:20 |  | monday"), QStringLiteral("-"), QStringLiteral("S1 k1 Zeta | 0:10 | "),
          QStringLiteral("S2 k4    Wed Mar 4 | 0:10 | "), QStringLiteral("D2       Zeta | 0:10 |  | z")}},
    };
    for (const JoiningCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each case first ends the previous setup;
        // the last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        view().ReverseSortSubtotals = c.reversed;
        for (const Arrival& a : c.shown)
            at(QString::fromUtf8(a.project), a.day, a.seconds, QString::fromUtf8(a.notes));
        deliver(made);
        list->SubtotalList = c.kinds;
        list->SubTotalShowDetails = true;
        // Builds the grouped list from the starting sessions. Later arrivals go through deliver
        // alone, with no such call from the test, so the shown list has to place them.
        list->UpdateSessions();
        for (const Arrival& a : c.added) {
            at(QString::fromUtf8(a.project), a.day, a.seconds, QString::fromUtf8(a.notes));
            deliver(made);
            EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made)) << a.notes;
            // Compared after each arrival, so a wrong place is caught at the step that caused it,
            // even if a later arrival would hide it.
            const auto fresh = freshBuildOf(*list);
            EXPECT_EQ(firstDifference(listing(*list), listing(*fresh)), "") << "after " << a.notes;
        }
        // The written-out lines catch an order that the shown list and the fresh one both get
        // wrong in the same way.
        EXPECT_EQ(listing(*list), c.lines);
    }
}

}  // namespace
