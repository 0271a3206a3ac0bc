// The money a file holds, expenses with every field and the billed marks of
// work, through each copy a user relies on: a save opened by the next run,
// an auto-save read from disk, the copy for older versions, a Backup Now
// copy opened after the data file moved on, and a merge made twice. Every
// amount comes back to the cent and every total matches the one worked out
// by hand before the copy.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/category/Category.h"
#include "model/session/Expense.h"

#include <functional>

namespace {

// Worked by hand: Design bills 85.00 an hour.
//   "mockups"   1 h 30 min, billed      127.50
//   "layout"    2 h 15 min, unbilled    191.25
//   "train"     expense 1,234.56, billed, Design, tax included, 29 Feb 2024
//   "stamp"     expense 0.01, unbilled
//   "refund"    expense -19.99, unbilled
// All money 1,533.33; billed 1,362.06; unbilled 171.27.
const Currency kAll = Currency::fromCents(153333);
const Currency kBilled = Currency::fromCents(136206);
const Currency kUnbilled = Currency::fromCents(17127);
const QString kTrainNotes = QString::fromUtf8("Train ticket\tZürich \U0001F686 & <b>return</b>");

class MoneyThroughEveryCopy : public LifeCycleFixture {
protected:
    // The hand-worked project "Acme" beside the default data, saved.
    void makeAcme() {
        loadNewFile();
        auto design = Category::make(QStringLiteral("Design"), Currency::fromUnits(85), 0x3366cc, QString());
        app->CatKeeper->AddNewCategory(design, true);
        auto acme = std::make_shared<Project>(QStringLiteral("Acme"), QString());
        app->ProjectKeeper->AddNewProject(acme, true, false);
        const Date day = Date::fromLocalFields(2026, 3, 9, 9, 0, 0);
        auto work = [&](int64_t seconds, const char* notes, bool billed) {
            acme->AddSession(day, seconds, QString::fromUtf8(notes), design, Currency(), Currency(), QString(), true,
                             false, nullptr, billed, QString(), true, false);
        };
        work(5400, "mockups", true);
        work(8100, "layout", false);
        auto expense = [&](const Date& on, const QString& notes, const std::shared_ptr<Category>& cat,
                           Currency amount, bool billed, bool tax) {
            auto e = acme->AddExpense(on, 0, notes, cat, amount, Currency(), QString(), true, false, nullptr, billed,
                                      QString(), true);
            ASSERT_TRUE(e);
            e->SetExpenseIncludesTax(tax);
        };
        expense(Date::fromLocalFields(2024, 2, 29, 10, 0, 0), kTrainNotes, design, Currency::fromCents(123456), true,
                true);
        expense(day, QStringLiteral("stamp"), nullptr, Currency::fromCents(1), false, false);
        expense(day, QStringLiteral("refund"), nullptr, Currency::fromCents(-1999), false, false);
        ASSERT_TRUE(File::SaveFile());
    }

    struct Sums {
        Currency all, billed, unbilled;
        int records = 0;
    };
    Sums sumsOfAcme() const {
        Sums out;
        auto acme = app->ProjectKeeper->FindProject(QStringLiteral("Acme"));
        if (!acme)
            return out;
        for (const auto& s : acme->GetAllSessions()) {
            if (s->Invisible())
                continue;
            const Currency m = s->GetMoney(true, true);
            out.all += m;
            (s->Ticked() ? out.billed : out.unbilled) += m;
            ++out.records;
        }
        return out;
    }

