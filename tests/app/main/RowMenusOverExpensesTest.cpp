// The category and project menus of a row in the main window's list, opened
// with an expense selected beside a timed session: the expense keeps its
// amount whatever category it is given and wherever it moves, and every
// subtotal agrees with the figures worked out by hand, also in the file
// read again.
#include "tests/app/main/HandWorkedList.h"

#include <ostream>

namespace {

struct ExpenseRow {
    const char* what;
    bool projectMenu;
    const char* entry;
    // The subtotal rows of the three projects afterwards ("" for none).
    const char* design;
    const char* designTwin;
    const char* web;
};
void PrintTo(const ExpenseRow& r, std::ostream* os) {
    *os << r.what;
}

// s4: Web / Review, 1:45 shown, done; taxi: Web, a $25.00 expense.
const ExpenseRow kRows[] = {
    // Drafting at $90 an hour: 1:45 is $157.50; the taxi stays $25.00.
    {"s4 and the taxi given Drafting", false, "Drafting", "Design | 1:30 | $120.00", "design | 0:15 | $22.50",
     "Web | 1:45 | $182.50"},
    // design: s3 $22.50 + s4 $105.00 + taxi $25.00.
    {"s4 and the taxi moved to design", true, "design", "Design | 1:30 | $120.00", "design | 2:00 | $152.50", ""},
};

class RowMenusOverExpenses : public HandWorkedList, public ::testing::WithParamInterface<ExpenseRow> {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        deliver();
    }
    QString subtotal(const char* name) {
        const int row = subtotalRow(list, QString::fromLatin1(name));
        return row < 0 ? QString() : lines(list)[row];
    }
    void expectSubtotals(const ExpenseRow& r) {
        EXPECT_EQ(subtotal("Design"), QString::fromLatin1(r.design)) << text(shown(list));
        EXPECT_EQ(subtotal("design"), QString::fromLatin1(r.designTwin)) << text(shown(list));
        EXPECT_EQ(subtotal("Web"), QString::fromLatin1(r.web)) << text(shown(list));
    }
};

TEST_P(RowMenusOverExpenses, TheExpenseKeepsItsAmount) {
    const ExpenseRow& r = GetParam();
    auto s4 = noted(QStringLiteral("s4"));
    auto taxi = noted(QStringLiteral("taxi"));
    ASSERT_TRUE(s4 && taxi);
    const QString taxiUid = taxi->GetUID();
    ASSERT_TRUE(selectSessions(list, {s4, taxi}));
    deliver();
    ASSERT_EQ(list->SelectedRowCount(), 2);
    ASSERT_TRUE(waitUntil([&] { return !main->ClickFollowsActivation(); }));
    QStringList seen;
    chooseOnNextMenu(QString::fromLatin1(r.entry), &seen);
    const ColumnList& c = *list->ColumnList;
    list->Event_CellClick(rowOf(list, s4), int(r.projectMenu ? c.Project : c.Category), 40, 5, false);
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty() && !QApplication::activePopupWidget(); }))
        << "no menu opened";
    deliver();
    EXPECT_EQ(cents(taxi->ExpenseAmount()), 2500);
    expectSubtotals(r);
    ASSERT_NO_FATAL_FAILURE(reopen());
    auto back = app->SessionKeeper->GetSession(taxiUid);
    ASSERT_TRUE(back);
    EXPECT_EQ(cents(back->ExpenseAmount()), 2500);
    expectSubtotals(r);
}

INSTANTIATE_TEST_SUITE_P(Rows, RowMenusOverExpenses, ::testing::ValuesIn(kRows));

}  // namespace
