// The budget chooser of a project row: what it shows for each kind of
// budget, that every way of closing stores the entry, how it reads hours and
// amounts, and that opening and closing it changes nothing in any locale.
#include "tests/sync/CloudRecordsFixture.h"

#include "model/money/Number.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/WaitUntil.h"
#include "ui/main/wBudgetChooser.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QTest>

namespace {

// Sets budgets on one shared Project, opens wBudgetChooser on it and compares what the field
// shows, or what the project holds once the chooser has closed. A typed entry goes in as text in
// tfHours and an index in pmKind, where 0 is hours and 1 is money, and the result is read back
// through BudgetedHours and BudgetedMoney. Messages and beeps land in the scripted dialogs. The
// rows of a table share the project and the dialogs, so each row has to put back the state it
// relies on. The locale tests change the process-wide default QLocale and restore it at the end.
class BudgetChooserTest : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->TimeFormatter = std::make_shared<Number>();
        project = newProject(QStringLiteral("Alpha"));
    }
    // The chooser is made on the heap without a parent, and the caller has to close it. A QPointer
    // turns null when its object is destroyed, which lets a test see that closing also deleted the
    // window.
    QPointer<wBudgetChooser> open() {
        auto* w = new wBudgetChooser;
        w->SetProject(project);
        w->show();
        return w;
    }
    std::shared_ptr<Project> project;
    ScriptedUserDialogs dialogs;
    // Holds the address of `dialogs`, so it must be declared after it: members are destroyed in
    // reverse order, and this one has to go first.
    ScopedUserDialogs installed{&dialogs};
};

TEST_F(BudgetChooserTest, OpensWithTheBudgetItHolds) {
    struct Row {
        const char* name;
        double hours;
        Currency money;
        const char* field;
        int kind;
    };
    // With 3 hours and 10 units of money both set, the field reads "3" and the kind is 0, so hours
    // win over money. Amounts appear without grouping: 123456 cents reads "$1234.56". Zero in both
    // gives an empty field, not "0".
    const Row rows[] = {
        {"hours", 2.5, Currency(), "2.5", 0},
        {"whole hours", 40, Currency(), "40", 0},
        {"money", 0, Currency::fromUnits(1500), "$1500", 1},
        {"money with cents", 0, Currency::fromCents(123456), "$1234.56", 1},
        {"both: hours shown", 3, Currency::fromUnits(10), "3", 0},
        {"none", 0, Currency(), "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        project->SetBudgetedHours(r.hours);
        project->SetBudgetedMoney(r.money);
        wBudgetChooser w;
        w.SetProject(project);
        EXPECT_EQ(w.tfHours->text(), r.field);
        EXPECT_EQ(w.pmKind->currentIndex(), r.kind);
        EXPECT_EQ(w.size(), QSize(238, 62));
        EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    }
}

TEST_F(BudgetChooserTest, EveryWayOfClosingStoresTheEntry) {
    struct Row {
        const char* name;
        const char* typed;
        int kind;
        std::function<void(wBudgetChooser&)> closeIt;
        double hours;
        Currency money;
    };
    // The inner lambda copies `k`, because it runs from the table long after the call that made it
    // has returned.
    const auto key = [](Qt::Key k) { return [k](wBudgetChooser& w) { QTest::keyClick(w.tfHours, k); }; };
    const Row rows[] = {
        {"Return", "12", 0, key(Qt::Key_Return), 12, Currency()},
        {"Escape stores too", "7.25", 0, key(Qt::Key_Escape), 7.25, Currency()},
        {"deactivation", "3", 0,
         [](wBudgetChooser& w) {
             // The chooser must be the active window first, or activating another one would not
             // deactivate it and nothing would close. A failed ASSERT in here leaves only this
             // lambda; the test itself goes on to the wait below.
             w.activateWindow();
             ASSERT_TRUE(waitUntil([&] { return w.isActiveWindow(); }));
             auto* elsewhere = new QWidget;
             elsewhere->setAttribute(Qt::WA_DeleteOnClose);
             elsewhere->show();
             elsewhere->activateWindow();
             ASSERT_TRUE(waitUntil([&] { return elsewhere->isActiveWindow(); }));
             elsewhere->close();
         },
         3, Currency()},
        {"empty clears both budgets", "", 0, key(Qt::Key_Return), 0, Currency()},
        {"letters leave both budgets", "lots", 0, key(Qt::Key_Return), 5, Currency::fromUnits(5)},
        {"letters as money too", "lots", 1, key(Qt::Key_Return), 5, Currency::fromUnits(5)},
        {"dollar stripped", "$250.50", 1, key(Qt::Key_Return), 0, Currency::fromCents(25050)},
        {"pound stripped", "£99", 1, key(Qt::Key_Return), 0, Currency::fromUnits(99)},
        {"euro stripped", "€12", 1, key(Qt::Key_Return), 0, Currency::fromUnits(12)},
        {"the preferences' symbol stripped", "kr 40", 1, key(Qt::Key_Return), 0, Currency::fromUnits(40)},
        {"negative stored as typed", "-2", 0, key(Qt::Key_Return), -2, Currency()},
    };
    // With "kr" as the preferred symbol, the dollar, pound and euro rows show that those signs are
    // stripped even when they are not the user's own.
    app->Prefs->MoneySymbol = QStringLiteral("kr");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Both budgets start at 5, so each row shows what was written to either one. "12" as hours
        // ends as 12 and no money, since storing one kind clears the other, while "lots" leaves 5
        // and 5.
        project->SetBudgetedHours(5);
        project->SetBudgetedMoney(Currency::fromUnits(5));
        QPointer<wBudgetChooser> w = open();
        w->tfHours->setText(QString::fromUtf8(r.typed));
        w->pmKind->setCurrentIndex(r.kind);
        r.closeIt(*w);
        ASSERT_TRUE(waitUntil([&] {
            // Deferred deletions are sent explicitly, as ordinary event processing may leave them
            // queued while the test is not inside an event loop. The pointer turning null then
            // proves that the chooser is gone.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return w.isNull();
        }));
        EXPECT_EQ(project->BudgetedHours(), r.hours);
        EXPECT_EQ(project->BudgetedMoney(), r.money);
        // Only the unreadable text brings up a message; the empty and the negative entry are
        // accepted silently.
        EXPECT_EQ(dialogs.asked.size(), QString::fromUtf8(r.typed) == "lots" ? 1 : 0);
        dialogs.asked.clear();
    }
}

