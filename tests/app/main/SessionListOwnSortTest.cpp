// The session list box's own sorting: which presses on its own heading may
// sort, the row comparison, sorting by date, and the selection following the
// rows through a sort.
#include "tests/app/main/SessionListEditFixture.h"

#include <QHeaderView>

namespace {

class SessionListOwnSortTest : public SessionListEditFixture {
public:
    void press(SessionBox_o& l, int column) { Q_EMIT l.header()->sectionPressed(column); }
    // The notes of the session lines, top to bottom.
    QStringList notesOrder(SessionBox_o& l) {
        QStringList out;
        for (int i = 0; i < l.ListCount(); ++i)
            if (auto s = l.GetSession(i))
                out << s->Comment();
        return out;
    }
};

TEST_F(SessionListOwnSortTest, HeadingPressesSortOnlyWhereTheViewAllows) {
    struct Row {
        const char* name;
        int mode;      // 0: a list without a view state
        int segment;
        bool disableHeaders;
        bool dontSort;
        bool subtotalsOff;
        bool sorted;
    };
    const Row rows[] = {
        {"timesheet", 1, 1, false, false, true, false},
        {"favourites", 2, 1, false, false, true, false},
        {"projects", 3, 1, false, false, true, false},
        {"reports, segment 1", 5, 1, false, false, true, false},
        {"reports, segment 3", 5, 3, false, false, true, true},
        {"reports, segment 3, headers disabled", 5, 3, true, false, false, false},
        {"reports, segment 3, sorting refused", 5, 3, false, true, false, false},
        {"a list without a view state", 0, 0, false, false, true, true},
    };
    const int money = int(list->ColumnList->Money);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SessionBox_o l(headings());
        l.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (r.mode) {
            state->SetMode(r.mode, false);
            state->GetCurrentState()->SetSegmentedLabelState(r.segment);
            l.InitUIState(state.get());
        }
        l.CatsHaveAll = true;
        l.myProjects = {nullptr, alpha, beta};
        l.SubtotalList = {1};
        l.SubTotalShowDetails = true;
        l.UpdateSessions();
        l.DisableHeaders = r.disableHeaders;
        l.DontSort = r.dontSort;
        press(l, money);
        EXPECT_EQ(l.SubtotalList.empty(), r.subtotalsOff);
        EXPECT_EQ(l.SortedColumn == money, r.sorted);
        EXPECT_EQ(l.Event_SortColumn(money), !r.sorted && !r.disableHeaders);
    }
}

