// The session list's selection: which rows give sessions, selecting on
// request (one row, one session, all, a date range, none), the change event
// and the notes field, and the remembered-selection mark that a paint turns
// back into a selection.
#include "tests/ui/sessionlist/SessionListSample.h"

#include "core/diagnostics/Debug.h"
#include "tests/support/LogCapture.h"
#include "ui/controls/CommentOldVersion1.h"

#include <QRegularExpression>
#include <QSignalSpy>

// Selects rows of the sample list, through the list's own request methods or straight through its
// selection, and compares what comes out as text instead of fixed row numbers. The helpers turn a
// line's start or its notes into a row, and selected rows back into lines, so a test builds the
// list first and then looks its rows up. Within a test the steps share one selection, and many
// expected counts rest on what earlier calls left selected.
class SessionListSelectionTest : public SessionListSample {
public:
    // The first match from the top wins: a line that begins with the text, or one that ends in "|
    // " and the text, which is how notes such as "fix" are found. A miss fails the test but still
    // returns -1 and runs on, so the message carries the whole listing.
    int rowOf(const QString& start) {
        const QStringList lines = listing(*list);
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(start) || lines[i].endsWith("| " + start))
                return i;
        ADD_FAILURE() << "no line " << start.toStdString() << "\n" << lines.join('\n').toStdString();
        return -1;
    }
    QStringList selectedLines() {
        const QStringList lines = listing(*list);
        QStringList out;
        for (const int row : list->SelectedRows())
            out << lines[row];
        return out;
    }
    static QStringList notesOf(const std::vector<std::shared_ptr<Session>>& sessions) {
        QStringList out;
        for (const auto& s : sessions)
            out << s->Comment();
        return out;
    }
};

TEST_F(SessionListSelectionTest, RowsGiveTheirSessionsOnlyWhenTheyAreSessionRows) {
    build({2, 1}, true);
    // The history is read as text that grows at its end: an equal copy means nothing was logged,
    // and mid(mark.size()) leaves only what was added since.
    const QString mark = Debug::WarningHistory();
    EXPECT_EQ(list->GetSession(-1), nullptr);
    EXPECT_EQ(Debug::WarningHistory(), mark) << "a negative row logs nothing";
    EXPECT_EQ(list->GetSession(rowOf("S1 k1 Alpha")), nullptr);
    EXPECT_EQ(list->GetSession(rowOf("kickoff")), sessions[0]);
    EXPECT_EQ(list->GetSession(list->ListCount() + 3), nullptr);
    EXPECT_TRUE(Debug::WarningHistory().mid(mark.size()).contains("SessionBox_o.GetSession"));

    // A separate list, so that a row with a null tag can be made without touching the sample's
    // rows.
    SessionBox_o bare(headings());
    bare.SetUpdate(true, false, false);
    bare.AddRow({QStringLiteral("x")}, nullptr);
    bare.SetRowTag(0, nullptr);
    const QString before = Debug::WarningHistory();
    EXPECT_EQ(bare.GetSession(0), nullptr);
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains("0 row had no RowData"));

    struct Row {
        const char* name;
        QStringList selected;
        QStringList sessions;  // GetSelectedSessions, from an array holding "old"
        const char* firstRow;  // the line GetSelectedSessionRow names, "" for -1
    };
    // The third case names "year end" before "kickoff", yet kickoff comes first because the result
    // follows the rows from the top. In the last case a blank row counts for GetSelectedSessionRow
    // but gives no session to GetSelectedSessions, so the two answers need not belong to the same
    // row.
    const Row rows[] = {
        {"nothing selected: the array is left as given", {}, {"old"}, ""},
        {"only subtotal rows: emptied, and no row", {"S1 k1 Alpha", "S1 k1 Beta"}, {}, ""},
        {"sessions in list order", {"year end", "S1 k1 Beta", "kickoff"}, {"kickoff", "year end"}, "D1"},
        {"a blank row above the first session row is that row", {"-", "calls"}, {"calls"}, "-"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        select(r.selected);
        // The stale entry tells two outcomes apart: with nothing selected it must survive, with
        // only subtotal rows selected it must be gone.
        std::vector<std::shared_ptr<Session>> got{sessionAt(gamma, 2020, 1, 1, 1, 60, QStringLiteral("old"))};
        list->GetSelectedSessions(got);
        EXPECT_EQ(notesOf(got), r.sessions);
        const int first = list->GetSelectedSessionRow();
        if (!*r.firstRow)
            EXPECT_EQ(first, -1);
        else
            EXPECT_TRUE(first >= 0 && listing(*list)[first].startsWith(QLatin1String(r.firstRow)))
                << first << " " << selectedLines().join(" / ").toStdString();
    }
}

