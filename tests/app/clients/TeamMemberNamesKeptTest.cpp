// Team members' names as the user gives them, saved in the data file and read
// by the next run: a rename in letter case only, and colleagues' names that
// look like the file's own lines, each with the sessions booked to them.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/employee/cEmployee.h"

namespace {
class TeamMemberNamesKept : public LifeCycleFixture {};
}  // namespace

TEST_F(TeamMemberNamesKept, NamesComeBackAsGiven) {
    // M1: "dana lee" renamed "Dana Lee" in the team members' window (the
    // store's rename); M3: colleagues named with the file's own marks.
    struct Row {
        const char* row;
        QString before;
        QString after;  // empty: not renamed
    };
    const Row rows[] = {
        {"M1 letter case only", QStringLiteral("dana lee"), QStringLiteral("Dana Lee")},
        {"M1 one letter's case", QStringLiteral("Bo lund"), QStringLiteral("Bo Lund")},
        {"M3 a leading comment mark", QStringLiteral("### Bo"), QString()},
        {"M3 the line-end mark typed", QStringLiteral("Bo ^r Lund"), QString()},
        {"M3 the empty-line mark", QStringLiteral("[EMPTY_LINE]"), QString()},
    };
    auto web = loadNewFile();
    QStringList memberUIDs, sessionUIDs;
    for (const Row& r : rows) {
        auto m = app->EmployeeKeeper->CreateNewEmployeeLocal(r.before, QStringLiteral("XY"));
        ASSERT_TRUE(m) << r.row;
        if (!r.after.isEmpty())
            app->EmployeeKeeper->Rename(r.after, QStringLiteral("XY"), m);
        ASSERT_EQ(m->GetName(), r.after.isEmpty() ? r.before : r.after) << r.row << ": as the window shows it";
        memberUIDs << m->UID;
        sessionUIDs << web->AddSession(Date::now(), 1800, QString::fromLatin1(r.row), nullptr, Currency(), Currency(),
                                       QString(), true, false, m, false, QString(), true, false)
                           ->UID;
    }
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    for (int i = 0; i < int(std::size(rows)); ++i) {
        SCOPED_TRACE(rows[i].row);
        const QString expected = rows[i].after.isEmpty() ? rows[i].before : rows[i].after;
        const auto s = app->SessionKeeper->GetSession(sessionUIDs[i]);
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->Employee());
        EXPECT_EQ(s->Employee()->GetName(), expected);
        EXPECT_EQ(s->GetTimeUnrounded(), 1800);
    }
}
