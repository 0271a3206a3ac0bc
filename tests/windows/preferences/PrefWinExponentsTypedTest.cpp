// A number field of the preferences window given a number in exponent form
// ("9e9": three characters, as the rounding fields take): it is not read as
// nine thousand million minutes. A rounding increment or minimum of that size
// would bill every session for thousands of years.

#include "tests/windows/preferences/PrefWinFixture.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

class PrefWinExponentsTyped : public PrefWinFixture {};

// 39r9-B2 (added after reading the tests: the number reader's table has no
// exponent).
TEST_F(PrefWinExponentsTyped, AreNotHugeNumbers) {
    using Field = QLineEdit* Pref_win::*;
    const struct {
        const char* page;
        Field field;
        const char* typed;
        std::function<int64_t(const Preferences_o&)> read;
        int64_t most;  // the largest value the field's own digits could write
    } rows[] = {
        {"tbRounding", &Pref_win::Increment_f, "9e9", [](const Preferences_o& p) { return int64_t(p.RoundIncr); }, 999},
        {"tbRounding", &Pref_win::Increment_Min, "9e9",
         [](const Preferences_o& p) { return int64_t(p.RoundIncrMinimum); }, 999},
        {"tbRounding", &Pref_win::Increment_Min, "1e3",
         [](const Preferences_o& p) { return int64_t(p.RoundIncrMinimum); }, 999},
        {"tbNotifications", &Pref_win::tfTimingDuration, "1e9",
         [](const Preferences_o& p) { return int64_t(p.Notifications_TimingDuration); }, 999},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.page) + " " + row.typed);
        app->Prefs->Rounding = QStringLiteral("down");
        app->Prefs->RoundIncr = 5;
        app->Prefs->RoundIncrMinimum = 0;
        app->Prefs->Notifications_TimingDuration = 20;
        Pref_win* w = openOn(row.page);
        QLineEdit* field = w->*row.field;
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QString::fromLatin1(row.typed));
        EXPECT_LE(row.read(*app->Prefs), row.most) << "while the window is open";
        const auto next = closeAndStartAgain(w);
        EXPECT_LE(row.read(*app->Prefs), row.most) << "after the close";
        EXPECT_LE(row.read(*next), row.most) << "at the next start";
        delete w;
    }
}

}  // namespace
