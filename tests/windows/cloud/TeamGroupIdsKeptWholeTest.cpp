// The sharing group a project's team goes into is the id the cloud account
// service answers. Group ids are 64-bit whole numbers like the account ids:
// one read through a double past 2^53, or a reply read only up to its
// exponent, puts the project and its team rows into a neighbouring group,
// another team's, whose members would then be told of (and given) this
// project's work.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using TeamGroupIds = TeamWindow;

// Case C11: the reply's leading number is the group, whole, or no group at
// all; never another id.
TEST_F(TeamGroupIds, TheAnsweredGroupIsTakenWholeOrNotAtAll) {
    const struct {
        const char* body;
        int64_t group;  // 0: the request counts as failed, the old group stays
    } cases[] = {
        {"9007199254740993", 9007199254740993},        // 2^53 + 1
        {"9223372036854775807", 9223372036854775807},  // the largest id there is
        {"9223372036854775808", 0},                    // past it
        {"42\r\n", 42},
        {"1e300", 0},
        {"5e3", 5000},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto alpha = newProject(QStringLiteral("Alpha %1").arg(++k));
        shareRows(alpha, 700 + k, {{"ann@example.org", 1, 1, ""}});
        open({alpha});
        team().txtEmailAddress->setText("dana@example.org");
        team().btnAdd->click();
        dialogs.asked.clear();
        accounts->fault(QJsonObject{{"status", 200}, {"body", QString::fromLatin1(c.body)}});
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        const int64_t expected = c.group > 0 ? c.group : 700 + k;
        EXPECT_EQ(alpha->Group_id(), expected);
        const QString g = QString::number(expected);
        if (c.group > 0)
            EXPECT_EQ(rows(alpha),
                      QStringList({"ann@example.org|" + g + "|1|1|-", "dana@example.org|" + g + "|1|1|-"}));
        else
            EXPECT_EQ(rows(alpha), QStringList({"ann@example.org|" + g + "|1|1|-"}));
    }
}

}  // namespace
