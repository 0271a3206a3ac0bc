// On seeded random lists (subtotal kinds, details or not, blank rows,
// selections, done sessions, expenses, sessions timing and paused on the
// test clock) every totals query of the list equals a plain walk over the
// rows written here from the rules of the totals: count rows when a row
// under consideration is a session row (a blank row decides nothing), with
// the sessions of the outermost selected subtotal rows beside them, else
// the selected subtotal rows inside no other selected one, else the master
// row.
#include "tests/ui/sessionlist/SessionListSample.h"

#include "model/project/Project.h"
#include "model/session/Expense.h"

#include <QRandomGenerator>

namespace {

// A blank row can pass the first cast as well, so the second cast turns it away. An empty tag
// fails the first cast and gives false.
bool isSessionRow(const std::shared_ptr<RowParent>& tag) {
    return std::dynamic_pointer_cast<RowData>(tag) && !std::dynamic_pointer_cast<RowDataEmpty>(tag);
}

// The expected answers, worked out afresh on each call from the list's rows and its present
// selection. Nothing is kept between calls, so one object stays right while selections, done marks
// and the clock change. The subtotal rows' own sums are taken as given: what is checked is which
// rows are counted, and that none is counted twice.
struct Reference {
    SessionBox_o& l;

    // The selected subtotal rows with no selected row above them.
    std::vector<std::shared_ptr<RowSubtotal>> outermostSelected() {
        std::vector<std::shared_ptr<RowSubtotal>> rows;
        for (int r = 0; r < l.ListCount(); ++r)
            if (auto s = std::dynamic_pointer_cast<RowSubtotal>(l.RowTag(r)); s && l.IsRowSelected(r))
                rows.push_back(s);
        std::vector<std::shared_ptr<RowSubtotal>> out;
        // A second pass, because the test needs the full set of selected subtotal rows, wherever
        // they stand in the list.
        for (const auto& s : rows) {
            bool inside = false;
            // Climbs to the top rather than stopping at the direct parent: a selected row two
            // levels up already holds these sessions, even when the row between them is not
            // selected.
            for (auto up = s->ParentRow.lock(); up; up = up->ParentRow.lock())
                inside = inside || std::find(rows.begin(), rows.end(), up) != rows.end();
            if (!inside)
                out.push_back(s);
        }
        return out;
    }
    // A selection of subtotal rows and lines together, short of every line:
    // the selected subtotal rows count all their sessions, the lines outside
    // them their own, as the commands on the selection take them.
    bool mixedSelection() {
        // An unselected row of any sort, a blank one included, ends "every line". With everything
        // selected the answer is false, and the callers then add each session row once and pass
        // over the subtotal rows.
        bool subtotal = false, line = false, all = true;
        for (int r = 0; r < l.ListCount(); ++r) {
            if (!l.IsRowSelected(r)) {
                all = false;
                continue;
            }
            subtotal = subtotal || std::dynamic_pointer_cast<RowSubtotal>(l.RowTag(r)) != nullptr;
            line = line || isSessionRow(l.RowTag(r));
        }
        return subtotal && line && !all;
    }
    // Whether a line lies under a selected subtotal row: the row holds its
    // session.
    bool underSelected(const std::shared_ptr<RowParent>& tag) {
        // Asks by session, not by position in the list. The tag must have a session; both callers
        // test that first.
        for (const auto& group : outermostSelected())
            if (group->HaveSession(tag->GetSession()))
                return true;
        return false;
    }
    // A selected blank or subtotal row is enough here, unlike in the search for session rows that
    // follows in time().
    bool anySelected() {
        for (int r = 0; r < l.ListCount(); ++r)
            if (l.IsRowSelected(r))
                return true;
        return false;
    }

