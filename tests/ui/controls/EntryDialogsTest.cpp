/*
 * Opens the expense window, the rate and amount dialogs and the calendar on a real project, drives
 * them by keys, clicks and direct calls, and then reads the stored sessions back. The fixture
 * fixes the locale, the money symbol, a project and a category, and a scripted dialog object
 * records the messages in place of message boxes. Closed windows are destroyed through deferred
 * deletes, so settle has to run before a QPointer can tell whether a window is gone. Expense
 * window tests mainly compare the list of expenses before and after a click; dialog tests compare
 * the session's rate, amount or tax flag.
 */
#include "core/diagnostics/Debug.h"
#include "model/money/Number.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"
#include "tests/sync/CloudRecordsFixture.h"
#include "ui/controls/AdjustMoney_w.h"
#include "ui/controls/AdjustRate_w.h"
#include "ui/controls/CalendarWindow.h"
#include "ui/controls/DateFieldExpense.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/main/CatChanger_o.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class EntryDialogs : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        previousLocale = QLocale();
        // The typed dates are read month first and the amounts with a decimal point, so the locale
        // is fixed; "5/14/25" has no meaning day first. The default is global to the process,
        // hence the copy restored in TearDown.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        app->Prefs->MoneySymbol = QStringLiteral("$");
        project = newProject(QStringLiteral("Garden"));
        // The rate tests count on this 20 an hour: 5400 seconds come to $30.00.
        travel = newCategory(QStringLiteral("Travel"), Currency::fromUnits(20));
    }
    void TearDown() override {
        // Windows closed without settle, as at the end of some tests, are destroyed here, while
        // the app and its project still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QLocale::setDefault(previousLocale);
        CloudRecordsFixture::TearDown();
    }

    // Gathers the list anew at each call. Callers take back() as the expense just added, which
    // relies on GetAllSessions putting the newest last.
    std::vector<std::shared_ptr<Session>> expenses() const {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : project->GetAllSessions())
            if (s->IsExpense())
                out.push_back(s);
        return out;
    }

    // Carries out the pending deleteLater calls at once, without an event loop, so that a QPointer
    // to a closed window turns null before the next check.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Saves a screenshot under the test home (or BELLWICK_SHOTS_DIR).
    static void shot(QWidget* w, const QString& name) {
        QString folder = qEnvironmentVariable("BELLWICK_SHOTS_DIR");
        if (folder.isEmpty())
            folder = TestHome::path() + QStringLiteral("/shots");
        QDir().mkpath(folder);
        EXPECT_TRUE(w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    QLocale previousLocale;
    ScriptedUserDialogs dialogs;
    // Holds the address of dialogs and is therefore declared after it: members are destroyed in
    // reverse order, so the scope ends before the object it points to.
    ScopedUserDialogs scopedDialogs{&dialogs};
    std::shared_ptr<Project> project;
    std::shared_ptr<Category> travel;
};

}  // namespace

