// A team member deleted in the team members window while the main window
// lists their work: the list and its totals follow at once, figures worked
// out by hand on the hand-worked file.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "ui/main/ManagerBoxEmployee.h"
#include "windows/clients/EmployeeManagerLocal.h"

#include <QTreeWidget>

namespace {

class MemberDeletedUnderTheMainWindow : public HandWorkedList {
protected:
    void TearDown() override {
        EmployeeManagerLocal::AvailableGeometryForTests() = nullptr;
        HandWorkedList::TearDown();
    }
};

// T6: Bob's 40 minutes of Review on Web (left unrounded, $40.00 at
// $60/h) make Web 2:25 / $170.00; deleting Bob in Edit Team... brings Web
// back to 1:45 / $130.00 in the open list, and Bob's session row goes.
TEST_F(MemberDeletedUnderTheMainWindow, TheListDropsTheMembersWork) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    auto bob = std::make_shared<cEmployee>();
    bob->UID = "local.bob";
    bob->FullName = "Bob Stone";
    bob->SetInitials("BS");
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(bob));
    auto s4 = noted(QStringLiteral("s4"));
    ASSERT_TRUE(s4);
    named(QStringLiteral("Web"))->AddSession(s4->TheDate(), 40 * 60, QStringLiteral("bob's"), s4->TheCategory(),
                                             Currency(), Currency(), QString(), true, false, bob, false, QString(),
                                             true, false);
    deliver();
    list->UpdateSessions();
    deliver();
    const int webBefore = subtotalRow(list, QStringLiteral("Web"));
    ASSERT_GE(webBefore, 0) << text(shown(list));
    ASSERT_EQ(lines(list).at(webBefore), "Web | 2:25 | $170.00") << text(shown(list));
    const int rowsBefore = list->ListCount();

    EmployeeManagerLocal::AvailableGeometryForTests() = [] { return QRect(0, 0, 1600, 1200); };
    auto* team = new EmployeeManagerLocal;
    team->setAttribute(Qt::WA_DeleteOnClose, false);
    team->show();
    int row = -1;
    for (int i = 0; i < team->Box->topLevelItemCount(); ++i)
        if (team->Box->topLevelItem(i)->text(0) == "Bob Stone")
            row = i;
    ASSERT_GE(row, 0);
    team->Box->topLevelItem(row)->setSelected(true);
    team->Box->setCurrentItem(team->Box->topLevelItem(row));
    dialogs.answers = {UserDialogs::Answer::Action};
    team->DeleteBut_Action();
    ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 3000));
    deliver();
    delete team;

    EXPECT_EQ(list->ListCount(), rowsBefore - 1) << text(shown(list));
    const int web = subtotalRow(list, QStringLiteral("Web"));
    ASSERT_GE(web, 0);
    EXPECT_EQ(lines(list).at(web), "Web | 1:45 | $130.00") << text(shown(list));
}

}  // namespace
