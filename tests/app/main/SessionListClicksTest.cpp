// Clicks on the cells of a shown session list: what each column does on a
// session row that is the one selected row, on one of several, on an
// unselected one and on a subtotal row; the hours-or-minutes boundary of a
// duration cell; the team-member, category and money editors; the budget
// chooser of a project row.
#include "tests/app/main/SessionListEditFixture.h"

#include "tests/support/NextMenu.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/AdjustRate_w.h"
#include "ui/controls/Highlight_o.h"
#include "ui/sessionlist/RowHighlightList.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/main/EmployeePopup.h"
#include "ui/main/wBudgetChooser.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace {

// Drives a shown session list with simulated mouse clicks and moves, and compares the selection,
// the highlighted part, the open editors and the session records afterwards. SetUp makes the list
// visible and its columns wide enough to hit, and the helpers turn a line and a column into a
// point of the viewport. The sessions, projects and category used here come from the base fixture.
// Tests that run several rows on the same list put its state back before each row, since what one
// click leaves behind would change what the next one does.
class SessionListClicksTest : public SessionListEditFixture {
public:
    void SetUp() override {
        SessionListEditFixture::SetUp();
        list->resize(1000, 400);
        list->show();
        // The clicks take their place from the laid-out cells, so the list must really be on
        // screen first. A failure here leaves SetUp before the column widths are set.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        // The hidden columns of a main window's list are given room here, so
        // that every cell can be clicked.
        for (int c = 0; c < list->ColumnCount(); ++c)
            list->setColumnWidth(c, c == int(list->ColumnList->Comment) ? 200 : 70);
        list->SetCellPaintingEnabled(true);
    }
    void TearDown() override {
        // The runner that MenusOpenForEverySelectedSession installs holds references to that
        // test's local variables, so it must not outlive the test.
        EmployeePopup::setRunner({});
        // The rate dialog and the budget chooser are top-level widgets of their own. One left over
        // from a test that stopped early would be found by the next test that searches the
        // top-level widgets, so they are deleted here.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<AdjustRate_w*>(w) || qobject_cast<wBudgetChooser*>(w))
                delete w;
        SessionListEditFixture::TearDown();
    }
    // Clicks the cell of the line at x pixels from its left edge.
    void click(int line, int64_t column, int x, Qt::MouseButton button = Qt::LeftButton) {
        // visualRect answers in viewport coordinates, which is why the click goes to the viewport
        // and not to the list. Only x matters to the caller; y is the middle of the row. The line
        // must exist: -1 gives an empty rectangle and the click would land near the corner.
        const QRect cell = list->visualRect(list->model()->index(line, int(column)));
        QTest::mouseClick(list->viewport(), button, {}, QPoint(cell.left() + x, cell.center().y()));
    }
    // The selected rows as readable names, in the order SelectedRows gives them: the notes for a
    // session row, and the trimmed text of column 4 for a row without a session, such as "Alpha".
    QStringList selectedNotes() {
        QStringList out;
        for (const int row : list->SelectedRows())
            out << (list->GetSession(row) ? list->GetSession(row)->Comment() : list->Cell(row, 4).trimmed());
        return out;
    }
    // Closes the next session menu that pops up (from inside its own event
    // loop), keeping its entries in `entries`.
    void takeNextMenu(QStringList& entries, const QString& choose = QString()) {
        // Must be called before the click that opens the menu, because an open menu runs its own
        // event loop and the test gets no turn until it closes. `entries` is held by reference and
        // has to live until then; `choose` is copied.
        OnNextMenu([&entries, choose](QMenu* menu) {
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    entries << a->text();
            for (QAction* a : menu->actions())
                if (!choose.isEmpty() && a->text() == choose) {
                    // Return triggers the active entry, so the wanted one is made active first.
                    // The early return keeps Escape from being sent as well.
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            // Reached when `choose` is empty or no entry has that text: the menu closes with
            // nothing chosen, and the caller sees the difference only in its own expectations.
            QTest::keyClick(menu, Qt::Key_Escape);
        });
    }
    // The position in the table is the number of the highlighted part, so the order must match the
    // numbers CurrentHighlight uses. For example 3 gives "DurationHours" and 11 gives "Money"; 0
    // is the empty name, and anything outside 0 to 14 gives "?".
    static QString partName(int64_t part) {
        static const char* names[] = {"",           "Project",       "Date",          "DurationHours",
                                      "DurationMinutes", "StartTimeHour", "StartTimeMinute", "StartTimeAMPM",
                                      "EndTimeHour", "EndTimeMinute", "EndTimeAMPM",  "Money",
                                      "Category",   "Comment",       "LastLocation"};
        return part >= 0 && part <= 14 ? QString::fromLatin1(names[part]) : QStringLiteral("?");
    }
    // Closes the notes editor and waits until the widget is really gone. Deferred deletions are
    // delivered by hand, since ordinary event processing inside a test does not always carry them
    // out. With no editor open the pointer is null from the start and the wait ends at its first
    // check.
    void closeNotes() {
        QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
        list->CloseCommentEditing();
        waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return editor.isNull();
        });
    }
};

