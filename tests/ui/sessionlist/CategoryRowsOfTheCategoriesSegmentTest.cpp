// The categories segment gives every category a row, one without sessions
// too. While the list shows them, sessions move between categories, into the
// empty one and out of one until it is empty, or are deleted: each row keeps
// its place with the time and money of the sessions it now holds, an emptied
// row stays at no time, and the list reads as one built afresh.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/category/Category.h"

#include <functional>

namespace {

class CategoryRowsOfTheCategoriesSegment : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        state->GetCurrentState()->SetSegmentedLabelState(4);
        view().SetShowAllEmployees(true);
        view().SetShowComplete(true);
        view().SetDateByString(QStringLiteral("All Dates"));
        view().ShowZeroDurationSubtotals = true;
        list = makeList(true);
        web = newProject(QStringLiteral("Web"));
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(60));
        travel = newCategory(QStringLiteral("Travel"), Currency::fromUnits(90));
        calls = newCategory(QStringLiteral("Calls"), Currency::fromUnits(30));
        layout = sessionAt(web, 2026, 3, 2, 9, 3600, QStringLiteral("layout"), design);
        review = sessionAt(web, 2026, 3, 3, 9, 1800, QStringLiteral("review"), design);
        trip = sessionAt(web, 2026, 3, 4, 9, 1200, QStringLiteral("trip"), travel);
        flush();
    }
    // The rows of the three categories of the test, in list order.
    QStringList rows(SessionBox_o& l) const {
        const ColumnList& c = *l.ColumnList;
        QStringList out;
        for (int i = 0; i < l.ListCount(); ++i) {
            auto s = std::dynamic_pointer_cast<RowSubtotal>(l.RowTag(i));
            const QString name = l.Cell(i, int(c.Project)).trimmed();
            if (s && s->Level() == 1 &&
                (name == QLatin1String("Design") || name == QLatin1String("Travel") || name == QLatin1String("Calls")))
                out << QStringLiteral("%1 | %2 | %3").arg(name, l.Cell(i, int(c.Duration)), l.Cell(i, int(c.Money)));
        }
        return out;
    }

    std::shared_ptr<Project> web;
    std::shared_ptr<Category> design, travel, calls;
    std::shared_ptr<Session> layout, review, trip;
    std::vector<std::shared_ptr<Session>> deleted;
};

struct SegmentCase {
    const char* name;  // with its case id
    bool details;
    std::function<void(CategoryRowsOfTheCategoriesSegment&)> change;
    QStringList rows;  // the three categories' rows afterwards, in list order
    int64_t total;     // the list's total time, seconds
};

TEST_F(CategoryRowsOfTheCategoriesSegment, RowsHoldWhatTheirCategoriesHoldNow) {
    const SegmentCase cases[] = {
        {"R8-23 nothing changes",
         false,
         [](CategoryRowsOfTheCategoriesSegment&) {},
         {QStringLiteral("Calls | 0:00 | "), QStringLiteral("Design | 1:30 | $90.00"),
          QStringLiteral("Travel | 0:20 | $30.00")},
         6600},
        {"R8-23 the trip moves into the empty Calls, emptying Travel",
         true,
         [](CategoryRowsOfTheCategoriesSegment& t) { t.trip->SetTheCategory(t.calls); },
         {QStringLiteral("Calls | 0:20 | $10.00"), QStringLiteral("Design | 1:30 | $90.00"),
          QStringLiteral("Travel | 0:00 | ")},
         6600},
        {"R8-23 both design sessions deleted",
         false,
         [](CategoryRowsOfTheCategoriesSegment& t) {
             for (const auto& s : {t.layout, t.review}) {
                 t.deleted.push_back(s);
                 s->Delete(false, nullptr, false, false);
             }
         },
         {QStringLiteral("Calls | 0:00 | "), QStringLiteral("Design | 0:00 | "),
          QStringLiteral("Travel | 0:20 | $30.00")},
         1200},
        {"R8-23 the layout moves to Travel",
         true,
         [](CategoryRowsOfTheCategoriesSegment& t) { t.layout->SetTheCategory(t.travel); },
         {QStringLiteral("Calls | 0:00 | "), QStringLiteral("Design | 0:30 | $30.00"),
          QStringLiteral("Travel | 1:20 | $120.00")},
         6600},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        deleted.clear();
        list->SubtotalList = {3};
        list->SubTotalShowDetails = c.details;
        list->UpdateSessions();
        c.change(*this);
        deliver(deleted);
        EXPECT_EQ(rows(*list), c.rows);
        EXPECT_EQ(list->GetTotalTime(true, false), c.total);
        const auto fresh = freshBuildOf(*list);
        EXPECT_EQ(firstDifference(fullListing(*list), fullListing(*fresh)), "");
    }
}

}  // namespace
