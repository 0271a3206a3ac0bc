// The billing a user did just before the program was killed (SIGKILL): work
// ticked as billed in the list, billed work made longer, expenses with every
// field, a refund among them. The next start brings every mark and amount
// back, and the totals match the ones worked out by hand, in the records
// brought back and again in the data file after a clean quit.
#include "tests/app/journal/ProgramRuns.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace {

using namespace ProgramRuns;

const QString kTrainNotes = QString::fromUtf8("Train ticket\tZürich \U0001F686 & <b>return</b>");

std::shared_ptr<Project> project(App& app, const char* name) {
    return app.ProjectKeeper->FindProject(QString::fromUtf8(name), true);
}

// The world's rates: Design 80.00 an hour, Meetings 60.00.
void bill(App& a) {
    // Ticked in the list, as its tick box does.
    sessionNoted(a, QStringLiteral("Kick-off call"))->SetTickedAndRepost(true);
    // Billed, then made 45 minutes long.
    auto invoices = sessionNoted(a, QStringLiteral("Invoices"));
    invoices->SetTickedAndRepost(true);
    invoices->SetDurationNotIncludingRunningTimer(2700);
    invoices->Update(false, false, std::nullopt, false);
    auto shop = project(a, "Online Shop");
    auto travel = a.CatKeeper->FindCategory(QStringLiteral("Travel"), true);
    auto train = shop->AddExpense(Date::fromLocalFields(2024, 2, 29, 10, 0, 0), 0, kTrainNotes, travel,
                                  Currency::fromCents(123456), Currency(), QString(), true, false, nullptr, true,
                                  QString(), true);
    train->SetExpenseIncludesTax(true);
    train->Update(false, false, std::nullopt, false);
    shop->AddExpense(Date::fromLocalFields(2026, 3, 9, 12, 0, 0), 0, QStringLiteral("refund"), nullptr,
                     Currency::fromCents(-1999), Currency(), QString(), true, false, nullptr, false, QString(), true);
}

// Worked by hand: billed Kick-off call 30.00 + Invoices 45 min 60.00 + the
// train 1,234.56 = 1,324.56; unbilled Home page layout 80.00 + Sketch 10.00
// - 19.99 = 70.01.
void expectBilled(App& a) {
    Currency billed, unbilled;
    int records = 0;
    for (const auto& s : a.SessionKeeper->GetAllSessions()) {
        if (s->Invisible())
            continue;
        (s->Ticked() ? billed : unbilled) += s->GetMoney(true, true);
        ++records;
    }
    EXPECT_EQ(records, 6);
    EXPECT_EQ(billed, Currency::fromCents(132456)) << billed.toString().toStdString();
    EXPECT_EQ(unbilled, Currency::fromCents(7001)) << unbilled.toString().toStdString();

    const auto invoices = sessionNoted(a, QStringLiteral("Invoices"));
    ASSERT_TRUE(invoices);
    EXPECT_TRUE(invoices->Ticked());
    EXPECT_EQ(invoices->DurationNotIncludingRunningTimer(), 2700);
    const auto kickoff = sessionNoted(a, QStringLiteral("Kick-off call"));
    ASSERT_TRUE(kickoff);
    EXPECT_TRUE(kickoff->Ticked());
    EXPECT_FALSE(sessionNoted(a, QStringLiteral("Home page layout"))->Ticked());

    const auto train = sessionNoted(a, kTrainNotes);
    ASSERT_TRUE(train) << "the train ticket's notes as typed";
    EXPECT_TRUE(train->IsExpense());
    EXPECT_EQ(train->ExpenseAmount(), Currency::fromCents(123456));
    EXPECT_TRUE(train->ExpenseIncludesTax());
    EXPECT_TRUE(train->Ticked());
    ASSERT_TRUE(train->TheCategory());
    EXPECT_EQ(train->TheCategory()->Name(), QStringLiteral("Travel"));
    EXPECT_EQ(train->TheDate().Day(), 29);
    EXPECT_EQ(train->TheDate().Month(), 2);
    EXPECT_EQ(train->TheDate().Year(), 2024);
    const auto refund = sessionNoted(a, QStringLiteral("refund"));
    ASSERT_TRUE(refund);
    EXPECT_TRUE(refund->IsExpense());
    EXPECT_EQ(refund->ExpenseAmount(), Currency::fromCents(-1999));
    EXPECT_FALSE(refund->Ticked());
}

