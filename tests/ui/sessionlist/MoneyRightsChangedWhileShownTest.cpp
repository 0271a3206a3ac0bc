// The right to see a shared project's money taken away, or given back, while
// a list shows the project: the team table's sync changes the right and
// announces the project, as it does with any change of it. Every figure of
// the list follows at once, without a reload by hand: no session line, group
// line, total or copied text keeps an amount the member may no longer see,
// and the amounts come back with the right. Nor does a session copied out of
// such a project carry the amount into a project whose money the member
// sees.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include <QDrag>

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "model/session/Expense.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"

#include <map>

namespace {

class MoneyRightsChangedWhileShown : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        view().ShowZeroDurationSubtotals = false;
        rate = newCategory(QStringLiteral("Work"), Currency::fromUnits(100));
        shared = newProject(QStringLiteral("Shared"));
        own = newProject(QStringLiteral("Own"));
        // Shared: 0:30 and 0:45 at 100, 50.00 and 75.00, 125.00 in all.
        // Own: 0:24 at 100, 40.00.
        sessionAt(shared, 2026, 3, 9, 9, 1800, QStringLiteral("first"), rate);
        sessionAt(shared, 2026, 3, 9, 11, 2700, QStringLiteral("second"), rate);
        sessionAt(own, 2026, 3, 9, 14, 1440, QStringLiteral("mine"), rate);
        list = makeList(true);
        list->ShowAllProjects = false;
        list->myProjects = {nullptr, shared, own};
        // Grouped by project, the session lines shown, as the view asks
        // again at every reload.
        view().ShowSubtotals = true;
        view().SetSubtotalKind(1);
        view().SetShowDetails(true);
        list->SubtotalList = {1};
        list->SubTotalShowDetails = true;
        list->UpdateSessions();
    }
    // The right changed as the team table's sync changes it, then the
    // project announced.
    void setRight(bool seeMoney) {
        shared->AllowedToSeeMoney = seeMoney;
        shared->Update(false);
        deliver();
    }
    // Every money cell of the list by its line's label (a session's notes, a
    // group line's name), in the labels' order; blank lines left out.
    std::string moneyCells() const {
        const ColumnList& c = *list->ColumnList;
        std::map<std::string, std::string> byLabel;
        for (int i = 0; i < list->ListCount(); ++i) {
            const auto s = list->GetSession(i);
            const QString label = s ? s->Comment() : list->Cell(i, int(c.Project)).trimmed();
            if (!label.isEmpty())
                byLabel[label.toStdString()] = list->Cell(i, int(c.Money)).trimmed().toStdString();
        }
        std::string out;
        for (const auto& [label, cell] : byLabel)
            out += label + "=" + cell + "; ";
        return out;
    }
    std::string copiedText() {
        for (int i = 0; i < list->ListCount(); ++i)
            list->SetRowSelected(i, true);
        const QString text = list->GetSelectedAsText(false, true, true, 4, QStringLiteral(","), 0, true, false);
        list->RemoveSelections();
        return text.toStdString();
    }

    std::shared_ptr<Category> rate;
    std::shared_ptr<Project> shared, own;
};

// c06-c09: taken away, given back, taken away again.
TEST_F(MoneyRightsChangedWhileShown, EveryFigureFollowsTheRight) {
    struct Step {
        const char* id;
        bool seeMoney;
        const char* cells;
        int64_t totalCents;
        bool amountsCopied;
    };
    const Step steps[] = {
        {"c06 the right taken away", false,
         "Own=$40.00; Shared=; first=; mine=$40.00; second=; ", 4000, false},
        {"c07 the right given back", true,
         "Own=$40.00; Shared=$125.00; first=$50.00; mine=$40.00; second=$75.00; ", 16500, true},
        {"c08 the right taken away again", false,
         "Own=$40.00; Shared=; first=; mine=$40.00; second=; ", 4000, false},
    };
    ASSERT_EQ(moneyCells(), "Own=$40.00; Shared=$125.00; first=$50.00; mine=$40.00; second=$75.00; ");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.id);
        setRight(s.seeMoney);
        EXPECT_EQ(moneyCells(), s.cells);
        EXPECT_EQ(list->GetTotalMoney(true, true, true, false), Currency::fromCents(s.totalCents))
            << list->GetTotalMoney(true, true, true, false).toDouble();
        const std::string text = copiedText();
        for (const char* amount : {"125.00", "50.00", "75.00"})
            EXPECT_EQ(text.find(amount) != std::string::npos, s.amountsCopied) << amount << " in\n" << text;
        EXPECT_NE(text.find("40.00"), std::string::npos) << text;
    }
}