TEST_F(EntryDialogs, TheExpenseWindowChecksTheDateThenTheAmount) {
    struct Row {
        const char* name;
        const char* date;  // typed; nullptr keeps the field's own (now, 12:00)
        const char* amount;
        const char* message;  // "" when an expense is added
        const char* stored;   // its amount
        const char* when;     // and its date
    };
    // Rows with a message expect no expense. The date is checked first, so with both fields wrong
    // only the date message comes. Years 1919 and 2200 are refused while 2031 passes. A typed date
    // gets 13:00; the untouched field keeps the fixture's 12:00.
    const Row rows[] = {
        {"a typed date lies at 13:00", "5/14/25", "12.50", "", "12.5", "2025-05-14 13:00:00"},
        {"today keeps its time", nullptr, "$12.50", "", "12.5", "2026-03-10 12:00:00"},
        {"empty amount is zero", nullptr, "", "", "0", "2026-03-10 12:00:00"},
        {"a plain zero", nullptr, "0", "", "0", "2026-03-10 12:00:00"},
        {"letters", nullptr, "abc", "Please enter a number for your expense.", "", ""},
        {"0.0 is zero", nullptr, "0.0", "", "0", "2026-03-10 12:00:00"},
        {"a slip", nullptr, "12.5x", "Please enter a number for your expense.", "", ""},
        {"no date", "", "12", "Your date was not recognized.", "", ""},
        {"both wrong: the date speaks", "no date", "abc", "Your date was not recognized.", "", ""},
        {"1919", "3/2/1919", "5", "Your date was not recognized.", "", ""},
        {"2200", "3/2/2200", "5", "Your date was not recognized.", "", ""},
        {"2031 is fine", "3/2/2031", "5", "", "5", "2031-03-02 13:00:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.asked.clear();
        const size_t before = expenses().size();
        QPointer<Expense_Win> w = Expense_Win::Open(project, std::nullopt);
        ASSERT_TRUE(w);
        if (row.date)
            w->Date_f->setText(QString::fromLatin1(row.date));
        w->Amount_f->setText(QString::fromLatin1(row.amount));
        w->Comment_f->setPlainText(QStringLiteral("seeds"));
        QTest::mouseClick(w->OKBut, Qt::LeftButton);
        settle();
        if (*row.message) {
            EXPECT_EQ(dialogs.asked, QStringList{QString::fromLatin1(row.message)});
            EXPECT_EQ(expenses().size(), before);
            ASSERT_FALSE(w.isNull()) << "the window stays";
            EXPECT_EQ(w->Amount_f->text(), QString::fromLatin1(row.amount)) << "with the user's text";
            w->close();
            settle();
            continue;
        }
        EXPECT_TRUE(dialogs.asked.isEmpty());
        EXPECT_TRUE(w.isNull()) << "OK closes the window";
        ASSERT_EQ(expenses().size(), before + 1);
        const auto added = expenses().back();
        Currency amount;
        ASSERT_TRUE(Currency::parse(QString::fromLatin1(row.stored), &amount));
        EXPECT_EQ(added->GetMoney(true, true), amount);
        EXPECT_EQ(added->TheDate().SQLDateTime(), QString::fromLatin1(row.when));
        EXPECT_EQ(added->Comment(), "seeds");
        EXPECT_EQ(added->GetTimeUnrounded(), 0);
    }
}

// C18: an expense dated without a time of day lies at 13:00 on the clock of
// the day typed, at that day's own offset, also on the days the clocks change
// and where they change by half an hour; a date with a time keeps it.
TEST_F(EntryDialogs, AnExpenseDatedOnADayTheClocksChangeLiesAtOnePmThatDay) {
    struct Row {
        const char* zone;
        const char* typed;
        const char* stored;
    };
    // Adding 13 hours to midnight would miss on the days of change. In Berlin on 29 March midnight
    // is +01:00, and 13 hours later the clock shows 14:00 +02:00; on 25 October it shows 12:00.
    // Lord Howe moves by 30 minutes, which would give 12:30 on 5 April and 13:30 on 4 October. The
    // leap day and Kathmandu rows have no change.
    const Row rows[] = {
        {"Europe/Berlin", "3/29/26", "2026-03-29 13:00:00 +02:00"},
        {"Europe/Berlin", "10/25/26", "2026-10-25 13:00:00 +01:00"},
        {"Europe/Berlin", "2/29/28", "2028-02-29 13:00:00 +01:00"},
        {"America/New_York", "3/8/26", "2026-03-08 13:00:00 -04:00"},
        {"America/New_York", "11/1/26", "2026-11-01 13:00:00 -05:00"},
        {"Australia/Lord_Howe", "4/5/26", "2026-04-05 13:00:00 +10:30"},
        {"Australia/Lord_Howe", "10/4/26", "2026-10-04 13:00:00 +11:00"},
        {"Asia/Kathmandu", "12/31/26", "2026-12-31 13:00:00 +05:45"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.typed);
        // Lives for one row and has to come before followSystemZone, which makes the fixture's
        // clock take up the new zone; both come before the window opens.
        const ScopedTZ zone(row.zone);
        clock->followSystemZone();
        const size_t before = expenses().size();
        QPointer<Expense_Win> w = Expense_Win::Open(project, std::nullopt);
        ASSERT_TRUE(w);
        w->Date_f->setText(QString::fromLatin1(row.typed));
        w->Amount_f->setText(QStringLiteral("5"));
        QTest::mouseClick(w->OKBut, Qt::LeftButton);
        settle();
        ASSERT_EQ(expenses().size(), before + 1);
        const Date stored = expenses().back()->TheDate();
        EXPECT_EQ(localText(stored), QString::fromLatin1(row.stored));
        // The text check covers clock and offset, this one the instant: 13:00 +02:00 must be
        // stored as 11:00 UTC.
        EXPECT_EQ(qint64(stored.UnixSeconds()) * 1000, localTextMs(QString::fromLatin1(row.stored)));
    }
}

// The expense keeps the notes as they were typed or pasted: an editor holds
// lines, so a pasted CR LF is one line end, and every other character stays.
TEST_F(EntryDialogs, TheExpenseNotesAreStoredAsTyped) {
    struct Row {
        const char* name;
        QString pasted;
        QString stored;
    };
    // Qt's toPlainText turns a no-break space into a plain space and U+2028 into a line feed, so
    // the first two rows fail if the notes are read that way. Only CR LF is stored differently
    // from what was pasted.
    const Row rows[] = {
        {"no-break spaces", QString::fromUtf16(u"10\u00A0000\u00A0kr"), QString::fromUtf16(u"10\u00A0000\u00A0kr")},
        {"a line separator", QString::fromUtf16(u"one\u2028two"), QString::fromUtf16(u"one\u2028two")},
        {"two lines", QStringLiteral("one\ntwo\n"), QStringLiteral("one\ntwo\n")},
        {"CR LF", QStringLiteral("one\r\ntwo"), QStringLiteral("one\ntwo")},
        {"braces, emoji, right to left, private use", QString::fromUtf16(u"{Ann}\\ 😀 שלום \uE000"),
         QString::fromUtf16(u"{Ann}\\ 😀 שלום \uE000")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t before = expenses().size();
        QPointer<Expense_Win> w = Expense_Win::Open(project, std::nullopt);
        ASSERT_TRUE(w);
        w->Amount_f->setText(QStringLiteral("5"));
        w->Comment_f->setFocus();
        // Inserted at the cursor rather than set. The comment must equal the pasted text exactly,
        // so nothing the field held before may remain in front of it or after it.
        w->Comment_f->insertPlainText(row.pasted);
        QTest::mouseClick(w->OKBut, Qt::LeftButton);
        settle();
        ASSERT_EQ(expenses().size(), before + 1);
        EXPECT_EQ(expenses().back()->Comment(), row.stored);
    }
}

TEST_F(EntryDialogs, AddAnotherTwiceKeepsDateCategoryAndTaxable) {
    // The date comes with a time, 9:30, and both expenses must carry it: the 13:00 of a date
    // without a time must not replace it.
    QPointer<Expense_Win> w = Expense_Win::Open(project, Date::fromFields(2026, 2, 3, 9, 30, 0, 0));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ProjectName_t->text(), "Garden");
    EXPECT_EQ(w->ProjectName_t->textFormat(), Qt::PlainText) << "a name like \"<b>R&D</b>\" shows as written";
    EXPECT_EQ(w->Amount_f->text(), "0.00");
    EXPECT_EQ(w->Amount_f->selectedText(), "0.00");
    ASSERT_TRUE(w->CatPop->SetPopupToThis(QStringLiteral("Travel")));
    w->cbIncludesTax->setChecked(false);
    // PushButton1 adds and leaves the window open with comment and amount set back. Only the
    // amount is typed again in each pass, so date, category and tax box must survive from the
    // first.
    for (const char* amount : {"4.20", "7"}) {
        w->Amount_f->setText(QString::fromLatin1(amount));
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(w->Comment_f->toPlainText(), "EXPENSE: ");
        EXPECT_EQ(w->Amount_f->text(), "0.00");
        EXPECT_EQ(w->Amount_f->selectedText(), "0.00");
    }
    const auto added = expenses();
    ASSERT_EQ(added.size(), 2);
    for (const auto& e : added) {
        EXPECT_EQ(e->TheDate().SQLDateTime(), "2026-02-03 09:30:00");
        EXPECT_EQ(e->TheCategory(), travel);
        EXPECT_TRUE(e->ExpenseIncludesTax()) << "not taxable: the amount includes tax";
    }
    // The test typed no comment after the first click, so the text the window put back is what the
    // second expense stores.
    EXPECT_EQ(added[1]->Comment(), "EXPENSE: ");
    EXPECT_EQ(sounds.played, (std::vector<TimerSound>{TimerSound::Kachink, TimerSound::Kachink}));
    EXPECT_EQ(sounds.volumes, (std::vector<int>{85, 85})) << "the window's own volume";
    w->close();
}

// C40, C41: the expense is filed under the category chosen, not its case
// twin, also when the chosen one is renamed to the twin's name meanwhile; a
// category deleted with a replacement while the window is open hands the
// expense on to the replacement.
TEST_F(EntryDialogs, TheExpenseTakesTheCategoryChosenNotItsTwin) {
    const auto twin = newCategory(QStringLiteral("travel"), Currency::fromUnits(50));
    const auto meals = newCategory(QStringLiteral("Meals"), Currency::fromUnits(10));
    enum Meanwhile { Nothing, RenamedToTheTwinsName, DeletedForMeals };
    struct Row {
        const char* name;
        std::shared_ptr<Category> chosen;
        Meanwhile meanwhile;
        std::shared_ptr<Category> filed;
    };
    // The order matters: the third row renames twin for good and the last one deletes it, so a row
    // that needs twin unchanged has to stand before them.
    const Row rows[] = {
        {"the lower-case twin", twin, Nothing, twin},
        {"the first of the two", travel, Nothing, travel},
        {"renamed to the twin's letters", twin, RenamedToTheTwinsName, twin},
        {"deleted with Meals in its place", twin, DeletedForMeals, meals},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QPointer<Expense_Win> w = Expense_Win::Open(project, std::nullopt);
        ASSERT_TRUE(w);
        // Chosen by object, not by name: "travel" and "Travel" differ only in case, and after the
        // rename both names are equal, so only identity can tell them apart.
        ASSERT_TRUE(w->CatPop->SetPopupToThis(row.chosen));
        if (row.meanwhile == RenamedToTheTwinsName)
            row.chosen->SetName(QStringLiteral("Travel"));
        if (row.meanwhile == DeletedForMeals)
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(row.chosen, meals));
        // Gives queued notices of the rename or deletion the chance to reach the open window
        // before OK is clicked.
        QCoreApplication::processEvents();
        w->Amount_f->setText(QStringLiteral("8"));
        const size_t before = expenses().size();
        QTest::mouseClick(w->OKBut, Qt::LeftButton);
        settle();
        ASSERT_EQ(expenses().size(), before + 1);
        EXPECT_EQ(expenses().back()->TheCategory(), row.filed)
            << (expenses().back()->TheCategory() ? expenses().back()->TheCategory()->Name().toStdString() : "none");
    }
}

