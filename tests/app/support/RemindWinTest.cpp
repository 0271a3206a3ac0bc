// The reminder window: the amount it reads, what it stores and its message.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "integrations/idle/IdleKeeper.h"
#include "integrations/idle/SleepNotifier.h"
#include "tests/support/ScopedHome.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/support/RemindWin.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Drives RemindWin through its fields and its OK, Cancel, Close and timer actions, then compares
// the stored preferences, the timer and the messages recorded in dialogs. An amount goes through
// PeriodMs to become the timer's interval; OK then stores the fields, hides the window and leaves
// it alive until the timer fires. Windows opened by the fixture are kept in opening order, so
// tests can look up by index whether one has deleted itself. Most waits are skipped by calling the
// timer's action directly or by moving the fixture's clock, while one test lets two short timers
// really run.
class Remind : public LifeCycleFixture {
protected:
    RemindWin* open() {
        auto* w = new RemindWin;
        windows << QPointer<RemindWin>(w);
        w->show();
        return w;
    }
    void TearDown() override {
        // Armed windows are hidden but still exist, so they are deleted here too, before the base
        // fixture ends; those already gone read as null.
        for (const auto& w : windows)
            delete w.data();
        LifeCycleFixture::TearDown();
    }
    QList<QPointer<RemindWin>> windows;
};

TEST_F(Remind, TheAmountAndUnitGiveThePeriod) {
    struct Row {
        const char* amount;
        int unit;
        qint64 ms;  // 0: refused
    };
    // Unit 0 counts minutes and unit 1 hours: "0.5" minutes is 30000 ms. The upper limit is a
    // signed 32-bit count of milliseconds, 2147483647: 596 hours make 2145600000 and fit, while
    // 1000 hours make 3600000000 and are refused.
    const Row rows[] = {
        {"30", 0, 1800000}, {"2", 1, 7200000}, {"0.5", 0, 30000},  {"1.5", 0, 90000},
        // Refused: no number, not positive, or past what the timer holds.
        {"", 1, 0},         {"abc", 1, 0},     {"-5", 1, 0},       {"0", 1, 0},       {"1000", 1, 0},
        {"596", 1, 2145600000},
    };
    for (const Row& r : rows)
        EXPECT_EQ(RemindWin::PeriodMs(QString::fromLatin1(r.amount), r.unit), r.ms) << r.amount << " row " << r.unit;
    // Typed in each number format and script.
    const struct {
        const char* locale;
        const char* amount;
        qint64 ms;
    } typed[] = {
        {"de_DE", "1,5", 90000},           {"de_DE", "1.5", 90000}, {"fr_FR", "1.5", 90000},
        {"ar_EG", "\u0661\u066B\u0665", 90000}, {"ja_JP", "\uFF13\uFF10", 1800000}, {"en_US", "1,5", 90000},
        {"en_US", "1.5x", 0},
    };
    // Comma and point both count as the decimal mark whatever the locale, so "1,5" gives 90000
    // under en_US as well. The escaped rows are 1.5 in Arabic-Indic digits and 30 in fullwidth
    // digits. Trailing letters still refuse the whole text.
    for (const auto& r : typed) {
        ScopedLocale locale(QString::fromLatin1(r.locale));
        EXPECT_EQ(RemindWin::PeriodMs(QString::fromUtf8(r.amount), 0), r.ms) << r.locale << " " << r.amount;
    }
}

TEST_F(Remind, TheDefaultsGiveHalfAnHourAndOkStoresWhatWasTyped) {
    RemindWin* w = open();
    EXPECT_EQ(w->HowLongField->text(), "30");
    EXPECT_EQ(w->PopupMenu1->currentText(), "Minutes");
    EXPECT_EQ(w->TextField->toPlainText(), "Reminder!");
    const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(w->grab().save(folder + "/remind-me.png"));
    w->OK_Action();
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_TRUE(w->Timer1->isSingleShot());
    EXPECT_EQ(w->Timer1->interval(), 1800000);
    EXPECT_FALSE(w->isVisible());

    // Opened while the first reminder is armed, to show that each window has a timer and a message
    // of its own.
    RemindWin* second = open();
    second->HowLongField->setText("2");
    second->PopupMenu1->setCurrentIndex(1);
    second->TextField->setPlainText("Call Ann\nabout the invoice");
    second->OK_Action();
    EXPECT_EQ(second->Timer1->interval(), 7200000);
    EXPECT_EQ(app->Prefs->RemindMeTime, "2");
    EXPECT_EQ(app->Prefs->RemindMeMinuteHourPopup.load(), 1);
    EXPECT_EQ(app->Prefs->RemindMeText, "Call Ann\nabout the invoice");

    // Both fire, each with its own whole message, and close.
    w->Timer1_Action();
    // Calling the timer's action directly spares the test the half hour and the two hours.
    second->Timer1_Action();
    EXPECT_EQ(dialogs.asked, (QStringList{"Reminder!", "Call Ann\nabout the invoice"}));
    // A deferred deletion is not carried out by a plain sendPostedEvents call, so it is asked for
    // by type; without this the two pointers below would not yet be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(windows[0]);
    EXPECT_FALSE(windows[1]);
}