TEST_F(SessionListSelectionTest, SelectingARowOnRequestAndTheNotesField) {
    CommentOldVersion1 notes;
    list->myComment = &notes;
    build({2, 1}, true);
    const int alpha = rowOf("S1 k1 Alpha");
    const int kickoff = rowOf("kickoff");
    const int calls = rowOf("calls");

    // The calls build on each other: the number of selected rows runs 0, 0, 1, 2, 2, 2 and falls
    // to 0 at RemoveSelections.
    list->SelectRow(alpha, true);
    EXPECT_EQ(list->SelectedRowCount(), 0) << "a subtotal row is never selected this way";
    list->SelectRow(kickoff, false);
    EXPECT_EQ(list->SelectedRowCount(), 0) << "without the flag nothing is selected";
    EXPECT_EQ(notes.CurrentSession(), sessions[0]) << "but the notes field shows the row";

    list->SelectRow(calls, true);
    EXPECT_EQ(selectedLines().size(), 1);
    EXPECT_EQ(notes.CurrentSession(), sessions[1]);
    list->SelectRow(kickoff, true);
    EXPECT_EQ(list->SelectedRowCount(), 2) << "the row is added to the selection";
    EXPECT_EQ(notes.CurrentSession(), sessions[1]) << "with several rows the notes field keeps its session";

    // An ordinary negative row changes neither the selection nor the notes field; -99 alone clears
    // the field, and it too leaves the selection as it was.
    list->SelectRow(-5, true);
    EXPECT_EQ(list->SelectedRowCount(), 2);
    EXPECT_EQ(notes.CurrentSession(), sessions[1]);
    list->SelectRow(-99, false);
    EXPECT_EQ(notes.CurrentSession(), nullptr) << "-99 resets the notes field";
    EXPECT_EQ(list->SelectedRowCount(), 2);

    list->RemoveSelections();
    EXPECT_EQ(list->SelectedRowCount(), 0);
    EXPECT_EQ(list->OKToUpdate, 1) << "updates are resumed";

    // A session not in the list selects nothing and says so.
    LogCapture log;
    // This overload has to find the session's row first, and the session was never handed to
    // SetSessions. The selection is already empty here, so a count of 0 means no other row was
    // picked instead.
    list->SelectRow(sessionAt(gamma, 2020, 1, 1, 1, 60, QStringLiteral("elsewhere")));
    EXPECT_EQ(list->SelectedRowCount(), 0);
    EXPECT_TRUE(log.msgs().contains("The session passed to Sessionbox.Selectrow was not found."));
}

TEST_F(SessionListSelectionTest, TheChangeEventFollowsTheSelectionOnlyWhileUpdatesRun) {
    build({2, 1}, true);
    const int kickoff = rowOf("kickoff");
    list->Calls.clear();
    list->SetRowSelected(kickoff, true);
    EXPECT_TRUE(list->Calls.contains(QStringLiteral("MoveResumeButton %1").arg(kickoff)))
        << list->Calls.join(',').toStdString();
    EXPECT_EQ(list->ResumeButtonRow, kickoff);

    list->SetUpdate(false, false, false);
    // Cleared after the suspension, so only what the selection change itself records could show up
    // here.
    list->Calls.clear();
    list->SetRowSelected(rowOf("calls"), true);
    EXPECT_TRUE(list->Calls.isEmpty()) << "suspended, the change event does nothing";
    list->SetUpdate(true, false, false);

    // Nothing selected any more: the edit highlight is hidden.
    list->Calls.clear();
    list->clearSelection();
    EXPECT_TRUE(list->Calls.contains("HideHighlight")) << list->Calls.join(',').toStdString();
    EXPECT_TRUE(list->Calls.contains("MoveResumeButton -1"));
}