    // Seconds expected of GetTotalTime. With ticked false the done sessions are left out, in the
    // row walks and in the subtotals alike.
    int64_t time(bool ticked, bool selectedOnly) {
        if (!l.MasterSubTotal || l.mySessions.empty() || l.ListCount() == 0)
            return 0;
        // Without a selection this stays false, so the total of all items comes from the master
        // row even in a list with details. With any row selected, the total of all items considers
        // every row, selected or not.
        bool countRows = false;
        if (anySelected())
            for (int r = 0; r < l.ListCount(); ++r)
                if ((!selectedOnly || l.IsRowSelected(r)) && isSessionRow(l.RowTag(r)))
                    countRows = true;
        int64_t total = 0;
        // For example, a project row of 16200 seconds selected with one of its own sessions and
        // another project's session of 2700: the row gives 16200, its own session is skipped as
        // already held, the other is added, 18900 in all.
        if (countRows && selectedOnly && mixedSelection()) {
            for (const auto& s : outermostSelected())
                total += s->GetTotalTime(ticked);
            for (int r = 0; r < l.ListCount(); ++r) {
                const auto s = l.RowTag(r)->GetSession();
                // The order matters: the test for a session comes before underSelected, which
                // hands that session on to the subtotal rows.
                if (!l.IsRowSelected(r) || !isSessionRow(l.RowTag(r)) || !s || underSelected(l.RowTag(r)) ||
                    (s->GetTicked() && !ticked))
                    continue;
                total += s->GetTimeDisplay();
            }
            return total;
        }
        // Serves the total of all items too, so the selection is looked at only when selectedOnly
        // asks for it. Selected subtotal rows add nothing here, as their sessions come in through
        // their own lines.
        if (countRows) {
            for (int r = 0; r < l.ListCount(); ++r) {
                const auto s = l.RowTag(r)->GetSession();
                if (!isSessionRow(l.RowTag(r)) || !s || (s->GetTicked() && !ticked))
                    continue;
                if (selectedOnly && !l.IsRowSelected(r))
                    continue;
                total += s->GetTimeDisplay();
            }
            return total;
        }
        // Only subtotal rows, only blank rows or nothing at all is selected. In the last two cases
        // there is nothing to add and the answer is 0.
        if (selectedOnly) {
            for (const auto& s : outermostSelected())
                total += s->GetTotalTime(ticked);
            return total;
        }
        return l.MasterSubTotal->GetTotalTime(ticked);
    }

    // Money expected of GetTotalMoney. Unlike time(), it never looks at the selection: one session
    // row anywhere means the rows are added up, otherwise the master row answers. Mind the order
    // of the flags: ticked comes first here but last in the subtotal's GetTotalMoney.
    Currency money(bool ticked, bool time, bool expenses, bool leaveOutTax) {
        bool anySessionRow = false;
        for (int r = 0; r < l.ListCount(); ++r)
            anySessionRow = anySessionRow || isSessionRow(l.RowTag(r));
        if (!anySessionRow)
            return l.MasterSubTotal ? l.MasterSubTotal->GetTotalMoney(time, expenses, leaveOutTax, ticked) : Currency();
        Currency total;
        for (int r = 0; r < l.ListCount(); ++r) {
            const auto s = l.RowTag(r)->GetSession();
            if (!s)
                continue;
            // An expense is governed by the expenses flag alone and any other session by the time
            // flag alone.
            if (s->IsExpense() ? !expenses : !time)
                continue;
            // An expense that includes tax is dropped whole when tax is left out; its amount is
            // not reduced.
            if ((s->GetTicked() && !ticked) || (s->IsExpense() && leaveOutTax && s->ExpenseIncludesTax()))
                continue;
            total = total + s->GetMoney(time, expenses);
        }
        return total;
    }

