// Changes made on several pages of one visit to the preferences window, and
// the window closed by its close box rather than OK: every change is kept in
// the preferences file that the next start reads.
#include "tests/windows/preferences/PrefWinFixture.h"

#include "tests/support/TypeText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class PrefWinChangesOnSeveralPages : public PrefWinFixture {};

void leave(QLineEdit* field) {
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(field, &out);
}

// C3, C8, C11, C12, C14, C15
TEST_F(PrefWinChangesOnSeveralPages, CloseBoxKeepsEveryPagesChange) {
    app->Prefs->WeekStartDay = 1;
    app->Prefs->ShowDurationAs = 1;
    app->Prefs->MoneySymbol = QStringLiteral("$");
    app->Prefs->Notifications_NotTimingDuration = 30;
    app->Prefs->WarnIdleTicks = 18000;

    Pref_win* w = openOn("tbGeneral");
    w->WeeksPop->setCurrentIndex(1);  // Monday
    w->pmDurationType->setCurrentIndex(2);  // 1.5h
    RetypeText(w->EditField2, QString::fromUtf8("€"));
    EXPECT_EQ(app->Prefs->WeekStartDay.load(), 2);
    EXPECT_TRUE(w->Label11->text().endsWith(QStringLiteral("starting monday"), Qt::CaseInsensitive))
        << w->Label11->text().toStdString();
    EXPECT_EQ(w->Label13->text(), QString::fromUtf8("Example: €32.00"));

    w->PressButton(QStringLiteral("tbNotifications"), false);
    RetypeText(w->tfNotTimingDuration, QStringLiteral("45"));
    leave(w->tfNotTimingDuration);
    RetypeText(w->tfIdleMinutes, QStringLiteral("10"));
    leave(w->tfIdleMinutes);
    w->PressButton(QStringLiteral("tbGeneral"), false);

    auto next = closeAndStartAgain(w);
    EXPECT_EQ(next->WeekStartDay.load(), 2);
    EXPECT_EQ(next->ShowDurationAs.load(), 2);
    EXPECT_EQ(next->MoneySymbol, QString::fromUtf8("€"));
    EXPECT_EQ(next->Notifications_NotTimingDuration.load(), 45);
    EXPECT_EQ(next->WarnIdleTicks.load(), 36000);
    EXPECT_EQ(next->WinPrefsCurrentPrefPane, QStringLiteral("tbGeneral"));
}

// C9: an empty symbol is shown and kept as empty, not replaced by "$".
TEST_F(PrefWinChangesOnSeveralPages, EmptyCurrencySymbolStaysEmpty) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    Pref_win* w = openOn("tbGeneral");
    RetypeText(w->EditField2, QString());
    EXPECT_EQ(w->Label13->text(), QStringLiteral("Example: 32.00"));
    EXPECT_EQ(closeAndStartAgain(w)->MoneySymbol, QString());
}

// C13: idle minutes below one would offer the away handling at every idle
// moment; the window keeps one minute instead, and a negative count is
// refused with the stored minutes shown again.
TEST_F(PrefWinChangesOnSeveralPages, IdleMinutesBelowOneNeverStoredAsSuch) {
    struct Row {
        const char* typed;
        const char* shown;
        int64_t ticks;
    };
    const Row rows[] = {{"0", "1", 3600}, {"0.2", "1", 3600}, {"-3", "5", 18000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        app->Prefs->WarnIdleTicks = 18000;
        Pref_win* w = openOn("tbNotifications");
        RetypeText(w->tfIdleMinutes, QString::fromLatin1(row.typed));
        leave(w->tfIdleMinutes);
        EXPECT_EQ(w->tfIdleMinutes->text(), QString::fromLatin1(row.shown));
        EXPECT_EQ(closeAndStartAgain(w)->WarnIdleTicks.load(), row.ticks);
    }
}

}  // namespace
