// The currency symbol takes five characters as the user types them. A
// character beyond the basic plane (an emoji, a mathematical letter) is one
// character: the field keeps it whole and counts it once, so five of them
// are a whole symbol, and a sixth character typed is the one refused.

#include "tests/support/TypeText.h"
#include "tests/windows/preferences/PrefWinFixture.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class PrefWinCurrencySymbolOfFiveCharacters : public PrefWinFixture {};

// 39r7-C1..C4 (added after the first cases ran, on reading the window's
// tests of the symbol: they checked only that no half character is kept).
TEST_F(PrefWinCurrencySymbolOfFiveCharacters, TypedKeepsFiveCharacters) {
    const struct {
        const char* name;
        const char* typed;
        const char* kept;
    } rows[] = {
        {"five characters, the last beyond the BMP", "USD \U0001D11E", "USD \U0001D11E"},
        {"five emoji", "\U0001F4B0\U0001F4B0\U0001F4B0\U0001F4B0\U0001F4B0",
         "\U0001F4B0\U0001F4B0\U0001F4B0\U0001F4B0\U0001F4B0"},
        {"six emoji", "\U0001F4B0\U0001F4B0\U0001F4B0\U0001F4B0\U0001F4B0\U0001F4B0",
         "\U0001F4B0\U0001F4B0\U0001F4B0\U0001F4B0\U0001F4B0"},
        {"six characters of the BMP", "\u20AC\u20AC\u20AC\u20AC\u20ACx", "\u20AC\u20AC\u20AC\u20AC\u20AC"},
        {"four and an emoji, then one more", "kr. \U0001F4B0!", "kr. \U0001F4B0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->MoneySymbol = QStringLiteral("$");
        Pref_win* w = openOn("tbGeneral");
        RetypeText(w->EditField2, QString::fromUtf8(row.typed));
        const QString kept = QString::fromUtf8(row.kept);
        EXPECT_EQ(w->EditField2->text(), kept) << "the field";
        EXPECT_EQ(app->Prefs->MoneySymbol, kept) << "in memory";
        EXPECT_TRUE(w->Label13->text().startsWith(QStringLiteral("Example: ") + kept + QStringLiteral("32")))
            << w->Label13->text().toStdString();
        EXPECT_EQ(closeAndStartAgain(w)->MoneySymbol, kept) << "at the next start";
        delete w;
    }
}

// A symbol typed in front of what the field holds: the character refused is
// the one typed, not the field's last.
TEST_F(PrefWinCurrencySymbolOfFiveCharacters, TypedInFrontOfAFullField) {
    app->Prefs->MoneySymbol = QString::fromUtf8("\U0001F4B0abcd");
    Pref_win* w = openOn("tbGeneral");
    w->EditField2->setFocus();
    w->EditField2->setCursorPosition(0);
    TypeText(w->EditField2, QStringLiteral("Z"));
    EXPECT_EQ(w->EditField2->text(), QString::fromUtf8("\U0001F4B0abcd"));
    EXPECT_EQ(app->Prefs->MoneySymbol, QString::fromUtf8("\U0001F4B0abcd"));
    delete w;
}

}  // namespace
