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

class PrefWinDigitsOfOtherScripts : public PrefWinFixture {};

// 39r9-B3, 39r9-B4: every whole-number field of the Rounding, Backups and
// Notifications pages.
TEST_F(PrefWinDigitsOfOtherScripts, ReadAsTheNumberTheyWrite) {
    using Field = QLineEdit* Pref_win::*;
    using Setting = std::atomic<int64_t> Preferences_o::*;
    const struct {
        const char* locale;
        const char* page;
        Field field;
        Setting setting;
        const char* typed;
        int64_t expected;
    } rows[] = {
        {"ar_EG", "tbRounding", &Pref_win::Increment_f, &Preferences_o::RoundIncr, "\u0661\u0665", 15},
        {"ja_JP", "tbRounding", &Pref_win::Increment_f, &Preferences_o::RoundIncr, "\uFF11\uFF15", 15},
        {"ar_EG", "tbRounding", &Pref_win::Increment_Min, &Preferences_o::RoundIncrMinimum, "\u0663\u0660", 30},
        {"de_DE", "tbRounding", &Pref_win::Increment_Min, &Preferences_o::RoundIncrMinimum, "7,5", 7},
        {"ar_EG", "tbBackups", &Pref_win::tfNumberBackupsToKeep, &Preferences_o::BackupNumberToKeep,
         "\u0662\u0665", 25},
        {"ja_JP", "tbBackups", &Pref_win::tfNumberBackupsToKeep, &Preferences_o::BackupNumberToKeep,
         "\uFF14\uFF10", 40},
        {"ar_EG", "tbNotifications", &Pref_win::tfTimingDuration, &Preferences_o::Notifications_TimingDuration,
         "\u0664\u0665", 45},
        {"hi_IN", "tbNotifications", &Pref_win::tfNotTimingDuration,
         &Preferences_o::Notifications_NotTimingDuration, "\u0969\u0966", 30},
    };
    for (const auto& row : rows) {
        const QString typed = QString::fromUtf8(row.typed);
        SCOPED_TRACE(std::string(row.locale) + " " + row.page + " " + typed.toStdString());
        ScopedLocale locale(QString::fromLatin1(row.locale));
        app->Prefs->Rounding = QStringLiteral("down");
        app->Prefs->RoundIncr = 5;
        app->Prefs->RoundIncrMinimum = 0;
        app->Prefs->BackupNumberToKeep = 20;
        app->Prefs->Notifications_TimingDuration = 20;
        app->Prefs->Notifications_NotTimingDuration = 20;
        Pref_win* w = openOn(row.page);
        QLineEdit* field = w->*row.field;
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        field->insert(typed);
        EXPECT_EQ((app->Prefs.get()->*row.setting).load(), row.expected) << "while the window is open";
        const auto next = closeAndStartAgain(w);
        EXPECT_EQ((next.get()->*row.setting).load(), row.expected) << "at the next start";
        delete w;
    }
}

}  // namespace
