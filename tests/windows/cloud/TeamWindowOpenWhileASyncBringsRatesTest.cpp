// The owner's team window stays open on one computer while a sync brings a
// member's rate typed on the other computer. OK on the open window, with
// that member's rate cell untouched, must not put the rate it showed when it
// opened back over the newer one.
#include "tests/windows/cloud/TeamWindowOnTwoComputers.h"

#include <QPushButton>

namespace {

class TeamWindowOpenWhileASyncBringsRates : public TeamWindowOnTwoComputers {};

// The other computer: started by TheNewerRateStands only.
TEST_F(TeamWindowOpenWhileASyncBringsRates, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by TeamWindowOpenWhileASyncBringsRates.TheNewerRateStands";
    serveAsOther([this](const QString& line) { return carry(line); });
}

TEST_F(TeamWindowOpenWhileASyncBringsRates, TheNewerRateStands) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    EXPECT_EQ(onThis({"category|X Design|3000", "project|X Shared", "sync"}), QStringList({"synced"}));
    {
        AddEditProjectTeam window({projectNamed("X Shared")}, false);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        ccAddEditTeam& team = *window.ccAddEditTeam1;
        team.txtEmailAddress->setText("bo@example.org");
        ASSERT_TRUE(team.AddButtonAction());
        const int bo = team.FindRow("bo@example.org");
        ASSERT_GE(bo, 0);
        team.SetRate(bo, "$50");
        team.lbTeam_CellAction(bo, ccAddEditTeam::kRate);
        window.pbOk->click();
        ASSERT_TRUE(window.Saved) << dialogs.asked.join('\n').toStdString();
        flush();
    }
    EXPECT_EQ(onThis({"sync"}), QStringList({"synced"}));
    startOther(QStringLiteral("TeamWindowOpenWhileASyncBringsRates.OtherComputer"));
    EXPECT_EQ(onOther({"sync", "team-list|X Shared"}),
              QStringList({"synced", "ann@example.org -", "bo@example.org $50"}));

    // c15: the window opens here; there Bo's rate becomes $60 and reaches
    // this computer while the window is open; OK here without a rate typed.
    AddEditProjectTeam window({projectNamed("X Shared")}, false);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    flush();
    ASSERT_EQ(window.ccAddEditTeam1->Rate(window.ccAddEditTeam1->FindRow("bo@example.org")), "$50");
    EXPECT_EQ(onOther({"at|60", "team-rate|X Shared|bo@example.org|$60", "sync"}), QStringList({"saved", "synced"}));
    at(120);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    window.pbOk->click();
    flush();
    EXPECT_TRUE(window.Saved) << dialogs.asked.join('\n').toStdString();

    const QStringList team({"ann@example.org -", "bo@example.org $60"});
    EXPECT_EQ(carry("team-list|X Shared"), team) << "this computer";
    EXPECT_EQ(onThis({"sync"}), QStringList({"synced"}));
    EXPECT_EQ(onOther({"sync", "team-list|X Shared"}), QStringList({"synced"}) + team) << "the other computer";
    stopOther();
}

}  // namespace
