// The row highlight places and the cell highlight of the session list.
#include "platform/RuntimeException.h"
#include "ui/controls/Highlight_o.h"
#include "ui/sessionlist/RowHighlightList.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Each row sets a starting place and lists what successive steps must return. Forward wraps from
// 14 to 1 and back from 1 to 14. Starts outside that range pin down the uneven cases: 20 forward
// lands on 1, while 20 back gives 19.
TEST(RowHighlightList, StepsWrapOnlyAtTheirBounds) {
    struct Row {
        int64_t from;
        bool forward;
        std::vector<int64_t> steps;
    };
    const Row rows[] = {
        {0, true, {1, 2}},        // a new object starts at the project place
        {0, false, {14, 13}},     // and steps back to LastLocation
        {13, true, {14, 1}},
        {1, false, {14}},
        {-1, true, {0, 1}},       // out of bounds steps forward to 0 first
        {20, true, {1}},
        {20, false, {19}},        // no wrap from above going back
        {15, true, {1}},
        {14, true, {1}},
    };
    for (const Row& row : rows) {
        // A new list for each row, as the steps within a row build on one another: from 13 the
        // first step gives 14 and the second 1.
        RowHighlightList places;
        places.CurrentHighlight = row.from;
        for (const int64_t expected : row.steps)
            EXPECT_EQ(row.forward ? places.IncrementHighlight() : places.DecrementHighlight(), expected)
                << "from " << row.from << (row.forward ? " forward" : " back");
    }
    const RowHighlightList fresh;
    EXPECT_EQ(fresh.CurrentHighlight, 0);
    // The array follows the order of the places, so the value at index i must be i + 1: Project is
    // 1 and LastLocation 14. A further place needs an entry here and a higher loop bound below.
    const int64_t numbers[] = {fresh.Project, fresh.Date, fresh.DurationHours, fresh.DurationMinutes,
                               fresh.StartTimeHour, fresh.StartTimeMinute, fresh.StartTimeAMPM, fresh.EndTimeHour,
                               fresh.EndTimeMinute, fresh.EndTimeAMPM, fresh.Money, fresh.Category, fresh.Comment,
                               fresh.LastLocation};
    for (int64_t i = 0; i < 14; ++i)
        EXPECT_EQ(numbers[i], i + 1);
}

// Records the cells the highlight asks to repaint.
class RecordingList : public HighlightedList {
public:
    void InvalidateCellSafe(int row, int column) override { repaints << QStringLiteral("%1,%2").arg(row).arg(column); }
    QStringList repaints;
};

TEST(CellHighlight, FocusShowHideAndKill) {
    // The highlight is given a pointer to the list, so the list is declared first and destroyed
    // last.
    RecordingList list;
    Highlight_o highlight(&list);
    struct Row {
        const char* what;
        std::function<void()> step;
        int row, column;
        bool focus;
        QStringList repaints;
    };
    // The rows are one sequence on the same highlight, so their order matters. The repaints column
    // holds the whole record so far: the second Hide still expects the single "3,2" of the first.
    const Row rows[] = {
        {"new: hidden, row -99", [] {}, -99, 0, false, {}},
        {"set and shown", [&] { highlight.FocusRow = 3; highlight.FocusColumn = 2; highlight.Show(); }, 3, 2, true, {}},
        {"another cell", [] {}, 3, 1, false, {}},
        {"hidden: the cell is kept and repainted", [&] { highlight.Hide(); }, 3, 2, false, {"3,2"}},
        {"hidden again: nothing repainted", [&] { highlight.Hide(); }, 3, 2, false, {"3,2"}},
        {"shown alone brings the same cell back", [&] { highlight.Show(); }, 3, 2, true, {"3,2"}},
    };
    for (const Row& row : rows) {
        row.step();
        EXPECT_EQ(highlight.HasFocus(row.row, row.column), row.focus) << row.what;
        EXPECT_EQ(list.repaints, row.repaints) << row.what;
    }
    EXPECT_EQ(highlight.FocusRow, 3);
    // The last row left the highlight shown, which this check needs: hiding a hidden one asks for
    // no repaint.
    highlight.Kill();
    EXPECT_THROW(highlight.Hide(), NilObjectException) << "the error reaches the list";
    EXPECT_EQ(list.repaints.size(), 1);
}

}  // namespace