TEST_F(EntryDialogs, TaxableIsWrittenAtTheClickAndKeptAfterCancel) {
    app->Prefs->WinExpenseDefaultToTaxable = true;
    QPointer<Expense_Win> first = Expense_Win::Open(project, std::nullopt);
    EXPECT_TRUE(first->cbIncludesTax->isChecked());
    // Aimed at the tick box near the left edge. Without a position mouseClick hits the middle of
    // the widget, which can lie outside the part a QCheckBox reacts to.
    QTest::mouseClick(first->cbIncludesTax, Qt::LeftButton, {}, QPoint(8, 10));
    // Read before Cancel: the preference is written by the click itself, and cancelling must not
    // take it back.
    EXPECT_FALSE(app->Prefs->WinExpenseDefaultToTaxable.load());
    QTest::mouseClick(first->PushButton2, Qt::LeftButton);
    settle();
    EXPECT_TRUE(first.isNull()) << "Cancel closes";
    EXPECT_TRUE(expenses().empty());
    QPointer<Expense_Win> second = Expense_Win::Open(project, std::nullopt);
    EXPECT_FALSE(second->cbIncludesTax->isChecked());
    second->close();
}

TEST_F(EntryDialogs, MutedOrRefusedOrWithoutAnExpense) {
    app->Prefs->Mute = true;
    QPointer<Expense_Win> muted = Expense_Win::Open(project, std::nullopt);
    EXPECT_TRUE(muted->AddExpense());
    EXPECT_TRUE(sounds.played.empty()) << "muted: added silently";
    muted->close();
    // Sound is back on for the rest of the test, so the empty list checked at the end means that
    // nothing was added, not that it was muted.
    app->Prefs->Mute = false;

    project->AllowedToSeeMoney = false;
    EXPECT_EQ(Expense_Win::Open(project, std::nullopt), nullptr);
    EXPECT_EQ(dialogs.asked, QStringList{"Sorry. The project owner has not given you permission to set a create "
                                         "an expense for this project."});
    settle();
    project->AllowedToSeeMoney = true;

    // A project that cannot take the expense (it is not held by the store):
    // the window stays with the user's text, no sound is heard, the program
    // goes on.
    auto orphan = std::make_unique<Project>(QStringLiteral("Orphan"), QString());
    // Shares ownership with an empty pointer: get() is not null, but use_count() is 0 and a
    // weak_ptr made from it is expired from the start. The project thus looks deleted, although
    // orphan keeps it alive for the test.
    const std::shared_ptr<Project> unowned(std::shared_ptr<Project>(), orphan.get());
    QPointer<Expense_Win> w = Expense_Win::Open(unowned, std::nullopt);
    ASSERT_TRUE(w);
    w->Amount_f->setText(QStringLiteral("3.10"));
    w->Comment_f->setPlainText(QStringLiteral("lost"));
    EXPECT_FALSE(w->AddExpense());
    QTest::mouseClick(w->OKBut, Qt::LeftButton);
    settle();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->Amount_f->text(), "3.10");
    EXPECT_EQ(w->Comment_f->toPlainText(), "lost");
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_TRUE(Debug::WarningHistory().contains("Expense_Win.AddExpense: the project was deleted"))
        << "a project the store does not hold is refused before anything is made";
    shot(w, "expense-window");
    // The window is destroyed before orphan goes out of scope, since it was opened on a pointer
    // that does not keep the project alive.
    w->close();
    settle();
}

