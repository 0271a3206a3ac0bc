// Whole numbers typed in the preferences window's number fields as people of
// other locales type them: Arabic-Indic and full-width digits, a decimal
// comma. Each is read as the number it writes, stored at once and kept by
// the file the close writes.

#include "tests/windows/preferences/PrefWinFixture.h"

#include "tests/support/ScopedLocale.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// One loop takes each table row through a window of its own and checks the stored setting twice:
// right after the text goes in, and again in a second settings object read from the file. The base
// fixture opens the window on the row's page, and closes it and reads the file back. The rows
// share app->Prefs, so the loop sets its starting values again each time, before the window opens.
class PrefWinDigitsOfOtherScripts : public PrefWinFixture {};

// 39r9-B3, 39r9-B4: every whole-number field of the Rounding, Backups,
// Notifications and Menu Bar pages.
TEST_F(PrefWinDigitsOfOtherScripts, ReadAsTheNumberTheyWrite) {
    using Field = QLineEdit* Pref_win::*;
    using Setting = std::function<int64_t(const Preferences_o&)>;
    const struct {
        const char* locale;
        const char* page;
        Field field;
        // Takes the settings object as a parameter, so one reader serves both the live settings
        // and those read back.
        Setting setting;
        const char* typed;
        // A fraction is dropped, not rounded or run together: "7,5" under de_DE gives 7, neither 8
        // nor 75.
        int64_t expected;
    } rows[] = {
        {"ar_EG", "tbRounding", &Pref_win::Increment_f, [](const Preferences_o& p) { return int64_t(p.RoundIncr.load()); }, "\u0661\u0665", 15},
        {"ja_JP", "tbRounding", &Pref_win::Increment_f, [](const Preferences_o& p) { return int64_t(p.RoundIncr.load()); }, "\uFF11\uFF15", 15},
        {"ar_EG", "tbRounding", &Pref_win::Increment_Min, [](const Preferences_o& p) { return int64_t(p.RoundIncrMinimum.load()); }, "\u0663\u0660", 30},
        {"de_DE", "tbRounding", &Pref_win::Increment_Min, [](const Preferences_o& p) { return int64_t(p.RoundIncrMinimum.load()); }, "7,5", 7},
        {"ar_EG", "tbBackups", &Pref_win::tfNumberBackupsToKeep, [](const Preferences_o& p) { return int64_t(p.BackupNumberToKeep.load()); },
         "\u0662\u0665", 25},
        {"ja_JP", "tbBackups", &Pref_win::tfNumberBackupsToKeep, [](const Preferences_o& p) { return int64_t(p.BackupNumberToKeep.load()); },
         "\uFF14\uFF10", 40},
        {"ar_EG", "tbNotifications", &Pref_win::tfTimingDuration, [](const Preferences_o& p) { return int64_t(p.Notifications_TimingDuration.load()); },
         "\u0664\u0665", 45},
        {"hi_IN", "tbNotifications", &Pref_win::tfNotTimingDuration,
         [](const Preferences_o& p) { return int64_t(p.Notifications_NotTimingDuration.load()); }, "\u0969\u0966", 30},
        {"ar_EG", "tbMenuBar", &Pref_win::Menubar4, [](const Preferences_o& p) { return int64_t(p.MenuLetNameMaxLength.load()); }, "\u0662\u0665", 25},
        {"ja_JP", "tbMenuBar", &Pref_win::Menubar4, [](const Preferences_o& p) { return int64_t(p.MenuLetNameMaxLength.load()); }, "\uFF13\uFF10", 30},
    };
    for (const auto& row : rows) {
        const QString typed = QString::fromUtf8(row.typed);
        SCOPED_TRACE(std::string(row.locale) + " " + row.page + " " + typed.toStdString());
        ScopedLocale locale(QString::fromLatin1(row.locale));
        app->Prefs->Rounding = QStringLiteral("down");
        // The starting numbers differ from what the rows expect (5 against 15, 17 against 25 or
        // 30), so a field that ignored its input would fail.
        app->Prefs->RoundIncr = 5;
        app->Prefs->RoundIncrMinimum = 0;
        app->Prefs->BackupNumberToKeep = 20;
        app->Prefs->Notifications_TimingDuration = 20;
        app->Prefs->Notifications_NotTimingDuration = 20;
        app->Prefs->MenuLetNameMaxLength = 17;
        Pref_win* w = openOn(row.page);
        QLineEdit* field = w->*row.field;
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        // Goes in as one piece of text, not key by key; insert() still applies the field's
        // validator and maximum length.
        field->insert(typed);
        // Checked before the close, so a value stored only on closing would fail here.
        EXPECT_EQ(row.setting(*app->Prefs), row.expected) << "while the window is open";
        const auto next = closeAndStartAgain(w);
        EXPECT_EQ(row.setting(*next), row.expected) << "at the next start";
        delete w;
    }
}

}  // namespace