// The list opens the chooser only on a project whose money the user may
// see. A sync that takes the right away while it is open keeps the owner's
// budget, whatever was typed and however the chooser closes; a budget typed
// while the right stands is stored.
TEST_F(BudgetChooserTest, ABudgetTypedAfterTheRightToTheMoneyWentIsNotStored) {
    struct Row {
        const char* name;
        bool rightTaken;
        const char* typed;
        int kind;
        double hours;
        Currency money;
        int beeps;
    };
    const Row rows[] = {
        {"hours, the right taken", true, "12", 0, 5, Currency::fromUnits(5), 1},
        {"money, the right taken", true, "$900", 1, 5, Currency::fromUnits(5), 1},
        {"cleared, the right taken", true, "", 0, 5, Currency::fromUnits(5), 1},
        {"hours, the right kept", false, "12", 0, 12, Currency(), 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // An earlier row may have taken the right away, so it is given back before the chooser
        // opens.
        project->AllowedToSeeMoney = true;
        project->SetBudgetedHours(5);
        project->SetBudgetedMoney(Currency::fromUnits(5));
        QPointer<wBudgetChooser> w = open();
        w->tfHours->setText(QString::fromUtf8(r.typed));
        w->pmKind->setCurrentIndex(r.kind);
        // Taken after typing and before closing, so the right has to be looked at when the entry
        // is stored, not just when the chooser opens.
        if (r.rightTaken)
            project->AllowedToSeeMoney = false;
        QTest::keyClick(w->tfHours, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return w.isNull();
        }));
        EXPECT_EQ(project->BudgetedHours(), r.hours);
        EXPECT_EQ(project->BudgetedMoney(), r.money);
        EXPECT_EQ(dialogs.beeps, r.beeps);
        dialogs.beeps = 0;
    }
}

