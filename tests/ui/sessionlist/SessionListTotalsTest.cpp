// The session list's totals for the totals label and the invoices: time and
// money of all items, of the unticked ones and of the selection, over summary
// and detail lists, with blank divider rows among the selected ones.
#include "tests/ui/sessionlist/SessionListSample.h"

#include "core/diagnostics/Debug.h"
#include "ui/main/DisplayTotalV2.h"

#include <QItemSelectionModel>
#include <QRegularExpression>

class SessionListTotalsTest : public SessionListSample {};

TEST_F(SessionListTotalsTest, AnEmptyListTotalsNothing) {
    EXPECT_EQ(list->GetTotalTime(true, false), 0);
    EXPECT_EQ(list->GetTotalTime(true, true), 0);
    EXPECT_EQ(money(list->GetTotalMoney(true, true, true, false)), "$0");
    EXPECT_EQ(money(list->GetSelectionTotalMoney(true, true, false)), "$0");
}

TEST_F(SessionListTotalsTest, TotalsOfAllItemsAndOfTheSelection) {
    struct Row {
        const char* name;
        std::vector<int> kinds;
        bool details;
        QStringList selected;
        const char* ticked;     // notes of a session marked done, or ""
        int64_t all;            // GetTotalTime(true, false)
        int64_t unticked;       // GetTotalTime(false, false)
        int64_t selection;      // GetTotalTime(true, true)
        const char* allMoney;   // GetTotalMoney(true, true, true, false)
        const char* selMoney;   // GetSelectionTotalMoney(true, true, false)
    };
    const Row rows[] = {
        {"summary, nothing selected", {2, 1}, false, {}, "", 24300, 24300, 0, "$322.50", "$0"},
        // A blank line above every project: a selected project row must not
        // make every total 0.
        {"summary, one project selected", {2, 1}, false, {"S1 k1 Alpha"}, "", 24300, 24300, 16200, "$322.50",
         "$210.00"},
        {"summary, a blank line and a project", {2, 1}, false, {"-", "S1 k1 Beta"}, "", 24300, 24300, 4500,
         "$322.50", "$52.50"},
        {"summary, only blank lines", {2, 1}, false, {"-"}, "", 24300, 24300, 0, "$322.50", "$0"},
        {"summary, everything selected", {2, 1}, false, {"-", "S1"}, "", 24300, 24300, 24300, "$322.50",
         "$322.50"},
        {"summary, a done session: all items still count it", {2, 1}, false, {"S1 k1 Alpha"}, "fix", 24300, 17100,
         16200, "$322.50", "$210.00"},
        // Beta's day rows are in Beta's total; the days of Alpha and Gamma
        // are not.
        {"two levels: Beta's row and every day row", {2, 1, 4}, false, {"S1 k1 Beta", "S2"}, "", 24300, 24300,
         24300, "$322.50", "$322.50"},
        // Alpha's row selected beside its own kickoff: the whole of Alpha,
        // kickoff once, as Export Selected and an invoice of the selection
        // take it.
        {"details, a session with its project", {2, 1}, true, {"S1 k1 Alpha", "kickoff"}, "", 24300, 24300,
         16200, "$322.50", "$210.00"},
        // Alpha's row and Beta's calls: the whole of Alpha and calls.
        {"details, a project and another project's session", {2, 1}, true, {"S1 k1 Alpha", "calls"}, "", 24300,
         24300, 18900, "$322.50", "$232.50"},
        {"details, a done session left out of the unticked", {2, 1}, true, {"calls"}, "calls", 24300, 21600, 2700,
         "$322.50", "$22.50"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (const auto& s : sessions)
            s->SetTicked(s->Comment() == QLatin1String(r.ticked));
        const QStringList lines = build(r.kinds, r.details);
        select(r.selected);
        ASSERT_EQ(list->SelectedRowCount() > 0, !r.selected.isEmpty()) << lines.join('\n').toStdString();
        EXPECT_EQ(list->GetTotalTime(true, false), r.all) << lines.join('\n').toStdString();
        EXPECT_EQ(list->GetTotalTime(false, false), r.unticked);
        EXPECT_EQ(list->GetTotalTime(true, true), r.selection);
        EXPECT_EQ(money(list->GetTotalMoney(true, true, true, false)), QString::fromLatin1(r.allMoney));
        EXPECT_EQ(money(list->GetSelectionTotalMoney(true, true, false)), QString::fromLatin1(r.selMoney));
    }
}

TEST_F(SessionListTotalsTest, TheTotalsLabelGivenToTheListShowsItsSelection) {
    DisplayTotalV2 label;
    auto bound = std::make_unique<SessionBox_o>(headings());
    bound->Init(nullptr, &label, nullptr, nullptr, nullptr, nullptr, nullptr);
    bound->InitUIState(state.get());
    bound->CatsHaveAll = true;
    bound->ShowAllProjects = true;
    label.Init(bound.get(), nullptr, nullptr, false);
    list = std::move(bound);
    build({2, 1}, false);
    // A project row and the blank line above the next one.
    select({"S1 k1 Alpha", "-"});
    ASSERT_GE(list->SelectedRowCount(), 2);
    label.Update();
    EXPECT_FALSE(label.isHidden());
    EXPECT_EQ(label.text(), "Selected 4:30 / $210.00");
}

TEST_F(SessionListTotalsTest, SubtotalTextsAndTheRowOfADate) {
    const QStringList lines = build({2, 1}, true);
    const int alphaRow = int(lines.indexOf(QRegularExpression(QStringLiteral("S1 k1 Alpha.*"))));
    ASSERT_GE(alphaRow, 0) << lines.join('\n').toStdString();
    struct Row {
        const char* what;
        int64_t mode;
        const char* text;
    };
    const Row rows[] = {
        {"DATE", -1, "Alpha"}, {"date", -1, "Alpha"},     {"HOURS", -1, "4:30"},
        {"Hours", 6, "4h 30m"}, {"HOURS", 8, "4:30:00"}, {"AMOUNT", -1, "$210.00"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(list->GetSubTotal(alphaRow, QString::fromLatin1(r.what), QStringLiteral("\t"), r.mode),
                  QString::fromLatin1(r.text))
            << r.what << " " << r.mode;
    const QString mark = Debug::WarningHistory();
    EXPECT_EQ(list->GetSubTotal(alphaRow, QStringLiteral("MONEY"), QString(), -1), "");
    EXPECT_TRUE(Debug::WarningHistory().mid(mark.size()).contains("SessionBox_o.GetSubTotal uknown what supplied"));

    // The line above the first session line (from the second line on) that
    // started before the date. Alpha's lines are kickoff (10 March, 9:00),
    // fix (9 March) and year end (31 December) on lines 1 to 3.
    struct When {
        Date date;
        int row;
    };
    const When whens[] = {
        {Date::fromLocalFields(2026, 3, 10, 10), 0},  // kickoff started before
        {Date::fromLocalFields(2026, 3, 10, 9), 1},   // the same moment is not before: fix
        {Date::fromLocalFields(2026, 1, 1, 0), 2},    // year end
        {Date::fromLocalFields(2020, 1, 1, 0), 0},    // nothing that early
    };
    for (const When& w : whens)
        EXPECT_EQ(list->GetDateRow(w.date), w.row) << w.date.SQLDateTime().toStdString();
    SessionBox_o empty(headings());
    EXPECT_EQ(empty.GetDateRow(Date::fromLocalFields(2026, 1, 1, 0)), 0) << "an empty list";
}
