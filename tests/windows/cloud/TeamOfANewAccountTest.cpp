// A new account's first share: the signed-in user's own member row has not
// come down from the server yet, or came without an address. The user is on
// the team of the project she shares all the same; without her team row her
// copy is not told of the team's work and the team list no longer shows her.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using TeamOfANewAccount = TeamWindow;

// Case C16: the own row is the signed-in user's, whatever the team-member
// store holds of her yet.
TEST_F(TeamOfANewAccount, TheSignedInUserIsOnTheTeamSheShares) {
    const struct {
        const char* name;
        bool recordThere;   // the store holds her member record
        const char* email;  // the record's address
    } cases[] = {{"no member record yet", false, ""}, {"a record without an address", true, ""}};
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.recordThere)
            app->EmployeeKeeper->Remove(me);
        else
            me->Email = QString::fromLatin1(c.email);
        auto alpha = newProject(QStringLiteral("Alpha %1").arg(++k));
        open({alpha});
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(listRows(), QStringList({"ann@example.org 1 - 1 1"}));
        team().txtEmailAddress->setText("dana@example.org");
        team().btnAdd->click();
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(rowsWithoutGroup(alpha), QStringList({"ann@example.org|1|1|-", "dana@example.org|1|1|-"}));
        if (!c.recordThere)
            app->EmployeeKeeper->AddEmployee(me);
        dialogs.asked.clear();
    }
}

}  // namespace