TEST_F(EntryDialogs, TheRateTotalFollowsEveryKeystrokeWithTheListsCents) {
    auto session = newSession(project, 5400, QStringLiteral("pruning"), travel);
    ASSERT_EQ(session->GetTimeDisplay(), 5400);
    QWidget list;
    auto* dialog = new AdjustRate_w(&list);
    dialog->Init(session);
    EXPECT_EQ(dialog->Time_t->text(), "1:30");
    EXPECT_EQ(dialog->Rate_f->text(), "$20.00");
    EXPECT_EQ(dialog->Rate_f->selectedText(), "$20.00");
    EXPECT_EQ(dialog->Total_t->text(), "$30.00");
    EXPECT_TRUE(dialog->lTip->text() == "Tip: Set default rates by editing your categories" ||
                dialog->lTip->text() == "Tip: Create fixed cost expenses with File->New Expense");

    // Rate_f opens with its whole text selected, so one Backspace empties it, and an empty rate
    // totals "$0".
    QTest::keyClick(dialog->Rate_f, Qt::Key_Backspace);  // the selection goes
    EXPECT_EQ(dialog->Total_t->text(), "$0");
    // The time is 1.5 hours: 1 gives 1.50, 19 gives 28.50, and 19.9 gives 29.85. A trailing point
    // changes nothing. 19.99 gives 29.985, shown rounded up as $29.99.
    const std::pair<char, const char*> keys[] = {
        {'1', "$1.50"}, {'9', "$28.50"}, {'.', "$28.50"}, {'9', "$29.85"}, {'9', "$29.99"},
    };
    for (const auto& [key, total] : keys) {
        QTest::keyClick(dialog->Rate_f, key);
        EXPECT_EQ(dialog->Total_t->text(), QString::fromLatin1(total)) << dialog->Rate_f->text().toStdString();
    }
    EXPECT_EQ(session->Rate(), Currency::fromUnits(20)) << "typing stores nothing";
    QPointer<AdjustRate_w> guard = dialog;
    QTest::mouseClick(dialog->pbOK, Qt::LeftButton);
    settle();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(session->Rate(), Currency::fromRaw(199900));
    Number number;
    EXPECT_EQ(number.FormatMoney(session->GetMoney(true, true), true, true), "$29.99")
        << "the list shows the cents the dialog showed";
}

