// Listing sessions under a subtotal row, and sorting session rows and
// subtotal rows by each sort code, ties included.
#include "tests/support/LogCapture.h"
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "core/diagnostics/Debug.h"

// Checks the order RowSubtotal gives to the session rows and subtotal rows under it, and how it
// puts session rows into the list. Rows are created directly instead of by the list's own build,
// and are kept together so that they can be killed at the end. Sessions wait in a queue until
// ShowDetails turns them into sorted rows with lines. The sort code is read from the shared view
// settings, so a test sets it before it lists or sorts.
class SessionListSortTest : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        alpha = newProject(QStringLiteral("Alpha"));
        master = RowSubtotal::Create(list.get(), list->ColumnList, {2, 1}, {}, nullptr, 0, false);
        keep.push_back(master);
    }
    void TearDown() override {
        // The rows are killed before their pointers are dropped and before the base fixture tears
        // down the list they were created with.
        for (const auto& r : keep)
            r->Kill();
        keep.clear();
        master.reset();
        SessionListFixture::TearDown();
    }
    // A project row under the master row holding the sessions.
    std::shared_ptr<RowSubtotal> projectRow(const std::vector<std::shared_ptr<Session>>& sessions) {
        // The level is an index into the kinds: level 1 of {2, 1} is kind 1, a project row, with
        // the level 0 master as its parent.
        auto row = RowSubtotal::Create(list.get(), list->ColumnList, {2, 1}, sessions, master, 1, false);
        keep.push_back(row);
        return row;
    }
    QStringList lineNotes() {
        QStringList out;
        for (int i = 0; i < list->ListCount(); ++i)
            out << list->Cell(i, int(list->ColumnList->Comment));
        return out;
    }
    static QStringList notesOf(const std::vector<std::shared_ptr<RowData>>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << r->GetSession()->Comment();
        return out;
    }
    // Project and day are fixed, so the hour alone decides which of two sessions is older.
    std::shared_ptr<Session> at(int hour, const QString& notes, int64_t seconds = 3600) {
        return sessionAt(alpha, 2026, 3, 10, hour, seconds, notes);
    }
    std::shared_ptr<Project> alpha;
    std::shared_ptr<RowSubtotal> master;
    std::vector<std::shared_ptr<RowSubtotal>> keep;
};

TEST_F(SessionListSortTest, SessionsAreListedBelowTheirRowInEitherDirection) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        list->DeleteAllRowsSafely();
        view().SortColumnDetails = 12;  // notes
        view().ReverseSortDetails = reverse;
        for (int i = 0; i < 4; ++i)
            list->InsertRow(i, QString());
        auto row = projectRow({at(9, QStringLiteral("B")), at(10, QStringLiteral("C")), at(11, QStringLiteral("A"))});
        row->SetShowDetails(true);
        row->AddToSessionBox(4);
        row->ShowDetails();
        EXPECT_TRUE(row->NewlyAddedSessions.empty());
        const QStringList notes = lineNotes().mid(5);
        EXPECT_EQ(notes, reverse ? QStringList({"C", "B", "A"}) : QStringList({"A", "B", "C"}));
        for (int line = 5; line <= 7; ++line)
            EXPECT_EQ(list->RowTag(line)->Level(), 1);
    }
}

TEST_F(SessionListSortTest, ANewSessionGoesBetweenItsNeighboursAndInvisibleOnesGetNoRow) {
    view().SortColumnDetails = 12;
    auto row = projectRow({at(9, QStringLiteral("A")), at(10, QStringLiteral("C"))});
    row->AddToSessionBox(0);
    row->ShowDetails();
    auto b = at(11, QStringLiteral("B"));
    ASSERT_TRUE(row->AddSession(b, true));
    auto hidden = at(12, QStringLiteral("hidden"));
    hidden->SetInvisible(true);
    ASSERT_TRUE(row->AddSession(hidden, true));
    row->ShowDetails();
    EXPECT_EQ(lineNotes(), QStringList({"", "A", "B", "C"}));
    EXPECT_EQ(row->RowDataList().size(), 3u);
    ASSERT_EQ(row->InvisibleSessions.size(), 1u);
    EXPECT_EQ(row->InvisibleSessions.front(), hidden);

    // An empty queue sorts nothing; a queue of invisible sessions sorts an
    // empty list of rows and says so.
    LogCapture log;
    row->ShowDetails();
    auto empty = projectRow({hidden});
    empty->ShowDetails();
    // The capture spans both calls, so a count of 1 also shows that the empty queue logged
    // nothing.
    EXPECT_EQ(log.msgs().count(QStringLiteral("RowSubtotal.SortRowDataList Nothing to sort")), 1);
}