TEST_F(Remind, AStoredMessageIsKeptAndShownAsWritten) {
    // A Qt text document turns CR LF and a lone CR into its own line breaks, and its plain text
    // gives a no-break space back as an ordinary one. The message must therefore not be changed by
    // a mere pass through the field, and its markup must reach the dialog as typed.
    for (const QString& text : {QStringLiteral("Call Ann\r\nabout the invoice"), QStringLiteral("lone\rCR"),
                                QStringLiteral("10\u00A0km <b>bold</b> & <table>")}) {
        SCOPED_TRACE(text.toStdString());
        app->Prefs->RemindMeText = text;
        dialogs.asked.clear();
        RemindWin* w = open();
        w->OK_Action();
        EXPECT_EQ(app->Prefs->RemindMeText, text);
        w->Timer1_Action();
        EXPECT_EQ(dialogs.asked, QStringList{text});
    }
}

// Half an hour is half an hour of time, the machine's sleep included: a
// wake after the reminder fell due shows it at once; one before it leaves
// the timer what is left.
TEST_F(Remind, AWakeAfterTheReminderFellDueShowsItAtOnce) {
    struct Row {
        const char* name;
        qint64 sleptSeconds;
        bool shown;
        int leftMs;  // the timer's wait afterwards, when not shown
    };
    // The default reminder is 30 minutes, or 1800 s. After 7200 s of sleep it is overdue; after
    // 600 s, 1200 s are left, which is the 1200000 ms expected.
    const Row rows[] = {
        {"slept two hours", 7200, true, 0},
        {"slept ten minutes", 600, false, 20 * 60 * 1000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.asked.clear();
        RemindWin* w = open();
        w->OK_Action();
        ASSERT_TRUE(app->IdleKeeper && app->IdleKeeper->mSleepNotifier);
        // The order matters: sleep is announced, the clock moves on, and only then does the wake
        // arrive with the length of the sleep.
        app->IdleKeeper->mSleepNotifier->GoingToSleep();
        advance(row.sleptSeconds);  // the timer itself stands still meanwhile
        app->IdleKeeper->mSleepNotifier->WakeUp(double(row.sleptSeconds));
        EXPECT_EQ(dialogs.asked, row.shown ? QStringList{"Reminder!"} : QStringList{});
        if (!row.shown) {
            EXPECT_TRUE(w->Timer1->isActive());
            // The interval itself must have been set anew, since a timer left alone would still
            // report 1800000.
            EXPECT_EQ(w->Timer1->interval(), row.leftMs);
            w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Remind, CancelAndRefusedAmountsKeepThePreferences) {
    app->Prefs->RemindMeTime = QStringLiteral("45");
    RemindWin* w = open();
    EXPECT_EQ(w->HowLongField->text(), "45");
    for (const char* bad : {"", "abc", "-5", "0", "1000"}) {
        SCOPED_TRACE(bad);
        // Hours are needed for the last amount: 1000 hours pass the timer's limit, whereas 1000
        // minutes, 60000000 ms, would be accepted.
        w->PopupMenu1->setCurrentIndex(1);
        w->HowLongField->setText(QString::fromLatin1(bad));
        const int beeps = dialogs.beeps;
        dialogs.asked.clear();
        w->OK_Action();
        EXPECT_EQ(dialogs.beeps, beeps + 1);
        // A text that is no number is said so; a number out of reach beeps.
        const bool noNumber = QByteArray(bad).isEmpty() || QByteArray(bad) == "abc";
        EXPECT_EQ(dialogs.asked, noNumber ? QStringList{QStringLiteral("\"") + bad +
                                                        "\" is not a number. Please type it in digits, such as 2.5."}
                                          : QStringList());
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->Timer1->isActive());
        // The refused text is left selected, so the next typing replaces it.
        EXPECT_EQ(w->HowLongField->selectedText(), w->HowLongField->text());
        EXPECT_EQ(app->Prefs->RemindMeTime, "45");
    }
    w->HowLongField->setText("10");
    w->Cancel_Action();
    EXPECT_EQ(app->Prefs->RemindMeTime, "45");
    // The window's popup stands at row 1 by now, so a 0 here shows that neither the refusals nor
    // Cancel stored the unit.
    EXPECT_EQ(app->Prefs->RemindMeMinuteHourPopup.load(), 0);
}

TEST_F(Remind, AStoredUnitRowOutsideTheTwoReadsAsMinutes) {
    // The popup has rows 0 and 1; these values lie past its end and before its start.
    for (int row : {5, 7, -1}) {
        app->Prefs->RemindMeMinuteHourPopup = row;
        RemindWin* w = open();
        EXPECT_EQ(w->PopupMenu1->currentText(), "Minutes") << row;
    }
}

TEST_F(Remind, TheNextWindowOpensWithTheLastArmedReminder) {
    RemindWin* armed = open();
    armed->HowLongField->setText("2");
    armed->PopupMenu1->setCurrentIndex(1);
    armed->TextField->setPlainText("Send the March invoices");
    armed->OK_Action();
    RemindWin* next = open();
    EXPECT_EQ(next->HowLongField->text(), "2");
    EXPECT_EQ(next->PopupMenu1->currentText(), "Hours");
    EXPECT_EQ(next->TextField->toPlainText(), "Send the March invoices");

    // Typed into a window closed from the menu or by Cancel: not kept.
    next->HowLongField->setText("9");
    next->TextField->setPlainText("never armed");
    EXPECT_FALSE(next->Close_Action());
    // Indexes follow the order of open(): 0 is the armed window, 1 is next and 2 is third.
    EXPECT_TRUE(waitUntil([&] { return windows[1].isNull(); }, 5000)) << "the menu's Close closes the window";
    RemindWin* third = open();
    third->HowLongField->setText("7");
    third->Cancel->click();
    EXPECT_TRUE(waitUntil([&] { return windows[2].isNull(); }, 5000)) << "Cancel closes the window";
    RemindWin* fourth = open();
    EXPECT_EQ(fourth->HowLongField->text(), "2");
    EXPECT_EQ(fourth->TextField->toPlainText(), "Send the March invoices");
    EXPECT_FALSE(armed->isVisible());
    EXPECT_TRUE(armed->Timer1->isActive()) << "the armed reminder still waits";
}

TEST_F(Remind, TwoArmedWindowsFireOnTheirOwnAndBringAllToFrontLeavesThem) {
    RemindWin* first = open();
    // The amount is written in the current locale's number format. In minutes, 0.004 × 60000 gives
    // 240 ms.
    first->HowLongField->setText(QLocale().toString(0.004));  // 240 ms
    first->TextField->setPlainText("second to fire");
    RemindWin* second = open();
    second->HowLongField->setText(QLocale().toString(0.001));  // 60 ms
    second->TextField->setPlainText("first to fire");
    // Armed in the opposite order to their due times, so the order of the messages shows that each
    // timer runs by itself.
    first->OK_Action();
    second->OK_Action();
    // An unarmed window for contrast: it must stay visible and must still exist after the other
    // two have fired and gone.
    RemindWin* visible = open();
    File::FileLoaded = true;
    EXPECT_TRUE(app->WindowBringAlltoFront_Action());
    EXPECT_FALSE(first->isVisible()) << "an armed reminder stays hidden";
    EXPECT_TRUE(visible->isVisible());
    EXPECT_TRUE(waitUntil([&] { return dialogs.asked.size() == 2; }, 5000));
    EXPECT_EQ(dialogs.asked, (QStringList{"first to fire", "second to fire"}));
    EXPECT_TRUE(waitUntil([&] { return windows[0].isNull() && windows[1].isNull(); }, 5000));
    EXPECT_FALSE(windows[2].isNull());
}

}  // namespace

namespace {

// A unit row that only an edited preferences file can hold opens on Minutes.
TEST(RemindFromFile, AnEditedUnitRowOpensOnMinutes) {
    // Declared first and so destroyed last, which keeps the separate home in place while both
    // shells use it.
    ScopedHome home;
    {
        // The inner block ends the first shell before the second starts, so the value can reach
        // the second one only through the written file.
        Shell first;
        first.Init(Shell::Options{false});
        first.Prefs->RemindMeMinuteHourPopup = 5;
        first.Prefs->Write();
    }
    Shell second;
    second.Init(Shell::Options{false});
    // The preferences hand back the 5 unchanged, which means the fall back to Minutes happens in
    // the window.
    ASSERT_EQ(second.Prefs->RemindMeMinuteHourPopup.load(), 5) << "read back from the file";
    RemindWin w;
    w.show();
    EXPECT_EQ(w.PopupMenu1->currentText(), "Minutes");
}

}  // namespace
