// Every way an amount typed or copied by the member reaches a project whose
// owner gave the member no right to its money: the add-session area with an
// amount typed, the project menu moving a typed expense there, the right
// taken away or given while the area is open, and the session list's
// Duplicate and Paste. Nothing is billed without the right, the permission
// message says why, and a refused entry leaves nothing behind in the project
// when the window closes.

#include "tests/ui/main/ViewWorld.h"
#include "tests/support/QtPrinters.h"

#include "model/project/Project.h"
#include "model/session/Session.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

enum class Commit { Done, Return, DoneAndAddMore, Close };

class AmountsWithoutMoneyRights : public ViewWorld {
protected:
    // The amounts billed to the project: visible sessions not deleted that
    // carry an expense amount.
    static std::vector<int64_t> billed(const std::shared_ptr<Project>& p) {
        std::vector<int64_t> out;
        for (const auto& s : p->GetAllSessions())
            if (!s->Deleted() && !s->Invisible() && s->ExpenseAmount().raw() != 0)
                out.push_back(s->ExpenseAmount().raw());
        return out;
    }
    // Sessions of the project a user would see: not deleted, not a placeholder.
    static int visible(const std::shared_ptr<Project>& p) {
        int n = 0;
        for (const auto& s : p->GetAllSessions())
            if (!s->Deleted() && !s->Invisible())
                ++n;
        return n;
    }
    void openActive(int64_t segment = 5) {
        ASSERT_NO_FATAL_FAILURE(open(segment));
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    MainDurationEditing* editor() {
        return window->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
    }
    void typeAmount(const QString& text) {
        auto* e = editor();
        ASSERT_NE(e, nullptr);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    void commit(Commit how) {
        switch (how) {
        case Commit::Done: window->bDone_ButtonPushed(); break;
        case Commit::Return: QTest::keyClick(editor(), Qt::Key_Return); break;
        case Commit::DoneAndAddMore: window->bDoneAddMore_ButtonPushed(); break;
        case Commit::Close: window->close(); break;
        }
        settle();
    }
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
};

// c01, c02, c06: an amount of $25.00 typed into the add-session area (not
// opened for an expense) of Design, whose money the member may not see.
// The entry is an expense all the same: refused by every way of committing
// it, the window's close included, and nothing of it is left in Design.
// c12: with the right, Done bills the $25.00 as typed.
struct TypedRow {
    const char* id;
    Commit commit;
    bool allowed = false;
};
void PrintTo(const TypedRow& row, std::ostream* os) { *os << row.id; }

class AmountInTheSessionArea : public AmountsWithoutMoneyRights, public ::testing::WithParamInterface<TypedRow> {};

const TypedRow kTypedRows[] = {
    {"c01_done", Commit::Done},
    {"c02_return", Commit::Return},
    {"c02_doneAndAddMore", Commit::DoneAndAddMore},
    {"c06_close", Commit::Close},
    {"c12_doneWithTheRight", Commit::Done, true},
};

TEST_P(AmountInTheSessionArea, IsRefusedAndLeavesNothing) {
    const TypedRow& row = GetParam();
    design->AllowedToSeeMoney = row.allowed;
    const int before = visible(design);
    ASSERT_NO_FATAL_FAILURE(openActive());
    ASSERT_TRUE(window->FileNewSession_Action());
    settle();
    ASSERT_TRUE(window->TheUIState()->MainAreaShowingAdd());
    ASSERT_FALSE(window->TheUIState()->MainAreaShowingAddExpense) << "the add area for a session";
    ASSERT_NO_FATAL_FAILURE(typeAmount(QStringLiteral("$25.00")));
    commit(row.commit);
    if (row.allowed) {
        EXPECT_EQ(billed(design), std::vector<int64_t>{Currency::fromUnits(25).raw()});
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        return;
    }
    EXPECT_TRUE(billed(design).empty()) << billed(design).size() << " amount(s) billed";
    ASSERT_TRUE(waitUntil([&] { return !dialogs.asked.isEmpty(); }, 2000));
    EXPECT_EQ(dialogs.asked.value(0), MainWindow::ExpensePermissionMessage());
    if (row.commit == Commit::Close) {
        delete window.data();
        settle();
        flush();
        EXPECT_EQ(visible(design), before) << "the refused entry's placeholder stays out of the project";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, AmountInTheSessionArea, ::testing::ValuesIn(kTypedRows),
                         [](const auto& info) { return std::string(info.param.id); });

// c04, c05: the right to Design's money changes while a $40.00 expense is
// typed into the area; Done goes by the right as it stands then.
struct RightRow {
    const char* id;
    bool atOpen;
    bool atDone;
};
void PrintTo(const RightRow& row, std::ostream* os) { *os << row.id; }

class RightChangedWhileTheAreaIsOpen : public AmountsWithoutMoneyRights,
                                        public ::testing::WithParamInterface<RightRow> {};

const RightRow kRightRows[] = {
    {"c04_granted", false, true},
    {"c05_takenAway", true, false},
};

TEST_P(RightChangedWhileTheAreaIsOpen, DoneGoesByTheRightAtDone) {
    const RightRow& row = GetParam();
    design->AllowedToSeeMoney = row.atOpen;
    ASSERT_NO_FATAL_FAILURE(openActive());
    ASSERT_TRUE(window->FileNewExpense_Action());
    settle();
    ASSERT_TRUE(window->TheUIState()->MainAreaShowingAddExpense);
    ASSERT_NO_FATAL_FAILURE(typeAmount(QStringLiteral("$40.00")));
    design->AllowedToSeeMoney = row.atDone;
    design->Update(true);
    flush();
    settle();
    window->bDone_ButtonPushed();
    settle();
    if (row.atDone) {
        EXPECT_EQ(billed(design), std::vector<int64_t>{Currency::fromUnits(40).raw()});
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
    } else {
        EXPECT_TRUE(billed(design).empty()) << billed(design).size() << " amount(s) billed";
        ASSERT_TRUE(waitUntil([&] { return !dialogs.asked.isEmpty(); }, 2000));
        EXPECT_EQ(dialogs.asked, QStringList{MainWindow::ExpensePermissionMessage()});
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RightChangedWhileTheAreaIsOpen, ::testing::ValuesIn(kRightRows),
                         [](const auto& info) { return std::string(info.param.id); });

// c09: an expense of $22.00 typed for Design (whose money the member may
// see), then moved to Build (whose money the member may not see) by the
// project menu before Done: refused, nothing in either project.
TEST_F(AmountsWithoutMoneyRights, c09_AnExpenseMovedByTheProjectMenuIsRefused) {
    build->AllowedToSeeMoney = false;
    ASSERT_NO_FATAL_FAILURE(openActive());
    ASSERT_TRUE(window->FileNewExpense_Action());
    settle();
    ASSERT_NO_FATAL_FAILURE(typeAmount(QStringLiteral("$22.00")));
    ASSERT_TRUE(window->MainProjectsMenu()->Choose(QStringLiteral("Build")));
    settle();
    ASSERT_EQ(window->CurrentSession()->myProject(), build);
    window->bDone_ButtonPushed();
    settle();
    EXPECT_TRUE(billed(build).empty()) << billed(build).size() << " amount(s) billed to Build";
    EXPECT_TRUE(billed(design).empty()) << billed(design).size() << " amount(s) billed to Design";
    ASSERT_TRUE(waitUntil([&] { return !dialogs.asked.isEmpty(); }, 2000));
    EXPECT_EQ(dialogs.asked, QStringList{MainWindow::ExpensePermissionMessage()});
}

// c09: the member's own $18.00 expense in Design, shown in the editing
// area and given to Build by the project menu, then Done: Build's money is
// not the member's to bill, so the expense stays in Design as it was.
TEST_F(AmountsWithoutMoneyRights, c09_AStoredExpenseGivenToAProjectWithoutTheRightStays) {
    build->AllowedToSeeMoney = false;
    auto spent = expense(design, 16, 18);
    flush();
    ASSERT_NO_FATAL_FAILURE(openActive());
    window->SetCurrentSession(spent);
    settle();
    window->MainProjectsMenu()->Choose(QStringLiteral("Build"));
    settle();
    window->bDone_ButtonPushed();
    settle();
    flush();
    EXPECT_TRUE(billed(build).empty()) << billed(build).size() << " amount(s) billed to Build";
    EXPECT_EQ(billed(design), std::vector<int64_t>{Currency::fromUnits(18).raw()});
    EXPECT_EQ(spent->myProject(), design);
    ASSERT_TRUE(waitUntil([&] { return !dialogs.asked.isEmpty(); }, 2000));
    EXPECT_EQ(dialogs.asked.value(0), MainWindow::ExpensePermissionMessage());
}

// c07, c08: the session list's Duplicate and Paste of an $18.00 expense in
// a project whose money the member may not see: no second expense, and the
// permission message says why. With the right, the copy bills $18.00 again.
enum class Copying { Duplicate, CopyThenPaste };
struct CopyRow {
    const char* id;
    Copying how;
    bool allowed = false;
};
void PrintTo(const CopyRow& row, std::ostream* os) { *os << row.id; }

class CopiedExpense : public AmountsWithoutMoneyRights, public ::testing::WithParamInterface<CopyRow> {};

const CopyRow kCopyRows[] = {
    {"c08_duplicate", Copying::Duplicate},
    {"c07_copyThenPaste", Copying::CopyThenPaste},
    {"c08_duplicateWithTheRight", Copying::Duplicate, true},
    {"c07_copyThenPasteWithTheRight", Copying::CopyThenPaste, true},
};

TEST_P(CopiedExpense, BillsNothingMore) {
    const CopyRow& row = GetParam();
    auto spent = expense(design, 16, 18);
    design->AllowedToSeeMoney = row.allowed;
    flush();
    ASSERT_NO_FATAL_FAILURE(openActive(1));
    settle();
    const auto listed = list()->GetActiveSessions();
    ASSERT_NE(std::find(listed.begin(), listed.end(), spent), listed.end()) << described();
    list()->clearSelection();
    for (int i = 0; i < list()->ListCount(); ++i)
        if (list()->GetSession(i) == spent)
            list()->selectionModel()->select(list()->model()->index(i, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(list()->SelectedRowCount(), 1) << described();
    if (row.how == Copying::Duplicate) {
        window->EditDuplicateSession_Action();
    } else {
        list()->mEditCopy();
        window->EditPaste_Action();
    }
    settle();
    flush();
    const int64_t spentRaw = Currency::fromUnits(18).raw();
    if (row.allowed) {
        EXPECT_EQ(billed(design), (std::vector<int64_t>{spentRaw, spentRaw}));
        return;
    }
    EXPECT_EQ(billed(design), std::vector<int64_t>{spentRaw});
    ASSERT_TRUE(waitUntil([&] { return !dialogs.asked.isEmpty(); }, 2000));
    EXPECT_EQ(dialogs.asked, QStringList{MainWindow::ExpensePermissionMessage()});
}

INSTANTIATE_TEST_SUITE_P(Rows, CopiedExpense, ::testing::ValuesIn(kCopyRows),
                         [](const auto& info) { return std::string(info.param.id); });

}  // namespace