// Runs every row of the table on one list: reset, select, click, then compare highlight,
// selection, done marks and editor. The pairs of rows show the rule that a click on a duration or
// notes cell edits only when its row is already the one selected row; otherwise it just selects
// that row.
TEST_F(SessionListClicksTest, EachColumnByRowAndSelection) {
    const ColumnList& c = *list->ColumnList;
    struct Row {
        const char* name;
        QStringList selectedBefore;
        const char* line;  // notes or subtotal name
        int64_t column;
        int x;
        const char* part;           // the highlighted part afterwards, or ""
        QStringList selectedAfter;  // selection afterwards
        const char* tickedAfter;    // notes of sessions done afterwards
        bool notesOpen;
    };
    // The x values count from the cell's left edge. Columns are 70 pixels wide except the notes at
    // 200, so in the duration cell 2 falls on the hours and 68 on the minutes. In the project
    // column 10 and 24 both hit the tick zone, which marks the session done and leaves the
    // selection alone.
    const Row rows[] = {
        {"tick zone of an unselected row", {}, "a1", c.Project, 10, "", {}, "a1", false},
        {"tick zone keeps the selection", {"b1"}, "a1", c.Project, 24, "", {"b1"}, "a1", false},
        {"duration hours of the one selected row", {"a1"}, "a1", c.Duration, 2, "DurationHours", {"a1"}, "",
         false},
        {"duration minutes of the one selected row", {"a1"}, "a1", c.Duration, 68, "DurationMinutes",
         {"a1"}, "", false},
        {"duration of an unselected row selects it", {}, "a1", c.Duration, 2, "", {"a1"}, "", false},
        {"duration of one of two selected rows selects it", {"a1", "a2"}, "a1", c.Duration, 2, "", {"a1"}, "",
         false},
        {"notes of the one selected row open its editor", {"a2"}, "a2", c.Comment, 20, "", {"a2"}, "", true},
        {"notes of an unselected row select it", {}, "a2", c.Comment, 20, "", {"a2"}, "", false},
        {"start-end time of the one selected row", {"b2"}, "b2", c.StartEndTime, 5, "StartTimeHour", {"b2"},
         "", false},
        {"date of the one selected row", {"b2"}, "b2", c.Date, 5, "Date", {"b2"}, "", false},
        {"a subtotal row outside a main window: consumed, nothing", {}, "Alpha", c.Duration, 5, "", {}, "", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The first two rows mark a1 done. Without this reset that mark would still be there in
        // the later rows, which expect no session done.
        for (const auto& s : {a1, a2, b1, b2})
            s->SetTicked(false);
        deliver();
        closeNotes();
        select(r.selectedBefore);
        list->HideHighlight();
        click(lineOf(*list, r.line), r.column, r.x);
        // An empty `part` means that no highlight may be visible; otherwise both the part and its
        // row are checked.
        EXPECT_EQ(list->Highlight->Visible, *r.part != 0);
        if (*r.part) {
            EXPECT_EQ(partName(list->UserRowHighlight->CurrentHighlight), r.part);
            EXPECT_EQ(list->Highlight->FocusRow, lineOf(*list, r.line));
        }
        EXPECT_EQ(selectedNotes(), r.selectedAfter) << listing(*list).join('\n').toStdString() << "\nsel "
                                                    << (list->SelectedRows().empty() ? -1 : list->SelectedRows()[0]);
        QStringList ticked;
        for (const auto& s : {a1, a2, b1, b2})
            if (s->Ticked())
                ticked << s->Comment();
        // Collected in the fixed order a1, a2, b1, b2, so the joined text does not depend on how
        // the list is sorted.
        EXPECT_EQ(ticked.join(','), QString::fromLatin1(r.tickedAfter));
        EXPECT_EQ(!list->CommentEditingTextArea.isNull(), r.notesOpen);
        EXPECT_FALSE(list->EditinginProgress);
    }
    closeNotes();
}

// Checks the resume button in two stages: first each state of a session with a plain and a
// contextual click, then the button on a day row and on a project row.
TEST_F(SessionListClicksTest, ResumeButtonsByRowAndState) {
    const ColumnList& c = *list->ColumnList;
    // An entry with no duration and an amount of 5 units, to show that the button leaves an
    // expense alone. The list is updated afterwards so that the line "fee" exists to be clicked.
    auto expense = alpha->AddSession(Date::fromLocalFields(2026, 3, 8, 9), 0, "fee", design, Currency::fromUnits(5),
                                     Currency(), QString(), true, false, nullptr, false, QString(), true, true);
    deliver();
    list->UpdateSessions();
    struct Row {
        const char* name;
        const char* line;
        const char* state;  // "timing", "paused" or "stopped" before the click
        Qt::MouseButton button;
        const char* after;  // the state afterwards
    };
    const Row rows[] = {
        {"plain click stops a timing session", "b1", "timing", Qt::LeftButton, "stopped"},
        {"contextual click pauses it", "b1", "timing", Qt::RightButton, "paused"},
        {"plain click resumes a paused session", "b1", "paused", Qt::LeftButton, "timing"},
        {"contextual click stops it", "b1", "paused", Qt::RightButton, "stopped"},
        {"plain click starts a stopped session", "b1", "stopped", Qt::LeftButton, "timing"},
        {"contextual click leaves it stopped", "b1", "stopped", Qt::RightButton, "stopped"},
        {"an expense does nothing", "fee", "stopped", Qt::LeftButton, "stopped"},
    };
    // Paused is asked before timing, so a session that answered yes to both would read as
    // "paused".
    const auto stateOf = [](const std::shared_ptr<Session>& s) {
        return s->IsPaused() ? QStringLiteral("paused") : s->IsTiming() ? QStringLiteral("timing") : QStringLiteral("stopped");
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto s = QLatin1String(r.line) == QLatin1String("fee") ? expense : b1;
        // Every row starts from a stopped session. "timing" is then reached by starting it, and
        // "paused" by starting and pausing it, and the assertion below confirms the state before
        // the click.
        s->StopTiming(true, true);
        if (QLatin1String(r.state) != QLatin1String("stopped"))
            s->StartTiming(false);
        if (QLatin1String(r.state) == QLatin1String("paused"))
            s->Pause(true, true);
        ASSERT_EQ(stateOf(s), r.state);
        click(lineOf(*list, r.line), c.Resume, 5, r.button);
        EXPECT_EQ(stateOf(s), r.after);
        // Leaves nothing timing for the next row, and after the last row for the project row
        // below, whose click starts a session only in that case.
        s->StopTiming(true, true);
        deliver();
    }
    // A day row does nothing; a project row with nothing timing starts a new
    // session in the project and category of its topmost session.
    const auto sessionsIn = [](const std::shared_ptr<Project>& p) { return p->GetAllSessions().size(); };
    list->SubtotalList = {4, 1};
    list->UpdateSessions();
    // Counts the sessions of both projects together, because a day row belongs to neither and a
    // session wrongly started could land in either.
    size_t before = sessionsIn(alpha) + sessionsIn(beta);
    click(0, c.Resume, 5);
    EXPECT_EQ(sessionsIn(alpha) + sessionsIn(beta), before);
    list->SubtotalList = {1};
    list->UpdateSessions();
    before = sessionsIn(beta);
    click(lineOf(*list, "Beta"), c.Resume, 5);
    ASSERT_EQ(sessionsIn(beta), before + 1);
    // Takes the last session of the project as the new one; the count just checked shows that
    // exactly one was added.
    const auto made = beta->GetAllSessions().back();
    EXPECT_TRUE(made->IsTiming());
    EXPECT_EQ(made->TheCategory(), design);
    made->StopTiming(true, true);
}

TEST_F(SessionListClicksTest, HoverFollowsThePointer) {
    const ColumnList& c = *list->ColumnList;
    const int alphaLine = lineOf(*list, "Alpha"), a1Line = lineOf(*list, "a1");
    ASSERT_GE(alphaLine, 0) << listing(*list).join('\n').toStdString();
    // Moves the pointer to the middle of a cell and lets the resulting events run, so that the
    // hover fields can be read straight afterwards.
    const auto moveTo = [&](int line, int64_t column) {
        const QRect cell = list->visualRect(list->model()->index(line, int(column)));
        QTest::mouseMove(list->viewport(), cell.center());
        QCoreApplication::processEvents();
    };
    moveTo(a1Line, c.Duration);
    EXPECT_EQ(list->MouseOverRow, a1Line);
    EXPECT_EQ(list->MouseOverColumn, int(c.Duration));
    EXPECT_EQ(list->ResumeButtonRow, a1Line);
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::ArrowCursor);
    moveTo(alphaLine, c.Duration);
    EXPECT_EQ(list->ResumeButtonRow, alphaLine);
    // The same column gives a hand on the subtotal row but left the arrow on the session row
    // above, so the cursor depends on the kind of row as well as on the column.
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::PointingHandCursor);
    moveTo(alphaLine, c.Comment);
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::ArrowCursor) << "not over the notes cell";
    // While a cell is edited, the pointer changes nothing.
    list->EditinginProgress = true;
    // The pointer really moves to a1 here, yet the remembered row must stay Alpha's from the move
    // before.
    moveTo(a1Line, c.Duration);
    EXPECT_EQ(list->MouseOverRow, alphaLine);
    list->EditinginProgress = false;
    // Leaving the list takes the button off every row.
    list->Event_MouseExit();
    EXPECT_EQ(list->ResumeButtonRow, -1);
    EXPECT_EQ(list->MouseOverRow, -1);
    // Selecting a row puts the button there.
    select({"b2"});
    EXPECT_EQ(list->ResumeButtonRow, lineOf(*list, "b2"));
    // The window's movable-by-background flag is off while the pointer is in.
    list->window()->setProperty("movableByWindowBackground", true);
    list->Event_MouseEnter();
    EXPECT_FALSE(list->window()->property("movableByWindowBackground").toBool());
    list->Event_MouseExit();
    EXPECT_TRUE(list->window()->property("movableByWindowBackground").toBool());
}

