// A member's rate on a shared project changed on one of the owner's computers
// while the category's rate is changed on the other, before either syncs.
// Both changes stand on both: the member's work bills her new project rate,
// work without a member rate bills the category's new rate, and both team
// windows show her new rate.
#include "tests/windows/cloud/TeamWindowOnTwoComputers.h"

namespace {

class MemberAndCategoryRatesOnTwoComputers : public TeamWindowOnTwoComputers {};

// The other computer: started by BothChangesStandOnBoth only.
TEST_F(MemberAndCategoryRatesOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by MemberAndCategoryRatesOnTwoComputers.BothChangesStandOnBoth";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// Case C15: A raises Ann's rate on the shared project from $50 to $70; B,
// meanwhile, raises the category from $30 to $35.
TEST_F(MemberAndCategoryRatesOnTwoComputers, BothChangesStandOnBoth) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    EXPECT_EQ(onThis({"category|X Design|3000", "project|X Shared", "project|X Solo",
                      "session|X one|X Shared|X Design", "session|X two|X Solo|X Design", "sync"}),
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
    const QStringList before({"category Design 3000", "project Shared", "project Solo",
                              "session one|Shared|Design|5000|open", "session two|Solo|Design|3000|open"});
    EXPECT_EQ(onThis({"sync", "describe|X "}), QStringList({"synced"}) + before);
    startOther(QStringLiteral("MemberAndCategoryRatesOnTwoComputers.OtherComputer"));
    EXPECT_EQ(onOther({"sync", "describe|X "}), QStringList({"synced"}) + before);

    // Both change before either syncs.
    EXPECT_EQ(carry("team-rate|X Shared|ann@example.org|$70"), QStringList({"saved"}));
    EXPECT_EQ(onOther({"category-rate|X Design|3500", "describe|X "}),
              QStringList({"category Design 3500", "project Shared", "project Solo",
                           "session one|Shared|Design|5000|open", "session two|Solo|Design|3500|open"}));

    const QStringList settled({"category Design 3500", "project Shared", "project Solo",
                               "session one|Shared|Design|7000|open", "session two|Solo|Design|3500|open"});
    EXPECT_EQ(onThis({"sync"}), QStringList({"synced"}));
    EXPECT_EQ(onOther({"sync", "describe|X "}), QStringList({"synced"}) + settled);
    EXPECT_EQ(onThis({"sync", "describe|X "}), QStringList({"synced"}) + settled);
    EXPECT_EQ(carry("team-list|X Shared"), QStringList({"ann@example.org $70", "bo@example.org -"}));
    EXPECT_EQ(onOther({"team-list|X Shared"}), QStringList({"ann@example.org $70", "bo@example.org -"}));
    // A further cycle on each changes neither.
    EXPECT_EQ(onOther({"sync", "describe|X "}), QStringList({"synced"}) + settled);
    EXPECT_EQ(onThis({"sync", "describe|X "}), QStringList({"synced"}) + settled);
    stopOther();
}

}  // namespace