// Budgets typed with the grouping of the user's number format, Indian
// grouping included, are stored as typed; a text no format reads is refused
// with a message and the budget stays.
TEST_F(BudgetChooserTest, GroupedBudgetsInEachLocaleAreStoredAsTypedOrRefused) {
    const QLocale saved;
    struct Row {
        const char* locale;
        const char* typed;
        int kind;
        double hours;  // -1: refused
        // Null in the refused rows, which leave the loop before it is parsed.
        const char* money;
    };
    // The same text can be valid or not depending on the locale: "1,23,456" is refused under en_US
    // but is 123456 under en_IN, and "1,000.5" is refused under de_DE, where the comma is the
    // decimal sign.
    const Row rows[] = {
        {"en_US", "1,250.5", 0, 1250.5, "0"},
        {"en_US", "$123,456.75", 1, 0, "123456.75"},
        {"en_US", "1,23,456", 1, -1, nullptr},
        {"en_IN", "1,23,456", 1, 0, "123456"},
        {"en_IN", "12,34,567.5", 0, 1234567.5, "0"},
        {"de_DE", "1.000,5", 0, 1000.5, "0"},
        {"de_DE", "1.234.567,89", 1, 0, "1234567.89"},
        {"de_DE", "1,000.5", 0, -1, nullptr},
        {"fr_FR", "1 000,5", 0, 1000.5, "0"},
        {"fr_FR", "100\u202F000", 1, 0, "100000"},
        {"de_CH", "1'000.5", 0, 1000.5, "0"},
        {"de_CH", "100\u2019000", 1, 0, "100000"},
        // Past what a project holds (a hundred million hours, ten billion):
        // refused as a text no format reads, never taken and lost on reading
        // the file back.
        {"en_US", "100,000,000", 0, 100000000, "0"},
        {"en_US", "100,000,001", 0, -1, nullptr},
        {"en_US", "50,000,000,000", 1, -1, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.locale) + " " + r.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        project->SetBudgetedHours(5);
        project->SetBudgetedMoney(Currency());
        dialogs.asked.clear();
        QPointer<wBudgetChooser> w = open();
        w->tfHours->setText(QString::fromUtf8(r.typed));
        w->pmKind->setCurrentIndex(r.kind);
        // The project is checked straight after this call, with no waiting, so the entry must be
        // stored or refused within close() itself.
        w->close();
        if (r.hours < 0) {
            EXPECT_EQ(project->BudgetedHours(), 5);
            EXPECT_EQ(dialogs.asked, QStringList{"Please enter a number for your budget."});
            continue;
        }
        EXPECT_EQ(project->BudgetedHours(), r.hours);
        Currency money;
        // Parsed while the row's locale is still the default, so a plain "1234567.89" has to mean
        // the same under de_DE as under en_US.
        ASSERT_TRUE(Currency::parse(QString::fromLatin1(r.money), &money));
        EXPECT_EQ(project->BudgetedMoney(), money);
        EXPECT_TRUE(dialogs.asked.isEmpty());
    }
    QLocale::setDefault(saved);
}

TEST_F(BudgetChooserTest, OpenAndCloseLeavesTheBudgetInEveryLocale) {
    const QLocale saved;
    for (const char* locale : {"en_US", "en_IN", "de_DE", "fr_FR", "de_CH"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const bool money : {false, true}) {
            // One budget at a time, because hours would hide the money if both were set. 1234.75
            // hours and 1234567.89 in money are large enough to be grouped and have decimals, so a
            // separator misread on closing would change them.
            project->SetBudgetedHours(money ? 0 : 1234.75);
            project->SetBudgetedMoney(money ? Currency::fromCents(123456789) : Currency());
            QPointer<wBudgetChooser> w = open();
            w->close();
            EXPECT_EQ(project->BudgetedHours(), money ? 0 : 1234.75);
            EXPECT_EQ(project->BudgetedMoney(), money ? Currency::fromCents(123456789) : Currency());
        }
    }
    QLocale::setDefault(saved);
}

}  // namespace
