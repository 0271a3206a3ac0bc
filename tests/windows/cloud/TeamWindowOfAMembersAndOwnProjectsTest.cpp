// The project manager's Share of two projects at once: one is Bo's, on whose
// team Ann may not see or add others, the other is Ann's own. The window
// shows one team for both and one set of Ann's rights; Bo's limits on his
// project hold whichever of the two is listed last.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class TeamWindowOfAMembersAndOwnProjects : public TeamWindow {
public:
    void SetUp() override {
        TeamWindow::SetUp();
        dravik->MyBroadcaster->Register(app->EmployeeKeeper);
        dravik->MyBroadcaster->Register(app->ProjectKeeper);
        dravik->MyBroadcaster->Register(app->SessionKeeper);
        peek->exec(
            "INSERT INTO employee (guid, first, last, email, zuser_id) VALUES "
            "(501, 'Bo', 'Ek', 'bo@x.org', 501)");
        // Bo's project, on which Ann may neither see nor add others.
        ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject(
            QStringLiteral("('P-shared', 'bo@x.org', 9, '1', '1', NULL), "
                           "('P-shared', 'ann@example.org', 9, '0', '0', NULL)"),
            bos, QStringLiteral("project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates, rate")));
        mine = newProject("Mine");
        shareRows(mine, 12, {{"ann@example.org", 1, 1, ""}, {"cy@example.org", 1, 1, ""}});
    }
    void TearDown() override {
        window.reset();
        dravik->MyBroadcaster->DeRegister(app->SessionKeeper.get());
        dravik->MyBroadcaster->DeRegister(app->ProjectKeeper.get());
        dravik->MyBroadcaster->DeRegister(app->EmployeeKeeper.get());
        bos.reset();
        mine.reset();
        TeamWindow::TearDown();
    }
    std::shared_ptr<Project> bos;
    std::shared_ptr<Project> mine;
};

// Case C35: Ann adds Eve in a window on Bo's project and her own,
// in either order. Bo's team stays as Bo made it, whatever happens to Ann's
// own project.
TEST_F(TeamWindowOfAMembersAndOwnProjects, TheOwnersLimitsHoldInAWindowOfSeveralProjects) {
    for (const bool bosFirst : {true, false}) {
        SCOPED_TRACE(bosFirst ? "Bo's project first" : "Bo's project last");
        open(bosFirst ? QList<std::shared_ptr<Project>>{bos, mine} : QList<std::shared_ptr<Project>>{mine, bos});
        team().txtEmailAddress->setText("eve@example.org");
        team().btnAdd->click();
        window->pbOk->click();
        EXPECT_EQ(rows(bos), QStringList({"ann@example.org|9|0|0|-", "bo@x.org|9|1|1|-"}));
        if (window->isVisible())
            window->pbClose->click();
    }
}

}  // namespace