TEST_F(EntryDialogs, AnInvalidRateKeepsTheDialogAndDeactivationHidesWithoutStoring) {
    auto session = newSession(project, 3600, QStringLiteral("digging"), travel);
    QWidget list;
    QPointer<AdjustRate_w> dialog = new AdjustRate_w(&list);
    dialog->Init(session);
    dialog->show();
    dialog->Rate_f->setText(QStringLiteral("lots"));
    EXPECT_EQ(dialog->Total_t->text(), "$0");
    bool stayedDuringMessage = false;
    // Runs while the message is up and imitates what a real message box does, which takes
    // activation away from the dialog. A dialog that hid itself here would be lost together with
    // the rejected text.
    dialogs.onQuestion = [&](const QString&) {
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(dialog.data(), &deactivate);
        stayedDuringMessage = dialog && dialog->isVisible();
    };
    dialog->pbOK_Action();
    // The handler refers to local variables of this test, so it is removed as soon as it has
    // served.
    dialogs.onQuestion = nullptr;
    EXPECT_EQ(dialogs.asked, QStringList{"Sorry. That is not a valid rate."});
    EXPECT_TRUE(stayedDuringMessage) << "no hiding while its own message is up";
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->Rate_f->text(), "lots");
    EXPECT_EQ(session->Rate(), Currency::fromUnits(20));
    shot(dialog, "adjust-rate");

    dialog->Rate_f->setText(QStringLiteral("99"));
    // The same event with no message up: now the dialog hides and is released, and even the valid
    // 99 is dropped.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(dialog.data(), &deactivate);
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    settle();
    EXPECT_TRUE(dialog.isNull()) << "a hidden sheet is released";
    EXPECT_EQ(session->Rate(), Currency::fromUnits(20)) << "nothing stored";

    // Empty, "0" and a negative rate are valid.
    for (const char* typed : {"", "0", "-5"}) {
        auto* d = new AdjustRate_w(&list);
        d->Init(session);
        d->Rate_f->setText(QString::fromLatin1(typed));
        d->pbOK_Action();
        settle();
        Currency expected;
        ASSERT_TRUE(Currency::parse(*typed ? QString::fromLatin1(typed) : QStringLiteral("0"), &expected));
        EXPECT_EQ(session->StoredRate(), expected) << typed;
    }
}

