/*
 * Runs the status title and menu caption helpers of Utils on plain strings and numbers. The first
 * test passes its settings in by hand and creates no App, while the second leaves them out, so the
 * helper reads them from the preferences of an App that has to exist before the call. The last
 * test covers the doubling of ampersands, which Qt menus need because a single one marks the next
 * letter as a mnemonic.
 */
#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "integrations/globalmenus/UtilsMenus.h"
#include "settings/Preferences_o.h"

#include <gtest/gtest.h>

TEST(MenuHelpers, StatusItemTitle) {
    // The settings are positional: show the name, cut it, the maximum length, show the time. Times
    // round down to whole minutes, so 1000 s reads 0:16 and 59.9 s reads 0:00, and hours run on
    // past a day.
    struct Row { const char* why; const char* name; double seconds; Utils::MenuLetSettings settings; const char* expected; };
    const Row rows[] = {
        {"cut name and time", "Example Project", 1000, {true, true, 10, true}, "Example Pr... 0:16"},
        {"no name", "Example Project", 1000, {false, true, 10, true}, "0:16"},
        {"name of exactly the maximum", "Example Pr", 3900, {true, true, 10, true}, "Example Pr 1:05"},
        {"maximum 0", "Example Project", 1000, {true, true, 0, true}, "... 0:16"},
        // a maximum below zero (a preferences file from outside) cuts as 0 does (43r2-C5)
        {"maximum below zero", "Example Project", 1000, {true, true, -5, true}, "... 0:16"},
        {"cut switched off", "Example Project", 59.9, {true, false, 3, true}, "Example Project 0:00"},
        {"nothing timed", "", -1, {true, true, 17, true}, ""},
        {"time switched off", "Client work", 7200, {true, true, 17, false}, "Client work"},
        {"long run", "A", 100.0 * 3600 + 61, {true, true, 17, true}, "A 100:01"},
        // the cut counts what a person sees: never half of a character
        // outside the Basic Multilingual Plane, of a flag or of an accent
        {"emoji at the cut", "\U0001F4CE\U0001F4CE\U0001F4CE", 1000, {true, true, 2, true},
         "\U0001F4CE\U0001F4CE... 0:16"},
        {"flag at the cut", "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", 1000, {true, true, 1, true},
         "\U0001F1E9\U0001F1EA... 0:16"},
        {"accent at the cut", "Re\u0301sume\u0301", 1000, {true, true, 2, true}, "Re\u0301... 0:16"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Utils::GetMenuIconTitle(row.name, row.seconds, row.settings), QString(row.expected)) << row.why;

    // Earlier calls may have left entries in the history, so its size is noted and the search
    // covers just what is added from here on.
    const qsizetype before = Debug::WarningHistory().size();
    // A time too large to convert gives an empty title and a logged warning; the exception doesn't
    // reach the caller.
    EXPECT_EQ(Utils::GetMenuIconTitle("x", 1e300, {}), "");
    EXPECT_TRUE(Debug::WarningHistory().mid(before).contains("Utils.GetMenuIconTitle: OutOfBoundsException"));
}

TEST(MenuHelpers, StatusItemTitleReadsThePreferences) {
    App app;
    EXPECT_EQ(Utils::GetMenuIconTitle("Example Project", 1000), "Example Project 0:16") << "defaults";
    app.Prefs = std::make_shared<Preferences_o>();
    // Seven characters keep "Example" and the dots follow directly.
    app.Prefs->MenuLetNameMaxLength = 7;
    EXPECT_EQ(Utils::GetMenuIconTitle("Example Project", 1000), "Example... 0:16");
    app.Prefs->MenuLetShowName = false;
    EXPECT_EQ(Utils::GetMenuIconTitle("Example Project", 1000), "0:16");
}

TEST(MenuHelpers, AmpersandsShowAsWritten) {
    EXPECT_EQ(Utils::MenuFriendlyName("Smith & Sons"), "Smith && Sons");
    // Each ampersand is doubled on its own, so a pair that is already doubled becomes four.
    EXPECT_EQ(Utils::MenuFriendlyName("A&B&&C"), "A&&B&&&&C");
    EXPECT_EQ(Utils::MenuFriendlyName("Plain"), "Plain");
    // Qt menus put what follows a tab into the shortcut column, hence the blank in its place.
    EXPECT_EQ(Utils::MenuFriendlyName("Q1\tplan & more"), "Q1 plan && more");
}
