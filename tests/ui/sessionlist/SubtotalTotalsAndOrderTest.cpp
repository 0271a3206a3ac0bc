// What subtotal rows add up and how their rows are ordered: totals that
// agree with the lines beside them, durations in each format, sessions
// sorted by their notes, projects sorted by how much of their budget they
// used, and names and notes shown exactly as the records hold them.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include <algorithm>
#include <functional>

namespace {

// Collects a test's records in `made` and builds the list over just those, so the expected lines
// depend on nothing else. A test makes its projects and categories, adds records through at() and
// calls build() last, which hands back the list as text lines to compare. The tests that loop over
// a table call TearDown() and SetUp() themselves to begin each row in a new world; neither call
// empties `made`, so they clear it as well.
class SubtotalTotalsAndOrderTest : public SessionListFixture {
public:
    // The sessions all start on 10 March 2026, and the hour decides their place where a test sets
    // no sort: the expected lines put 10:00 above 9:00. Going through here is also what puts a
    // session into `made`, and so into the list that build() makes.
    std::shared_ptr<Session> at(const std::shared_ptr<Project>& p, int hour, int64_t seconds, const QString& notes,
                                const std::shared_ptr<Category>& cat = nullptr, bool ticked = false) {
        auto s = p->AddSession(Date::fromLocalFields(2026, 3, 10, hour), seconds, notes, cat, Currency(), Currency(),
                               QString(), true, false, nullptr, ticked, QString(), true, false);
        made.push_back(s);
        return s;
    }
    QStringList build(const std::vector<int>& kinds, bool details) { return buildOver(made, kinds, details); }
    std::vector<std::shared_ptr<Session>> made;
};

struct TotalsCase {
    const char* name;  // with its case id
    int showDurationAs;
    // A function rather than ready records, because the table is filled before the loop calls
    // SetUp() for the row: projects made that early would belong to the world the loop tears down
    // first.
    std::function<void(SubtotalTotalsAndOrderTest&)> records;
    QStringList lines;     // project subtotal with details
    // Compared with GetTotalTime(), which shows what the text cannot: 1:02 would fit 3725 seconds
    // as well as 3720, but only 3720 means that the 5 odd seconds were dropped.
    int64_t totalSeconds;  // the list's own time total
};

TEST_F(SubtotalTotalsAndOrderTest, RowTotalsAgreeWithTheirLines) {
    // Two sessions of 650 s (10:50) count as 10 whole minutes each: 2 x 600 = 1200 s, shown as
    // 0:20 and, at $60 an hour, $20.00. Adding the raw seconds first would give 1300 s, or 0:21.
    // In the same way three sessions of 20 minutes at $100 an hour come to $33.33 each, and the
    // row says $99.99, not the $100.00 that one full hour would cost.
    const TotalsCase cases[] = {
        {"R17-11 whole minutes per session",
         0,
         [](SubtotalTotalsAndOrderTest& t) {
             auto web = t.newProject(QStringLiteral("Web"));
             auto sixty = t.newCategory(QStringLiteral("Build"), Currency::fromUnits(60));
             t.at(web, 9, 650, QStringLiteral("one"), sixty);
             t.at(web, 10, 650, QStringLiteral("two"), sixty);
         },
         {QStringLiteral("S1 k1 Web | 0:20 | $20.00"), QStringLiteral("D1    Web | 0:10 | $10.00 | two"),
          QStringLiteral("D1    Web | 0:10 | $10.00 | one")},
         1200},
        {"R17-12 money is the sum of the lines' money",
         0,
         [](SubtotalTotalsAndOrderTest& t) {
             auto web = t.newProject(QStringLiteral("Web"));
             auto hundred = t.newCategory(QStringLiteral("Advice"), Currency::fromUnits(100));
             t.at(web, 9, 1200, QStringLiteral("a"), hundred);
             t.at(web, 10, 1200, QStringLiteral("b"), hundred);
             t.at(web, 11, 1200, QStringLiteral("c"), hundred);
         },
         {QStringLiteral("S1 k1 Web | 1:00 | $99.99"), QStringLiteral("D1    Web | 0:20 | $33.33 | c"),
          QStringLiteral("D1    Web | 0:20 | $33.33 | b"), QStringLiteral("D1    Web | 0:20 | $33.33 | a")},
         3600},
        {"R17-13 a ticked session and an expense",
         0,
         [](SubtotalTotalsAndOrderTest& t) {
             auto web = t.newProject(QStringLiteral("Web"));
             auto sixty = t.newCategory(QStringLiteral("Build"), Currency::fromUnits(60));
             t.at(web, 9, 3600, QStringLiteral("done"), sixty, true);
             // The expense has no time, so its duration cell is empty and the total stays 3600 s,
             // while its $25.50 joins the ticked session's $60.00 to make $85.50. at() makes
             // sessions only, so the expense is put into `made` by hand.
             auto e = web->AddExpense(Date::fromLocalFields(2026, 3, 10, 10), 0, QStringLiteral("receipt"), nullptr,
                                      Currency::fromCents(2550), Currency(), QString(), true, false, nullptr, false,
                                      QString(), true);
             t.made.push_back(e);
         },
         {QStringLiteral("S1 k1 Web | 1:00 | $85.50"), QStringLiteral("D1    Web |  | $25.50 | receipt"),
          QStringLiteral("D1    Web | 1:00 | $60.00 | done")},
         3600},
        {"R17-14 3725 seconds as h:mm", 0,
         [](SubtotalTotalsAndOrderTest& t) { t.at(t.newProject(QStringLiteral("Web")), 9, 3725, QStringLiteral("x")); },
         {QStringLiteral("S1 k1 Web | 1:02 | "), QStringLiteral("D1    Web | 1:02 |  | x")}, 3720},
        {"R17-14 3725 seconds in hours and minutes", 1,
         [](SubtotalTotalsAndOrderTest& t) { t.at(t.newProject(QStringLiteral("Web")), 9, 3725, QStringLiteral("x")); },
         {QStringLiteral("S1 k1 Web | 1h 2m | "), QStringLiteral("D1    Web | 1h 2m |  | x")}, 3720},
        {"R17-14 3725 seconds in decimal hours", 2,
         [](SubtotalTotalsAndOrderTest& t) { t.at(t.newProject(QStringLiteral("Web")), 9, 3725, QStringLiteral("x")); },
         {QStringLiteral("S1 k1 Web | 1.03h | "), QStringLiteral("D1    Web | 1.03h |  | x")}, 3720},
    };
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has run SetUp() once before the body, so each turn ends that world before it
        // starts another; the last one is ended by the TearDown() that follows the body.
        TearDown();
        SetUp();
        made.clear();
        app->Prefs->ShowDurationAs = c.showDurationAs;
        c.records(*this);
        EXPECT_EQ(build({2, 1}, true), c.lines);
        EXPECT_EQ(list->GetTotalTime(true, false), c.totalSeconds);
    }
}

