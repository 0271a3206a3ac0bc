// Subtotal rows sort by the sessions they show. Timer rows (one per project,
// or one per project and category on one line) stand in the order of their
// sessions' last change, the most recent first, as a list of recent timers
// does; project rows sorted by team member take the initials of the one who
// did the work, also when the rows of projects without sessions are shown. The clock moves a minute between the
// changes here, so each change has a moment of its own: Web's session is
// made first, Print's a minute later, and then, a minute on, one of them is
// changed.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

#include <QCoreApplication>

#include <functional>

namespace {

class SubtotalRowsSortedByTheirOwnSessions : public SessionListFixture {
public:
    QStringList topRows(SessionBox_o& l) const {
        QStringList rows;
        for (const QString& line : listing(l))
            if (line.startsWith(QLatin1String("S1 ")))
                rows << line;
        return rows;
    }
    void make() {
        webProject = newProject(QStringLiteral("Web"));
        printProject = newProject(QStringLiteral("Print"));
        web = sessionAt(webProject, 2026, 3, 9, 9, 3600, QStringLiteral("web"));
        advance(60);
        print = sessionAt(printProject, 2026, 3, 9, 11, 1800, QStringLiteral("print"));
        flush();
    }
    // The list laid out from the view with these kinds, as a window does.
    void show(const std::vector<int64_t>& kinds, bool zeroDurationRows) {
        view().SetShowDetails(false);
        view().ReportSubtotals = kinds;
        view().ShowSubtotals = true;
        view().ShowZeroDurationSubtotals = zeroDurationRows;
        view().SetSessionReloadNeeded(true);
        list = makeList(true);
        list->SetStateFromUI(state->GetCurrentState());
    }
    // The rows put themselves in order at the next turn of the event loop.
    static void settle() { QCoreApplication::processEvents(); }
    // The names of the first-level rows, in the list's order.
    QStringList rowNames(SessionBox_o& l) const {
        QStringList names;
        const ColumnList& c = *l.ColumnList;
        for (int i = 0; i < l.ListCount(); ++i)
            if (auto row = std::dynamic_pointer_cast<RowSubtotal>(l.RowTag(i)); row && row->Level() == 1)
                names << l.Cell(i, int(c.Project)).trimmed();
        return names;
    }
    std::shared_ptr<Project> webProject, printProject;
    std::shared_ptr<Project> alpha, beta;
    std::shared_ptr<Category> rate60;
    std::shared_ptr<Session> web, print;
};

struct LastChangeCase {
    const char* name;  // with its case id
    std::vector<int64_t> kinds;
    std::function<void(SubtotalRowsSortedByTheirOwnSessions&)> change;
    QStringList rows;  // the first-level rows afterwards, in the list's order
};

const LastChangeCase kLastChangeCases[] = {
    {"C33 Web's notes edited after Print was made, a row per project",
     {10},
     [](SubtotalRowsSortedByTheirOwnSessions& t) { t.web->SetComment(QStringLiteral("web, edited")); },
     {QStringLiteral("S1 k10 Web | 1:00 | "), QStringLiteral("S1 k10 Print | 0:30 | ")}},
    {"C33 Web retimed after Print was made, a row per project and category",
     {11},
     [](SubtotalRowsSortedByTheirOwnSessions& t) { t.web->SetDurationNotIncludingRunningTimer(7200); },
     {QStringLiteral("S1 k11 Web | 2:00 | "), QStringLiteral("S1 k11 Print | 0:30 | ")}},
    {"C33 Print edited last keeps its place at the top",
     {10},
     [](SubtotalRowsSortedByTheirOwnSessions& t) { t.print->SetComment(QStringLiteral("print, edited")); },
     {QStringLiteral("S1 k10 Print | 0:30 | "), QStringLiteral("S1 k10 Web | 1:00 | ")}},
};

// A list built after the change puts the row of the latest change first.
TEST_F(SubtotalRowsSortedByTheirOwnSessions, AListBuiltAfterTheChangePutsItsRowFirst) {
    for (const LastChangeCase& c : kLastChangeCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        make();
        advance(60);
        c.change(*this);
        flush();
        show(c.kinds, false);
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, {web, print}));
        EXPECT_EQ(topRows(*list), c.rows);
    }
}

// C33: a row whose session changes while the list shows it moves to the top
// at once, as a list built afresh puts it; it once stayed where it was until
// the list was built again.
TEST_F(SubtotalRowsSortedByTheirOwnSessions, ARowWhoseSessionChangesWhileShownComesFirst) {
    for (const LastChangeCase& c : kLastChangeCases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        make();
        show(c.kinds, false);
        ASSERT_EQ(topRows(*list).size(), 2);
        EXPECT_TRUE(topRows(*list).front().contains(QLatin1String("Print"))) << "the later made first";
        advance(60);
        c.change(*this);
        deliver();
        settle();
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, {web, print}));
        EXPECT_EQ(topRows(*list), c.rows);
        EXPECT_EQ(topRows(*freshBuildOf(*list)), c.rows);
    }
}

