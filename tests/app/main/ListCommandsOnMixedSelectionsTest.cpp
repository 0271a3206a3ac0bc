// Mark Done, Mark Not Done and Delete on a selection of session rows and
// subtotal rows together, a list hiding done work while another window marks
// it done, and a paste or a drop on a list whose search leaves the sessions
// out. The stores, the lists and the data file at the next open, on the
// hand-worked file.
#include "tests/app/main/HandWorkedList.h"

#include "model/stores/cSessionKeeper.h"

#include <QDrag>
#include <QMimeData>

namespace {

class ListCommandsOnMixedSelections : public HandWorkedList {
protected:
    void freshRun() {
        closeWindows();
        startNewShell();
        File::FileLoaded = false;
        openHandWorkedFile();
    }
    // "project: notes" of every live item, a done one marked, sorted.
    QStringList holdings() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible())
                out << s->myProject()->Name() + QStringLiteral(": ") + s->Comment() +
                           (s->GetTicked() ? QStringLiteral(" (done)") : QString());
        out.sort();
        return out;
    }
    static QStringList sessionRows(SessionBox_o* box) {
        QStringList out;
        for (int row = 0; row < box->ListCount(); ++row)
            if (auto s = box->GetSession(row))
                out << s->Comment();
        out.sort();
        return out;
    }
    // Selects the session rows and the subtotal rows of those names.
    void selectMixed(SessionBox_o* box, std::initializer_list<const char*> notes,
                     std::initializer_list<const char*> subtotals) {
        box->clearSelection();
        for (const char* n : notes) {
            const int row = rowOf(box, noted(QString::fromLatin1(n)));
            ASSERT_GE(row, 0) << n;
            box->selectionModel()->select(box->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        for (const char* name : subtotals) {
            const int row = subtotalRow(box, QString::fromLatin1(name));
            ASSERT_GE(row, 0) << name << "\n" << shown(box).toStdString();
            box->selectionModel()->select(box->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
};

// B1, B2, C1: the hand-worked file, its list by project with details.
TEST_F(ListCommandsOnMixedSelections, SessionRowsAndSubtotalRowsTogether) {
    struct Row {
        const char* id;
        std::initializer_list<const char*> notes, subtotals;  // the rows selected
        const char* item;
        const char* caption;  // the item's caption after the menu enabling
        QStringList told;     // the question asked
        QStringList expected;
        bool s1DoneBefore = false;
    };
    const Row rows[] = {
        {"B1 s1 and Web's row, Mark Done: s1 and everything of Web",
         {"s1"}, {"Web"}, "EditTickSelected", "&Mark Done", {},
         {"Design: s1 (done)", "Design: s2", "Web: s4 (done)", "Web: taxi (done)", "design: s3"}},
        {"B2 s1 done, s1 and s4 selected, Mark Not Done: both undone",
         {"s1", "s4"}, {}, "EditTickSelected", "Mark &Not Done", {},
         {"Design: s1", "Design: s2", "Web: s4", "Web: taxi", "design: s3"}, true},
        {"B2 s1 done, s1 and Web's row, Mark Not Done: s4 undone with it",
         {"s1"}, {"Web"}, "EditTickSelected", "Mark &Not Done", {},
         {"Design: s1", "Design: s2", "Web: s4", "Web: taxi", "design: s3"}, true},
        {"C1 Design's row, s3 and the taxi, Delete: the two sessions, not Design's",
         {"s3", "taxi"}, {"Design"}, "EditDelete", "&Delete Sessions",
         {"Delete 2 sessions? \n\nThis cannot be undone."},
         {"Design: s1", "Design: s2", "Web: s4 (done)"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        if (r.s1DoneBefore) {
            noted(QStringLiteral("s1"))->SetTicked(true);
            deliver();
        }
        ASSERT_NO_FATAL_FAILURE(selectMixed(list, r.notes, r.subtotals));
        EXPECT_EQ(text(caption(r.item)), r.caption);
        told.clear();
        ASSERT_TRUE(choose(r.item));
        deliver();
        EXPECT_EQ(told, r.told);
        EXPECT_EQ(holdings(), r.expected);
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_EQ(holdings(), r.expected) << "at the next open";
    }
}

// B4: the main window hides done work; Mark Done in another window takes
// the session out of it, and its totals with it.
TEST_F(ListCommandsOnMixedSelections, AListHidingDoneWorkHearsAMarkDoneElsewhere) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    SessionBox_o* other = openAnotherWindow();
    ViewData* view = ui->GetCurrentState()->ViewData();
    view->SetShowComplete(false);
    view->SetSessionReloadNeeded(true);
    ui->Update(true);
    deliver();
    ASSERT_EQ(sessionRows(list), QStringList({"s1", "s2", "s3", "taxi"}));
    ASSERT_TRUE(selectSessions(other, {noted(QStringLiteral("s1")), noted(QStringLiteral("s3"))}));
    ASSERT_TRUE(choose("EditTickSelected", other));
    deliver();
    EXPECT_EQ(sessionRows(list), QStringList({"s2", "taxi"}));
    list->clearSelection();
    deliver();
    // s2 0:30 $30, the taxi $25
    EXPECT_EQ(list->GetTotalTime(false, false), 30 * 60);
    EXPECT_EQ(cents(list->GetTotalMoney(false, true, true, false)), 5500);
    EXPECT_EQ(subtotalRow(list, QStringLiteral("design")), -1) << shown(list).toStdString();
}

// F7, G3: a paste or a drop on a list of Web searching "taxi": the session
// comes into Web all the same, the user is told it is not shown, and the
// file keeps it there.
TEST_F(ListCommandsOnMixedSelections, APasteOrADropTheListsSearchLeavesOut) {
    const struct {
        const char* id;
        bool drop;
        QStringList expected;
    } rows[] = {
        {"F7 s1 copied, pasted", false,
         {"Design: s1", "Design: s2", "Web: s1", "Web: s4 (done)", "Web: taxi", "design: s3"}},
        {"G3 s2 dropped", true, {"Design: s1", "Web: s2", "Web: s4 (done)", "Web: taxi", "design: s3"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        SessionBox_o* other = openAnotherWindow();
        ViewData* view = other->TheUIState->GetCurrentState()->ViewData();
        view->SetSearchText(QStringLiteral("taxi"));
        showOnly(other->TheUIState.data(), {named(QStringLiteral("Web"))});
        ASSERT_EQ(sessionRows(other), QStringList({"taxi"}));
        told.clear();
        const auto moved = noted(QLatin1String(r.drop ? "s2" : "s1"));
        ASSERT_TRUE(selectSessions(list, {moved}));
        if (r.drop) {
            QDrag drag(list);
            ASSERT_TRUE(list->Event_DragRow(&drag, rowOf(list, moved)));
            other->Event_DropObject(drag.mimeData(), Qt::MoveAction, list);
        } else {
            ASSERT_TRUE(choose("EditCopy"));
            ASSERT_TRUE(choose("EditPaste", other));
        }
        deliver();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("Session(s) added but not shown."))) << told[0].toStdString();
        EXPECT_EQ(sessionRows(other), QStringList({"taxi"}));
        EXPECT_EQ(holdings(), r.expected);
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_EQ(holdings(), r.expected) << "at the next open";
    }
}

}  // namespace

namespace {

// Added after the first cases: a selection made, then rows come into the
// list between the selected rows or beside them (a paste in another window,
// a project merged into a shown one) before the command. The command acts
// on what the user selected, never on a row that came in since.
TEST_F(ListCommandsOnMixedSelections, RowsThatCameInAfterTheSelectionAreNotActedOn) {
    struct Row {
        const char* id;
        std::function<void()> select;
        std::function<void()> meanwhile;
        QStringList selectedAfter;  // the notes of the selected session rows before the command
        QStringList expected;       // holdings() after Mark Done, and at the next open
        // A reload the window did not ask for (a merge elsewhere) may drop
        // the selection (it then acts on nothing), never move it to others.
        QStringList expectedIfDropped = {};
    };
    const auto pasteCopyOfS2InAnotherWindow = [&] {
        SessionBox_o* other = openAnotherWindow();
        const auto s2 = noted(QStringLiteral("s2"));
        ASSERT_TRUE(selectSessions(other, {s2}));
        ASSERT_TRUE(choose("EditCopy", other));
        other->clearSelection();
        ASSERT_TRUE(choose("EditPaste", other));
        deliver();
        // the copy, told apart from s2 by its notes
        for (const auto& s : named(QStringLiteral("Design"))->GetAllSessions())
            if (s && !s->Deleted() && s->Comment() == QStringLiteral("s2") && s != s2)
                s->SetComment(QStringLiteral("copy"));
        deliver();
    };
    const Row rows[] = {
        {"Select All, a copy pasted into Design in another window",
         [&] { ASSERT_TRUE(choose("EditSelectAll")); }, pasteCopyOfS2InAnotherWindow,
         // Design's subtotal row is selected too: the copy it now counts
         // is marked with it.
         {"s1", "s2", "s3", "s4", "taxi"},
         {"Design: copy (done)", "Design: s1 (done)", "Design: s2 (done)", "Web: s4 (done)", "Web: taxi (done)",
          "design: s3 (done)"}},
        {"s1 and s2 selected (a range), a copy pasted into Design in another window",
         [&] { ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1")), noted(QStringLiteral("s2"))})); },
         pasteCopyOfS2InAnotherWindow, {"s1", "s2"},
         {"Design: copy", "Design: s1 (done)", "Design: s2 (done)", "Web: s4 (done)", "Web: taxi",
          "design: s3"}},
        {"s1 and the taxi selected, design merged into Design",
         [&] { ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1")), noted(QStringLiteral("taxi"))})); },
         [&] {
             app->ProjectKeeper->MergeProjects(named(QStringLiteral("Design")), named(QStringLiteral("design")));
             deliver();
         },
         {"s1", "taxi"},
         {"Design: s1 (done)", "Design: s2", "Design: s3", "Web: s4 (done)", "Web: taxi (done)"},
         {"Design: s1", "Design: s2", "Design: s3", "Web: s4 (done)", "Web: taxi"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        r.select();
        deliver();
        r.meanwhile();
        deliver();
        QStringList selected;
        std::vector<std::shared_ptr<Session>> sessions;
        list->GetSelectedSessions(sessions);
        for (const auto& s : sessions)
            selected << s->Comment();
        selected.sort();
        const bool dropped = selected.isEmpty() && !r.expectedIfDropped.isEmpty();
        if (!dropped)
            EXPECT_EQ(selected, r.selectedAfter) << shown(list).toStdString();
        ASSERT_TRUE(choose("EditTickSelected"));
        deliver();
        const QStringList& expected = dropped ? r.expectedIfDropped : r.expected;
        EXPECT_EQ(holdings(), expected);
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_EQ(holdings(), expected) << "at the next open";
    }
}

}  // namespace