// A listing pass that fails part way is undone: the rows it made leave the
// row list and the lines and stop listening, and the queue stays. A retry
// then makes each row once.
TEST_F(SessionListSortTest, AFailedListingIsUndoneAndARetryMakesEachRowOnce) {
    view().SortColumnDetails = 12;
    auto b = at(9, QStringLiteral("B"));
    auto row = projectRow({b});
    row->AddToSessionBox(0);
    row->SetShowDetails(true);
    row->ShowDetails();
    const auto listed = row->RowDataList();
    ASSERT_EQ(listed.size(), 1u);
    list->RemoveRow(1);  // B's line went: the new row after it has no place

    auto a = at(10, QStringLiteral("A"));
    auto c = at(11, QStringLiteral("C"));
    ASSERT_TRUE(row->AddSession(a, true));
    ASSERT_TRUE(row->AddSession(c, true));
    // Counted after AddSession, so a subscription made by the subtotal row itself is part of the
    // baseline. A failed pass must come back to this number, and a successful one adds exactly one
    // listener per session row.
    const int listenersA = a->Bus()->MemberCount();
    const int listenersC = c->Bus()->MemberCount();
    const QString before = Debug::WarningHistory();
    row->ShowDetails();  // A goes in above B, C's line number is past the end
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains(QStringLiteral("RowSubtotal.ShowDetails")));
    EXPECT_EQ(row->RowDataList(), listed);
    EXPECT_EQ(row->NewlyAddedSessions.size(), 2u) << "the queue stays";
    EXPECT_EQ(lineNotes(), QStringList({""})) << "A's line was taken out again";
    EXPECT_EQ(a->Bus()->MemberCount(), listenersA) << "A's row was killed";
    EXPECT_EQ(c->Bus()->MemberCount(), listenersC);

    // Gives B its line back, tied to the same row object as before, so the retry finds rows and
    // lines in step again.
    list->InsertRow(1, QString());
    list->SetRowTag(1, listed.front());
    listed.front()->Update(true);
    row->ShowDetails();
    EXPECT_EQ(lineNotes(), QStringList({"", "A", "B", "C"}));
    EXPECT_EQ(row->RowDataList().size(), 3u);
    EXPECT_TRUE(row->NewlyAddedSessions.empty());
    EXPECT_EQ(a->Bus()->MemberCount(), listenersA + 1);
    EXPECT_EQ(c->Bus()->MemberCount(), listenersC + 1);
}

