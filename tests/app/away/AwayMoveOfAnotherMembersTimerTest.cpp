// The minutes a Move takes off a team member's timer are booked as that
// member's work in the chosen project: the time away was on their timer,
// and booking it as the person signed in here would take it from one
// member and bill it as another's.
#include "tests/app/away/AwayFixture.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

#include <QRadioButton>

namespace {

class AwayMoveOfAnotherMembersTimer : public AwayFixture {};

// T1, T2: Bob's Web timer runs on this computer (Ann signed in); 20
// minutes away, moved to Print. T2: Bob is removed from the team (his
// sessions kept) while the window is open: the minutes go to Ann, never to
// a member who is gone.
TEST_F(AwayMoveOfAnotherMembersTimer, TheMovedMinutesStayTheMembersOwn) {
    const struct {
        const char* name;
        bool bobRemoved;
        const char* bookedAs;
    } rows[] = {
        {"T1 Bob's timer", false, "Bob Stone"},
        {"T2 Bob removed meanwhile", true, "Ann Smith"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Stone"), QStringLiteral("BS"));
        ASSERT_TRUE(bob);
        auto print = project(QStringLiteral("Print"));
        auto s = timing(web, 0);
        s->SetEmployee(bob);
        ASSERT_EQ(s->Employee(), bob);
        work(3600);
        absence(1200);
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        w->SetCurrentProject(print);
        if (row.bobRemoved) {
            app->EmployeeKeeper->Remove(bob, false);
            deliver();
        }
        if (!awayWindows().isEmpty())
            awayWindows().first()->OK_Action();
        deliver();
        EXPECT_TRUE(awayWindows().isEmpty());
        std::shared_ptr<Session> moved;
        for (const auto& m : print->GetAllSessions())
            if (!m->Invisible() && !m->Deleted())
                moved = m;
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->GetTimeUnrounded(), 1200);
        ASSERT_TRUE(moved->Employee());
        EXPECT_EQ(moved->Employee()->GetName(), QString::fromUtf8(row.bookedAs));
        if (s->IsTiming())
            s->StopTiming(true, true);
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
        const QString movedUID = moved->UID;
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        auto again = app->SessionKeeper->GetSession(movedUID);
        ASSERT_TRUE(again);
        ASSERT_TRUE(again->Employee());
        EXPECT_EQ(again->Employee()->GetName(), QString::fromUtf8(row.bookedAs));
    }
}

}  // namespace
