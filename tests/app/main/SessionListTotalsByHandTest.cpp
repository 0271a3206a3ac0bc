// The totals a session list gives its totals label, its subtotal rows and
// its budget bars, against figures worked out by hand, in the real program
// on a data file with a rounded, a done and a running session, an expense
// and two projects whose names differ only in letter case.
#include "tests/app/main/HandWorkedList.h"

#include "ui/controls/UIStyles.h"
#include "ui/main/DisplayTotalV2.h"

#include <QImage>
#include <QPainter>

namespace {

// Compares the list's time and money totals with fixed figures, in seconds and cents. The tests
// open the hand-worked file, change the selection, a session or the view, usually call deliver(),
// and then read totals, subtotal rows, the label or painted pixels. The expected figures rest on
// one set: s1 1:00 and $90.00, s2 0:30 and $30.00, s3 0:15 and $22.50, s4 1:45 and $105.00, and an
// expense of $25.00. Design holds s1 and s2, design holds s3, and Web holds s4 and the expense, so
// a change to that file moves most numbers here.
class SessionListTotalsByHand : public HandWorkedList {
protected:
    // The label's "all items" and "all but done" figures, and its selection's.
    struct Figures {
        int64_t allSeconds;
        Currency allMoney;
        int64_t untickedSeconds;
        Currency untickedMoney;
    };
    // The first argument of both getters decides whether done sessions count. The last one stays
    // false, so the figures cover the whole list and not the selection.
    Figures figures() {
        return {list->GetTotalTime(true, false), list->GetTotalMoney(true, true, true, false),
                list->GetTotalTime(false, false), list->GetTotalMoney(false, true, true, false)};
    }
    // Gives null both when no row carries the name and when the row's tag is not a subtotal, so
    // callers assert the result before use. The name must match in case, as Design and design are
    // separate rows.
    std::shared_ptr<RowSubtotal> subtotal(const QString& name) {
        const int row = subtotalRow(list, name);
        return row < 0 ? nullptr : std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(row));
    }
};

Currency dollars(int64_t amount) { return Currency::fromCents(amount); }

// T18-01: what the label shows for all items is the list's total, whatever
// row the user clicked last.
TEST_F(SessionListTotalsByHand, AllItemsTotalsDoNotFollowTheSelection) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    ASSERT_TRUE(waitUntil([&] { return rowOf(list, noted(QStringLiteral("s1"))) >= 0; })) << shown(list).toStdString();
    struct Row {
        const char* selection;
        // The selection is a callback because row numbers have to be looked up when the case runs,
        // not when the table is built.
        std::function<void()> select;
    };
    const Row rows[] = {
        {"nothing selected", [&] { list->clearSelection(); }},
        {"s1's row selected", [&] { ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))})); }},
        {"Design's subtotal row selected", [&] { selectRows(list, {subtotalRow(list, QStringLiteral("Design"))}); }},
        {"Web's subtotal row and s3's row selected",
         [&] { selectRows(list, {subtotalRow(list, QStringLiteral("Web")), rowOf(list, noted("s3"))}); }},
    };
    // The same four figures are expected after every selection; a total that followed the clicked
    // row would give 1:30 for Design instead of 3:30.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.selection);
        r.select();
        const Figures f = figures();
        EXPECT_EQ(f.allSeconds, 12600) << "3:30";
        EXPECT_EQ(cents(f.allMoney), 27250);
        // 12600 less the 6300 of s4 leaves 6300 seconds, and 27250 less 10500 leaves 16750 cents.
        // The expense adds money but no time.
        EXPECT_EQ(f.untickedSeconds, 6300) << "1:45 without the done s4";
        EXPECT_EQ(cents(f.untickedMoney), 16750);
    }
}

