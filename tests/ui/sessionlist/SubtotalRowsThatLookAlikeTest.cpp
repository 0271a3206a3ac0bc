// Subtotal rows whose labels or figures look alike but stand for different
// things: a client that happens to be called "No client" beside projects
// that have none, rows whose money differs by cents when sorted by money,
// refunds that take a row's money below zero or back to nothing, and totals
// past a thousand hours in each duration format. Each row keeps its own
// sessions and shows its own figures.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/client/Client.h"

#include <functional>

namespace {

class SubtotalRowsThatLookAlike : public SessionListFixture {
public:
    std::shared_ptr<Session> at(const std::shared_ptr<Project>& p, int hour, int64_t seconds, const QString& notes,
                                const std::shared_ptr<Category>& cat = nullptr) {
        auto s = sessionAt(p, 2026, 3, 10, hour, seconds, notes, cat);
        made.push_back(s);
        return s;
    }
    std::shared_ptr<Session> expense(const std::shared_ptr<Project>& p, int hour, qint64 cents, const QString& notes) {
        auto e = p->AddExpense(wallClockDate(QDate(2026, 3, 10), QTime(hour, 0)), 0, notes, nullptr,
                               Currency::fromCents(cents), Currency(), QString(), true, false, nullptr, false,
                               QString(), true);
        made.push_back(e);
        return e;
    }
    // The subtotal lines of the first level, blank lines left out, in the
    // list's order.
    QStringList topRows() const {
        QStringList rows;
        for (const QString& line : listing(*list))
            if (line.startsWith(QLatin1String("S1 ")))
                rows << line;
        return rows;
    }
    std::vector<std::shared_ptr<Session>> made;
};

struct LookAlikeCase {
    const char* name;  // with its case id
    std::vector<int> kinds;
    int sortColumnSubtotals;
    bool reverse;
    int showDurationAs;
    const char* locale;
    std::function<void(SubtotalRowsThatLookAlike&)> records;
    QStringList rows;  // the first-level rows in the list's order; sorted when `sortedRows`
    bool sortedRows;
};

TEST_F(SubtotalRowsThatLookAlike, EachRowShowsItsOwnSessionsAndFigures) {
    const LookAlikeCase cases[] = {
        // C22: the client rows of a client named "No client" and of the
        // projects without a client are two rows, not one that bills the
        // client for work that is nobody's.
        {"C22 a client named No client beside projects without one",
         {2, 12},
         0,
         false,
         0,
         "en_US",
         [](SubtotalRowsThatLookAlike& t) {
             auto north = t.newProject(QStringLiteral("North"));
             auto south = t.newProject(QStringLiteral("South"));
             north->SetClient(t.app->ClientKeeper->CreateClient(QStringLiteral("No client")));
             auto forty = t.newCategory(QStringLiteral("Advice"), Currency::fromUnits(40));
             t.at(north, 9, 3600, QStringLiteral("for the client"), forty);
             t.at(south, 10, 7200, QStringLiteral("for nobody"), forty);
         },
         {QStringLiteral("S1 k12 No client | 1:00 | $40.00"), QStringLiteral("S1 k12 No client | 2:00 | $80.00")},
         true},
        // C23: rows sorted by money follow the amounts to the cent.
        {"C23 project rows of $10.04, $10.01 and $9.99 sorted by money",
         {2, 1},
         9,
         false,
         0,
         "en_US",
         [](SubtotalRowsThatLookAlike& t) {
             t.expense(t.newProject(QStringLiteral("Four")), 9, 1004, QStringLiteral("x"));
             t.expense(t.newProject(QStringLiteral("One")), 10, 1001, QStringLiteral("y"));
             t.expense(t.newProject(QStringLiteral("Nine")), 11, 999, QStringLiteral("z"));
         },
         {QStringLiteral("S1 k1 Nine | 0:00 | $9.99"), QStringLiteral("S1 k1 One | 0:00 | $10.01"),
          QStringLiteral("S1 k1 Four | 0:00 | $10.04")},
         false},
        {"C23 the same rows sorted by money, largest first",
         {2, 1},
         9,
         true,
         0,
         "en_US",
         [](SubtotalRowsThatLookAlike& t) {
             t.expense(t.newProject(QStringLiteral("One")), 10, 1001, QStringLiteral("y"));
             t.expense(t.newProject(QStringLiteral("Four")), 9, 1004, QStringLiteral("x"));
             t.expense(t.newProject(QStringLiteral("Nine")), 11, 999, QStringLiteral("z"));
         },
         {QStringLiteral("S1 k1 Four | 0:00 | $10.04"), QStringLiteral("S1 k1 One | 0:00 | $10.01"),
          QStringLiteral("S1 k1 Nine | 0:00 | $9.99")},
         false},
        // C24: a refund larger than the work shows the row below zero; one
        // that equals it leaves the money cell empty, as any zero does.
        {"C24 a refund of $50.00 against an hour at $30.00, and one that cancels an hour",
         {2, 1},
         0,
         false,
         0,
         "en_US",
         [](SubtotalRowsThatLookAlike& t) {
             auto thirty = t.newCategory(QStringLiteral("Support"), Currency::fromUnits(30));
             auto minus = t.newProject(QStringLiteral("Minus"));
             t.at(minus, 9, 3600, QStringLiteral("work"), thirty);
             t.expense(minus, 10, -5000, QStringLiteral("refund"));
             auto even = t.newProject(QStringLiteral("Even"));
             t.at(even, 11, 3600, QStringLiteral("work"), thirty);
             t.expense(even, 12, -3000, QStringLiteral("refund"));
         },
         {QStringLiteral("S1 k1 Even | 1:00 | "), QStringLiteral("S1 k1 Minus | 1:00 | $-20.00")},
         true},
        // C26: rows sorted by how much of their budget they used, hours and
        // money budgets alike, closest to the whole budget last: Half 50 %,
        // Hours 9:59 of 10 h (99.8 %), Money $999.99 of $1000.00 (99.999 %).
        {"C26 shares of hours and money budgets just under the whole",
         {2, 1},
         6,
         false,
         0,
         "en_US",
         [](SubtotalRowsThatLookAlike& t) {
             auto money = t.newProject(QStringLiteral("Money"));
             money->SetBudgetedMoney(Currency::fromUnits(1000));
             t.expense(money, 9, 99999, QStringLiteral("nearly all"));
             auto hours = t.newProject(QStringLiteral("Hours"));
             hours->SetBudgetedHours(10);
             t.at(hours, 10, 9 * 3600 + 59 * 60, QStringLiteral("nearly ten hours"));
             auto half = t.newProject(QStringLiteral("Half"));
             half->SetBudgetedMoney(Currency::fromUnits(1000));
             t.expense(half, 11, 50000, QStringLiteral("half"));
         },
         {QStringLiteral("S1 k1 Half | 0:00 | $500.00"), QStringLiteral("S1 k1 Hours | 9:59 | "),
          QStringLiteral("S1 k1 Money | 0:00 | $999.99")},
         false},
        // C25: totals past a thousand hours, in each format, as the lines'
        // sum: 600 h + 400 h 30 min.
        {"C25 1000 h 30 min as h:mm", {2, 1}, 0, false, 0, "en_US",
         [](SubtotalRowsThatLookAlike& t) {
             auto big = t.newProject(QStringLiteral("Big"));
             t.at(big, 9, 600 * 3600, QStringLiteral("a"));
             t.at(big, 10, 400 * 3600 + 1800, QStringLiteral("b"));
         },
         {QStringLiteral("S1 k1 Big | 1000:30 | ")}, false},
        {"C25 1000 h 30 min in decimal hours", {2, 1}, 0, false, 2, "en_US",
         [](SubtotalRowsThatLookAlike& t) {
             auto big = t.newProject(QStringLiteral("Big"));
             t.at(big, 9, 600 * 3600, QStringLiteral("a"));
             t.at(big, 10, 400 * 3600 + 1800, QStringLiteral("b"));
         },
         {QStringLiteral("S1 k1 Big | 1,000.50h | ")}, false},
        {"C25 1000 h 30 min in decimal hours, German", {2, 1}, 0, false, 2, "de_DE",
         [](SubtotalRowsThatLookAlike& t) {
             auto big = t.newProject(QStringLiteral("Big"));
             t.at(big, 9, 600 * 3600, QStringLiteral("a"));
             t.at(big, 10, 400 * 3600 + 1800, QStringLiteral("b"));
         },
         {QStringLiteral("S1 k1 Big | 1.000,50h | ")}, false},
    };
    for (const LookAlikeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        made.clear();
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        app->TimeFormatter = std::make_shared<Number>();
        app->Prefs->ShowDurationAs = c.showDurationAs;
        view().SortColumnSubtotals = c.sortColumnSubtotals;
        view().ReverseSortSubtotals = c.reverse;
        c.records(*this);
        buildOver(made, c.kinds, false);
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        QStringList rows = topRows();
        if (c.sortedRows)
            rows.sort();
        EXPECT_EQ(rows, c.rows);
    }
}

// C22, C27: the two "No client" rows each drill down to their own sessions,
// and a project taken from the client called "No client" while the list
// shows it joins the row of the projects without a client.
TEST_F(SubtotalRowsThatLookAlike, AClientNamedNoClientKeepsItsOwnRowWhileShown) {
    auto north = newProject(QStringLiteral("North"));
    auto south = newProject(QStringLiteral("South"));
    auto named = app->ClientKeeper->CreateClient(QStringLiteral("No client"));
    north->SetClient(named);
    auto forty = newCategory(QStringLiteral("Advice"), Currency::fromUnits(40));
    at(north, 9, 3600, QStringLiteral("for the client"), forty);
    at(south, 10, 7200, QStringLiteral("for nobody"), forty);
    flush();
    // Laid out from the view by client, as a window lays out its list, so
    // that a reload keeps the same rows.
    view().SetShowDetails(false);
    view().ReportSubtotals = {12};
    view().ShowSubtotals = true;
    view().SetSessionReloadNeeded(true);
    list = makeList(true);
    list->SetStateFromUI(state->GetCurrentState());
    ASSERT_EQ(list->SubtotalList, (std::vector<int>{2, 12}));
    const auto rowOf = [&](const QString& duration) -> std::shared_ptr<RowSubtotal> {
        const ColumnList& c = *list->ColumnList;
        for (int i = 0; i < list->ListCount(); ++i)
            if (auto row = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(i));
                row && row->Level() == 1 && list->Cell(i, int(c.Duration)) == duration)
                return row;
        return nullptr;
    };
    const auto clientRow = rowOf(QStringLiteral("1:00"));
    const auto nobodyRow = rowOf(QStringLiteral("2:00"));
    ASSERT_TRUE(clientRow && nobodyRow);
    EXPECT_EQ(backViewNotes(clientRow), QStringList{QStringLiteral("for the client")});
    EXPECT_EQ(backViewNotes(nobodyRow), QStringList{QStringLiteral("for nobody")});

    north->SetClient(nullptr);
    deliver();
    EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
    EXPECT_EQ(topRows(), QStringList{QStringLiteral("S1 k12 No client | 3:00 | $120.00")});
    EXPECT_EQ(firstDifference(listing(*list), listing(*freshBuildOf(*list))), "");

    north->SetClient(named);
    deliver();
    EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
    QStringList rows = topRows();
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("S1 k12 No client | 1:00 | $40.00"),
                                 QStringLiteral("S1 k12 No client | 2:00 | $80.00")}));
    EXPECT_EQ(firstDifference(listing(*list), listing(*freshBuildOf(*list))), "");
    // An edit of the client's session afterwards reaches its own row only.
    made[0]->SetDurationNotIncludingRunningTimer(1800);
    deliver();
    EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
    rows = topRows();
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("S1 k12 No client | 0:30 | $20.00"),
                                 QStringLiteral("S1 k12 No client | 2:00 | $80.00")}));
}

}  // namespace