TEST_F(SessionListClicksTest, NotesAreStoredWhenTheEditorCloses) {
    const ColumnList& c = *list->ColumnList;
    // Typed, then a click on another row: stored before the click acts.
    select({"a2"});
    click(lineOf(*list, "a2"), c.Comment, 10);
    ASSERT_TRUE(list->CommentEditingTextArea);
    list->CommentEditingTextArea->taEdit()->setPlainText(QStringLiteral("a2 typed"));
    // This one click does two things in order: the open editor stores its text in a2, then b1
    // becomes the selected row.
    click(lineOf(*list, "b1"), c.Duration, 5);
    EXPECT_EQ(a2->Comment(), "a2 typed");
    EXPECT_EQ(selectedNotes(), QStringList{"b1"});
    closeNotes();
    deliver();

    // Focus loss stores too, and leaves the focus where it went.
    select({"b1"});
    ASSERT_TRUE(list->EditComments(lineOf(*list, "b1"), -1));
    QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
    ASSERT_TRUE(editor);
    // Focus can only be lost once it is held, so the editor is activated and the test waits for
    // the focus before typing. The separate window below then takes it away.
    editor->activateWindow();
    editor->taEdit()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return editor->taEdit()->hasFocus(); }));
    editor->taEdit()->setPlainText(QStringLiteral("b1 typed"));
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    elsewhere.setFocus();
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return editor.isNull();
    }));
    EXPECT_EQ(b1->Comment(), "b1 typed");
    // Closing the editor must not pull the focus back to the list, since the user has gone
    // elsewhere.
    EXPECT_FALSE(list->hasFocus());
    deliver();

    // A lagging cell: the editor starts from the session's notes, and
    // closing it untouched leaves them.
    const int b2Line = lineOf(*list, "b2");
    // Only the cell's text is changed; the session still holds "b2". An editor that started from
    // the cell would show "stale" and write it over the real notes when closed.
    list->SetCell(b2Line, int(c.Comment), QStringLiteral("stale"));
    ASSERT_TRUE(list->EditComments(b2Line, -1));
    EXPECT_EQ(list->CommentEditingTextArea->taEdit()->toPlainText(), "b2");
    closeNotes();
    EXPECT_EQ(b2->Comment(), "b2");

    // A subtotal row opens nothing; -1 with no clicked row neither.
    EXPECT_FALSE(list->EditComments(lineOf(*list, "Alpha"), -1));
    // A row of -1 is tried with no clicked row recorded, so there is no row left to fall back on.
    list->ClickedRow = -1;
    EXPECT_FALSE(list->EditComments(-1, -1));
    EXPECT_TRUE(list->CommentEditingTextArea.isNull());
    list->CloseCommentEditing();  // nothing open: nothing happens
}