TEST_F(SessionListOwnSortTest, TheRowComparison) {
    // Equal amounts and equal starts; a1 and a2 differ in both.
    auto twin = sessionAt(beta, 2026, 3, 10, 11, 900, QStringLiteral("twin"), design);  // as b2
    auto lower = newCategory(QStringLiteral("design"), Currency::fromUnits(60));
    twin->SetTheCategory(lower);
    deliver();
    list->UpdateSessions();
    const ColumnList& c = *list->ColumnList;
    const int b2Line = lineOf(*list, "b2"), twinLine = lineOf(*list, "twin");
    const int a1Line = lineOf(*list, "a1"), a2Line = lineOf(*list, "a2");
    struct Row {
        const char* name;
        int first, second;
        int64_t column;
        bool handled;
        int result;
    };
    a1->SetTicked(true);
    deliver();
    const Row rows[] = {
        {"equal money", b2Line, twinLine, c.Money, true, 0},
        {"equal money the other way", twinLine, b2Line, c.Money, true, 0},
        {"more money", a1Line, a2Line, c.Money, true, 1},
        {"equal start", b2Line, twinLine, c.StartEndTime, true, 0},
        {"later start", a2Line, a1Line, c.StartEndTime, true, 1},
        {"same project and start: the date rule finds them equal", b2Line, twinLine, c.Project, true, 0},
        {"earlier start", a1Line, a2Line, c.StartEndTime, true, -1},
        {"ticked after unticked", a1Line, a2Line, c.Ticked, true, 1},
        {"unticked before ticked", a2Line, a1Line, c.Ticked, true, -1},
        {"same tick state: the later first", b2Line, lineOf(*list, "b1"), c.Ticked, true, -1},
        {"categories differing in case only: date rule", twinLine, a1Line, c.Category, true, -1},
        {"different projects: default comparison", a1Line, b2Line, c.Project, false, 0},
        {"a subtotal row in the money column", lineOf(*list, "Alpha"), a1Line, c.Money, false, 0},
        {"another column", a1Line, a2Line, c.Comment, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int result = 0;
        const QString mark = Debug::WarningHistory();
        EXPECT_EQ(list->Event_CompareRows(r.first, r.second, int(r.column), result), r.handled);
        if (r.handled)
            EXPECT_EQ(result, r.result);
        EXPECT_EQ(Debug::WarningHistory(), mark);
    }
}

TEST_F(SessionListOwnSortTest, SortByDateAndTheSelectionFollowsTheRows) {
    // Without a view state the list sorts by a heading press.
    SessionBox_o l(headings());
    l.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    l.CatsHaveAll = true;
    l.myProjects = {nullptr, alpha, beta};
    l.SubTotalShowDetails = true;
    l.UpdateSessions();
    const int money = int(l.ColumnList->Money);
    press(l, money);
    EXPECT_EQ(notesOrder(l), (QStringList{"b2", "a2", "b1", "a1"}));
    // Selected rows keep their selection at their new places.
    select(l, {"a2", "b1"});
    press(l, money);  // the same column again: descending
    EXPECT_EQ(notesOrder(l), (QStringList{"a1", "b1", "a2", "b2"}));
    QStringList selected;
    for (const int row : l.SelectedRows())
        selected << l.GetSession(row)->Comment();
    EXPECT_EQ(selected, (QStringList{"b1", "a2"}));
    EXPECT_EQ(l.Cell(lineOf(l, "a2"), int(l.ColumnList->Selected)), "");
    EXPECT_TRUE(l.SafetyLock.IsFree());

    l.SubtotalList = {1};
    l.SortbyDate();
    EXPECT_EQ(l.SortedColumn, int(l.ColumnList->StartEndTime));
    EXPECT_EQ(l.ColumnSortDirection(l.SortedColumn), -1);
    EXPECT_TRUE(l.SubtotalList.empty());
    EXPECT_EQ(notesOrder(l), (QStringList{"b2", "a2", "b1", "a1"}));
    EXPECT_EQ(l.OKToUpdate, 1);
    // Accepting a column changes neither the sorted column nor its direction.
    l.SetSortColumnDontSort(money);
    EXPECT_EQ(l.SortedColumn, int(l.ColumnList->StartEndTime));
    EXPECT_EQ(l.ColumnSortDirection(l.SortedColumn), -1);
}

// Rows equal by the sorted column stand in one order however often the list
// is sorted, in either direction, by date, and after an edit rebuilt it.
TEST_F(SessionListOwnSortTest, EqualRowsKeepOneOrderThroughEverySort) {
    // A twin of each session: same project, category, start, duration and
    // amount.
    for (const auto& s : {a1, a2, b1, b2}) {
        auto twin = s->myProject()->AddSession(s->TheDate(), s->DurationNotIncludingRunningTimer(),
                                               s->Comment() + QStringLiteral(" twin"), design, Currency(),
                                               Currency(), QString(), true, false, nullptr, false, QString(), true,
                                               false);
        ASSERT_EQ(twin->GetMoney(true, true), s->GetMoney(true, true));
    }
    b1->SetTicked(true);
    deliver();
    SessionBox_o l(headings());
    l.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    l.CatsHaveAll = true;
    l.myProjects = {nullptr, alpha, beta};
    l.SubTotalShowDetails = true;
    l.UpdateSessions();
    const auto order = [&] {
        std::vector<Session*> out;
        for (int i = 0; i < l.ListCount(); ++i)
            out.push_back(l.GetSession(i).get());
        return out;
    };
    const ColumnList& c = *l.ColumnList;
    for (const int64_t column : {c.Money, c.StartEndTime, c.Ticked, c.Category, c.Project, c.Duration}) {
        SCOPED_TRACE(column);
        press(l, int(column));
        const auto sorted = order();
        l.Resort();
        EXPECT_EQ(order(), sorted) << "sorted again";
        press(l, int(column));
        press(l, int(column));
        EXPECT_EQ(order(), sorted) << "the other way and back";
        a2->SetComment(a2->Comment() + QStringLiteral("."));
        deliver();
        l.UpdateSessions();
        press(l, int(column));
        if (l.ColumnSortDirection(int(column)) != 1)
            press(l, int(column));
        EXPECT_EQ(order(), sorted) << "after an edit";
    }
    l.SortbyDate();
    const auto byDate = order();
    l.SortbyDate();
    EXPECT_EQ(order(), byDate) << "Sort by Date twice";
}

// A list sorted by a heading press reads notes, projects and categories in
// the order of the user's language, as the menus and subtotal rows do:
// "Äpfel" with the A's in German, "élodie" with the E's in French, whatever
// the letter case.
TEST_F(SessionListOwnSortTest, TextColumnsSortInTheOrderOfTheUsersLanguage) {
    const QLocale saved;
    const struct {
        const char* id;
        const char* locale;
        QStringList notes;     // one session each, in one project
        QStringList expected;  // sorted ascending by the notes
    } rows[] = {
        {"de_DE", "de_DE", {"Zebra", "Äpfel", "birne"}, {"Äpfel", "birne", "Zebra"}},
        {"fr_FR", "fr_FR", {"Zoé", "élodie", "Eric", "adam"}, {"adam", "élodie", "Eric", "Zoé"}},
        {"sv_SE", "sv_SE", {"Öl", "zink", "Ål"}, {"zink", "Ål", "Öl"}},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        auto p = newProject(QStringLiteral("Sorted %1").arg(++n));
        int day = 1;
        for (const QString& note : row.notes)
            sessionAt(p, 2026, 4, day++, 9, 600, note, design);
        deliver();
        SessionBox_o l(headings());
        l.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        l.CatsHaveAll = true;
        l.myProjects = {nullptr, p};
        l.SubTotalShowDetails = true;
        l.UpdateSessions();
        const int notes = int(l.ColumnList->Comment);
        press(l, notes);
        if (l.ColumnSortDirection(notes) != 1)
            press(l, notes);
        EXPECT_EQ(notesOrder(l), row.expected);
    }
    QLocale::setDefault(saved);
}

}  // namespace