TEST_F(EntryDialogs, TheAmountDialogStoresTheAmountAndTaxableAtOk) {
    auto expense = project->AddExpense(Date::now(), 0, QStringLiteral("bus"), travel, Currency::fromRaw(125000),
                                       Currency(), QString(), true, false, nullptr, false, QString(), true);
    ASSERT_TRUE(expense);
    expense->SetExpenseIncludesTax(false);
    QWidget list;
    QPointer<AdjustMoney_w> dialog = new AdjustMoney_w(&list);
    dialog->Init(expense);
    EXPECT_EQ(dialog->Total_f->text(), "$12.50");
    EXPECT_EQ(dialog->Total_f->selectedText(), "$12.50");
    // The box and the flag are opposites: the box stands for taxable, the flag for tax already
    // included, so a false flag shows a ticked box.
    EXPECT_TRUE(dialog->cbIncludesTax->isChecked());
    EXPECT_FALSE(expense->ExpenseIncludesTax());
    dialog->show();
    shot(dialog, "adjust-expense");

    // Unticked, then Cancel: neither the flag nor the amount changes.
    dialog->Total_f->setText(QStringLiteral("99"));
    QTest::mouseClick(dialog->cbIncludesTax, Qt::LeftButton, {}, QPoint(8, 10));
    QTest::mouseClick(dialog->pbCancel, Qt::LeftButton);
    settle();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(expense->GetMoney(true, true), Currency::fromRaw(125000));
    EXPECT_FALSE(expense->ExpenseIncludesTax());

    struct Row {
        const char* typed;
        const char* message;
        Currency amount;
    };
    // The rows share one expense, so each starts from what the last one left. The two refused
    // texts come first and must leave 12.50; after "$7.25" an empty field has to bring the amount
    // back to zero.
    const Row rows[] = {
        {"abc", "Sorry. That is not a valid amount.", Currency::fromRaw(125000)},
        {"12.5x", "Sorry. That is not a valid amount.", Currency::fromRaw(125000)},
        {"0.0", "", Currency()},  // zero with one decimal is zero
        {"$7.25", "", Currency::fromRaw(72500)},
        {"", "", Currency()},
        {"0.00", "", Currency()},
    };
    for (const Row& row : rows) {
        dialogs.asked.clear();
        QPointer<AdjustMoney_w> d = new AdjustMoney_w(&list);
        d->Init(expense);
        d->Total_f->setText(QString::fromLatin1(row.typed));
        d->pbOK_Action();
        settle();
        EXPECT_EQ(expense->GetMoney(true, true), row.amount) << row.typed;
        if (*row.message) {
            EXPECT_EQ(dialogs.asked, QStringList{QString::fromLatin1(row.message)});
            ASSERT_FALSE(d.isNull()) << row.typed;
            EXPECT_EQ(d->Total_f->text(), QString::fromLatin1(row.typed));
            EXPECT_TRUE(d->OKtoClose);
            delete d.data();
        } else {
            EXPECT_TRUE(d.isNull()) << row.typed;
        }
    }

    // An unticked box and a valid amount both reach the expense at OK.
    QPointer<AdjustMoney_w> both = new AdjustMoney_w(&list);
    both->Init(expense);
    // The flag is still false from above, so the box opens ticked and this click unticks it; OK
    // then has to store true.
    QTest::mouseClick(both->cbIncludesTax, Qt::LeftButton, {}, QPoint(8, 10));
    both->Total_f->setText(QStringLiteral("3"));
    QTest::mouseClick(both->pbOK, Qt::LeftButton);
    settle();
    EXPECT_EQ(expense->GetMoney(true, true), Currency::fromUnits(3));
    EXPECT_TRUE(expense->ExpenseIncludesTax());
}