    // Every field of the hand-worked records, as the open file holds them.
    void expectAcmeAsMade() const {
        const auto sums = sumsOfAcme();
        EXPECT_EQ(sums.records, 5);
        EXPECT_EQ(sums.all, kAll) << sums.all.toString().toStdString();
        EXPECT_EQ(sums.billed, kBilled) << sums.billed.toString().toStdString();
        EXPECT_EQ(sums.unbilled, kUnbilled) << sums.unbilled.toString().toStdString();

        const auto mockups = byNotes(QStringLiteral("mockups"));
        const auto layout = byNotes(QStringLiteral("layout"));
        ASSERT_TRUE(mockups && layout);
        EXPECT_TRUE(mockups->Ticked());
        EXPECT_FALSE(layout->Ticked());
        EXPECT_EQ(mockups->GetMoney(true, true), Currency::fromCents(12750));
        EXPECT_EQ(layout->GetMoney(true, true), Currency::fromCents(19125));

        const auto train = byNotes(kTrainNotes);
        ASSERT_TRUE(train) << "the train ticket's notes as typed";
        EXPECT_TRUE(train->IsExpense());
        EXPECT_EQ(train->ExpenseAmount(), Currency::fromCents(123456));
        EXPECT_TRUE(train->ExpenseIncludesTax());
        EXPECT_TRUE(train->Ticked());
        ASSERT_TRUE(train->TheCategory());
        EXPECT_EQ(train->TheCategory()->Name(), QStringLiteral("Design"));
        EXPECT_EQ(train->TheDate().Year(), 2024);
        EXPECT_EQ(train->TheDate().Month(), 2);
        EXPECT_EQ(train->TheDate().Day(), 29);

        const auto stamp = byNotes(QStringLiteral("stamp"));
        const auto refund = byNotes(QStringLiteral("refund"));
        ASSERT_TRUE(stamp && refund);
        EXPECT_TRUE(stamp->IsExpense() && refund->IsExpense());
        EXPECT_EQ(stamp->ExpenseAmount(), Currency::fromCents(1));
        EXPECT_EQ(refund->ExpenseAmount(), Currency::fromCents(-1999));
        EXPECT_FALSE(stamp->ExpenseIncludesTax());
        EXPECT_FALSE(stamp->Ticked());
        EXPECT_FALSE(refund->Ticked());
    }
};

// A way of making a copy, and the file the next run opens from it.
struct CopyPath {
    const char* name;
    std::function<QString(MoneyThroughEveryCopy&)> make;
};

std::ostream& operator<<(std::ostream& os, const CopyPath& p) {
    return os << p.name;
}

class MoneyThroughEachCopy : public MoneyThroughEveryCopy, public ::testing::WithParamInterface<CopyPath> {};

// C01, C02, C03, C08, C09, C11, C20: the copy opened by the next run holds every
// amount to the cent, every billed mark, the category, notes, date and tax
// mark of the expense, and the totals worked out by hand. The backups
// (automatic and Backup Now) and the copy for older versions are made, then
// the data file moves on (the train ticket becomes 1.00 and the mockups
// unbilled): the copy keeps what it was made of.
TEST_P(MoneyThroughEachCopy, HoldsEveryAmountAndMark) {
    ASSERT_NO_FATAL_FAILURE(makeAcme());
    expectAcmeAsMade();
    const QString copy = GetParam().make(*this);
    ASSERT_FALSE(copy.isEmpty());
    startNewShell();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(copy))) << copy.toStdString();
    expectAcmeAsMade();
}

// The data file moving on after its copy was made.
void moveOn(MoneyThroughEveryCopy& t) {
    t.byNotes(kTrainNotes)->SetExpenseAmount(Currency::fromUnits(1));
    t.byNotes(QStringLiteral("mockups"))->SetTicked(false);
    EXPECT_TRUE(File::SaveFile());
}

INSTANTIATE_TEST_SUITE_P(
    Copies, MoneyThroughEachCopy,
    ::testing::Values(
        CopyPath{"SavedAndOpenedAgain",
                 [](MoneyThroughEveryCopy& t) {
                     EXPECT_TRUE(File::SaveFile());
                     return t.dataPath();
                 }},
        CopyPath{"AutoSaved",
                 [](MoneyThroughEveryCopy& t) {
                     // The file on disk holds the train at 1.00 and the mockups
                     // unbilled; only the auto-save writes them back as made.
                     moveOn(t);
                     auto train = t.byNotes(kTrainNotes);
                     train->SetExpenseAmount(Currency::fromCents(123456));
                     train->Update(false, false, std::nullopt, false);
                     t.byNotes(QStringLiteral("mockups"))->SetTickedAndRepost(true);
                     t.app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
                     std::vector<std::function<void()>> pending;
                     t.app->FileKeeper->SetSchedulerForTests(
                         [&](int, std::function<void()> call) { pending.push_back(std::move(call)); });
                     t.app->FileKeeper->Event_Action();
                     for (auto& c : pending)
                         c();
                     EXPECT_FALSE(t.app->FileKeeper->Dirty);
                     return t.dataPath();
                 }},
        CopyPath{"AutomaticBackup",
                 [](MoneyThroughEveryCopy& t) {
                     t.app->Prefs->Backup = true;
                     for (const QString& name : t.backups())
                         QFile::remove(t.backupPath() + QLatin1Char('/') + name);
                     t.byNotes(QStringLiteral("stamp"))->Update(false, false, std::nullopt, false);
                     t.app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
                     std::vector<std::function<void()>> pending;
                     t.app->FileKeeper->SetSchedulerForTests(
                         [&](int, std::function<void()> call) { pending.push_back(std::move(call)); });
                     t.app->FileKeeper->Event_Action();
                     for (auto& c : pending)
                         c();
                     QString copy;
                     for (const QString& name : t.backups())
                         if (name.contains(QStringLiteral("AutoBackup")))
                             copy = t.backupPath() + QLatin1Char('/') + name;
                     EXPECT_FALSE(copy.isEmpty()) << t.backups().join(QStringLiteral(", ")).toStdString();
                     moveOn(t);
                     return copy;
                 }},
        CopyPath{"ForOlderVersions",
                 [](MoneyThroughEveryCopy& t) {
                     const QString older = t.dir->path() + QStringLiteral("/For Bob.bwd");
                     t.dialogs.answers = {UserDialogs::Answer::Action};
                     t.dialogs.files = {FolderItem(older)};
                     t.app->ExportExportasVersion1_Action();
                     EXPECT_TRUE(LifeCycleFixture::bytesOf(older).startsWith("###Bellwick Data File stored in file version 22"));
                     moveOn(t);
                     return older;
                 }},
        CopyPath{"BackupNowOpenedLater",
                 [](MoneyThroughEveryCopy& t) {
                     const QString backup = t.dir->path() + QStringLiteral("/Backup of Acme.bwd");
                     t.dialogs.files = {FolderItem(backup)};
                     t.dialogs.answers = {UserDialogs::Answer::No};
                     EXPECT_EQ(t.app->mBackupNow(), Shell::BackupOutcome::Made);
                     moveOn(t);
                     return backup;
                 }}),
    [](const ::testing::TestParamInfo<CopyPath>& info) { return std::string(info.param.name); });