// T18-02, T18-03: the selection's totals, from session rows or from the
// subtotal rows the user took.
TEST_F(SessionListTotalsByHand, TheSelectionTotalsWhatIsSelected) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    auto* label = main->findChild<DisplayTotalV2*>(QStringLiteral("DisplayTotal"));
    ASSERT_NE(label, nullptr);
    struct Row {
        const char* name;
        bool details;
        // Each entry adds a grouping level: {1} groups by project alone, {1, 4} puts day rows
        // under each project.
        std::vector<int64_t> kinds;  // the subtotal kinds, project first
        std::function<void()> select;
        int64_t seconds;
        Currency money;
        const char* label;
    };
    // Selected subtotal rows must count their sessions once. Select All over the detailed list
    // takes both the sessions and the rows that sum them, yet still gives 3:30 and not a multiple
    // of it. Design's row with Web's day row gives 5400 + 6300 = 11700 seconds and $120.00 +
    // $130.00 = $250.00.
    const Row rows[] = {
        {"s1 of Design and s3 of design", true, {1},
         [&] { ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1")), noted(QStringLiteral("s3"))})); },
         4500, dollars(11250), "Selected 1:15 / $112.50"},
        {"Select All over the summary, where every row is a subtotal or a divider", false, {1},
         [&] { ASSERT_TRUE(choose("EditSelectAll")); }, 12600, dollars(27250), "Selected 3:30 / $272.50"},
        {"Select All over the detailed list", true, {1}, [&] { ASSERT_TRUE(choose("EditSelectAll")); }, 12600,
         dollars(27250), "Selected 3:30 / $272.50"},
        // Design's row, and the day row under Web, which no selected row
        // holds.
        {"the summary by project and day, Design's row and Web's day row", false, {1, 4},
         [&] { selectRows(list, {subtotalRow(list, "Design"), subtotalRow(list, "Web") + 1}); }, 11700,
         dollars(25000), "Selected 3:15 / $250.00"},
        {"the summary, the rows of Design and of design", false, {1},
         [&] { selectRows(list, {subtotalRow(list, "Design"), subtotalRow(list, "design")}); }, 6300,
         dollars(14250), "Selected 1:45 / $142.50"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        showByProject(ui, r.details, r.kinds);
        deliver();
        // The view was just rebuilt with other groupings, so this makes sure the rows exist before
        // the callback looks them up.
        ASSERT_GE(subtotalRow(list, QStringLiteral("Web")), 0) << shown(list).toStdString();
        r.select();
        deliver();
        EXPECT_EQ(list->GetTotalTime(true, true), r.seconds) << shown(list).toStdString();
        EXPECT_EQ(cents(list->GetSelectionTotalMoney(true, true, false)), cents(r.money));
        // The label is compared as text too, which covers its formatting and that it was refreshed
        // after the selection changed.
        EXPECT_EQ(text(label->text()), r.label);
    }
}

// T18-04: a running session counts its time so far, cut to whole minutes
// and not rounded, in its line, its group and the list's total alike.
TEST_F(SessionListTotalsByHand, ARunningSessionCountsTheSameEverywhere) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    // s5 takes s1's category, and with it the $90.00 an hour that the money figures below assume.
    auto drafting = noted(QStringLiteral("s1"))->TheCategory();
    auto running = named(QStringLiteral("Design"))
                       ->AddSession(Date::now(), 0, QStringLiteral("s5"), drafting, Currency(), Currency(), QString(),
                                    true, false, nullptr, false, QString(), true, false);
    ASSERT_TRUE(running);
    // Rounding stays allowed for s5, so the plain 0:25 below comes from its running state and not
    // from this flag.
    running->SetDoNotRound(false);
    running->StartTiming(false);
    // Moves the test's clock by 25:40, or 1540 seconds. Cut to whole minutes that is 1500 seconds,
    // and 0:25 at $90.00 an hour is $37.50.
    clock->advanceMSecs((25 * 60 + 40) * 1000);
    deliver();
    ASSERT_TRUE(waitUntil([&] { return rowOf(list, running) >= 0; })) << shown(list).toStdString();

    EXPECT_EQ(running->GetTimeDisplay(), 1500) << "0:25";
    EXPECT_EQ(cents(running->GetMoney(true, true)), 3750);
    auto design = subtotal(QStringLiteral("Design"));
    ASSERT_TRUE(design) << shown(list).toStdString();
    // Design's 5400 seconds plus 1500 give 6900, and its $120.00 plus $37.50 give $157.50. The
    // list's total grows by the same two amounts.
    EXPECT_EQ(design->GetTotalTime(true), 6900) << "1:55";
    EXPECT_EQ(cents(design->GetTotalMoney(true, true, false, true)), 15750);
    const Figures f = figures();
    EXPECT_EQ(f.allSeconds, 14100) << "3:55";
    EXPECT_EQ(cents(f.allMoney), 31000);
    ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1")), running}));
    EXPECT_EQ(list->GetTotalTime(true, true), 5100) << "1:00 and 0:25";
    EXPECT_EQ(cents(list->GetSelectionTotalMoney(true, true, false)), 12750);
    running->StopTiming(true, true);
}