// Differs from a plain click on an unselected row, which only selects it: here the hours are
// highlighted at once, and the earlier selection of a1 and a2 is dropped.
TEST_F(SessionListClicksTest, AContextualClickSelectsOnlyThatRowAndOpensItsEditor) {
    select({"a1", "a2"});
    click(lineOf(*list, "b1"), list->ColumnList->Duration, 2, Qt::RightButton);
    EXPECT_EQ(selectedNotes(), QStringList{"b1"});
    EXPECT_TRUE(list->Highlight->Visible);
    EXPECT_EQ(partName(list->UserRowHighlight->CurrentHighlight), "DurationHours");
}

TEST_F(SessionListClicksTest, TheDurationBoundaryIsAPlainFunctionOfTextFontAndX) {
    const QFontMetrics metrics(list->font());
    const int minutes = metrics.horizontalAdvance("05");
    struct Row {
        const char* text;
        const char* separator;
        int width;
        int x;
        bool hours;
    };
    // The minutes zone is the width of the text after the separator plus 13 pixels, measured from
    // the right edge. If "05" were 14 pixels wide, the boundary would be 80 - 14 - 13 = 53: x 52
    // is on the hours, and 53 is already on the minutes. Widths come from the list's font, so the
    // test holds for whichever font is in use.
    const int boundary = 80 - minutes - 13;
    // Besides both sides of the boundary, two special texts: "0h" and "0H" have no minutes part
    // and never count as hours, even at x 0, while "45" has no separator and is measured whole as
    // the minutes.
    const Row rows[] = {
        {"12:05", ":", 80, boundary - 1, true},
        {"12:05", ":", 80, boundary, false},
        {"12:05", ":", 80, 79, false},
        {"0h", " ", 80, 0, false},
        {"0H", " ", 80, 0, false},
        {"1h 30m", " ", 80, 80 - metrics.horizontalAdvance("30m") - 14, true},
        {"1h 30m", " ", 80, 80 - metrics.horizontalAdvance("30m") - 13, false},
        {"45", ":", 80, 80 - metrics.horizontalAdvance("45") - 14, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.text) + " at " + std::to_string(r.x));
        EXPECT_EQ(SessionBox_o::DurationClickOnHours(r.text, r.separator, metrics, r.width, r.x), r.hours);
    }
}

