// The question about sessions entered by hand, in a data file that also
// holds another team member's sessions (imported for a team report, or a
// team mate's synced ones): it asks about the user's own sessions, and its
// Yes changes only those. A team mate's seven minutes typed by hand stay
// seven minutes: their record is theirs.

#include "tests/windows/preferences/PrefWinFixture.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PrefWinRoundingQuestionOfTeamMates : public PrefWinFixture {};

// 39r9-B6, B7 (added after reading the tests): whose hand-entered sessions
// the question is about.
TEST_F(PrefWinRoundingQuestionOfTeamMates, OnlyTheUsersOwnSessionsAreAskedAboutAndRounded) {
    auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Stone"), QStringLiteral("BS"));
    ASSERT_TRUE(bob);
    ASSERT_TRUE(me());
    ASSERT_NE(bob, me());
    const struct {
        const char* name;
        bool mineFlagged;
        bool asked;
    } rows[] = {
        {"mine and the team mate's typed by hand", true, true},
        {"only the team mate's typed by hand", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->Rounding = QStringLiteral("down");
        app->Prefs->RoundIncr = 1;
        app->Prefs->RoundIncrMinimum = 0;
        auto mine = newSession(website, 7 * 60);
        mine->SetDoNotRound(row.mineFlagged);
        auto theirs = newSession(website, 7 * 60);
        theirs->SetEmployee(bob);
        theirs->SetDoNotRound(true);
        ASSERT_EQ(theirs->Employee(), bob);
        dialogs.asked.clear();
        dialogs.answers = {UserDialogs::Answer::Yes};
        Pref_win* w = openOn("tbRounding");
        w->UpRadio->click();
        w->Increment_f->selectAll();
        QTest::keyClicks(w->Increment_f, QStringLiteral("15"));
        w->PressButton(QStringLiteral("tbGeneral"), true);
        EXPECT_EQ(dialogs.asked.size(), row.asked ? 1 : 0);
        EXPECT_FALSE(mine->DoNotRound());
        EXPECT_EQ(mine->GetTimeRounded(), 15 * 60);
        EXPECT_TRUE(theirs->DoNotRound()) << "the team mate's record changed by the user's answer";
        EXPECT_EQ(theirs->GetTimeRounded(), 7 * 60);
        delete w;
        mine->Delete(false, nullptr, false, false);
        theirs->Delete(false, nullptr, false, false);
    }
}

}  // namespace
