// Fractions in the preferences window: a reminder interval typed with the
// locale's decimal comma drops its fraction and is never read as a larger
// whole number, and a half-point text size is the same half point at the
// next start, where the slider stands where the user left it.
#include "tests/support/ScopedLocale.h"
#include "tests/support/TypeText.h"
#include "tests/windows/preferences/PrefWinFixture.h"

#include <QLineEdit>
#include <QSlider>

namespace {

class PrefWinFractions : public PrefWinFixture {};

// 39r3-L5
TEST_F(PrefWinFractions, ReminderIntervalsTypedWithADecimalComma) {
    struct Row {
        const char* locale;
        const char* typed;
        int64_t minutes;
    };
    const Row rows[] = {
        {"de_DE", "30,5", 30},
        {"fr_FR", "45,9", 45},
        {"de_DE", "1,5", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        ScopedLocale locale(QString::fromLatin1(row.locale));
        app->Prefs->Notifications_TimingDuration = 30;
        app->Prefs->Notifications_NotTimingDuration = 30;
        Pref_win* w = openOn("tbNotifications");
        RetypeText(w->tfTimingDuration, QString::fromUtf8(row.typed));
        RetypeText(w->tfNotTimingDuration, QString::fromUtf8(row.typed));
        EXPECT_EQ(app->Prefs->Notifications_TimingDuration.load(), row.minutes);
        EXPECT_EQ(app->Prefs->Notifications_NotTimingDuration.load(), row.minutes);
        const auto next = closeAndStartAgain(w);
        EXPECT_EQ(next->Notifications_TimingDuration.load(), row.minutes);
        EXPECT_EQ(next->Notifications_NotTimingDuration.load(), row.minutes);
    }
}

// 39r3-S1
TEST_F(PrefWinFractions, AHalfPointTextSizeIsKeptByTheNextStart) {
    for (const char* name : {"en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        ScopedLocale locale(QString::fromLatin1(name));
        app->Prefs->SetListBoxFontSize(11);
        Pref_win* w = openOn("tbGeneral");
        w->sFontSize->setValue(23);
        EXPECT_EQ(app->Prefs->ListBoxFontSize(), 11.5);
        const auto next = closeAndStartAgain(w);
        EXPECT_EQ(next->ListBoxFontSize(), 11.5);
        app->Prefs->SetListBoxFontSize(11);
        app->Prefs->Read();
        ASSERT_EQ(app->Prefs->ListBoxFontSize(), 11.5) << "read from the file";
        w = open();
        EXPECT_EQ(w->sFontSize->value(), 23);
        delete w;
    }
}

}  // namespace
