// Subtotal rows while the list shows them and a record they stand for is
// given another setting that no session's own fields hold: a project's
// budget under the budget sort, a category's divider. The
// rows' money, order and blank lines are then those of a list built afresh.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"

#include <functional>

namespace {

class SubtotalRowsFollowTheirRecordsSettings : public SessionListFixture {
public:
    std::shared_ptr<Session> at(const std::shared_ptr<Project>& p, int hour, int64_t seconds, const QString& notes,
                                const std::shared_ptr<Category>& cat = nullptr) {
        auto s = sessionAt(p, 2026, 3, 10, hour, seconds, notes, cat);
        made.push_back(s);
        return s;
    }
    std::vector<std::shared_ptr<Session>> made;
    std::shared_ptr<Project> web, print;
    std::shared_ptr<Category> design, calls;
};

struct SettingCase {
    const char* name;  // with its case id
    std::vector<int64_t> kinds;
    int sortColumnSubtotals;
    bool dividers;  // blank lines after dividers only
    std::function<void(SubtotalRowsFollowTheirRecordsSettings&)> change;
    QStringList after;  // the list's lines after the change
};

TEST_F(SubtotalRowsFollowTheirRecordsSettings, RowsShowWhatAFreshListShows) {
    const SettingCase cases[] = {
        {"C29 a project's hours budget cut while sorted by budget",
         {1},
         6,
         false,
         [](SubtotalRowsFollowTheirRecordsSettings& t) { t.web->SetBudgetedHours(2); },
         // Web goes from 40 % of its budget to 200 %, past Print's 55 %.
         {QStringLiteral("S1 k1 Print | 5:30 | $20.00"), QStringLiteral("-"),
          QStringLiteral("S1 k1 Web | 4:00 | $340.00")}},
        {"C30 a category given a divider while blank lines follow dividers",
         {3},
         0,
         true,
         [](SubtotalRowsFollowTheirRecordsSettings& t) { t.app->CatKeeper->GetNoCategory()->SetDividerFollows(true); },
         {QStringLiteral("S1 k3 No Category | 5:00 | "), QStringLiteral("-"),
          QStringLiteral("S1 k3 Calls | 1:30 | $60.00"), QStringLiteral("-"),
          QStringLiteral("S1 k3 Design | 3:00 | $300.00")}},
        {"C30 a category's divider taken away",
         {3},
         0,
         true,
         [](SubtotalRowsFollowTheirRecordsSettings& t) { t.calls->SetDividerFollows(false); },
         {QStringLiteral("S1 k3 No Category | 5:00 | "), QStringLiteral("S1 k3 Calls | 1:30 | $60.00"),
          QStringLiteral("S1 k3 Design | 3:00 | $300.00")}},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        made.clear();
        web = newProject(QStringLiteral("Web"));
        print = newProject(QStringLiteral("Print"));
        web->SetBudgetedHours(10);
        print->SetBudgetedHours(10);
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(100));
        calls = newCategory(QStringLiteral("Calls"), Currency::fromUnits(40));
        calls->SetDividerFollows(true);
        at(web, 9, 3 * 3600, QStringLiteral("web design"), design);   // 3 of 10 h
        at(web, 10, 3600, QStringLiteral("web call"), calls);
        at(print, 11, 5 * 3600, QStringLiteral("print"));             // 5 of 10 h
        at(print, 12, 1800, QStringLiteral("print call"), calls);
        flush();
        view().SetShowDetails(false);
        view().ReportSubtotals = c.kinds;
        view().ShowSubtotals = true;
        view().SortColumnSubtotals = c.sortColumnSubtotals;
        view().SetSessionReloadNeeded(true);
        list = makeList(true);
        list->SetStateFromUI(state->GetCurrentState());
        list->BlankLinesFollowUserDividers = c.dividers;
        list->UpdateSessions();
        const QStringList before = listing(*list);
        c.change(*this);
        deliver();
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        const QStringList fresh = listing(*freshBuildOf(*list));
        EXPECT_NE(fresh, before) << "the change shows in a fresh list";
        EXPECT_EQ(listing(*list), c.after);
        EXPECT_EQ(firstDifference(listing(*list), fresh), "");
    }
}

}  // namespace