// C05: work marked billed and then edited (longer, new notes) keeps its
// mark, and its money follows the edit: 3 h of Design is 255.00. An expense
// billed and then changed keeps its mark and its new amount.
TEST_F(MoneyThroughEveryCopy, BilledWorkEditedKeepsItsMark) {
    ASSERT_NO_FATAL_FAILURE(makeAcme());
    auto layout = byNotes(QStringLiteral("layout"));
    layout->SetTicked(true);
    layout->SetDurationNotIncludingRunningTimer(10800);
    layout->SetComment(QStringLiteral("layout, second pass"));
    layout->Update(false, false, std::nullopt, false);
    auto stamp = byNotes(QStringLiteral("stamp"));
    stamp->SetTicked(true);
    stamp->SetExpenseAmount(Currency::fromCents(250));
    stamp->Update(false, false, std::nullopt, false);
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());

    const auto edited = byNotes(QStringLiteral("layout, second pass"));
    ASSERT_TRUE(edited);
    EXPECT_TRUE(edited->Ticked());
    EXPECT_EQ(edited->GetMoney(true, true), Currency::fromCents(25500));
    const auto stamp2 = byNotes(QStringLiteral("stamp"));
    ASSERT_TRUE(stamp2);
    EXPECT_TRUE(stamp2->Ticked());
    EXPECT_EQ(stamp2->ExpenseAmount(), Currency::fromCents(250));
    // 127.50 + 255.00 + 1,234.56 + 2.50 billed; -19.99 unbilled.
    const auto sums = sumsOfAcme();
    EXPECT_EQ(sums.billed, Currency::fromCents(161956));
    EXPECT_EQ(sums.unbilled, Currency::fromCents(-1999));
}

// C12, C13, C14, C19: a file holding Acme's expenses (as this version
// writes it, or its copy for older versions) merged into a file that has
// none, then merged again: every amount and mark once, the totals as worked
// out by hand, not doubled by the second merge. What the user billed and
// changed here between the two merges (the stamp ticked, the refund made
// -25.00) stands against the unchanged file merged again.
class AMergedFileOfExpenses : public MoneyThroughEveryCopy, public ::testing::WithParamInterface<bool> {};

TEST_P(AMergedFileOfExpenses, AddsItsMoneyOnce) {
    const bool older = GetParam();
    ASSERT_NO_FATAL_FAILURE(makeAcme());
    const QString theirs = dir->path() + QStringLiteral("/Acme's.bwd");
    if (older) {
        ASSERT_TRUE(File::SaveFileAsVersion1(theirs));
        ASSERT_TRUE(LifeCycleFixture::bytesOf(theirs).startsWith("###Bellwick Data File stored in file version 22"));
    } else {
        app->Prefs->FilePath = FolderItem(theirs);
        ASSERT_TRUE(File::SaveAndClose(false));
    }
    startNewShell();
    loadNewFile();
    ASSERT_EQ(sumsOfAcme().records, 0);
    auto merge = [&] {
        ImportStyle style;
        style.Style = 2;
        style.DisableiCalIntegration = true;
        EXPECT_TRUE(File::ReadFile(theirs, style, true));
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    };

    merge();
    expectAcmeAsMade();
    merge();
    expectAcmeAsMade();

    advance(3600);
    auto stamp = byNotes(QStringLiteral("stamp"));
    ASSERT_TRUE(stamp);
    stamp->SetTickedAndRepost(true);
    auto refund = byNotes(QStringLiteral("refund"));
    refund->SetExpenseAmount(Currency::fromCents(-2500));
    refund->Update(false, false, std::nullopt, false);
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    advance(60);
    merge();
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    // Billed 127.50 + 1,234.56 + 0.01; unbilled 191.25 - 25.00.
    const auto sums = sumsOfAcme();
    EXPECT_EQ(sums.records, 5);
    EXPECT_EQ(sums.billed, Currency::fromCents(136207)) << sums.billed.toString().toStdString();
    EXPECT_EQ(sums.unbilled, Currency::fromCents(16625)) << sums.unbilled.toString().toStdString();
    ASSERT_TRUE(byNotes(QStringLiteral("stamp")));
    EXPECT_TRUE(byNotes(QStringLiteral("stamp"))->Ticked());
    ASSERT_TRUE(byNotes(QStringLiteral("refund")));
    EXPECT_EQ(byNotes(QStringLiteral("refund"))->ExpenseAmount(), Currency::fromCents(-2500));
}