// What the killed run did after the billing: nothing more, a copy for older
// versions written elsewhere (which must not pass for a save of the data
// file), or Backup Now (which saves the data file first).
struct After {
    const char* name;
    std::function<void(App&, const QString& folder)> then;
};

std::ostream& operator<<(std::ostream& os, const After& a) {
    return os << a.name;
}

const std::vector<After>& afters() {
    static const std::vector<After> all = {
        {"Nothing", [](App&, const QString&) {}},
        {"CopyForOlderVersions",
         [](App&, const QString& folder) {
             EXPECT_TRUE(File::SaveFileAsVersion1(folder + QStringLiteral("/For Bob.bwd")));
         }},
        {"BackupNow",
         [](App& a, const QString& folder) {
             ScriptedUserDialogs dialogs;
             ScopedUserDialogs scoped(&dialogs);
             dialogs.files = {FolderItem(folder + QStringLiteral("/Backup of the work.bwd"))};
             dialogs.answers = {UserDialogs::Answer::No};
             EXPECT_EQ(static_cast<Shell&>(a).mBackupNow(), Shell::BackupOutcome::Made);
         }},
    };
    return all;
}

// The child: starts on $BELLWICK_MONEY_FOLDER, bills, does what
// $BELLWICK_MONEY_AFTER names, says "changed" and works on until it is
// killed.
TEST(MoneyBackAfterAKillChild, BillsAndWorksOn) {
    const QString folder = qEnvironmentVariable("BELLWICK_MONEY_FOLDER");
    const QString after = qEnvironmentVariable("BELLWICK_MONEY_AFTER");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by MoneyBackAfterAKill.EveryMarkAndAmount";
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    auto app = start(folder);
    ASSERT_TRUE(File::FileLoaded);
    bill(*app);
    for (const After& a : afters())
        if (after == QLatin1String(a.name))
            a.then(*app, folder);
    say("changed");
    workUntilKilled();
}

class MoneyBackAfterAKill : public ::testing::TestWithParam<After> {};

// C06, C07, C18: killed after the billing, started again: every mark and
// amount is back; a clean quit writes them to the data file, which the next
// start opens with the same totals.
TEST_P(MoneyBackAfterAKill, EveryMarkAndAmount) {
    QTemporaryDir dir(TestHome::path() + QStringLiteral("/money-killed-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    makeWorld(dir.path());
    ASSERT_NO_FATAL_FAILURE(runChildUntilKilledAfterItsChange(
        QStringLiteral("MoneyBackAfterAKillChild.BillsAndWorksOn"),
        {{QStringLiteral("BELLWICK_MONEY_FOLDER"), dir.path()},
         {QStringLiteral("BELLWICK_MONEY_AFTER"), QString::fromUtf8(GetParam().name)}}));

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    dialogs.answers = {UserDialogs::Answer::Action};
    auto app = start(dir.path());
    ASSERT_TRUE(File::FileLoaded);
    expectBilled(*app);

    ASSERT_TRUE(File::SaveAndClose(false));
    app.reset();
    dialogs.asked.clear();
    app = start(dir.path());
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_TRUE(dialogs.asked.isEmpty()) << "nothing to bring back after a clean quit";
    expectBilled(*app);
    ASSERT_TRUE(File::SaveAndClose(false));
}

INSTANTIATE_TEST_SUITE_P(Ends, MoneyBackAfterAKill, ::testing::ValuesIn(afters()),
                         [](const ::testing::TestParamInfo<After>& info) { return std::string(info.param.name); });

}  // namespace
