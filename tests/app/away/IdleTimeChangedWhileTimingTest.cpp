// The idle time after which the away window asks, changed in the preferences
// window while a timer already runs: the running timer's next absence is
// measured against the new time, not the one in force when it started.
#include "tests/app/away/AwayFixture.h"

#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "settings/Preferences_o.h"
#include "windows/preferences/Pref_win.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

class IdleTimeChangedWhileTiming : public AwayFixture {
protected:
    void TearDown() override {
        delete Pref_win::Current();
        AwayFixture::TearDown();
    }
};

// C14: five minutes at the start; the timer runs, the user sets the
// minutes typed below and closes the window, then leaves.
TEST_F(IdleTimeChangedWhileTiming, TheRunningTimerHearsTheNewIdleTime) {
    const struct {
        const char* name;
        const char* minutes;  // typed in the preferences window
        int64_t ticks;        // stored afterwards
        double away;          // seconds away after the change
        int windows;          // away windows open afterwards
    } rows[] = {
        {"raised to 10, away 7 minutes", "10", 36000, 7 * 60, 0},
        {"raised to 10, away 11 minutes", "10", 36000, 11 * 60, 1},
        {"lowered to 2, away 3 minutes", "2", 7200, 3 * 60, 1},
        {"lowered to 2, away 1 minute", "2", 7200, 60, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        ASSERT_EQ(app->Prefs->WarnIdleTicks.load(), 18000);
        auto s = timing(web, 0);
        work(120);
        ASSERT_TRUE(awayWindows().isEmpty());

        app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbNotifications");
        ASSERT_TRUE(app->Preferences_Action());
        Pref_win* w = Pref_win::Current();
        ASSERT_TRUE(w);
        w->tfIdleMinutes->setText(QString::fromLatin1(row.minutes));
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(w->tfIdleMinutes, &out);
        w->OKBut->click();
        QCoreApplication::processEvents();
        ASSERT_EQ(app->Prefs->WarnIdleTicks.load(), row.ticks);

        absence(row.away);
        deliver();
        EXPECT_EQ(awayWindows().size(), row.windows);
        EXPECT_TRUE(s->IsTiming()) << "the timer runs until the user answers";
    }
}

}  // namespace
