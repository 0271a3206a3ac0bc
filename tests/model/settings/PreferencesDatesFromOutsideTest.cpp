// The moments of the preferences file (backups, the last update check, the
// last session made and stopped, the report range) as another program, an
// older copy or a hand edit may leave them: a count in the hour the clocks
// skip, no number, no finite number, nothing. None may stop the read of the
// settings after it, nor every later write of the file: a write that fails
// once fails at every later change, and each of them is lost at the quit.

#include "tests/model/settings/SettingsFixture.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"

#include <cmath>
#include <functional>

namespace {

using PreferencesDatesFromOutside = SettingsFixture;

struct DateKey {
    const char* key;
    std::function<std::optional<Date>(SettingsFixture&)> read;
};

TEST_F(PreferencesDatesFromOutside, NoValueStopsTheSettingsAfterItNorTheNextWrite) {
    ScopedTZ berlin("Europe/Berlin");
    const DateKey keys[] = {
        {"BackupLastDaily", [](SettingsFixture& f) { return f.app->Prefs->BackupLastDaily; }},
        {"CheckUpdatesLastCheck", [](SettingsFixture& f) { return f.app->Prefs->CheckUpdatesLastCheck; }},
        {"LastSessionUserCreatedEndDate",
         [](SettingsFixture& f) { return f.app->Prefs->LastSessionUserCreatedEndDate; }},
        {"DateLastSessionStopped", [](SettingsFixture& f) { return f.app->SessionKeeper->GetDateLastSessionStopped(); }},
        {"ReportWinDateStart", [](SettingsFixture& f) { return f.app->Prefs->ReportWinDateStart; }},
    };
    // 2026-03-29 02:30 on Berlin's wall clock, which skips from 02:00 to
    // 03:00 that night.
    const QByteArray inTheSkippedHour = "<real>3857596200.</real>";
    const QByteArray values[] = {inTheSkippedHour,       "<real>garbage</real>", "<real>nan</real>",
                                 "<real>1e300</real>",   "<real>-1e300</real>",  "<real>inf</real>",
                                 "<string></string>",    "<real></real>"};
    for (const DateKey& k : keys) {
        for (const QByteArray& value : values) {
            SCOPED_TRACE(std::string(k.key) + " = " + value.toStdString());
            writeFile(currentFile(), plist("<key>" + QByteArray(k.key) + "</key>" + value +
                                           "<key>TaxRate1</key><real>19.</real>"
                                           "<key>RoundIncr</key><integer>15</integer>"));
            notices.clear();
            Preferences_o& p = readPrefs();
            EXPECT_TRUE(notices.isEmpty()) << "no reset of every setting";
            EXPECT_EQ(p.TaxRate1.load(), 19.0);
            EXPECT_EQ(p.RoundIncr.load(), 15);
            EXPECT_FALSE(p.NewUser.load());
            const std::optional<Date> taken = k.read(*this);
            if (taken) {
                EXPECT_TRUE(std::isfinite(taken->TotalSeconds()));
                EXPECT_TRUE(Date::isSaneTotalSeconds(taken->TotalSeconds())) << taken->TotalSeconds();
            }
            if (value == inTheSkippedHour) {
                // 01:30 CET to 03:30 CEST: 00:30 to 01:30 UTC.
                ASSERT_TRUE(taken.has_value());
                EXPECT_GE(taken->UnixSeconds(), 1774744200.0);
                EXPECT_LE(taken->UnixSeconds(), 1774747800.0);
            }

            p.Mute = true;
            EXPECT_TRUE(p.Write());
            Preferences_o& back = readPrefs();
            EXPECT_TRUE(back.Mute.load()) << "the change after the read was written";
            EXPECT_EQ(back.TaxRate1.load(), 19.0);
            EXPECT_EQ(back.RoundIncr.load(), 15);
        }
    }
}

// A moment is a count of some three thousand million seconds: a locale that
// groups digits (German ".", French narrow spaces, Indian lakhs) must not
// reach the file, or the next start reads a date of 1904 and every backup
// falls due at once.
TEST_F(PreferencesDatesFromOutside, MomentsAreWrittenWithoutGroupingInEveryLocale) {
    ScopedTZ berlin("Europe/Berlin");
    for (const char* locale : {"de_DE", "fr_FR", "en_IN", "ja_JP", "ar_EG"}) {
        SCOPED_TRACE(locale);
        ScopedLocale in{QString::fromLatin1(locale)};
        app->Prefs = std::make_shared<Preferences_o>();
        Preferences_o& p = *app->Prefs;
        p.SetDefaultPrefs();
        // 2026-03-10 08:00:00 on Berlin's wall clock.
        p.BackupLastDaily = Date::fromLocalFields(2026, 3, 10, 8, 0, 0);
        p.LastSessionUserCreatedEndDate = Date::fromLocalFields(2026, 3, 10, 8, 0, 0);
        ASSERT_TRUE(p.Write());
        const QByteArray bytes = TestFiles::readFile(currentFile());
        EXPECT_TRUE(bytes.contains("<key>BackupLastDaily</key><real>3855974400.</real>"));
        EXPECT_TRUE(bytes.contains("<key>LastSessionUserCreatedEndDate</key><real>3855974400.</real>"));
        Preferences_o& back = readPrefs();
        ASSERT_TRUE(back.BackupLastDaily.has_value());
        ASSERT_TRUE(back.LastSessionUserCreatedEndDate.has_value());
        // 07:00 UTC.
        EXPECT_EQ(back.BackupLastDaily->UnixSeconds(), 1773126000.0);
        EXPECT_EQ(back.LastSessionUserCreatedEndDate->UnixSeconds(), 1773126000.0);
    }
}

}  // namespace