TEST_F(SessionListClicksTest, MenusOpenForEverySelectedSession) {
    // The category menu of one of two selected rows: one menu for both.
    auto support = newCategory(QStringLiteral("Support"), Currency::fromUnits(30));
    select({"a1", "b1"});
    const int categoryLine = lineOf(*list, "b1");
    QStringList entries;
    // Set up before the click, and set to choose "Support" so that the effect on both selected
    // sessions can be checked.
    takeNextMenu(entries, QStringLiteral("Support"));
    EXPECT_FALSE(list->Event_CellClick(categoryLine, int(list->ColumnList->Category), 20, 5, false));
    // Waits for the entries and for the popup to be gone, because the menu may still be open or
    // not yet shown when the click call returns.
    ASSERT_TRUE(waitUntil([&] { return !entries.isEmpty() && !QApplication::activePopupWidget(); }, 3000));
    EXPECT_TRUE(entries.contains("Design"));
    EXPECT_EQ(a1->TheCategory(), support);
    EXPECT_EQ(b1->TheCategory(), support);
    // a2 was not selected, so it keeps its category.
    EXPECT_EQ(a2->TheCategory(), design);
    deliver();
    select({"a1", "b1"});

    // The team-member menu: the real popup, with the selected sessions.
    std::vector<QString> offered;
    // Takes the place of showing the popup: it notes the entries and returns no action, so nobody
    // is assigned. The entries can therefore be read right after the click, without waiting.
    EmployeePopup::setRunner([&](QMenu& menu, int, int) {
        for (QAction* a : menu.actions())
            offered.push_back(a->text());
        return static_cast<QAction*>(nullptr);
    });
    EXPECT_FALSE(list->Event_CellClick(categoryLine, int(list->ColumnList->Who), 5, 5, false));
    ASSERT_FALSE(offered.empty());
    EXPECT_NE(std::find(offered.begin(), offered.end(), QStringLiteral("Ann Smith")), offered.end());
}

