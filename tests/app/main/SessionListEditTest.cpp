// The session list's Edit menu: the enabling and wording of the items it
// serves for each kind of selection, delete with its confirmation, cut,
// rounding, the done flag, select all, and how a run that fails part-way
// leaves the freeze flags.
#include "tests/app/main/SessionListEditFixture.h"

namespace {

class SessionListEditTest : public SessionListEditFixture {};

TEST_F(SessionListEditTest, MenuEnablingFollowsTheSelection) {
    struct Row {
        const char* name;
        std::vector<int> kinds;
        QStringList selected;
        const char* unrounded;   // notes of a session set not to round, or ""
        const char* done;        // notes of a done session, or ""
        const char* deleteCaption;
        const char* duplicateCaption;
        const char* roundingCaption;
        const char* tickCaption;
        bool tickValue;          // MenuIsSetToTickSessions afterwards
        bool enabled;            // Copy, Cut, Delete, Duplicate, rounding and tick
    };
    const Row rows[] = {
        {"nothing selected", {1}, {}, "", "", "&Delete Session", "D&uplicate Session",
         "&Apply Rounding To Session", "&Mark as Complete", false, false},
        {"one session row", {1}, {"a1"}, "", "", "&Delete Session", "D&uplicate Session", "&Remove Rounding",
         "&Mark Done", true, true},
        {"a done session first", {1}, {"a1", "a2"}, "", "a2", "&Delete Sessions", "D&uplicate Sessions",
         "&Remove Rounding", "Mark &Not Done", false, true},
        {"three rows with a subtotal row", {1}, {"a1", "Beta", "b2"}, "a1", "", "&Delete Sessions",
         "D&uplicate Sessions", "&Round Sessions", "&Mark Done", true, true},
        {"one unrounded row", {1}, {"b1"}, "b1", "", "&Delete Session", "D&uplicate Session", "&Round Session",
         "&Mark Done", true, true},
        {"only a subtotal row", {1}, {"Alpha"}, "", "", "&Delete Session", "D&uplicate Session",
         "&Apply Rounding To Session", "&Mark Done", true, true},
        {"only subtotal rows, all done", {1}, {"Alpha"}, "", "a1,a2", "&Delete Session", "D&uplicate Session",
         "&Apply Rounding To Session", "Mark &Not Done", false, true},
        {"a blank row first", {4, 1}, {"-", "b1"}, "", "b1", "&Delete Sessions", "D&uplicate Sessions",
         "&Remove Rounding", "&Mark Done", true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Fresh captions and value, as the menu bar makes them.
        app->MenuBar = std::make_shared<MenuBar1>();
        list->MenuIsSetToTickSessions = false;
        for (const auto& s : {a1, a2, b1, b2}) {
            s->SetDoNotRound(QString::fromLatin1(r.unrounded).split(',').contains(s->Comment()));
            s->SetTicked(QString::fromLatin1(r.done).split(',').contains(s->Comment()));
        }
        deliver();
        list->SubtotalList = r.kinds;
        list->UpdateSessions();
        select(r.selected);
        enablingPass();
        EXPECT_EQ(item("EditDelete")->text(), r.deleteCaption);
        EXPECT_EQ(item("EditDuplicateSession")->text(), r.duplicateCaption);
        EXPECT_EQ(item("EditReapplyRounding")->text(), r.roundingCaption);
        EXPECT_EQ(item("EditTickSelected")->text(), r.tickCaption);
        EXPECT_EQ(list->MenuIsSetToTickSessions, r.tickValue);
        for (const char* name :
             {"EditCopy", "EditCut", "EditDelete", "EditDuplicateSession", "EditReapplyRounding", "EditTickSelected"})
            EXPECT_EQ(item(name)->isEnabled(), r.enabled) << name;
    }
}

TEST_F(SessionListEditTest, PasteIsEnabledBySessionDataOrByTextWhileACellIsEdited) {
    struct Row {
        const char* name;
        bool sessionData;
        bool text;
        bool editing;
        bool enabled;
    };
    const Row rows[] = {
        {"empty clipboard", false, false, false, false},
        {"session data", true, false, false, true},
        {"session data and text", true, true, false, true},
        {"text only", false, true, false, false},
        {"text while a cell is edited", false, true, true, true},
        {"nothing while a cell is edited", false, false, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto* data = new QMimeData;
        if (r.sessionData)
            data->setData(SessionBox_o::SessionDataType(), a1->GetUID().toUtf8());
        if (r.text)
            data->setText(QStringLiteral("words"));
        QApplication::clipboard()->setMimeData(data);
        list->EditinginProgress = r.editing;
        enablingPass();
        EXPECT_EQ(item("EditPaste")->isEnabled(), r.enabled);
    }
    list->EditinginProgress = false;
}

TEST_F(SessionListEditTest, DeleteAsksWithTheExactTextsAndCountsSessionsOnly) {
    // Cancel changes nothing.
    select({"a1"});
    answers = {false};
    EXPECT_FALSE(list->mEditDelete(true));
    EXPECT_EQ(asked, QStringList{"Delete Session | Delete the selected session?  \n\nThis cannot be undone."});
    EXPECT_FALSE(a1->Deleted());

    // A subtotal row and two session rows: two sessions counted and deleted;
    // the subtotal's other session stays.
    asked.clear();
    select({"a1", "Beta", "b2"});
    answers = {true};
    EXPECT_TRUE(list->mEditDelete(true));
    EXPECT_EQ(asked, QStringList{"Delete Sessions | Delete 2 sessions? \n\nThis cannot be undone."});
    EXPECT_TRUE(a1->Deleted());
    EXPECT_TRUE(b2->Deleted());
    EXPECT_FALSE(b1->Deleted());
    EXPECT_FALSE(app->Freeze.load());
    deliver();
    EXPECT_EQ(lineOf(*list, "a1"), -1);
    EXPECT_EQ(lineOf(*list, "b2"), -1);
    EXPECT_TRUE(app->DeletedItems->HaveUID(a1->GetUID()));
    EXPECT_TRUE(list->SafetyLock.IsFree());

    // Only a subtotal row: no dialog, nothing deleted.
    asked.clear();
    select({"Beta"});
    EXPECT_FALSE(list->mEditDelete(true));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(b1->Deleted());

    // A posted Delete character asks the same question.
    asked.clear();
    select({"b1"});
    answers = {false};
    EXPECT_TRUE(list->ReceiveBC(QVariant(QString(QChar(127)))));
    EXPECT_EQ(asked, QStringList{"Delete Session | Delete the selected session?  \n\nThis cannot be undone."});

    // A timing session is stopped before it goes.
    b1->StartTiming(false);
    ASSERT_TRUE(b1->IsTiming());
    select({"b1"});
    answers = {true};
    EXPECT_TRUE(list->mEditDelete(true));
    EXPECT_TRUE(b1->Deleted());
    EXPECT_FALSE(b1->IsTiming());
}

TEST_F(SessionListEditTest, CutDeletesWithoutAskingAndOnlyAfterACopy) {
    // Nothing selected: the copy fails, so nothing is deleted.
    list->clearSelection();
    EXPECT_FALSE(list->_EditCut_Action());
    select({"a2"});
    EXPECT_TRUE(list->_EditCut_Action());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(a2->Deleted());
    EXPECT_EQ(clipboardUIDs(), a2->GetUID());
}

TEST_F(SessionListEditTest, TickAndRoundingChangeTheSelectedSessions) {
    // A subtotal row marks every session it counts; the list shows it once
    // the run ends, and the freeze flags are clear.
    select({"Alpha", "b1"});
    list->SetTicked(true, true);
    EXPECT_TRUE(a1->Ticked());
    EXPECT_TRUE(a2->Ticked());
    EXPECT_TRUE(b1->Ticked());
    EXPECT_FALSE(b2->Ticked());
    EXPECT_FALSE(list->Freeze);
    EXPECT_FALSE(app->Freeze.load());
    deliver();
    EXPECT_TRUE(list->CellCheck(lineOf(*list, "a1"), int(list->ColumnList->Ticked)));

    // The tick item applies what the last enabling announced.
    select({"a1"});
    enablingPass();
    EXPECT_EQ(item("EditTickSelected")->text(), "Mark &Not Done");
    EXPECT_TRUE(list->_EditTickSelected_Action());
    EXPECT_FALSE(a1->Ticked());

    // Rounding follows the first selected session (b2 lists above b1), and
    // every selected session row takes its new value; a subtotal row's
    // sessions do not.
    for (const auto& s : {a1, a2, b1, b2})
        s->SetDoNotRound(false);
    b1->SetDoNotRound(true);
    select({"Alpha", "b1", "b2"});
    list->mEditReapplyRounding();
    EXPECT_TRUE(b1->DoNotRound());
    EXPECT_TRUE(b2->DoNotRound());
    EXPECT_FALSE(a1->DoNotRound());
    EXPECT_FALSE(b1->Freeze);
    select({"b1", "b2"});
    list->mEditReapplyRounding();
    EXPECT_FALSE(b1->DoNotRound());
    EXPECT_FALSE(b2->DoNotRound());

    // With only a subtotal row, rounding only beeps.
    select({"Alpha"});
    const int beeps = scripted.beeps;
    list->mEditReapplyRounding();
    EXPECT_EQ(scripted.beeps, beeps + 1);
}

// Apply and Remove Rounding in one list: another list on the same sessions
// shows the same lines, subtotals and totals as one built afresh.
TEST_F(SessionListEditTest, RoundingReachesEveryListShowingTheSessions) {
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 60;
    app->Prefs->RoundIncrMinimum = 0;
    a2->SetDurationNotIncludingRunningTimer(2760);  // Alpha: 6,360 s, 7,200 s rounded
    for (const auto& s : {a1, a2, b1, b2})
        s->SetDoNotRound(true);
    deliver();
    const auto likeTheList = [&] {
        auto l = makeList(true);
        l->ShowAllProjects = false;
        l->myProjects = list->myProjects;
        l->SubtotalList = list->SubtotalList;
        l->SubTotalShowDetails = true;
        l->UpdateSessions();
        return l;
    };
    list->UpdateSessions();
    const auto other = likeTheList();
    for (const char* step : {"apply", "remove"}) {
        SCOPED_TRACE(step);
        select({"a1", "a2"});
        list->mEditReapplyRounding();
        deliver();
        const auto fresh = likeTheList();
        EXPECT_EQ(listing(*other), listing(*fresh));
        EXPECT_EQ(listing(*other), listing(*list));
        EXPECT_EQ(other->MasterSubTotal->GetTotalTime(true), fresh->MasterSubTotal->GetTotalTime(true));
        EXPECT_EQ(other->MasterSubTotal->GetTotalMoney(true, true, false, true),
                  fresh->MasterSubTotal->GetTotalMoney(true, true, false, true));
    }
    EXPECT_EQ(other->MasterSubTotal->GetTotalTime(true), 6360 + 2700 + 900);
}

TEST_F(SessionListEditTest, SelectAllTakesEveryRowOnce) {
    list->SubtotalList = {4, 1};
    list->UpdateSessions();
    const int rows = list->ListCount();
    ASSERT_GT(rows, 4);
    list->mSelectAll();
    EXPECT_EQ(list->SelectedRowCount(), rows);
    EXPECT_EQ(list->OKToUpdate, 1);
    // The Edit item routes to it.
    list->clearSelection();
    EXPECT_TRUE(list->_EditSelectAll_Action());
    EXPECT_EQ(list->SelectedRowCount(), rows);
    SessionBox_o empty(headings());
    empty.SetUpdate(true, false, false);
    empty.mSelectAll();
    EXPECT_EQ(empty.SelectedRowCount(), 0);
    EXPECT_EQ(empty.OKToUpdate, 1);
}

// The second of three deletions fails (a deletion the store refuses): the
// first stays deleted, the third is untouched, and no freeze flag is left
// set, so later changes still reach the list. (Tick and rounding runs cannot
// fail part-way with the records as built: a session's update catches its
// own failures; their flags are cleared by the same guard.)
TEST_F(SessionListEditTest, ARunThatFailsPartWayClearsItsFreezeFlags) {
    struct Row {
        const char* name;
        std::function<void()> run;
        std::function<bool(const std::shared_ptr<Session>&)> changed;
    };
    const Row rows[] = {
        {"delete", [&] { list->mEditDelete(false); },
         [](const std::shared_ptr<Session>& s) { return s->Deleted(); }},
    };
    int round = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Three new sessions, listed top to bottom as first, second, third.
        ++round;
        const QString tag = QString::number(round);
        auto first = sessionAt(beta, 2026, 3, 20 + round, 12, 600, "first" + tag, design);
        auto second = sessionAt(beta, 2026, 3, 20 + round, 11, 600, "second" + tag, design);
        auto third = sessionAt(beta, 2026, 3, 20 + round, 10, 600, "third" + tag, design);
        for (const auto& s : {first, second, third})
            s->SetDoNotRound(false);
        deliver();
        list->UpdateSessions();
        select({"first" + tag, "second" + tag, "third" + tag});
        const int refusing = lineOf(*list, "second" + tag);
        ASSERT_EQ(refusing, lineOf(*list, "first" + tag) + 1);
        Debug::setMsgSink([tag](const QString& text) {
            if (text.startsWith("Deleting session second" + tag))
                throw RuntimeException(QStringLiteral("the store refuses"));
        });
        const QString mark = Debug::WarningHistory();
        r.run();
        Debug::setMsgSink({});
        EXPECT_TRUE(Debug::WarningHistory().mid(mark.size()).contains(QStringLiteral("refuses")));
        EXPECT_TRUE(r.changed(first));
        EXPECT_FALSE(r.changed(third));
        EXPECT_FALSE(app->Freeze.load());
        EXPECT_FALSE(list->Freeze);
        EXPECT_FALSE(first->Freeze);
        EXPECT_TRUE(list->SafetyLock.IsFree());
        deliver();
        third->SetComment("later" + tag);
        deliver();
        EXPECT_GE(lineOf(*list, "later" + tag), 0);
    }
}

}  // namespace
