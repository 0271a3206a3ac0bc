// A member's rate set in the project team window on one of the owner's two
// computers bills the member's sessions at that rate on both: the sessions
// that exist, the list the other computer's team window shows, and the
// sessions the other computer makes afterwards.
#include "tests/windows/cloud/TeamWindowOnTwoComputers.h"

namespace {

class TeamRatesOnTwoComputers : public TeamWindowOnTwoComputers {};

// The other computer: started by RatesFollowOnBothComputers only.
TEST_F(TeamRatesOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by TeamRatesOnTwoComputers.RatesFollowOnBothComputers";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// Case G1: Ann's own rate on a shared project, set on A, then changed on B.
TEST_F(TeamRatesOnTwoComputers, RatesFollowOnBothComputers) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    EXPECT_EQ(onThis({"category|R Design|2000", "project|R Shared", "session|R one|R Shared|R Design", "sync"}),
              QStringList({"synced"}));
    // Shared with Bo, Ann's own rate 50.00.
    {
        AddEditProjectTeam window({projectNamed("R Shared")}, false);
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
    EXPECT_EQ(onThis({"describe|R ", "sync"}), QStringList({"category Design 2000", "project Shared",
                                                              "session one|Shared|Design|5000|open", "synced"}));

    startOther(QStringLiteral("TeamRatesOnTwoComputers.OtherComputer"));
    EXPECT_EQ(onOther({"sync", "describe|R ", "team-list|R Shared"}),
              QStringList({"synced", "category Design 2000", "project Shared", "session one|Shared|Design|5000|open",
                           "ann@example.org $50", "bo@example.org -"}));
    // B changes the rate to 60.00 and makes a session of its own.
    EXPECT_EQ(onOther({"team-rate|R Shared|ann@example.org|$60", "session|R two|R Shared|R Design", "sync",
                       "describe|R "}),
              QStringList({"saved", "synced", "category Design 2000", "project Shared", "session one|Shared|Design|6000|open",
                           "session two|Shared|Design|6000|open"}));

    // A hears it: the existing sessions, its team window, and a new session.
    EXPECT_EQ(onThis({"sync", "session|R three|R Shared|R Design", "describe|R "}),
              QStringList({"synced", "category Design 2000", "project Shared", "session one|Shared|Design|6000|open", "session three|Shared|Design|6000|open",
                           "session two|Shared|Design|6000|open"}));
    EXPECT_EQ(carry("team-list|R Shared"), QStringList({"ann@example.org $60", "bo@example.org -"}));
    stopOther();
}

// Case C20: B raises Ann's rate on a shared project while A, not synced
// since, makes a session there at the rate it still knows. Once both have
// synced, the session bills one rate on both computers: the rate the team
// now gives Ann, which B bills it at as soon as it arrives there.
TEST_F(TeamRatesOnTwoComputers, ASessionMadeBeforeTheRateArrivedBillsTheSameOnBoth) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    EXPECT_EQ(onThis({"category|M Design|2000", "project|M Shared", "session|M one|M Shared|M Design", "sync"}),
              QStringList({"synced"}));
    {
        AddEditProjectTeam window({projectNamed("M Shared")}, false);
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
    EXPECT_EQ(onThis({"sync"}), QStringList({"synced"}));

    startOther(QStringLiteral("TeamRatesOnTwoComputers.OtherComputer"));
    EXPECT_EQ(onOther({"sync", "team-rate|M Shared|ann@example.org|$60", "sync", "describe|M "}),
              QStringList({"synced", "saved", "synced", "category Design 2000", "project Shared",
                           "session one|Shared|Design|6000|open"}));

    // A has not heard of it yet: its new session takes the rate it knows.
    EXPECT_EQ(onThis({"session|M two|M Shared|M Design", "describe|M "}),
              QStringList({"category Design 2000", "project Shared", "session one|Shared|Design|5000|open",
                           "session two|Shared|Design|5000|open"}));
    const QStringList settled({"category Design 2000", "project Shared", "session one|Shared|Design|6000|open",
                               "session two|Shared|Design|6000|open"});
    EXPECT_EQ(onThis({"sync", "describe|M "}), QStringList({"synced"}) + settled);
    EXPECT_EQ(onOther({"sync", "describe|M "}), QStringList({"synced"}) + settled);
    // A further cycle on each changes neither.
    EXPECT_EQ(onThis({"sync", "describe|M "}), QStringList({"synced"}) + settled);
    EXPECT_EQ(onOther({"sync", "describe|M "}), QStringList({"synced"}) + settled);
    stopOther();
}

}  // namespace