TEST_F(SessionListSelectionTest, SelectAllSelectsEveryRowWithOneChangeEvent) {
    // An empty list: nothing, and updates stay resumed.
    list->mSelectAll();
    EXPECT_EQ(list->SelectedRowCount(), 0);
    EXPECT_EQ(list->OKToUpdate, 1);

    build({2, 1}, true);
    // One signal for the whole list needs a single range selection; selecting row by row would
    // emit once per row. The resume button then moves once, to row 0.
    QSignalSpy changes(list->selectionModel(), &QItemSelectionModel::selectionChanged);
    list->Calls.clear();
    list->mSelectAll();
    EXPECT_EQ(list->SelectedRowCount(), list->ListCount());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(list->Calls.filter("MoveResumeButton").size(), 1) << list->Calls.join(',').toStdString();
    EXPECT_EQ(list->Calls.filter("MoveResumeButton").first(), "MoveResumeButton 0");
    EXPECT_EQ(list->SelectedRanges().size(), 1u);
}

TEST_F(SessionListSelectionTest, ADateRangeSelectsTheSessionsStrictlyInside) {
    build({2, 1}, true);
    struct Row {
        const char* name;
        std::optional<Date> low, high;
        QStringList before;   // selected first
        QStringList after;    // notes of the selected session rows, or subtotal lines
    };
    // Both bounds are exclusive. In the first case "fix" starts at exactly 14:00 on 9 March and
    // stays out, while 9:00 and 10:00 on the 10th lie before 12:00 and are in. In the third,
    // "review" of 27 February loses its selection, but the Alpha subtotal row keeps its own.
    // Without bounds even subtotal rows are cleared.
    const Row rows[] = {
        {"a session at the lower bound is left out",
         Date::fromLocalFields(2026, 3, 9, 14), Date::fromLocalFields(2026, 3, 10, 12), {},
         {"kickoff", "calls"}},
        {"only an upper bound", std::nullopt, Date::fromLocalFields(2026, 1, 1), {}, {"year end"}},
        {"subtotal rows keep their state", Date::fromLocalFields(2026, 3, 2), std::nullopt, {"S1 k1 Alpha", "review"},
         {"S1 k1 Alpha", "kickoff", "calls", "fix", "plan"}},
        {"no bounds: every row unselected", std::nullopt, std::nullopt, {"S1 k1 Alpha", "plan"}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        select(r.before);
        list->LowDate = r.low;
        list->HighDate = r.high;
        list->SelectDateRange();
        QStringList got;
        for (const int row : list->SelectedRows())
            got << (list->IsRowASubtotal(row) ? listing(*list)[row] : list->GetSession(row)->Comment());
        QStringList want = r.after;
        std::sort(want.begin(), want.end());
        // A subtotal line goes on after its name, so it is cut to the part the table holds. Both
        // lists are sorted because row order is not the point here.
        for (QString& g : got)
            if (g.startsWith("S1 k1 Alpha"))
                g = "S1 k1 Alpha";
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(list->OKToUpdate, 1);
    }
}

TEST_F(SessionListSelectionTest, ARememberedSelectionComesBackAtTheRowsFirstPaint) {
    list->resize(600, 400);
    build({2, 1}, true);
    const int fix = rowOf("fix");
    const int selectedColumn = int(list->ColumnList->Selected);
    list->hSelected = QStringLiteral("√");
    list->SetCell(fix, selectedColumn, list->hSelected);
    EXPECT_FALSE(list->IsRowSelected(fix));
    list->show();
    // grab paints at once, without an event loop. The mark alone selects nothing; the paint
    // selects the row and empties the cell. Were the cell left filled, the second grab would
    // select the row again.
    list->grab();
    EXPECT_TRUE(list->IsRowSelected(fix));
    EXPECT_EQ(list->Cell(fix, selectedColumn), "");
    list->SetRowSelected(fix, false);
    list->grab();
    EXPECT_FALSE(list->IsRowSelected(fix)) << "the mark is consumed by the first paint";
}