// T18-07: a project row's budget bar reads over budget exactly when the
// project's own sessions are over it, to the cent.
TEST_F(SessionListTotalsByHand, TheBudgetBarIsRedExactlyWhenTheProjectIsOverBudget) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    auto design = named(QStringLiteral("Design"));
    auto s2 = noted(QStringLiteral("s2"));
    ASSERT_TRUE(design && s2);
    // Design's money becomes $90.00 + 0:30 at $20.80 = $100.40.
    s2->SetRate(dollars(2080));
    deliver();
    struct Row {
        const char* name;
        double hours;
        Currency money;
        bool red;  // the fill in #D82241, else in the within-budget colour
    };
    // The cases sit just below, at and just above what is used, for hours and for money. A budget
    // used exactly is still within budget: 1.5 h against 5400 seconds, and $100.40 against 10040
    // cents.
    const Row rows[] = {
        {"1:30 of a 1 h budget", 1.0, Currency(), true},
        {"1:30 of a 1.5 h budget, used exactly", 1.5, Currency(), false},
        {"1:30 of a 2 h budget", 2.0, Currency(), false},
        {"$100.40 of a $100 budget", 0, dollars(10000), true},
        {"$100.40 of a $100.40 budget", 0, dollars(10040), false},
        {"$100.40 of a $101 budget", 0, dollars(10100), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Both budgets are written for each case, so a budget in hours left from an earlier case
        // cannot colour a case about money.
        design->SetBudgetedHours(r.hours);
        design->SetBudgetedMoney(r.money);
        deliver();
        // The subtotal is looked up again after the budget change, so the painting below uses the
        // row the list holds now.
        auto row = subtotal(QStringLiteral("Design"));
        ASSERT_TRUE(row) << shown(list).toStdString();
        EXPECT_EQ(cents(row->GetTotalMoney(true, true, false, true)), 10040);
        QImage cell(120, 30, QImage::Format_ARGB32);
        // A new QImage has undefined contents; plain white ensures that any red or green counted
        // below was painted by the row.
        cell.fill(Qt::white);
        QPainter g(&cell);
        row->CellBackgroundPaint(g, int(row->GetRow()), int(list->ColumnList->Budget), false, -1, -1, false);
        // Painting has to be finished before the pixels are read.
        g.end();
        int red = 0, green = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x) {
                // Only exact matches count, so text, borders and blended edge pixels fall into
                // neither sum.
                const QRgb p = cell.pixel(x, y);
                if (p == qRgb(0xD8, 0x22, 0x41))
                    ++red;
                else if (p == qRgb(0x42, 0xAE, 0x8B))
                    ++green;
            }
        // Together the two checks demand one colour and forbid the other, so a cell with no bar at
        // all fails in every case.
        EXPECT_EQ(red > 0, r.red) << red << " red and " << green << " green pixels";
        EXPECT_EQ(green > 0, !r.red) << red << " red and " << green << " green pixels";
    }
}