TEST_F(SessionListClicksTest, MoneyClicksFollowThePermissions) {
    select({"a1"});
    struct Row {
        const char* name;
        bool seeMoney;
        bool showRates;
        const char* message;  // "" for the rate dialog
    };
    // Both permissions are needed: the project's for money and the category's for rates. With
    // either one missing the same message appears and no dialog opens.
    const Row rows[] = {
        {"allowed: the rate dialog", true, true, ""},
        {"rates hidden by the category", true, false,
         "The project owner has not given you permission to see or set rates.\n\nThey will see the correct rate set "
         "by the project or category."},
        {"money hidden by the project", false, true,
         "The project owner has not given you permission to see or set rates.\n\nThey will see the correct rate set "
         "by the project or category."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        alpha->AllowedToSeeMoney = r.seeMoney;
        design->AllowedToShowRates = r.showRates;
        asked.clear();
        list->ClickedRow = lineOf(*list, "a1");
        list->ClickMoney(list->ClickedRow);
        int dialogs = 0;
        // Counts the visible rate dialogs and deletes each one, so that the next row starts from
        // none.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AdjustRate_w*>(w); d && d->isVisible()) {
                ++dialogs;
                delete d;
            }
        if (*r.message) {
            EXPECT_EQ(asked, QStringList{QString::fromUtf8(r.message)});
            EXPECT_EQ(dialogs, 0);
        } else {
            EXPECT_TRUE(asked.isEmpty());
            EXPECT_EQ(dialogs, 1);
        }
    }
    alpha->AllowedToSeeMoney = true;
    design->AllowedToShowRates = true;
}

TEST_F(SessionListClicksTest, TheBudgetCellOfAProjectRowOpensTheChooser) {
    alpha->SetBudgetedHours(12.5);
    list->ClickedRow = lineOf(*list, "Alpha");
    ASSERT_GE(list->ClickedRow, 0) << listing(*list).join('\n').toStdString();
    list->ClickBudget();
    wBudgetChooser* chooser = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<wBudgetChooser*>(w); b && b->isVisible())
            chooser = b;
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->TheProject, alpha);
    EXPECT_EQ(chooser->tfHours->text(), "12.5");
    EXPECT_EQ(chooser->size(), QSize(238, 62));
    // Closing without a change must leave the budget at 12.5.
    chooser->close();
    EXPECT_EQ(alpha->BudgetedHours(), 12.5);

    // A day row is no project: a warning and a beep.
    list->SubtotalList = {4, 1};
    list->UpdateSessions();
    list->ClickedRow = 0;
    list->ClickBudget();
    EXPECT_EQ(scripted.beeps, 1);
    // The chooser closed above may still exist as a widget, so the check asks for a visible one
    // and not just for any.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<wBudgetChooser*>(w) && w->isVisible());
}

}  // namespace