TEST_F(SessionListSortTest, SessionRowsSortByEachCodeWithTies) {
    auto expense = [&](const QString& notes, qint64 cents) {
        return alpha->AddExpense(Date::fromLocalFields(2026, 3, 10, 8), 0, notes, nullptr, Currency::fromCents(cents),
                                 Currency(), QString(), true, false, nullptr, false, QString(), true);
    };
    struct Case {
        const char* what;
        int code;
        std::vector<std::shared_ptr<Session>> sessions;
        QStringList expected;
    };
    // Notes, money and duration sort upwards, the date codes newest first. Money is compared as an
    // amount: 999, 1001 and 1004 cents, where text would put "9.99" last and whole units would tie
    // the other two. Under duration the expense, which has no time, comes before the sessions of
    // 60 and 3600 seconds.
    const std::vector<Case> cases = {
        {"same notes: the older first", 12,
         {at(10, QStringLiteral("same")), at(9, QStringLiteral("same")), at(8, QStringLiteral("other"))},
         {"other", "same", "same"}},
        {"a note that begins another comes first", 12,
         {at(9, QStringLiteral("a1")), at(9, QStringLiteral("a"))},
         {"a", "a1"}},
        {"money to the cent: 10.01 before 10.04", 9,
         {expense(QStringLiteral("x 10.04"), 1004), expense(QStringLiteral("y 10.01"), 1001),
          expense(QStringLiteral("z 9.99"), 999)},
         {"z 9.99", "y 10.01", "x 10.04"}},
        {"an expense first under duration", 7,
         {at(9, QStringLiteral("hour")), expense(QStringLiteral("lunch"), 500), at(10, QStringLiteral("minute"), 60)},
         {"lunch", "minute", "hour"}},
        {"default: newest first", 0,
         {at(9, QStringLiteral("nine")), at(11, QStringLiteral("eleven")), at(10, QStringLiteral("ten"))},
         {"eleven", "ten", "nine"}},
        {"the date column sorts by date too", 5,
         {at(9, QStringLiteral("nine")), at(11, QStringLiteral("eleven"))},
         {"eleven", "nine"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view().SortColumnDetails = c.code;
        auto row = projectRow(c.sessions);
        // The rows go straight into RowDataList, past ShowDetails, so the sort runs without any
        // lines in the list.
        for (const auto& s : c.sessions)
            row->RowDataList().push_back(RowData::Create(list.get(), 1, list->ColumnList, s));
        row->SortRowDataList();
        EXPECT_EQ(notesOf(row->RowDataList()), c.expected);
    }
}

TEST_F(SessionListSortTest, SubtotalRowsSortByEachCodeAndAlwaysReturnEveryRow) {
    auto tenHours = newProject(QStringLiteral("Ten hours"));
    tenHours->SetBudgetedHours(10);
    auto moneyBudget = newProject(QStringLiteral("Money budget"));
    moneyBudget->SetBudgetedMoney(Currency::fromUnits(1000));
    auto noBudget = newProject(QStringLiteral("No budget"));
    auto paid = newCategory(QStringLiteral("Paid"), Currency::fromUnits(100));
    auto parent = RowSubtotal::Create(list.get(), list->ColumnList, {2, 1}, {}, nullptr, 0, false);
    keep.push_back(parent);
    auto child = [&](const std::shared_ptr<Project>& p, int64_t seconds) {
        auto s = sessionAt(p, 2026, 3, 10, 9, seconds, p->Name(), paid);
        auto row = RowSubtotal::Create(list.get(), list->ColumnList, {2, 1}, {s}, parent, 1, false);
        // Create is given the parent, but the test enters the row in the parent's map itself,
        // under the folded name, so that the parent's sort can find it.
        parent->SubTotalsBelowUs.insert(RowSubtotal::FoldKey(row->Name), row);
        keep.push_back(row);
        return row;
    };
    auto five = child(tenHours, 5 * 3600);         // 5 of 10 hours: 50 %
    auto twenty = child(moneyBudget, 20 * 3600);   // $2000 of $1000: 200 %
    auto none = child(noBudget, 3600);             // no budget: no share
    const auto names = [](const std::vector<std::shared_ptr<RowSubtotal>>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << r->Name;
        return out;
    };

    // The three measures rise in the same order: budget share none, 50 %, 200 %; time 1, 5 and 20
    // hours; money at 100 an hour $100, $500 and $2000. The rows were made as Ten hours, Money
    // budget, No budget, and by name Money budget would lead, so neither of those orders can pass
    // for a sorted one.
    view().SortColumnSubtotals = 6;  // budget
    QString before = Debug::WarningHistory();
    EXPECT_EQ(names(parent->SortSubtotalList()), QStringList({"No budget", "Ten hours", "Money budget"}));
    EXPECT_EQ(Debug::WarningHistory(), before);  // nothing raised, nothing logged
    view().SortColumnSubtotals = 7;              // duration
    EXPECT_EQ(names(parent->SortSubtotalList()), QStringList({"No budget", "Ten hours", "Money budget"}));
    view().SortColumnSubtotals = 9;  // money
    EXPECT_EQ(names(parent->SortSubtotalList()), QStringList({"No budget", "Ten hours", "Money budget"}));

    // A child without sessions under Who: one warning, and it sorts first.
    auto empty = child(newProject(QStringLiteral("Emptied")), 60);
    // Unsubscribing has to come before the clear, which drops the list of sessions the row listens
    // to.
    for (const auto& s : empty->GetSessions())
        s->Unsubscribe(empty.get());
    empty->Sessions.clear();
    view().SortColumnSubtotals = 11;
    before = Debug::WarningHistory();
    const auto byWho = parent->SortSubtotalList();
    ASSERT_EQ(byWho.size(), 4u);
    EXPECT_EQ(byWho.front(), empty);
    EXPECT_EQ(Debug::WarningHistory().mid(before.size()).count(QStringLiteral("RowSubtotal.SortSubtotalList nil session")), 1);

    // A code of another column: both warnings, the order the rows were made.
    view().SortColumnSubtotals = 12;
    before = Debug::WarningHistory();
    // All four rows must come back even though the code has no meaning for subtotal rows; a caller
    // that lists the result would otherwise lose rows.
    EXPECT_EQ(parent->SortSubtotalList(), (std::vector<std::shared_ptr<RowSubtotal>>{five, twenty, none, empty}));
    const QString logged = Debug::WarningHistory().mid(before.size());
    // The two messages differ only in the case of one letter. QString::contains is case-sensitive
    // by default, so each needs its own entry in the log.
    EXPECT_TRUE(logged.contains(QStringLiteral("RowSubtotal.SortSubtotalList unknown sort")));
    EXPECT_TRUE(logged.contains(QStringLiteral("RowSubtotal.SortSubtotalList Unknown sort")));
}

// Project rows (under the default sort) and category rows stand in menu
// order as numbers, a million after 999,999, equal orders by name ignoring
// case, as the stores order their menus.
TEST_F(SessionListSortTest, ProjectAndCategoryRowsFollowTheMenuOrderAsANumber) {
    // Compared as text, "1000000" would come before "7" and "999999"; as numbers the order is -3,
    // 7, 7, 999999, 1000000. The two sevens fall back to the name: with case ignored beta precedes
    // Gamma, while a case-sensitive comparison would put the capital G first.
    const struct {
        const char* name;
        int64_t order;
    } records[] = {{"Alpha", 1000000}, {"Zeta", 999999}, {"Gamma", 7}, {"beta", 7}, {"Minus", -3}};
    const QStringList expected{"Minus", "beta", "Gamma", "Zeta", "Alpha"};
    for (const int kind : {1, 3}) {
        SCOPED_TRACE(kind == 1 ? "projects" : "categories");
        view().SortColumnSubtotals = 0;
        auto parent = RowSubtotal::Create(list.get(), list->ColumnList, {2, kind}, {}, nullptr, 0, false);
        keep.push_back(parent);
        for (const auto& r : records) {
            const QString name = QString::fromLatin1(r.name) + (kind == 1 ? QString() : QStringLiteral(" work"));
            std::shared_ptr<Session> s;
            if (kind == 1) {
                auto p = newProject(name);
                p->SetMenuOrder(r.order);
                s = sessionAt(p, 2026, 3, 10, 9, 600, name);
            } else {
                auto c = newCategory(name, Currency());
                c->SetMenuOrder(r.order);
                // The sessions of the category round all belong to Alpha, so only the category's
                // menu order can tell the rows apart.
                s = sessionAt(alpha, 2026, 3, 10, 9, 600, name, c);
            }
            auto row = RowSubtotal::Create(list.get(), list->ColumnList, {2, kind}, {s}, parent, 1, false);
            parent->SubTotalsBelowUs.insert(RowSubtotal::FoldKey(row->Name), row);
            keep.push_back(row);
        }
        QStringList sorted;
        // Only the text before the first space is kept, which takes " work" off the category names
        // and lets both rounds share one expected list.
        for (const auto& row : parent->SortSubtotalList())
            sorted << row->Name.section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(sorted, expected);
    }
}
