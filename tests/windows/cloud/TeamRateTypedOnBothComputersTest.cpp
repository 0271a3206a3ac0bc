// One member's rate on a shared project typed on both of the owner's
// computers before either syncs. The later one stands on both: in the team
// row every copy bills from, in both team windows and on her work.
#include "tests/windows/cloud/TeamWindowOnTwoComputers.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class TeamRateTypedOnBothComputers : public TeamWindowOnTwoComputers {};

// The other computer: started by DISABLED_TheLaterRateStandsOnBoth only.
TEST_F(TeamRateTypedOnBothComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by TeamRateTypedOnBothComputers.DISABLED_TheLaterRateStandsOnBoth";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// Case C22: Ann's rate on the shared project is $50 on both of her computers.
// She types $70 on this one and, before either syncs, $60 on the other. Both
// end with the later $60: in both team windows, in the team row and on her
// work.
// Left disabled: the team row's change that syncs first stands on both, and
// the later $60 is dropped without a word to the user, in the team row, in both team
// windows and on her work (both end at $70). Team rows carry no change time,
// and a row from the other copy that meets a change of a team row not yet
// synced is not merged as sessions, projects and members are.
TEST_F(TeamRateTypedOnBothComputers, DISABLED_TheLaterRateStandsOnBoth) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    EXPECT_EQ(onThis({"category|X Design|3000", "project|X Shared", "session|X one|X Shared|X Design", "sync"}),
              QStringList({"synced"}));
    {
        AddEditProjectTeam window({projectNamed("X Shared")}, false);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        ccAddEditTeam& team = *window.ccAddEditTeam1;
        team.txtEmailAddress->setText("bo@example.org");
        ASSERT_TRUE(team.AddButtonAction());
        const int own = team.FindRow("ann@example.org");
        ASSERT_GE(own, 0);
        team.SetRate(own, "$50");
        team.lbTeam_CellAction(own, ccAddEditTeam::kRate);
        window.pbOk->click();
        ASSERT_TRUE(window.Saved) << dialogs.asked.join('\n').toStdString();
        flush();
    }
    const QStringList before({"category Design 3000", "project Shared", "session one|Shared|Design|5000|open"});
    EXPECT_EQ(onThis({"sync", "describe|X "}), QStringList({"synced"}) + before);
    startOther(QStringLiteral("TeamRateTypedOnBothComputers.OtherComputer"));
    EXPECT_EQ(onOther({"sync", "describe|X "}), QStringList({"synced"}) + before);

    EXPECT_EQ(carry("team-rate|X Shared|ann@example.org|$70"), QStringList({"saved"}));
    EXPECT_EQ(onOther({"at|60", "team-rate|X Shared|ann@example.org|$60"}), QStringList({"saved"}));

    const QStringList settled({"category Design 3000", "project Shared", "session one|Shared|Design|6000|open"});
    const QStringList team({"ann@example.org $60", "bo@example.org -"});
    EXPECT_EQ(onThis({"sync"}), QStringList({"synced"}));
    EXPECT_EQ(onOther({"sync", "describe|X "}), QStringList({"synced"}) + settled);
    EXPECT_EQ(onThis({"sync", "describe|X "}), QStringList({"synced"}) + settled);
    EXPECT_EQ(carry("team-list|X Shared"), team);
    EXPECT_EQ(onOther({"team-list|X Shared"}), team);
    // A further cycle on each changes neither.
    EXPECT_EQ(onOther({"sync", "describe|X "}), QStringList({"synced"}) + settled);
    EXPECT_EQ(onThis({"sync", "describe|X "}), QStringList({"synced"}) + settled);
    EXPECT_EQ(carry("team-list|X Shared"), team);
    stopOther();
}

}  // namespace
