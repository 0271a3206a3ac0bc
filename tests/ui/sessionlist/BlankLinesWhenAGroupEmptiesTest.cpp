// The blank lines between the groups of a session list when a group loses
// its last session, by a deletion or a move to another project: no blank
// line is left at the top or doubled, and a divider the user set after a
// project stays after it.
#include "tests/ui/sessionlist/SessionListFixture.h"

namespace {

class BlankLinesWhenAGroupEmpties : public SessionListFixture {};

}  // namespace

TEST_F(BlankLinesWhenAGroupEmpties, TheLinesAreThoseOfAFreshBuild) {
    const struct {
        const char* name;  // with its case id
        bool dividers;     // blank lines follow the projects' dividers
        int emptied;       // the project (0 Alpha, 1 Beta, 2 Gamma) whose one session goes
        bool byDelete;     // deleted, or else moved to Delta
        QStringList before;
        QStringList after;
    } rows[] = {
        {"G1 the first group's session deleted",
         false,
         0,
         true,
         {QStringLiteral("S1 k1 Alpha | 1:00 | "), QStringLiteral("-"), QStringLiteral("S1 k1 Beta | 2:00 | "),
          QStringLiteral("-"), QStringLiteral("S1 k1 Gamma | 3:00 | ")},
         {QStringLiteral("S1 k1 Beta | 2:00 | "), QStringLiteral("-"), QStringLiteral("S1 k1 Gamma | 3:00 | ")}},
        {"G1b the first group's session moved to a new project that sorts last",
         false,
         0,
         false,
         {QStringLiteral("S1 k1 Alpha | 1:00 | "), QStringLiteral("-"), QStringLiteral("S1 k1 Beta | 2:00 | "),
          QStringLiteral("-"), QStringLiteral("S1 k1 Gamma | 3:00 | ")},
         {QStringLiteral("S1 k1 Beta | 2:00 | "), QStringLiteral("-"), QStringLiteral("S1 k1 Gamma | 3:00 | "),
          QStringLiteral("-"), QStringLiteral("S1 k1 Delta | 1:00 | ")}},
        {"G2 a middle group's session deleted",
         false,
         1,
         true,
         {QStringLiteral("S1 k1 Alpha | 1:00 | "), QStringLiteral("-"), QStringLiteral("S1 k1 Beta | 2:00 | "),
          QStringLiteral("-"), QStringLiteral("S1 k1 Gamma | 3:00 | ")},
         {QStringLiteral("S1 k1 Alpha | 1:00 | "), QStringLiteral("-"), QStringLiteral("S1 k1 Gamma | 3:00 | ")}},
        {"G3 dividers: the group below a divider deleted",
         true,
         1,
         true,
         {QStringLiteral("S1 k1 Alpha | 1:00 | "), QStringLiteral("-"), QStringLiteral("S1 k1 Beta | 2:00 | "),
          QStringLiteral("S1 k1 Gamma | 3:00 | ")},
         {QStringLiteral("S1 k1 Alpha | 1:00 | "), QStringLiteral("-"), QStringLiteral("S1 k1 Gamma | 3:00 | ")}},
        {"G3b dividers: the group below a divider moved away",
         true,
         1,
         false,
         {QStringLiteral("S1 k1 Alpha | 1:00 | "), QStringLiteral("-"), QStringLiteral("S1 k1 Beta | 2:00 | "),
          QStringLiteral("S1 k1 Gamma | 3:00 | ")},
         {QStringLiteral("S1 k1 Alpha | 1:00 | "), QStringLiteral("-"), QStringLiteral("S1 k1 Gamma | 3:00 | "),
          QStringLiteral("S1 k1 Delta | 2:00 | ")}},
        {"G4 dividers: the group with the divider deleted",
         true,
         0,
         true,
         {QStringLiteral("S1 k1 Alpha | 1:00 | "), QStringLiteral("-"), QStringLiteral("S1 k1 Beta | 2:00 | "),
          QStringLiteral("S1 k1 Gamma | 3:00 | ")},
         {QStringLiteral("S1 k1 Beta | 2:00 | "), QStringLiteral("S1 k1 Gamma | 3:00 | ")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        std::vector<std::shared_ptr<Project>> projects;
        for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"})
            projects.push_back(newProject(QString::fromLatin1(name)));
        // Menu order gives the rows their order whatever the names.
        for (int i = 0; i < 4; ++i)
            projects[size_t(i)]->SetMenuOrder(i + 1);
        projects[0]->SetdividerFollows(true);
        std::vector<std::shared_ptr<Session>> made;
        for (int i = 0; i < 3; ++i)
            made.push_back(sessionAt(projects[size_t(i)], 2026, 3, 5 + i, 9, 3600 * (i + 1),
                                     QStringLiteral("work %1").arg(i)));
        deliver(made);
        list->BlankLinesFollowUserDividers = row.dividers;
        ASSERT_EQ(buildOver(made, {2, 1}, false), row.before);

        const auto& gone = made[size_t(row.emptied)];
        if (row.byDelete)
            gone->Delete(false, nullptr, false, false);
        else
            gone->SetProject(projects[3], false);
        deliver(made);
        EXPECT_EQ(listing(*list), row.after);
        if (!row.byDelete)
            EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
    }
}
