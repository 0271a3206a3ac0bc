// One account on two computers. A shares a project for the first time
// through the project team window, which sends the project and all its
// sessions up again under the new sharing group. B had changed some of
// those sessions before A's share (notes edited, a session deleted, one
// marked done) and syncs only afterwards. Sending the sessions again under
// the group is no change of their own: B's changes stand on both copies.
#include "tests/sync/cloud/TwoComputers.h"

#include "platform/desktop/UserDialogs.h"
#include "windows/team/AddEditProjectTeam.h"
#include "windows/team/ccAddEditTeam.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class FirstShareWhileTheOtherComputerEdits : public TwoComputers {
protected:
    void SetUp() override {
        TwoComputers::SetUp();
        scoped.emplace(&dialogs);
    }
    void TearDown() override {
        scoped.reset();
        TwoComputers::TearDown();
    }
    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
};

// The other computer: started by the test below.
TEST_F(FirstShareWhileTheOtherComputerEdits, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by FirstShareWhileTheOtherComputerEdits.TheOtherComputersChangesStand";
    serveAsOther();
}

// C25: B's edits at 200 s, A's first share at 300 s, A
// syncs first.
TEST_F(FirstShareWhileTheOtherComputerEdits, TheOtherComputersChangesStand) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    EXPECT_EQ(onThis({"at|100", "category|V Design|5000", "project|V Site", "session|V one|V Site|V Design",
                      "session|V two|V Site|V Design", "session|V three|V Site|V Design", "sync"}),
              QStringList({"synced"}));
    startOther(QStringLiteral("FirstShareWhileTheOtherComputerEdits.OtherComputer"));
    EXPECT_EQ(onOther({"sync", "at|200", "notes|V one|V one, checked", "delete|V two", "done|V three"}),
              QStringList({"synced"}));

    onThis({"at|300"});
    const auto site = projectNamed(QStringLiteral("V Site"));
    ASSERT_TRUE(site);
    ASSERT_EQ(site->Group_id(), 0);
    {
        AddEditProjectTeam window({site}, false);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        ccAddEditTeam& team = *window.ccAddEditTeam1;
        team.txtEmailAddress->setText(QStringLiteral("bo@example.org"));
        ASSERT_TRUE(team.AddButtonAction());
        window.pbOk->click();
        ASSERT_TRUE(window.Saved) << dialogs.asked.join('\n').toStdString();
        flush();
    }
    ASSERT_GT(site->Group_id(), 0) << "the share gave the project its group";

    const QStringList both = {"category Design 5000", "project Site", "session one, checked|Site|Design|5000|open",
                              "session three|Site|Design|5000|done"};
    EXPECT_EQ(onThis({"sync"}), QStringList({"synced"}));
    EXPECT_EQ(onOther({"sync", "sync", "describe|V "}), QStringList({"synced", "synced"}) + both)
        << "B's edits made before the share";
    EXPECT_EQ(onThis({"sync", "describe|V "}), QStringList({"synced"}) + both);
    stopOther();
}

}  // namespace