TEST_F(EntryDialogs, TheAmountDialogKeepsItsMarginsWhenResized) {
    QWidget list;
    auto* dialog = new AdjustMoney_w(&list);
    dialog->show();
    // At 346 by 218 the OK button ends at 257 + 69 = 326 and 178 + 20 = 198, so 20 stay free at
    // the right and at the bottom. The amount field ends at 261, 85 from the right edge, and the
    // label fills the width.
    dialog->resize(346, 218);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog->pbOK->geometry(), QRect(257, 178, 69, 20));
    EXPECT_EQ(dialog->Total_f->geometry(), QRect(176, 46, 85, 22));
    EXPECT_EQ(dialog->Label1->width(), 346);
    delete dialog;
}

TEST_F(EntryDialogs, ASessionReceivesTheCalendarsDateUnlessItWasDeleted) {
    auto session = newSession(project, 600);
    const Date start = session->TheDate();  // 2026-03-10 12:00:00
    auto* calendar = new CalendarWindow();
    calendar->Init(CalendarMakerForSession(session), start, 0, 0);
    calendar->MonthButton_Action(1);  // February
    // Day d is button offset - 2 + d, so 20 selects the 20th. Only the date changes in the
    // session: its time, 12:00, stays.
    calendar->DayButton_Action(calendar->offset - 2 + 20);
    settle();
    EXPECT_EQ(session->TheDate().SQLDateTime(), "2026-02-20 12:00:00");

    auto* late = new CalendarWindow();
    late->Init(CalendarMakerForSession(session), session->TheDate(), 0, 0);
    // Deleted while the calendar is open. The test still holds the session, so the object lives
    // on, and the deletion has to be noticed by other means than a pointer gone null; otherwise
    // the day would become the 3rd.
    session->Delete(true, nullptr, true, false);
    late->DayButton_Action(late->offset - 2 + 3);
    settle();
    EXPECT_EQ(session->TheDate().SQLDateTime(), "2026-02-20 12:00:00") << "nothing written into a deleted session";
}