INSTANTIATE_TEST_SUITE_P(Formats, AMergedFileOfExpenses, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "CopyForOlderVersions" : "ThisVersion");
                         });

// C17: an expense's amount hand-edited into text that is no amount ("nan",
// "inf", "1e300", a number beyond what money holds, an empty value) never
// gives a total that is no number or a wild one. The file opens with the
// rest of its money whole; that expense either holds an amount a user could
// have typed, or is left out and told of, its lines written back by the
// next save as the file held them, so nothing is lost.
TEST_F(MoneyThroughEveryCopy, AHandEditedAmountThatIsNoAmount) {
    ASSERT_NO_FATAL_FAILURE(makeAcme());
    const QByteArray saved = bytesOf(dataPath());
    // The stamp's amount line: the sixth value after its kind line.
    QList<QByteArray> lines = saved.split('\n');
    qsizetype at = -1;
    for (qsizetype i = 0; i + 4 < lines.size(); ++i)
        if (lines[i].trimmed() == "EXPENSE" && lines[i + 4].trimmed() == "stamp") {
            at = i;
            break;
        }
    ASSERT_GE(at, 0);
    qsizetype values = 0, amountLine = -1;
    for (qsizetype i = at + 1; i < lines.size() && amountLine < 0; ++i)
        if (!lines[i].startsWith("###") && ++values == 6)
            amountLine = i;
    ASSERT_GT(amountLine, 0);
    ASSERT_EQ(Currency::fromDouble(lines[amountLine].trimmed().toDouble()), Currency::fromCents(1))
        << lines[amountLine].constData();

    for (const char* odd : {"nan", "NaN", "inf", "-inf", "1e300", "1e18", "[EMPTY_LINE]"}) {
        SCOPED_TRACE(odd);
        QList<QByteArray> edited = lines;
        const QByteArray oddLine = QByteArray(odd) + (lines[amountLine].endsWith('\r') ? "\r" : "");
        edited[amountLine] = oddLine;
        writeText(dataPath(), edited.join('\n'));
        startNewShell();
        File::FileLoaded = false;
        dialogs.asked.clear();
        fileMessages.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        QCoreApplication::processEvents();
        const auto train = byNotes(kTrainNotes);
        ASSERT_TRUE(train);
        EXPECT_EQ(train->ExpenseAmount(), Currency::fromCents(123456));
        EXPECT_EQ(byNotes(QStringLiteral("refund"))->ExpenseAmount(), Currency::fromCents(-1999));
        const auto sums = sumsOfAcme();
        EXPECT_EQ(sums.billed, kBilled);
        const auto stamp = byNotes(QStringLiteral("stamp"));
        if (stamp) {
            EXPECT_LT(stamp->ExpenseAmount(), Currency::fromUnits(1000000000))
                << stamp->ExpenseAmount().toString().toStdString();
            EXPECT_GT(stamp->ExpenseAmount(), Currency::fromUnits(-1000000000))
                << stamp->ExpenseAmount().toString().toStdString();
            EXPECT_EQ(sums.unbilled - stamp->ExpenseAmount(), Currency::fromCents(17126));
        } else {
            // 191.25 - 19.99 without the stamp.
            EXPECT_EQ(sums.unbilled, Currency::fromCents(17126));
            EXPECT_FALSE((dialogs.asked + fileMessages).join(QLatin1Char('\n')).isEmpty()) << "left out untold";
            ASSERT_TRUE(File::SaveFile());
            const QByteArray after = bytesOf(dataPath());
            EXPECT_TRUE(after.contains("\nstamp")) << "the left-out expense lost by the next save";
            EXPECT_TRUE(after.contains("\n" + oddLine + "\n"));
        }
    }
}

}  // namespace