// C33: a row that moves to the top takes its session lines along, and a
// line selected before stays selected. Web's notes are edited with the session lines shown and
// Web's line selected.
TEST_F(SubtotalRowsSortedByTheirOwnSessions, ARowMovedToTheTopTakesItsLinesAndTheirSelection) {
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "subtotals in reverse order" : "subtotals in their order");
        TearDown();
        SetUp();
        make();
        view().ReverseSortSubtotals = reversed;
        show({10}, false);
        list->SubTotalShowDetails = true;
        list->CreateMasterSubtotal();
        const QString first = reversed ? QStringLiteral("Web") : QStringLiteral("Print");
        ASSERT_TRUE(topRows(*list).front().contains(first)) << listing(*list).join('\n').toStdString();
        int webLine = -1;
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->GetSession(i) == web)
                webLine = i;
        ASSERT_GE(webLine, 0);
        list->SetRowSelected(webLine, true);
        advance(60);
        web->SetComment(QStringLiteral("edited while shown"));
        deliver();
        settle();
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, {web, print}));
        const QStringList rows = topRows(*list);
        ASSERT_EQ(rows.size(), 2);
        // Reversed, the row of the latest change comes last.
        EXPECT_TRUE(rows.front().contains(reversed ? QLatin1String("Print") : QLatin1String("Web")))
            << rows.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(listing(*list), listing(*freshBuildOf(*list)));
        const std::vector<int> selected = list->SelectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(list->GetSession(selected.front()), web);
    }
}

// Project rows sorted by their totals follow the totals as sessions change
// while the list is shown: a row that grows or shrinks past another takes its
// place in the sort at once, as a list built afresh shows it. Alpha holds an
// hour, Beta two, Gamma one and a half twice (3:00); the rate is $60 an hour.
struct TotalsOrderCase {
    const char* name;  // with its case id
    bool byMoney;      // else by duration
    bool reversed;
    std::function<void(SubtotalRowsSortedByTheirOwnSessions&, std::vector<std::shared_ptr<Session>>&)> change;
    QStringList before, after;  // the project rows' names in the list's order
    bool frozen = false;        // the change made while the program holds the windows back
};

