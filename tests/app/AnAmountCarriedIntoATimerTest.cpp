// An amount typed into the main window's add area and then timed instead of
// committed: the stop closes the area and turns the entry into an expense.
// Where the member has no right to the project's money (from the start, or
// taken away by a sync while the timer ran) that stop must bill nothing,
// as Done would not; where the right holds, the expense is kept.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/TypeText.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "model/session/Expense.h"
#include "ui/main/MainDurationEditing.h"

namespace {

class AnAmountCarriedIntoATimer : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        ModuleMsgBoxThreadSafe::setPresenter([this](const QString& m) { shown << m; });
    }
    void TearDown() override {
        EXPECT_TRUE(waitUntil([] { return !ModuleMsgBoxThreadSafe::HasWaitingMessages(); }));
        ModuleMsgBoxThreadSafe::setPresenter({});
        MainWindowProgram::TearDown();
    }
    // Design's visible records that carry an amount: "kind amount" each.
    QStringList amountsInDesign() const {
        QStringList out;
        for (const auto& s : design->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible() && (s->IsExpense() || s->ExpenseAmount().raw() != 0))
                out << QString::fromLatin1(s->IsExpense() ? "expense " : "session ") +
                           QString::number(s->ExpenseAmount().raw());
        return out;
    }
    QStringList shown;
};

TEST_F(AnAmountCarriedIntoATimer, TheStopBillsOnlyWhereTheMemberMayBill) {
    enum class Open { NewExpense, NewSessionWithSymbol };
    struct Row {
        const char* name;
        Open open;
        const char* typed;
        bool rightAtStart;
        bool rightAtStop;
        QStringList expected;  // Design's records with an amount after the stop
        bool told;             // the permission message shown
    };
    const Row rows[] = {
        {"c01 New Expense in a project without money rights", Open::NewExpense, "5", false, false, {}, true},
        {"c01 an amount typed for a session there", Open::NewSessionWithSymbol, "$5", false, false, {}, true},
        {"c02 the right taken away while the timer runs", Open::NewExpense, "8", true, false, {}, true},
        {"c02 the same for an amount typed for a session", Open::NewSessionWithSymbol, "$8", true, false, {}, true},
        {"c06 the right held throughout", Open::NewExpense, "7", true, true, {QStringLiteral("expense 70000")}, false},
        {"c06 the same for an amount typed for a session", Open::NewSessionWithSymbol, "$7", true, true,
         {QStringLiteral("expense 70000")}, false},
    };
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& s : design->GetAllSessions())
            if (s && !s->Invisible())
                s->Delete(true, nullptr, true, false);
        shown.clear();
        design->AllowedToSeeMoney = row.rightAtStart;
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        if (row.open == Open::NewExpense)
            ASSERT_TRUE(w->FileNewExpense_Action());
        else
            ASSERT_TRUE(w->FileNewSession_Action());
        auto* duration = w->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
        ASSERT_NE(duration, nullptr);
        ASSERT_TRUE(waitUntil([&] { return duration->isVisible(); }));
        TypeOver(duration, QString::fromLatin1(row.typed));
        ASSERT_TRUE(w->EditStartPause_Action());
        design->AllowedToSeeMoney = row.rightAtStop;
        w->EditStop_Action();
        ASSERT_TRUE(waitUntil([] { return !ModuleMsgBoxThreadSafe::HasWaitingMessages(); }));
        EXPECT_EQ(amountsInDesign(), row.expected);
        // A refused amount leaves the timed work as a session of its own.
        int plain = 0;
        for (const auto& s : design->GetAllSessions())
            plain += s && !s->Deleted() && !s->Invisible() && !s->IsExpense() && s->ExpenseAmount().raw() == 0;
        EXPECT_EQ(plain, row.expected.isEmpty() ? 1 : 0);
        EXPECT_EQ(shown.contains(MainWindow::ExpensePermissionMessage()), row.told)
            << shown.join(QLatin1Char('|')).toStdString();
        if (w->Running() || w->Paused())
            w->EditStop_Action();
        if (w->TheUIState() && !w->TheUIState()->MainAreaShowingNothingTiming())
            w->CloseMainEditingAreaWithoutSaving();
    }
}

}  // namespace
