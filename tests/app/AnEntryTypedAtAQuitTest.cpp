// A quit while the main window's add area holds an entry the user typed (or
// times one that carries an amount): the next run finds the work as Done
// would have kept it, and no money in a project whose owner gave the member
// no right to it.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TypeText.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "ui/main/MainDurationEditing.h"

#include <algorithm>

namespace {

class AnEntryTypedAtAQuit : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        ModuleMsgBoxThreadSafe::setPresenter([](const QString&) {});
    }
    void TearDown() override {
        EXPECT_TRUE(waitUntil([] { return !ModuleMsgBoxThreadSafe::HasWaitingMessages(); }));
        ModuleMsgBoxThreadSafe::setPresenter({});
        MainWindowProgram::TearDown();
    }
};

// c10
TEST_F(AnEntryTypedAtAQuit, TheNextRunHoldsTheWorkAndNoRefusedMoney) {
    struct Row {
        const char* name;
        const char* typed;
        bool mayBill;
        bool timed;              // Start chosen after typing, the quit while it runs
        QStringList nextRun;     // Design's records then: "kind amount billed"
        bool timeKept;           // a record of 2 hours among them
    };
    const Row rows[] = {
        {"c10 a duration typed", "2:00", false, false, {QStringLiteral("session 0")}, true},
        {"c10 an amount typed where the member may not bill", "$3", false, false, {}, false},
        {"c10 an amount typed where the member may bill", "$3", true, false, {QStringLiteral("expense 30000")}, false},
        {"c10 a timer carrying an amount where the member may not bill", "$3", false, true,
         {QStringLiteral("session 0")}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        design->AllowedToSeeMoney = row.mayBill;
        ASSERT_TRUE(File::SaveFile());
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        ASSERT_TRUE(w->FileNewSession_Action());
        auto* field = w->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
        ASSERT_TRUE(waitUntil([&] { return field->isVisible(); }));
        RetypeText(field, QString::fromLatin1(row.typed));
        if (row.timed)
            ASSERT_TRUE(w->EditStartPause_Action());
        ASSERT_FALSE(app->Event_CancelClose()) << "the quit went on";
        ASSERT_TRUE(waitUntil([] { return !ModuleMsgBoxThreadSafe::HasWaitingMessages(); }));
        ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
        const auto again = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(again);
        QStringList records;
        bool twoHours = false;
        for (const auto& s : again->GetAllSessions())
            if (s && !s->Invisible() && !s->Deleted()) {
                records << QString::fromLatin1(s->IsExpense() ? "expense " : "session ") +
                               QString::number(s->GetMoney(false, true).raw());
                twoHours = twoHours || s->GetTimeUnrounded() == 7200;
            }
        EXPECT_EQ(records, row.nextRun);
        EXPECT_EQ(twoHours, row.timeKept);
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}

}  // namespace