TEST_F(SubtotalRowsSortedByTheirOwnSessions, RowsSortedByTheirTotalsFollowChangesWhileShown) {
    using S = std::vector<std::shared_ptr<Session>>;
    const QStringList abg{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    const QStringList gba{QStringLiteral("Gamma"), QStringLiteral("Beta"), QStringLiteral("Alpha")};
    const TotalsOrderCase cases[] = {
        {"T1 Alpha's hour retimed to four",
         false, false, [](auto&, S& s) { s[0]->SetDurationNotIncludingRunningTimer(4 * 3600); }, abg,
         {QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("Alpha")}},
        {"T2 Beta's two hours retimed to half an hour",
         false, false, [](auto&, S& s) { s[1]->SetDurationNotIncludingRunningTimer(1800); }, abg,
         {QStringLiteral("Beta"), QStringLiteral("Alpha"), QStringLiteral("Gamma")}},
        {"T3 one of Gamma's sessions moved to Beta",
         false, false, [](auto& t, S& s) { s[2]->SetProject(t.beta, false); }, abg,
         {QStringLiteral("Alpha"), QStringLiteral("Gamma"), QStringLiteral("Beta")}},
        {"T4 one of Gamma's sessions deleted",
         false, false, [](auto&, S& s) { s[2]->Delete(false, nullptr, false, false); }, abg,
         {QStringLiteral("Alpha"), QStringLiteral("Gamma"), QStringLiteral("Beta")}},
        {"T5 a session of two and a half hours added to Alpha",
         false, false,
         [](auto& t, S& s) {
             s.push_back(t.sessionAt(t.alpha, 2026, 3, 10, 9, 9000, QStringLiteral("alpha, more"), t.rate60));
         },
         abg, {QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("Alpha")}},
        {"T6 by money: Alpha's hour retimed to four",
         true, false, [](auto&, S& s) { s[0]->SetDurationNotIncludingRunningTimer(4 * 3600); }, abg,
         {QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("Alpha")}},
        {"T7 reversed: Alpha's hour retimed to four",
         false, true, [](auto&, S& s) { s[0]->SetDurationNotIncludingRunningTimer(4 * 3600); }, gba,
         {QStringLiteral("Alpha"), QStringLiteral("Gamma"), QStringLiteral("Beta")}},
        {"T8 during a freeze: one of Gamma's sessions deleted",
         false, false, [](auto&, S& s) { s[2]->Delete(false, nullptr, false, false); }, abg,
         {QStringLiteral("Alpha"), QStringLiteral("Gamma"), QStringLiteral("Beta")}, true},
        {"T9 during a freeze: Alpha's hour retimed to four",
         false, false, [](auto&, S& s) { s[0]->SetDurationNotIncludingRunningTimer(4 * 3600); }, abg,
         {QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("Alpha")}, true},
    };
    for (const TotalsOrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        rate60 = newCategory(QStringLiteral("Work"), Currency::fromUnits(60));
        alpha = newProject(QStringLiteral("Alpha"));
        beta = newProject(QStringLiteral("Beta"));
        auto gamma = newProject(QStringLiteral("Gamma"));
        S sessions{sessionAt(alpha, 2026, 3, 9, 9, 3600, QStringLiteral("alpha"), rate60),
                   sessionAt(beta, 2026, 3, 9, 11, 7200, QStringLiteral("beta"), rate60),
                   sessionAt(gamma, 2026, 3, 9, 14, 5400, QStringLiteral("gamma 1"), rate60),
                   sessionAt(gamma, 2026, 3, 9, 16, 5400, QStringLiteral("gamma 2"), rate60)};
        flush();
        const ColumnList columns;
        view().SortColumnSubtotals = c.byMoney ? columns.Money : columns.Duration;
        view().ReverseSortSubtotals = c.reversed;
        show({1}, false);
        list->SubTotalShowDetails = true;
        list->CreateMasterSubtotal();
        ASSERT_EQ(rowNames(*list), c.before) << listing(*list).join('\n').toStdString();
        S all = sessions;
        if (c.frozen)
            app->Freeze = true;
        c.change(*this, all);
        deliver(sessions);
        if (c.frozen) {
            app->Unfreeze(0);
            deliver(sessions);
        }
        settle();
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, all));
        EXPECT_EQ(rowNames(*list), c.after) << listing(*list).join('\n').toStdString();
        EXPECT_EQ(listing(*list), listing(*freshBuildOf(*list)));
    }
}

// C34: with rows of projects without sessions shown, each project's timer
// row is made from the project's invisible stand-in session; the row still
// stands for the last change of the sessions it shows, not for the day the
// project was made. A project with no session at all keeps a row too.
TEST_F(SubtotalRowsSortedByTheirOwnSessions, RowsOfProjectsWithoutSessionsShownStillFollowTheLastChange) {
    make();
    newProject(QStringLiteral("Idle"));
    show({10}, true);
    EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, {web, print}));
    QStringList rows = topRows(*list);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows.removeOne(QStringLiteral("S1 k10 Idle | 0:00 | "))) << rows.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("S1 k10 Print | 0:30 | "), QStringLiteral("S1 k10 Web | 1:00 | ")}));
}

// C35: the same with project rows sorted by team member: each row sorts by
// the initials of the one who did its work, not by those of the stand-in
// session of its project. Zed's project was made first, Ann's second.
TEST_F(SubtotalRowsSortedByTheirOwnSessions, ProjectRowsSortedByMemberTakeTheInitialsOfTheirSessions) {
    auto member = [&](const QString& name, const QString& initials) {
        auto m = cEmployee::makeLocal(name, initials);
        EXPECT_TRUE(app->EmployeeKeeper->AddEmployee(m));
        return m;
    };
    auto zed = member(QStringLiteral("Zed Young"), QStringLiteral("ZY"));
    auto ann = member(QStringLiteral("Ann Avery"), QStringLiteral("AA"));
    auto zeds = newProject(QStringLiteral("Zeds"));
    auto anns = newProject(QStringLiteral("Anns"));
    std::vector<std::shared_ptr<Session>> made{
        sessionAt(zeds, 2026, 3, 9, 9, 3600, QStringLiteral("zed's"), nullptr, zed),
        sessionAt(anns, 2026, 3, 9, 10, 1800, QStringLiteral("ann's"), nullptr, ann)};
    flush();
    for (const bool zeroDurationRows : {false, true}) {
        SCOPED_TRACE(zeroDurationRows ? "rows of empty projects shown" : "only rows with sessions");
        view().SortColumnSubtotals = 11;  // who
        view().ReverseSortSubtotals = false;
        show({1}, zeroDurationRows);
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, made));
        EXPECT_EQ(topRows(*list),
                  (QStringList{QStringLiteral("S1 k1 Anns | 0:30 | "), QStringLiteral("S1 k1 Zeds | 1:00 | ")}));
    }
}

}  // namespace
