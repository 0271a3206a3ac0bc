// The reminder window: the amount it reads, what it stores and its message.
#include "tests/storage/datafile/LifeCycleFixture.h"

#include "tests/support/TestFiles.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/support/RemindWin.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Each test opens its windows through open(), which keeps them in a list of QPointers. A reminder
// that has fired deletes itself and its entry turns null, so TearDown() can delete every entry:
// deleting null does nothing.
class Remind : public LifeCycleFixture {
protected:
    RemindWin* open() {
        auto* w = new RemindWin;
        windows << QPointer<RemindWin>(w);
        w->show();
        return w;
    }
    void TearDown() override {
        for (const auto& w : windows)
            delete w.data();
        LifeCycleFixture::TearDown();
    }
    QList<QPointer<RemindWin>> windows;
};

TEST_F(Remind, TheAmountAndUnitGiveThePeriod) {
    struct Row {
        const char* amount;
        // Row of the unit popup: 0 is minutes, 1 is hours. So "2" with 1 gives 2 * 3600000 =
        // 7200000 ms.
        int unit;
        qint64 ms;  // 0: refused
    };
    // The last row is the largest whole number of hours that fits a 32-bit int: 596 h is
    // 2145600000 ms, below 2147483647, while 597 h would be 2149200000.
    const Row rows[] = {
        {"30", 0, 1800000}, {"2", 1, 7200000}, {"0.5", 0, 30000},  {"1.5", 0, 90000},
        // Refused: no number, not positive, or past what the timer holds.
        {"", 1, 0},         {"abc", 1, 0},     {"-5", 1, 0},       {"0", 1, 0},       {"1000", 1, 0},
        {"596", 1, 2145600000},
    };
    for (const Row& r : rows)
        EXPECT_EQ(RemindWin::PeriodMs(QString::fromLatin1(r.amount), r.unit), r.ms) << r.amount << " row " << r.unit;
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
    // OK only hides the window; it has to stay alive, because it owns the running timer and the
    // message.
    EXPECT_FALSE(w->isVisible());

    // Opened while the first is still waiting, to show that a second reminder leaves the first
    // one's timer and text alone.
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
    // The timer handlers are called directly, so the test doesn't wait half an hour and two hours.
    second->Timer1_Action();
    EXPECT_EQ(dialogs.asked, (QStringList{"Reminder!", "Call Ann\nabout the invoice"}));
    // The fired windows are destroyed by a deferred delete, which runs only when such events are
    // delivered; without this line both pointers would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(windows[0]);
    EXPECT_FALSE(windows[1]);
}

TEST_F(Remind, CancelAndRefusedAmountsKeepThePreferences) {
    app->Prefs->RemindMeTime = QStringLiteral("45");
    RemindWin* w = open();
    EXPECT_EQ(w->HowLongField->text(), "45");
    for (const char* bad : {"", "abc", "-5", "0", "1000"}) {
        SCOPED_TRACE(bad);
        // Hours must be chosen for "1000" to be refused: as minutes it is 60000000 ms, which fits.
        w->PopupMenu1->setCurrentIndex(1);
        w->HowLongField->setText(QString::fromLatin1(bad));
        // The count carries over from one pass to the next, so each pass checks for one more beep
        // than before.
        const int beeps = dialogs.beeps;
        w->OK_Action();
        EXPECT_EQ(dialogs.beeps, beeps + 1);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->Timer1->isActive());
        // The refused text is left fully selected, so the next typing replaces it. For the empty
        // amount both sides are empty.
        EXPECT_EQ(w->HowLongField->selectedText(), w->HowLongField->text());
        EXPECT_EQ(app->Prefs->RemindMeTime, "45");
    }
    // A valid amount with the popup still on hours: had Cancel stored anything, the two checks
    // below would see "10" and 1.
    w->HowLongField->setText("10");
    w->Cancel_Action();
    EXPECT_EQ(app->Prefs->RemindMeTime, "45");
    EXPECT_EQ(app->Prefs->RemindMeMinuteHourPopup.load(), 0);
}

TEST_F(Remind, AStoredUnitRowOutsideTheTwoReadsAsMinutes) {
    // The popup has rows 0 and 1 only, so 7 selects neither and the window has to fall back to
    // minutes.
    app->Prefs->RemindMeMinuteHourPopup = 7;
    RemindWin* w = open();
    EXPECT_EQ(w->PopupMenu1->currentText(), "Minutes");
}

}  // namespace