// c19: a session and another member's expense of the shared project, whose
// rate (80 an hour) and amount (25.00) the member may not see, copied and
// pasted, or dragged, into the member's own project: the copies show neither. The copied
// session bills by the own project's rules (none here: 0.00); the expense,
// whose amount the member cannot know, is refused with the message of the
// expenses of others.
TEST_F(MoneyRightsChangedWhileShown, ACopyCarriesNoAmountTheMemberMayNotSee) {
    auto colleague = cEmployee::makeLocal(QStringLiteral("Dana"), QStringLiteral("D"));
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(colleague));
    const Date at = wallClockDate(QDate(2026, 3, 9), QTime(16, 0));
    auto rated = shared->AddSession(at, 3600, QStringLiteral("rated"), nullptr, Currency(), Currency::fromCents(8000),
                                    QString(), true, false, colleague, false, QString(), true, false);
    auto expense = shared->AddExpense(at, 0, QStringLiteral("train"), nullptr, Currency::fromCents(2500), Currency(),
                                      QString(), true, false, colleague, false, QString(), true);
    ASSERT_TRUE(rated && expense);
    setRight(false);
    ASSERT_EQ(rated->GetMoney(true, true), Currency());
    ASSERT_EQ(expense->GetMoney(true, true), Currency());
    auto target = makeList(true);
    target->ShowAllProjects = false;
    target->myProjects = {nullptr, own};
    target->UpdateSessions();
    QStringList shown;
    ModuleMsgBoxThreadSafe::setPresenter([&](const QString& m) { shown << m; });
    const QString theirs = QStringLiteral(
        "The project owner has not given you permission to see other's expense amounts on this project.");
    struct Row {
        const char* id;
        std::shared_ptr<Session> copied;
        bool dropped;  // dragged onto the list rather than copied and pasted
        QStringList told;
    };
    const Row rows[] = {
        {"c19 a session at a hidden rate, copied", rated, false, {}},
        {"c19 another member's hidden expense, copied", expense, false, {theirs}},
        {"c19 a session at a hidden rate, dropped", rated, true, {}},
        {"c19 another member's hidden expense, dropped", expense, true, {theirs}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        shown.clear();
        int row = -1;
        for (int i = 0; i < list->ListCount(); ++i) {
            list->SetRowSelected(i, list->GetSession(i) == r.copied);
            row = list->GetSession(i) == r.copied ? i : row;
        }
        ASSERT_GE(row, 0);
        if (r.dropped) {
            QDrag drag(list.get());
            ASSERT_TRUE(list->Event_DragRow(&drag, row));
            target->Event_DropObject(drag.mimeData(), Qt::MoveAction, list.get());
        } else {
            ASSERT_TRUE(list->mEditCopy());
            target->mEditPaste();
        }
        deliver();
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Deleted() || s->Invisible() || s->myProject() != own || s->Comment() != r.copied->Comment())
                continue;
            EXPECT_EQ(s->GetMoney(true, true), Currency()) << s->GetMoney(true, true).toDouble();
            EXPECT_EQ(s->Rate(), Currency()) << s->Rate().toDouble();
            EXPECT_EQ(s->ExpenseAmount(), Currency()) << s->ExpenseAmount().toDouble();
        }
        // A drop moves what it may; a refused expense stays where it was.
        if (r.dropped)
            EXPECT_EQ(r.copied->myProject(), r.told.isEmpty() ? own : shared);
        EXPECT_TRUE(waitUntil([&] { return !ModuleMsgBoxThreadSafe::HasWaitingMessages(); }));
        EXPECT_EQ(shown, r.told);
    }
    ModuleMsgBoxThreadSafe::setPresenter({});
    EXPECT_EQ(target->GetTotalMoney(true, true, true, false), Currency::fromCents(4000))
        << target->GetTotalMoney(true, true, true, false).toDouble();
}

}  // namespace
