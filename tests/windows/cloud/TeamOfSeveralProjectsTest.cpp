// The project manager's Share opens one team window on several projects:
// the list shows one team, under the heading "Share" and the projects' names,
// and OK gives every one of them that team. A project whose team already is
// the listed one costs no request.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using TeamOfSeveralProjects = TeamWindow;

// Case C8 (a failure shown as success): Apollo is shared with Bo, Zeus with
// nobody yet. The list shows Ann and Bo as Zeus's team too; OK, with or
// without a change to the list, leaves Zeus shared with everyone listed,
// and Bo's rows on Apollo keep their rights.
TEST_F(TeamOfSeveralProjects, OkGivesEveryProjectTheListedTeam) {
    const struct {
        const char* name;
        const char* added;  // typed into the e-mail field before OK, "" for none
        QStringList zeus;   // Zeus's team rows after OK: "email|others|rates|rate"
        int requests;
    } cases[] = {
        {"untouched", "", {"ann@example.org|1|1|-", "bo@example.org|1|0|-"}, 1},
        {"one added", "eve@example.org", {"ann@example.org|1|1|-", "bo@example.org|1|0|-", "eve@example.org|1|1|-"}, 2},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        auto apollo = newProject(QStringLiteral("Apollo %1").arg(k));
        auto zeus = newProject(QStringLiteral("Zeus %1").arg(k));
        shareRows(apollo, 300 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 0, ""}});
        open({apollo, zeus});
        ASSERT_EQ(listRows(), QStringList({"ann@example.org 1 - 1 1", "bo@example.org 1 - 1 0"}));
        if (*c.added) {
            team().txtEmailAddress->setText(QString::fromLatin1(c.added));
            team().btnAdd->click();
        }
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(linkRequests().size(), c.requests);
        EXPECT_GT(zeus->Group_id(), 0);
        EXPECT_EQ(rowsWithoutGroup(zeus), c.zeus);
        EXPECT_EQ(rowsWithoutGroup(apollo), c.zeus);
        seenBefore = accounts->seen().size();
    }
}

}  // namespace
