// The team window's chooser of known members when two members bear one
// name: each entry stands for its own person, by record, never by name.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "ui/controls/ccCustomPopup.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// F2: two "Sam Roe", sam1 on Alpha's team, sam2 not. The chooser
// starts with sam1's entry ticked (beside Ann's), not sam2's; ticking the
// other Sam adds sam2's row; OK puts sam2 on the team with sam1.
TEST_F(TeamWindow, TwoMembersOfOneNameAreChosenEachForThemselves) {
    auto alpha = newProject("Alpha");
    shareRows(alpha, 12, {{"ann@example.org", 1, 1, ""}, {"sam1@example.org", 1, 1, ""}});
    auto first = member("81", "sam1@example.org");
    auto second = member("82", "sam2@example.org");
    first->FullName = QStringLiteral("Sam Roe");
    second->FullName = QStringLiteral("Sam Roe");
    open({alpha});
    ASSERT_EQ(listRows(), QStringList({"ann@example.org 1 - 1 1", "sam1@example.org 1 - 1 1"}));

    auto entries = team().popupEmployee->PopUpValues;
    QStringList ticked;
    std::shared_ptr<PopupMenuItem> other;
    for (const auto& e : entries) {
        const auto who = e->Tag.value<std::shared_ptr<cEmployee>>();
        if (!who)
            continue;
        if (e->Selected)
            ticked << who->Email;
        if (who == second)
            other = e;
    }
    ticked.sort();
    EXPECT_EQ(ticked, QStringList({"ann@example.org", "sam1@example.org"}));
    ASSERT_TRUE(other);
    other->Selected = true;
    team().MenuChanged(entries.mid(1));
    EXPECT_EQ(listRows(), QStringList({"ann@example.org 1 - 1 1", "sam1@example.org 1 - 1 1",
                                       "sam2@example.org 1 - 1 1"}));
    window->pbOk->click();
    ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
    EXPECT_EQ(rowsWithoutGroup(alpha),
              QStringList({"ann@example.org|1|1|-", "sam1@example.org|1|1|-", "sam2@example.org|1|1|-"}));
}

}  // namespace