TEST_F(EntryDialogs, EscapeAndTheCloseButtonEndTheExpenseWindowWithoutAdding) {
    QPointer<Expense_Win> escaped = Expense_Win::Open(project, std::nullopt);
    escaped->Amount_f->setText(QStringLiteral("5"));
    // Sent to the amount field, not the window, so Escape has to work from inside the field, and
    // the 5 typed there must not become an expense.
    QTest::keyClick(escaped->Amount_f, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(escaped.isNull());
    QPointer<Expense_Win> closed = Expense_Win::Open(project, std::nullopt);
    closed->close();
    settle();
    EXPECT_TRUE(closed.isNull());
    EXPECT_TRUE(expenses().empty());
}

// The amount and rate dialogs write only what the user typed: OK on the value
// as it was shown leaves the session as it is now (its own four decimals, or
// a value set elsewhere while the dialog was open), a value typed over one set
// elsewhere is the later change and stands, and a session deleted meanwhile
// takes nothing.
TEST_F(EntryDialogs, TheAdjustDialogsWriteOnlyWhatWasTyped) {
    struct Row {
        const char* what;
        bool rate;                    // the rate dialog, else the amount dialog
        Currency elsewhere;           // set while the dialog is open (none: 0)
        bool deleteMeanwhile;
        const char* typed;            // nullptr: OK on the text shown
        Currency expected;
    };
    // Two decimals would show this as 12.35, so writing the shown text back would change the
    // value; a row that ends with all four decimals shows that the rounded text was not stored.
    const Currency fourDecimals = Currency::fromRaw(123456);  // 12.3456
    const Row rows[] = {
        {"amount untouched", false, Currency(), false, nullptr, fourDecimals},
        {"amount set elsewhere", false, Currency::fromUnits(15), false, nullptr, Currency::fromUnits(15)},
        {"amount typed over elsewhere", false, Currency::fromUnits(15), false, "7.25", Currency::fromRaw(72500)},
        {"amount deleted meanwhile", false, Currency(), true, "7.25", fourDecimals},
        {"rate untouched", true, Currency(), false, nullptr, fourDecimals},
        {"rate set elsewhere", true, Currency::fromUnits(40), false, nullptr, Currency::fromUnits(40)},
        {"rate typed over elsewhere", true, Currency::fromUnits(40), false, "30", Currency::fromUnits(30)},
        {"rate deleted meanwhile", true, Currency(), true, "30", fourDecimals},
    };
    QWidget list;
    for (const Row& row : rows) {
        std::shared_ptr<Session> s;
        if (row.rate) {
            s = newSession(project, 3600);
            s->SetRate(fourDecimals);
        } else {
            s = project->AddExpense(Date::now(), 0, QStringLiteral("bus"), travel, fourDecimals, Currency(),
                                    QString(), true, false, nullptr, false, QString(), true);
        }
        ASSERT_TRUE(s) << row.what;
        flush();
        QPointer<QWidget> dialog;
        QLineEdit* field = nullptr;
        // The two dialog classes are driven through one function. It keeps a plain pointer, so it
        // may be called only before settle deletes the dialog.
        std::function<void()> ok;
        if (row.rate) {
            auto* d = new AdjustRate_w(&list);
            d->Init(s);
            dialog = d;
            field = d->Rate_f;
            ok = [d] { d->pbOK_Action(); };
        } else {
            auto* d = new AdjustMoney_w(&list);
            d->Init(s);
            dialog = d;
            field = d->Total_f;
            ok = [d] { d->pbOK_Action(); };
        }
        if (row.elsewhere != Currency()) {
            if (row.rate)
                s->SetRate(row.elsewhere);
            else
                s->SetMoney(row.elsewhere);
        }
        if (row.deleteMeanwhile)
            s->Delete(true, nullptr, true, false);
        // Flush first, then clear: the notices of the set-up, the change elsewhere and the
        // deletion are out of the way, so what onBus holds afterwards comes from the dialog.
        flush();
        clearRecorders();
        if (row.typed)
            field->setText(QString::fromLatin1(row.typed));
        ok();
        settle();
        flush();
        EXPECT_EQ(row.rate ? s->Rate() : s->GetMoney(true, true), row.expected) << row.what;
        // Writing an equal value again would not show in the amount or rate, so these rows also
        // require that OK posts nothing on the bus.
        if (row.deleteMeanwhile || !row.typed)
            EXPECT_TRUE(onBus.posted.isEmpty()) << row.what;
        EXPECT_TRUE(dialog.isNull()) << row.what;
        delete dialog.data();
    }
}
