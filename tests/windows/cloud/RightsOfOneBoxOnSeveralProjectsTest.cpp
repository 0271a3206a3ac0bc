// A team window on several projects shows one row per person, with the boxes
// of the last project that lists them. A box the user changes goes to every
// project; the other box of that row, left alone, keeps each project's own
// value, as an untouched row does. Also: a see-team change alone shares the
// team again, and an unchanged window on the same projects asks nothing.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include <QPushButton>

namespace {

using RightsOfOneBox = TeamWindow;

// Cases R1-R4: Apollo gives Bo see-rates only, Zeus gives
// Bo see-team only; the list shows Zeus's boxes ("1 0"). The user
// changes one box of Bo's row, or none, and presses OK. Zeus's row keeps the
// address as it was stored.
TEST_F(RightsOfOneBox, TheBoxLeftAloneKeepsEachProjectsOwn) {
    const struct {
        const char* name;
        int column;  // the box clicked on Bo's row, -1 for none
        QStringList apollo;
        QStringList zeus;
        int requests;
    } cases[] = {
        {"R1 nothing changed", -1, {"ann@example.org|1|1|-", "bo@example.org|0|1|-"},
         {"Bo@example.org|1|0|-", "ann@example.org|1|1|-"}, 0},
        {"R2 see-team cleared", ccAddEditTeam::kSeeTeam, {"ann@example.org|1|1|-", "bo@example.org|0|1|-"},
         {"Bo@example.org|0|0|-", "ann@example.org|1|1|-"}, 2},
        {"R3 see-rates ticked", ccAddEditTeam::kSeeRates, {"ann@example.org|1|1|-", "bo@example.org|0|1|-"},
         {"Bo@example.org|1|1|-", "ann@example.org|1|1|-"}, 2},
        {"R4 member cleared", ccAddEditTeam::kMember, {"ann@example.org|1|1|-"}, {"ann@example.org|1|1|-"}, 2},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        auto apollo = newProject(QStringLiteral("Apollo %1").arg(k));
        auto zeus = newProject(QStringLiteral("Zeus %1").arg(k));
        shareRows(apollo, 400 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 0, 1, ""}});
        shareRows(zeus, 500 + k, {{"ann@example.org", 1, 1, ""}, {"Bo@example.org", 1, 0, ""}});
        open({apollo, zeus});
        ASSERT_EQ(listRows(), QStringList({"ann@example.org 1 - 1 1", "bo@example.org 1 - 1 0"}));
        if (c.column >= 0) {
            const int bo = team().FindRow("bo@example.org");
            ASSERT_FALSE(team().lbTeam_CellClick(bo, c.column)) << lastAsked().toStdString();
            team().SetChecked(bo, c.column, !team().Checked(bo, c.column));
        }
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(linkRequests().size(), c.requests);
        EXPECT_EQ(rowsWithoutGroup(apollo), c.apollo);
        EXPECT_EQ(rowsWithoutGroup(zeus), c.zeus);
        // The service hears each project's own rights too: it is what tells
        // the member's copies.
        for (const QJsonObject& sent : linkRequests()) {
            const QStringList& rows = sent.value("txtProjectGuid").toString() == apollo->UID() ? c.apollo : c.zeus;
            QStringList entries;
            for (const QString& row : rows) {
                const QStringList f = row.split('|');
                entries << f[0].toLower() + ":" + f[1] + ":" + f[2];
            }
            QStringList got = sent.value("txtEmail").toString().split(';', Qt::SkipEmptyParts);
            got.sort();
            entries.sort();
            EXPECT_EQ(got, entries);
        }
        seenBefore = accounts->seen().size();
    }
}

}  // namespace
