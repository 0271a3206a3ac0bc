// The team-member popup of report windows with two members of one name: each
// row selects its own member.
#include "tests/app/WithShell.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "ui/main/EmployeeChanger.h"
#include "ui/main/Updater.h"

namespace {
// Puts two members with equal name and initials in the store, chooses each of their rows by index,
// and compares the delivered pointers with the two records. Text cannot tell the rows apart, so
// identity is what counts from the store through the popup to the listener.
class TeamMemberTwinsInThePopup : public WithShell<CloudRecordsFixture> {};
}  // namespace

TEST_F(TeamMemberTwinsInThePopup, EachRowDeliversItsOwnMember) {
    // M5: two "Dana Lee"s beside the user.
    me();
    auto first = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    auto second = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    // The store has to accept both twins, or there would be no second row to choose.
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(first));
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(second));
    auto bus = std::make_shared<Broadcaster>();
    QList<std::shared_ptr<UpdaterEmployees>> received;
    auto heard = std::make_shared<FunctionListener>([&](const QVariant& v) {
        received << std::dynamic_pointer_cast<UpdaterEmployees>(v.value<std::shared_ptr<Updater>>());
        return true;
    });
    bus->Register(heard);
    EmployeeChanger popup;
    popup.SetBroadcaster(bus);
    popup.Update();
    QList<int> rows;
    for (int i = 0; i < popup.count(); ++i)
        if (popup.itemText(i) == QStringLiteral("Dana Lee"))
            rows << i;
    ASSERT_EQ(rows.size(), 2) << "a row for each";
    QList<std::shared_ptr<cEmployee>> delivered;
    for (int row : rows) {
        received.clear();
        // A combo box signals only when its index changes. The popup starts on the user's row, so
        // choosing either twin is a change and posts once.
        popup.setCurrentIndex(row);
        ASSERT_EQ(received.size(), 1);
        ASSERT_TRUE(received[0]);
        ASSERT_EQ(received[0]->Count(), 1);
        delivered << std::dynamic_pointer_cast<cEmployee>(received[0]->DataList->at(0));
        // The popup shown again on what it delivered keeps that row.
        EXPECT_EQ(popup.currentIndex(), row);
    }
    ASSERT_EQ(delivered.size(), 2);
    EXPECT_NE(delivered[0], delivered[1]) << "the second row is the second member";
    // Either order of the twins will do, as long as each is delivered once.
    EXPECT_TRUE((delivered[0] == first && delivered[1] == second) || (delivered[0] == second && delivered[1] == first));
    // The listener writes to received by reference, so it leaves the bus before that local goes.
    bus->DeRegister(heard.get());
}
