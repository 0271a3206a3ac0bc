// The main window's add area holding an amount or a duration the user typed
// but has not committed: Done, Done and add more and Return in a project
// whose money the member may not bill refuse it and keep it in the area;
// Esc and Cancel drop it and leave nothing in any project.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TypeText.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "model/session/Expense.h"
#include "ui/main/MainDurationEditing.h"

#include <functional>

namespace {

class AnEntryInTheAddArea : public MainWindowProgram {
public:
    // A sync landing while the entry is open takes the right away.
    void takeAwayDesignsMoneyRight() { design->AllowedToSeeMoney = false; }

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
    // The visible records of every project: "project kind seconds amount".
    QStringList records() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible() && s->myProject())
                out << s->myProject()->Name() + QString::fromLatin1(s->IsExpense() ? " expense " : " session ") +
                           QString::number(s->GetTimeUnrounded()) + QLatin1Char(' ') +
                           QString::number(s->ExpenseAmount().raw());
        return out;
    }
    QStringList shown;
};

enum class Area { Idle, Add, AddExpense };

Area areaOf(MainWindow* w) {
    const UIState* state = w->TheUIState();
    if (state->MainAreaShowingAdd() && state->MainAreaShowingAddExpense)
        return Area::AddExpense;
    if (state->MainAreaShowingAdd())
        return Area::Add;
    EXPECT_TRUE(state->MainAreaShowingNothingTiming());
    return Area::Idle;
}

TEST_F(AnEntryInTheAddArea, RefusedStaysDroppedLeavesNothing) {
    struct Row {
        const char* name;
        bool expense;           // New Expense, else New Session
        const char* typed;      // into the duration field
        bool designMayBill;     // Design's money right while typing
        std::function<void(AnEntryInTheAddArea&, MainWindow*)> act;
        bool told;
        Area after;
        const char* fieldAfter;  // the duration field's text after (kept as typed), "" when not checked
    };
    const Row rows[] = {
        {"c03 moved by the project menu into a project without money rights", false, "$12.50", true,
         [](AnEntryInTheAddArea&, MainWindow* w) {
             ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Closed")));
             w->bDone_ButtonPushed();
         },
         true, Area::Add, "$12.50"},
        {"c04 Done and add more in a project without money rights", true, "5", false,
         [](AnEntryInTheAddArea&, MainWindow* w) { w->bDoneAddMore_ButtonPushed(); }, true, Area::AddExpense, "5"},
        {"c05 the right taken away while the entry is open, then Return", true, "7", true,
         [](AnEntryInTheAddArea& t, MainWindow* w) {
             t.takeAwayDesignsMoneyRight();
             w->ReturnWasPressed();
         },
         true, Area::AddExpense, "7"},
        {"c08 Esc with an amount typed", true, "9", true,
         [](AnEntryInTheAddArea&, MainWindow* w) {
             auto* duration = w->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
             duration->setFocus();
             QTest::keyClick(duration, Qt::Key_Escape);
         },
         false, Area::Idle, ""},
        {"c09 Cancel with a duration typed", false, "1:30", true,
         [](AnEntryInTheAddArea&, MainWindow* w) { w->bCancel_ButtonPushed(); }, false, Area::Idle, ""},
    };
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Closed"), QString()), true, false);
    auto closed = app->ProjectKeeper->FindProject(QStringLiteral("Closed"));
    ASSERT_TRUE(closed);
    closed->AllowedToSeeMoney = false;
    const QStringList before = records();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        shown.clear();
        design->AllowedToSeeMoney = row.designMayBill;
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        ASSERT_TRUE(row.expense ? w->FileNewExpense_Action() : w->FileNewSession_Action());
        auto* duration = w->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
        ASSERT_TRUE(waitUntil([&] { return duration->isVisible(); }));
        RetypeText(duration, QString::fromLatin1(row.typed));
        ASSERT_NO_FATAL_FAILURE(row.act(*this, w));
        ASSERT_TRUE(waitUntil([] { return !ModuleMsgBoxThreadSafe::HasWaitingMessages(); }));
        EXPECT_EQ(records(), before);
        EXPECT_EQ(shown.contains(MainWindow::ExpensePermissionMessage()), row.told)
            << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(areaOf(w), row.after);
        if (*row.fieldAfter)
            EXPECT_EQ(duration->text(), QString::fromLatin1(row.fieldAfter));
        if (!w->TheUIState()->MainAreaShowingNothingTiming())
            w->CloseMainEditingAreaWithoutSaving();
        EXPECT_EQ(records(), before);
    }
}

}  // namespace
