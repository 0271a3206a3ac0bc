/*
 * Checks the preference object's rules for rounding, user name and default category. The first
 * three tests work on a bare Preferences_o. The category test needs an App filled with keepers,
 * because the chosen category is added to and deleted from the CatKeeper while the preference
 * still refers to it.
 */
#include "app/App.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "storage/preferences/Preferences_o.h"
#include "sync/cloud/DravikBase.h"

#include <gtest/gtest.h>

// "dont" in either setting becomes "none", whatever its letter case, while other accepted words
// keep their spelling ("UP" stays "UP"). For RoundWhenUnder, "nearest" is not kept and turns into
// "down".
TEST(Preferences, FixBoundsPutsOlderFormsIntoRange) {
    const struct {
        const char* rounding;
        const char* under;
        int64_t increment;
        const char* roundingAfter;
        const char* underAfter;
        // Follows the corrected under value: the increment for "up" in any letter case, otherwise
        // 0. So "UP" with 10 gives 10, and "down" with 15 gives 0.
        int64_t minimumAfter;
    } rows[] = {
        {"dont", "dont", 15, "none", "none", 0},
        {"DONT", "up", 15, "none", "up", 15},
        {"nearest", "UP", 10, "nearest", "UP", 10},
        {"up", "down", 15, "up", "down", 0},
        {"down", "nearest", 5, "down", "nearest", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rounding + std::string(" / ") + row.under);
        Preferences_o prefs;
        prefs.Rounding = QString::fromLatin1(row.rounding);
        prefs.RoundWhenUnder = QString::fromLatin1(row.under);
        prefs.RoundIncr = row.increment;
        // 99 matches no row's result, so a minimum that FixBounds left untouched fails in the rows
        // expecting 0 too.
        prefs.RoundIncrMinimum = 99;
        prefs.FixBounds();
        EXPECT_EQ(prefs.Rounding, QString::fromLatin1(row.roundingAfter));
        EXPECT_EQ(prefs.RoundWhenUnder, QString::fromLatin1(row.underAfter));
        EXPECT_EQ(prefs.RoundIncrMinimum.load(), row.minimumAfter);
    }
}

// Nothing is loaded and FixBounds is not called, so these are the values a new object starts with.
TEST(Preferences, DefaultsTheRecordsRelyOn) {
    Preferences_o prefs;
    EXPECT_EQ(prefs.StopOthers.load(), 2);
    EXPECT_EQ(prefs.Rounding, "down");
    EXPECT_EQ(prefs.RoundIncr.load(), 1);
    EXPECT_FALSE(prefs.Mute.load());
    EXPECT_FALSE(prefs.WinPrefSyncCloud.load());
    EXPECT_FALSE(prefs.GetUserName().isEmpty()) << "there is always a user to time for";
}

TEST(Preferences, UserNameAndInitialsChangeTogether) {
    Preferences_o prefs;
    prefs.SetUserName(QStringLiteral("Ann Smith"), QStringLiteral("AS"));
    EXPECT_EQ(prefs.GetUserName(), "Ann Smith");
    EXPECT_EQ(prefs.GetUserInitials(), "AS");
    prefs.SetUserName(QStringLiteral("ann smith"), QStringLiteral("as"));
    EXPECT_EQ(prefs.GetUserName(), "Ann Smith") << "a change of letter case alone is none";
    // Empty initials are derived from the new name's words: "Ann Jones" gives "AJ", replacing the
    // earlier "AS".
    prefs.SetUserName(QStringLiteral("Ann Jones"), QString());
    EXPECT_EQ(prefs.GetUserName(), "Ann Jones");
    EXPECT_EQ(prefs.GetUserInitials(), "AJ") << "made from the name when unset";
}

TEST(Preferences, DefaultCategoryFallsBackToNoCategory) {
    App app;
    app.ChangeKeeper = std::make_shared<ChangeKeeper>();
    app.DeletedItems = std::make_shared<DeletedItemsKeeper>();
    app.Dravik = std::make_shared<DravikBase>();
    app.Prefs = std::make_shared<Preferences_o>();
    app.CatKeeper = CatKeeper_o::Create();
    Preferences_o& prefs = *app.Prefs;

    const auto none = prefs.GetDefaultCat();
    // Stops the test on null, since the next line dereferences it.
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Name(), "No Category");

    auto design = Category::make(QStringLiteral("Design"), Currency(), 0, QString());
    app.CatKeeper->AddNewCategory(design, true);
    prefs.SetDefaultCat(design);
    EXPECT_EQ(prefs.GetDefaultCat(), design);

    // The preference is not set again after this, so the stale choice must resolve to the same
    // object as before any choice.
    app.CatKeeper->DeleteCategory(design, none);
    EXPECT_EQ(prefs.GetDefaultCat(), none) << "a deleted choice falls back";
    prefs.SetDefaultCat(nullptr);
    EXPECT_EQ(prefs.GetDefaultCat(), none);
    app.CatKeeper->EraseAll();
}