// T18-08: Remove Rounding changes the session's figures in every total and
// every window, and the file keeps it.
TEST_F(SessionListTotalsByHand, RemoveRoundingReachesEveryTotalAndEveryWindow) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    SessionBox_o* other = openAnotherWindow();
    auto s2 = noted(QStringLiteral("s2"));
    // Both windows must list s2 before the change; otherwise the second could show the right
    // figures just by loading late.
    ASSERT_TRUE(waitUntil([&] { return rowOf(other, s2) >= 0 && rowOf(list, s2) >= 0; }));

    ASSERT_TRUE(selectSessions(list, {s2}));
    EXPECT_EQ(text(caption("EditReapplyRounding")), "&Remove Rounding");
    list->mEditReapplyRounding();
    deliver();
    EXPECT_TRUE(s2->DoNotRound());
    // s2 falls from its rounded 0:30 to the 0:20 really worked, and from $30.00 to $20.00 at
    // $60.00 an hour. Design and the whole list each lose 600 seconds and $10.00.
    EXPECT_EQ(s2->GetTimeDisplay(), 1200) << "0:20";
    EXPECT_EQ(cents(s2->GetMoney(true, true)), 2000);
    for (SessionBox_o* box : {list, other}) {
        SCOPED_TRACE(box == list ? "the window that rounded" : "a second main window");
        const int row = rowOf(box, s2);
        ASSERT_GE(row, 0);
        // The cell may be redrawn a little later, so this waits up to two seconds. Its result is
        // not tested, because the next check fails with the text actually shown.
        waitUntil([&] { return box->Cell(row, int(box->ColumnList->Duration)).trimmed() == "0:20"; }, 2000);
        EXPECT_EQ(text(box->Cell(row, int(box->ColumnList->Duration)).trimmed()), "0:20");
        EXPECT_EQ(text(box->Cell(row, int(box->ColumnList->Money)).trimmed()), "$20.00");
        const int design = subtotalRow(box, QStringLiteral("Design"));
        ASSERT_GE(design, 0);
        EXPECT_EQ(text(box->Cell(design, int(box->ColumnList->Duration)).trimmed()), "1:20") << shown(box).toStdString();
        EXPECT_EQ(text(box->Cell(design, int(box->ColumnList->Money)).trimmed()), "$110.00");
        box->clearSelection();
        EXPECT_EQ(box->GetTotalTime(true, false), 12000) << "3:20";
        EXPECT_EQ(cents(box->GetTotalMoney(true, true, true, false)), 26250);
    }

    delete other->window();
    deliver();
    ASSERT_NO_FATAL_FAILURE(reopen());
    // The earlier pointer would still hold the session from before the reopening. Finding it again
    // makes the checks below read what the file kept.
    s2 = noted(QStringLiteral("s2"));
    ASSERT_TRUE(s2);
    EXPECT_TRUE(s2->DoNotRound());
    EXPECT_EQ(s2->GetTimeDisplay(), 1200);
    EXPECT_EQ(list->GetTotalTime(true, false), 12000);
}

// T18-29, T18-30: what the list's project set and search text let through.
TEST_F(SessionListTotalsByHand, FiltersTellTheTwinsApart) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    // The note is in capitals so that the search for "stop" has to ignore case. From here on s4
    // can no longer be found by its old note.
    noted(QStringLiteral("s4"))->SetComment(QStringLiteral("STOP here"));
    deliver();
    struct Row {
        const char* name;
        QStringList projects;  // empty: every project
        const char* search;
        QStringList listed;    // notes of the session rows, sorted
        int64_t seconds;
        Currency money;
    };
    // The project set tells Design from design, while the search text matches both: $120.00 +
    // $22.50 = $142.50. The search for "stop" gives $105.00, s4 alone, without the expense that
    // shares its project.
    const Row rows[] = {
        {"the project Design only", {"Design"}, "", {"s1", "s2"}, 5400, dollars(12000)},
        {"the project design only", {"design"}, "", {"s3"}, 900, dollars(2250)},
        {"a search for DESIGN", {}, "DESIGN", {"s1", "s2", "s3"}, 6300, dollars(14250)},
        {"a search for stop in the notes", {}, "stop", {"STOP here"}, 6300, dollars(10500)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each case starts from the plain view again. The third expects all projects right after
        // one that chose design alone.
        showByProject(ui);
        if (!r.projects.isEmpty()) {
            std::vector<std::shared_ptr<Project>> chosen;
            for (const QString& name : r.projects)
                chosen.push_back(named(name));
            showOnly(ui, chosen);
        }
        ViewData* view = ui->GetCurrentState()->ViewData();
        view->SetSearchText(QString::fromLatin1(r.search));
        // The new search text reaches the rows only through a reload, so it is requested before
        // the update.
        view->SetSessionReloadNeeded(true);
        ui->Update(true);
        deliver();
        QStringList listed;
        // Rows that give no session, such as subtotals, are passed over. The notes are then
        // sorted, so the comparison does not depend on row order.
        for (int row = 0; row < list->ListCount(); ++row)
            if (auto s = list->GetSession(row))
                listed << s->Comment();
        listed.sort();
        EXPECT_EQ(listed, r.listed) << shown(list).toStdString();
        list->clearSelection();
        EXPECT_EQ(list->GetTotalTime(true, false), r.seconds);
        EXPECT_EQ(cents(list->GetTotalMoney(true, true, true, false)), cents(r.money));
    }
}

}  // namespace