    // Money expected of GetSelectionTotalMoney. There is no ticked flag: done sessions in the
    // selection always count, which is why the subtotal rows are asked with true as their last
    // argument.
    Currency selectionMoney(bool time, bool expenses, bool leaveOutTax) {
        bool anySessionRow = false;
        for (int r = 0; r < l.ListCount(); ++r)
            anySessionRow = anySessionRow || (l.IsRowSelected(r) && isSessionRow(l.RowTag(r)));
        Currency total;
        if (anySessionRow && mixedSelection()) {
            for (const auto& s : outermostSelected())
                total = total + s->GetTotalMoney(time, expenses, leaveOutTax, true);
            for (int r = 0; r < l.ListCount(); ++r) {
                const auto s = l.RowTag(r)->GetSession();
                if (!l.IsRowSelected(r) || !isSessionRow(l.RowTag(r)) || !s || underSelected(l.RowTag(r)) ||
                    (s->IsExpense() && leaveOutTax && s->ExpenseIncludesTax()))
                    continue;
                total = total + s->GetMoney(time, expenses);
            }
            return total;
        }
        // Lines without a subtotal row, or everything selected: each selected row with a session
        // adds its own money. The kind is not tested first as in money(); both flags go on to
        // GetMoney.
        if (anySessionRow) {
            for (int r = 0; r < l.ListCount(); ++r) {
                const auto s = l.RowTag(r)->GetSession();
                if (!l.IsRowSelected(r) || !s || (s->IsExpense() && leaveOutTax && s->ExpenseIncludesTax()))
                    continue;
                total = total + s->GetMoney(time, expenses);
            }
            return total;
        }
        // With nothing or only blank rows selected the loop adds nothing and the result stays a
        // default Currency.
        for (const auto& s : outermostSelected())
            total = total + s->GetTotalMoney(time, expenses, leaveOutTax, true);
        return total;
    }
};

}  // namespace

class SessionListTotalsEquivalence : public SessionListSample {};

