// A new session and a new expense started from the session list.
#include "tests/app/main/SessionListEditFixture.h"

#include "ui/controls/DateFieldExpense.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/ccMultiLineTextArea.h"

#include <QTest>

namespace {

// Drives the session list's CreateNewSession and CreateNewExpense directly and checks which
// project the new entry lands in, what is selected and which editor or window opens. Sessions are
// checked through the list's selected rows and its notes editor. Expenses open top-level windows
// outside the list, so they are found by searching the application's widgets, and those still open
// are deleted before the base fixture is torn down.
class SessionListNewTest : public SessionListEditFixture {
public:
    void TearDown() override {
        // topLevelWidgets() returns its list by value, so deleting a window does not disturb the
        // loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Expense_Win*>(w))
                delete w;
        SessionListEditFixture::TearDown();
    }
    // Windows that report Refused() are left out. The order is whatever Qt returns, so callers
    // check that there is exactly one before using the first.
    std::vector<Expense_Win*> expenseWindows() {
        std::vector<Expense_Win*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<Expense_Win*>(w); e && !e->Refused())
                out.push_back(e);
        return out;
    }
};

TEST_F(SessionListNewTest, AListWithoutProjectsBeepsAndLogs) {
    // One null entry, not an empty list: it has to count as having no projects too.
    list->myProjects = {nullptr};
    // The history keeps earlier warnings, so its length now marks where this test's own begin.
    const QString mark = Debug::WarningHistory();
    EXPECT_FALSE(list->CreateNewSession(alpha, nullptr)) << "even with a project given";
    list->CreateNewExpense();
    EXPECT_EQ(scripted.beeps, 2);
    const QString logged = Debug::WarningHistory().mid(mark.size());
    EXPECT_TRUE(logged.contains("Tried to create a new session but listbox had no projects"));
    EXPECT_TRUE(logged.contains("Tried to create a new expense but listbox had no projects"));
    EXPECT_TRUE(expenseWindows().empty());
}

TEST_F(SessionListNewTest, ANewSessionGoesToTheDefaultOrTheFirstProjectAndIsSelectedWithItsNotesOpen) {
    struct Row {
        const char* name;
        std::shared_ptr<Project> defaultProject;
        std::shared_ptr<Project> given;
        std::shared_ptr<Project> expected;
    };
    auto outside = newProject(QStringLiteral("Outside"));
    // Each row's expected project differs from what the other choices would give: beta is not the
    // list's first, and in the last row the default is alpha, so outside can only come from the
    // argument.
    const Row rows[] = {
        {"the default project when the list shows it", beta, nullptr, beta},
        {"the list's first when it does not", outside, nullptr, alpha},
        {"a given project, shown or not", alpha, outside, outside},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        app->Prefs->SetDefaultProject(r.defaultProject);
        list->clearSelection();
        const auto s = list->CreateNewSession(r.given, nullptr);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->myProject(), r.expected);
        EXPECT_EQ(s->TheDate(), Date::now());
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 0);
        EXPECT_EQ(s->Comment(), "");
        EXPECT_FALSE(s->Ticked());
        EXPECT_TRUE(s->Employee());
        EXPECT_EQ(s->TheCategory(), r.expected->DefaultCategory());
        // A session made in a project the list does not show has no row, so the selection and the
        // editor are checked only when the list holds it.
        if (list->HaveSession(s)) {
            const std::vector<int> rows = list->SelectedRows();
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(list->GetSession(rows[0]), s);
            ASSERT_TRUE(list->CommentEditingTextArea);
            EXPECT_EQ(list->CommentEditingTextArea->Row, rows[0]);
        }
        // Closed in each round, so that the next round's editor check cannot pass on this one.
        list->CloseCommentEditing();
    }
}

// New Session's shortcut holds Ctrl down while the list makes the
// session: the new row stays the one selected all the same.
TEST_F(SessionListNewTest, ANewSessionStaysSelectedWhileItsShortcutKeysAreHeld) {
    // With b2 already selected, a selection that obeyed the held Ctrl would add the new row to it
    // and leave two rows selected.
    select({"Beta", "b2"});
    QTest::keyPress(list.get(), Qt::Key_Control, Qt::ControlModifier);
    ASSERT_EQ(QGuiApplication::keyboardModifiers(), Qt::ControlModifier);
    const auto s = list->CreateNewSession(alpha, nullptr);
    // Released before the assertions on the result, since a failing ASSERT returns at once and
    // would leave Ctrl down.
    QTest::keyRelease(list.get(), Qt::Key_Control);
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier) << "nothing left held for later tests";
    ASSERT_TRUE(s);
    ASSERT_TRUE(list->HaveSession(s));
    const std::vector<int> rows = list->SelectedRows();
    ASSERT_EQ(rows.size(), 1u) << "only the new row";
    EXPECT_EQ(list->GetSession(rows[0]), s);
    ASSERT_TRUE(list->CommentEditingTextArea);
    EXPECT_EQ(list->CommentEditingTextArea->Row, rows[0]);
    list->CloseCommentEditing();
}

TEST_F(SessionListNewTest, ANewExpenseTakesTheSelectedSessionsProjectAndDate) {
    // A session row below a subtotal row.
    select({"Beta", "b2"});
    list->CreateNewExpense();
    auto windows = expenseWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->myProject, beta);
    ASSERT_TRUE(windows[0]->Date_f->myDate);
    EXPECT_EQ(windows[0]->Date_f->myDate->Day(), b2->TheDate().Day());
    // The window's date is its own copy.
    windows[0]->Date_f->SetDate(Date::fromLocalFields(2025, 1, 1));
    // The session is from 2026, so a date shared with the window would now read 2025 here.
    EXPECT_EQ(b2->TheDate().Year(), 2026);
    // Removed so that the next count of one can only be the second window.
    delete windows[0];

    // Only subtotal rows: the list's first project, no date.
    select({"Beta"});
    list->CreateNewExpense();
    windows = expenseWindows();
    ASSERT_EQ(windows.size(), 1u);
    // The selected subtotal is Beta's, yet the project is alpha: a subtotal row does not lend its
    // project.
    EXPECT_EQ(windows[0]->myProject, alpha);
}

}  // namespace