// R17-21: notes that begin with one another sort as text does: the
// shorter first.
TEST_F(SubtotalTotalsAndOrderTest, SessionsSortedByNotesPutAShorterNoteFirst) {
    auto web = newProject(QStringLiteral("Web"));
    // Entered out of order on purpose of the check: newest first would read Fix, Fix bug 2, Fix,
    // Fix bug. The two equal notes give identical lines, so the result does not depend on which of
    // them comes first.
    at(web, 9, 600, QStringLiteral("Fix bug"));
    at(web, 10, 600, QStringLiteral("Fix"));
    at(web, 11, 600, QStringLiteral("Fix bug 2"));
    at(web, 12, 600, QStringLiteral("Fix"));
    view().SortColumnDetails = list->ColumnList->Comment;
    view().ReverseSortDetails = false;
    EXPECT_EQ(build({2, 1}, true),
              (QStringList{QStringLiteral("S1 k1 Web | 0:40 | "), QStringLiteral("D1    Web | 0:10 |  | Fix"),
                           QStringLiteral("D1    Web | 0:10 |  | Fix"), QStringLiteral("D1    Web | 0:10 |  | Fix bug"),
                           QStringLiteral("D1    Web | 0:10 |  | Fix bug 2")}));
}

// R17-22: under the budget column, rows go by the share of their budget
// used, whether the budget is in hours or in money.
TEST_F(SubtotalTotalsAndOrderTest, ProjectsSortedByBudgetUseCompareTheirShares) {
    const struct {
        const char* name;
        bool reverse;
        QStringList order;  // the project rows, top to bottom
    } rows[] = {
        {"ascending", false, {QStringLiteral("Half"), QStringLiteral("Double")}},
        {"reversed", true, {QStringLiteral("Double"), QStringLiteral("Half")}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        made.clear();
        auto hundred = newCategory(QStringLiteral("Advice"), Currency::fromUnits(100));
        auto half = newProject(QStringLiteral("Half"));  // 5 of 10 hours: 50 %
        half->SetBudgetedHours(10);
        at(half, 9, 5 * 3600, QStringLiteral("half"), hundred);
        // 20 hours at $100 make $2000. One budget is in hours and the other in money, so the
        // amounts have no common unit; only the shares, 50 % and 200 %, can be compared.
        auto twice = newProject(QStringLiteral("Double"));  // $2000 of $1000: 200 %
        twice->SetBudgetedMoney(Currency::fromUnits(1000));
        at(twice, 10, 20 * 3600, QStringLiteral("double"), hundred);
        auto none = newProject(QStringLiteral("Unbudgeted"));
        at(none, 11, 3600, QStringLiteral("none"), hundred);
        view().SortColumnSubtotals = list->ColumnList->Budget;
        view().ReverseSortSubtotals = r.reverse;
        QStringList order;
        // The prefix is six characters long, so mid(6) starts at the project's name, and the cut
        // at the first separator drops the duration and money cells.
        for (const QString& line : build({2, 1}, false))
            if (line.startsWith(QLatin1String("S1 k1 ")))
                order << line.mid(6).section(QLatin1String(" | "), 0, 0);
        // The project without a budget has to stay in the list, but it has no share to sort by, so
        // its place is left open: it is counted here and then taken out before the order is
        // compared.
        EXPECT_EQ(order.size(), 3) << order.join(QLatin1Char(',')).toStdString();
        order.removeAll(QStringLiteral("Unbudgeted"));
        EXPECT_EQ(order, r.order);
    }
}

// R17-24, R17-25: names and notes reach the cells exactly.
TEST_F(SubtotalTotalsAndOrderTest, NamesAndNotesAreShownAsTheRecordsHoldThem) {
    // The last character takes two UTF-16 units, which brings the note to 20000; a cut one unit
    // short would split the pair and fail the comparison.
    QString longNotes(19998, QLatin1Char('n'));
    longNotes += QString::fromUtf8("\xF0\x9F\x8E\xA8");  // ends in a non-BMP character
    const QStringList names{QStringLiteral("<b>Acme</b> & Co"), QStringLiteral("=SUM(A1)"),
                            QString::fromUtf8("\xF0\x9F\x8E\xA8 Art"),
                            QString::fromUtf8("\xD9\x85\xD8\xB4\xD8\xB1\xD9\x88\xD8\xB9")};
    const QStringList notes{QStringLiteral("a\r\nb"), QString::fromUtf8("x\xE2\x80\xA8y"), QStringLiteral("tab\there"),
                            longNotes};
    // The index runs over both lists, so a name added above needs a note beside it.
    for (int i = 0; i < names.size(); ++i)
        at(newProject(names[i]), 9 + i, 600, notes[i]);
    build({2, 1}, true);
    const ColumnList& c = *list->ColumnList;
    QStringList labels, shownNotes;
    for (int i = 0; i < list->ListCount(); ++i) {
        // A row can be a subtotal, a session or neither, and a row that is neither may have no tag
        // at all, hence the null check before GetSession().
        const auto tag = list->RowTag(i);
        if (std::dynamic_pointer_cast<RowSubtotal>(tag))
            labels << list->Cell(i, int(c.Project));
        else if (tag && tag->GetSession())
            shownNotes << list->Cell(i, int(c.Comment));
    }
    QStringList expectedNames = names, expectedNotes = notes;
    // Row order is not the subject here, so both sides are sorted and only the texts have to
    // match, character for character.
    labels.sort();
    expectedNames.sort();
    shownNotes.sort();
    expectedNotes.sort();
    EXPECT_EQ(labels, expectedNames);
    EXPECT_EQ(shownNotes, expectedNotes);
}

}  // namespace