TEST_F(SessionListTotalsEquivalence, EveryQueryEqualsThePlainWalkOnRandomLists) {
    auto acme = newProject(QStringLiteral("Delta"));
    std::vector<std::shared_ptr<Project>> projects{alpha, beta, gamma, acme};
    // Drawn with repeats, so a list can have the same kind on two levels. Kind 2 is missing
    // because every list starts with it.
    const std::vector<int> kindPool = {1, 3, 4, 5, 6, 8, 12, 11};
    int lists = 0, countedRows = 0, outermost = 0;
    for (quint32 seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        QRandomGenerator random(seed);
        std::vector<std::shared_ptr<Session>> pool = sessions;
        const int extra = 4 + int(random.bounded(12));
        for (int i = 0; i < extra; ++i) {
            const auto& p = projects[random.bounded(int(projects.size()))];
            // Days stop at 27 so that the date exists in February too; hours run from 8 to 16.
            const Date start = Date::fromLocalFields(2026, 1 + int(random.bounded(3)), 1 + int(random.bounded(27)),
                                                     8 + int(random.bounded(9)));
            if (random.bounded(4) == 0) {
                auto e = p->AddExpense(start, 0, QStringLiteral("expense %1").arg(i),
                                       random.bounded(2) ? design : support,
                                       Currency::fromCents(100 + random.bounded(90000)), Currency(), QString(), true,
                                       false, nullptr, false, QString(), true);
                // About half the expenses include tax, so that leaving tax out has both sorts to
                // tell apart.
                e->SetExpenseIncludesTax(random.bounded(2) == 0);
                pool.push_back(e);
            } else {
                pool.push_back(sessionAt(p, 2026, 1 + int(random.bounded(3)), 1 + int(random.bounded(27)),
                                         8 + int(random.bounded(9)), 60 * (1 + random.bounded(300)),
                                         QStringLiteral("session %1").arg(i), random.bounded(2) ? design : support));
            }
        }
        // Covers the fixture's own sessions too, which come back in each list and would otherwise
        // keep the marks of the list before.
        for (const auto& s : pool)
            s->SetTicked(random.bounded(4) == 0);
        // One session timing, perhaps one paused, on the test clock.
        auto timing = sessionAt(projects[seed % 4], 2026, 3, 12, 9, 0, QStringLiteral("running"), design);
        timing->StartTiming(false);
        // The clock moves before a possible pause, so a paused session has run for a while: with
        // seed 3 it runs 240 seconds and is then paused.
        advance(60 * (1 + seed));
        if (seed % 3 == 0)
            timing->Pause(true, true);
        pool.push_back(timing);

        std::vector<int> kinds{2};
        const int levels = int(random.bounded(3));
        for (int k = 0; k < levels; ++k)
            kinds.push_back(kindPool[random.bounded(int(kindPool.size()))]);
        list->BlankLinesFollowUserDividers = random.bounded(2) == 0;
        list->SubtotalList = kinds;
        // Without a further level the details are always shown; with one or two, about half the
        // lists are summaries, which is where the subtotal and master rows have to answer.
        list->SubTotalShowDetails = levels == 0 || random.bounded(2) == 0;
        list->SetSessions(pool);
        list->CreateMasterSubtotal();
        ++lists;

        Reference ref{*list};
        // Round 0 has no selection, round 1 selects everything, and rounds 2 to 5 select a few
        // random rows.
        for (int pick = 0; pick < 6; ++pick) {
            // The running timer goes on, and a session changes between the
            // questions: the answers follow both (the change once its post
            // has reached the rows, as the cells do).
            advance(60);
            if (pick == 3) {
                const auto& changed = pool[random.bounded(int(pool.size()))];
                changed->SetTickedAndRepost(!changed->GetTicked());
                flush();
                changed->Bus()->ProcessQueue(true);  // the rows hear of it
            }
            list->clearSelection();
            if (pick == 1) {
                list->mSelectAll();
            } else if (pick > 1) {
                const int n = 1 + int(random.bounded(4));
                // The same row can be drawn twice, so fewer than n rows may end up selected. The
                // count is tested first because a draw needs at least one row.
                for (int i = 0; i < n && list->ListCount() > 0; ++i)
                    list->SetRowSelected(int(random.bounded(list->ListCount())), true);
            }
            const std::string lines = listing(*list).join('\n').toStdString();
            for (const bool ticked : {true, false})
                for (const bool selectedOnly : {true, false})
                    ASSERT_EQ(list->GetTotalTime(ticked, selectedOnly), ref.time(ticked, selectedOnly))
                        << ticked << selectedOnly << "\n" << lines;
            for (const bool ticked : {true, false})
                for (const auto& [time, expenses, tax] : std::vector<std::tuple<bool, bool, bool>>{
                         {true, true, false}, {true, false, false}, {false, true, false}, {false, true, true}}) {
                    ASSERT_EQ(list->GetTotalMoney(ticked, time, expenses, tax), ref.money(ticked, time, expenses, tax))
                        << "\n" << lines;
                    ASSERT_EQ(list->GetSelectionTotalMoney(time, expenses, tax), ref.selectionMoney(time, expenses, tax))
                        << "\n" << lines;
                }
            // Sorts the round for the closing checks: a selection with a session row, or one of
            // subtotal and blank rows alone. A round without a selection counts for neither.
            const auto selected = list->SelectedRows();
            const bool anySession = std::any_of(selected.begin(), selected.end(),
                                                [&](int r) { return isSessionRow(list->RowTag(r)); });
            countedRows += anySession;
            outermost += !selected.empty() && !anySession;
        }
        // Ends this list's timer, so that it does not run on while the next seed's list is tested.
        timing->StopTiming(true, true);
    }
    // The tables reached both ways of counting.
    EXPECT_EQ(lists, 40);
    // Of the 240 rounds, the 40 without a selection can never count. These floors make the test
    // fail if a change to the draws leaves one way of counting hardly tried.
    EXPECT_GT(countedRows, 20);
    EXPECT_GT(outermost, 10);
}
