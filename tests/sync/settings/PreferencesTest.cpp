/*
 * Checks the settings object by itself, without files: its defaults, the repairs of FixBounds and
 * FixUserNameandInitials, the user name with its initials, the default category and the duration
 * separator. Most tests set fields directly, run one repair and compare the fields, in tables that
 * make a fresh object for each row. Where state outside the object is touched, such as the USER
 * variable or the damaged-file notice, the test puts it back itself.
 */
#include "core/App.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"

#include "tests/support/QtPrinters.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

// The minimum follows RoundWhenUnder, not Rounding: "up" sets it to the increment, while "none",
// "down" and "nearest" set it to 0. "dont" in either field becomes "none".
TEST(Preferences, FixBoundsPutsOlderFormsIntoRange) {
    const struct {
        const char* rounding;
        const char* under;
        int64_t increment;
        const char* roundingAfter;
        const char* underAfter;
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
        // A value that no row expects, so a repair that leaves the minimum alone is noticed.
        prefs.RoundIncrMinimum = 99;
        prefs.FixBounds();
        EXPECT_EQ(prefs.Rounding, QString::fromLatin1(row.roundingAfter));
        EXPECT_EQ(prefs.RoundWhenUnder, QString::fromLatin1(row.underAfter));
        EXPECT_EQ(prefs.RoundIncrMinimum.load(), row.minimumAfter);
    }
}

// These come from the constructor alone; neither SetDefaultPrefs nor a read has run.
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
    EXPECT_EQ(prefs.GetUserName(), "ann smith") << "a change of letter case alone is one";
    EXPECT_EQ(prefs.GetUserInitials(), "as");
    // Empty initials ask for new ones. The earlier "as" must not survive the change of name: Ann
    // Jones gives "AJ".
    prefs.SetUserName(QStringLiteral("Ann Jones"), QString());
    EXPECT_EQ(prefs.GetUserName(), "Ann Jones");
    EXPECT_EQ(prefs.GetUserInitials(), "AJ") << "made from the name when unset";
}

TEST(Preferences, DefaultCategoryFallsBackToNoCategory) {
    App app;
    app.ChangeKeeper = std::make_shared<ChangeKeeper>();
    app.DeletedItems = std::make_shared<DeletedItemsKeeper>();
    app.Dravik = DravikBase::GetInstance();
    app.Prefs = std::make_shared<Preferences_o>();
    app.CatKeeper = CatKeeper_o::Create();
    Preferences_o& prefs = *app.Prefs;

    // With nothing chosen the result is a real category named "No Category" and not null, so
    // callers get something to book on.
    const auto none = prefs.GetDefaultCat();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Name(), "No Category");

    auto design = Category::make(QStringLiteral("Design"), Currency(), 0, QString());
    app.CatKeeper->AddNewCategory(design, true);
    prefs.SetDefaultCat(design);
    EXPECT_EQ(prefs.GetDefaultCat(), design);

    app.CatKeeper->DeleteCategory(design, none);
    // DeleteCategory is told about the settings by nobody here, so the fall back has to show in
    // GetDefaultCat itself. The very same object as before is expected, not just one with an equal
    // name.
    EXPECT_EQ(prefs.GetDefaultCat(), none) << "a deleted choice falls back";
    // Null is accepted and means no choice.
    prefs.SetDefaultCat(nullptr);
    EXPECT_EQ(prefs.GetDefaultCat(), none);
    app.CatKeeper->EraseAll();
}

namespace {

// Leaves the last field at 0 so that the repaired dates can be compared whole.
Date on(int year, int month, int day, int hour, int minute, int second) {
    return Date::fromFields(year, month, day, hour, minute, second, 0);
}

}  // namespace

// The repairs of loaded values, row by row: each row sets something up, runs
// FixBounds with a version and checks one outcome.
TEST(Preferences, FixBoundsTable) {
    // What the column widths are reset to, written out in full so that a changed default fails
    // here.
    const QString defaultWidths = QStringLiteral("0, 0, 0, 0, 22, 0, 45, 150, 48, 140, *");
    const struct {
        const char* name;
        // Matters for the widths only: 16 resets them, while 17 and 99999 leave them. 99999 is
        // also what the row for a property list passes.
        int version;
        // Changes just the fields the row is about; the rest keep their defaults.
        std::function<void(Preferences_o&)> setUp;
        // The pairs of rows mark the limits of a repair. A report end at 17:30 moves to 23:59:59
        // but 17:59 stays; a start at 09:15 moves to midnight but 14:00 stays. An empty
        // RoundWhenUnder is neither "up" nor another mode, so the minimum of 7 is kept.
        std::function<void(const Preferences_o&)> check;
    } rows[] = {
        {"negative start colour", 99999, [](auto& p) { p.GraphStartColor = -0.5; },
         [](auto& p) { EXPECT_EQ(p.GraphStartColor.load(), 0); }},
        {"positive start colour", 99999, [](auto& p) { p.GraphStartColor = 0.3; },
         [](auto& p) { EXPECT_EQ(p.GraphStartColor.load(), 0.3); }},
        {"start colour just below 0", 99999, [](auto& p) { p.GraphStartColor = -1e-9; },
         [](auto& p) { EXPECT_EQ(p.GraphStartColor.load(), 0); }},
        {"widths of a version-16 file", 16, [](auto& p) { p.ColumnWidths = "9, 9"; },
         [&](auto& p) { EXPECT_EQ(p.ColumnWidths, defaultWidths); }},
        {"widths of a version-17 file", 17, [](auto& p) { p.ColumnWidths = "9, 9"; },
         [](auto& p) { EXPECT_EQ(p.ColumnWidths, "9, 9"); }},
        {"widths of a property list", 99999, [](auto& p) { p.ReportWinColumnWidths = "8"; },
         [](auto& p) { EXPECT_EQ(p.ReportWinColumnWidths, "8"); }},
        {"report end at 17:30", 99999, [](auto& p) { p.ReportWinDateEnd = on(2026, 3, 4, 17, 30, 0); },
         [](auto& p) { EXPECT_EQ(p.ReportWinDateEnd, on(2026, 3, 4, 23, 59, 59)); }},
        {"report end at 17:59", 99999, [](auto& p) { p.ReportWinDateEnd = on(2026, 3, 4, 17, 59, 0); },
         [](auto& p) { EXPECT_EQ(p.ReportWinDateEnd, on(2026, 3, 4, 17, 59, 0)); }},
        {"report start at 09:15", 99999, [](auto& p) { p.ReportWinDateStart = on(2026, 3, 4, 9, 15, 0); },
         [](auto& p) { EXPECT_EQ(p.ReportWinDateStart, on(2026, 3, 4, 0, 0, 0)); }},
        {"report start at 14:00", 99999, [](auto& p) { p.ReportWinDateStart = on(2026, 3, 4, 14, 0, 0); },
         [](auto& p) { EXPECT_EQ(p.ReportWinDateStart, on(2026, 3, 4, 14, 0, 0)); }},
        {"report dates absent", 99999, [](auto&) {},
         [](auto& p) { EXPECT_FALSE(p.ReportWinDateStart || p.ReportWinDateEnd); }},
        {"rounding Dont", 99999, [](auto& p) { p.Rounding = "Dont"; },
         [](auto& p) { EXPECT_EQ(p.Rounding, "none"); }},
        {"under empty keeps the minimum", 99999,
         [](auto& p) { p.RoundWhenUnder = ""; p.RoundIncr = 15; p.RoundIncrMinimum = 7; },
         [](auto& p) { EXPECT_EQ(p.RoundIncrMinimum.load(), 7); }},
        {"under nearest", 99999, [](auto& p) { p.RoundWhenUnder = "nearest"; p.RoundIncrMinimum = 7; },
         [](auto& p) { EXPECT_EQ(p.RoundIncrMinimum.load(), 0); }},
        {"under up", 99999, [](auto& p) { p.RoundWhenUnder = "up"; p.RoundIncr = 15; },
         [](auto& p) { EXPECT_EQ(p.RoundIncrMinimum.load(), 15); }},
        {"windows to update", 99999, [](auto& p) { p.ChangeRequiresWindowsToUpdate = true; },
         [](auto& p) { EXPECT_FALSE(p.ChangeRequiresWindowsToUpdate.load()); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Preferences_o prefs;
        row.setUp(prefs);
        prefs.FixBounds(row.version);
        row.check(prefs);
    }
}

// Empty column widths fall back alone: nothing else is reset and the user
// is not told of a damaged file.
TEST(Preferences, EmptyColumnWidthsFallBackAlone) {
    App app;
    QStringList told;
    // The notice is shared by all settings objects and the lambda refers to a local list, so it
    // has to be taken out again before the test ends.
    Preferences_o::SetDamagedNotice([&](const QString& m) { told << m; });
    Preferences_o prefs;
    // Mute and RoundIncr get values other than their defaults, false and 1, so a full reset would
    // show.
    prefs.Mute = true;
    prefs.RoundIncr = 30;
    prefs.ReportWinDateStart = on(2026, 3, 4, 9, 15, 0);
    prefs.ColumnWidths.clear();
    prefs.ReportWinColumnWidths = QStringLiteral("1, 2, *");
    prefs.FixBounds(99999);
    // Taken out before the checks, so the list is no longer referred to whatever they find.
    Preferences_o::SetDamagedNotice({});
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(prefs.Mute.load());
    EXPECT_EQ(prefs.RoundIncr.load(), 30);
    EXPECT_EQ(prefs.ColumnWidths, "0, 0, 0, 0, 22, 0, 45, 150, 48, 140, *");
    EXPECT_EQ(prefs.ReportWinColumnWidths, "1, 2, *");
    EXPECT_EQ(prefs.ReportWinDateStart, on(2026, 3, 4, 0, 0, 0)) << "the later repairs still run";
}

// The name falls back to the login and then to "Anonymous", and "NIL" counts as no name. Initials
// that are present are kept, as "XY" is; missing ones are made from the final name, so "ann" gives
// "a" and "Bob Stone" gives "BS". "Anonymous" gets "Anon" and not its first letter.
TEST(Preferences, UserNameAndInitialsAreNeverEmpty) {
    const struct {
        const char* login;
        const char* name;
        const char* initials;
        const char* nameAfter;
        const char* initialsAfter;
    } rows[] = {
        {"ann", "", "", "ann", "a"},
        {"Ann Smith", "NIL", "", "Ann Smith", "AS"},
        {"", "", "", "Anonymous", "Anon"},
        {"ann", "", "XY", "ann", "XY"},
        {"ann", "Bob Stone", "", "Bob Stone", "BS"},
    };
    // The variable belongs to the whole process, so later tests would see the last row's login if
    // it were not put back.
    const QByteArray saved = qgetenv("USER");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.login);
        // Set before the object is made, so that whatever reads the login sees this row's value.
        qputenv("USER", row.login);
        Preferences_o prefs;
        prefs.UserName = QString::fromUtf8(row.name);
        prefs.UserInitials = QString::fromUtf8(row.initials);
        prefs.FixUserNameandInitials();
        EXPECT_EQ(prefs.UserName, QString::fromUtf8(row.nameAfter));
        EXPECT_EQ(prefs.UserInitials, QString::fromUtf8(row.initialsAfter));
    }
    qputenv("USER", saved);
}

TEST(Preferences, DefaultsAfterSetDefaultPrefs) {
    App app;
    Preferences_o first;
    first.SetDefaultPrefs();
    Preferences_o second;
    second.SetDefaultPrefs();
    // Two calls must not give the same UID.
    EXPECT_NE(first.UserUID, second.UserUID);
    EXPECT_EQ(first.MacMenuLetTextSize.load(), 12);
    EXPECT_FALSE(first.MoneySymbol.trimmed().isEmpty());
    // SetDefaultPrefs touches the disk: the folder exists afterwards without any backup having
    // run.
    EXPECT_TRUE(QFileInfo(QString::fromUtf8(first.BackupPath)).isDir()) << "the Backups folder is made";
    EXPECT_TRUE(first.FilePath.nativePath().endsWith("/Bellwick/Bellwick Data.bwd"));
    EXPECT_TRUE(first.FilePathInvoiceTemplate.nativePath().endsWith("/Invoice Templates/Standard.rtf"));
    ASSERT_TRUE(first.CheckUpdatesLastCheck.has_value());
    // The date is present but lies in year 1, so code that compares it finds a date earlier than
    // any real check.
    EXPECT_EQ(first.CheckUpdatesLastCheck->Year(), 1);
    EXPECT_EQ(first.ListBoxFontSize(), 11);
    EXPECT_EQ(first.WinPrefsCurrentPrefPane, "tbGeneral");
}

TEST(Preferences, DurationSeparator) {
    App app;
    app.Prefs = std::make_shared<Preferences_o>();
    const struct {
        int64_t style;
        const char* separator;
        // The separator can't tell style 1 from an unknown one, since both give a space. Only the
        // warning does.
        bool warned;
    } rows[] = {{0, ":", false}, {1, " ", false}, {2, ".", false}, {3, " ", true}, {-1, " ", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.style);
        // Style 3 warns just before style -1 is tried, so only the warnings added after this point
        // are searched.
        const qsizetype before = Debug::WarningHistory().size();
        app.Prefs->ShowDurationAs = row.style;
        EXPECT_EQ(app.Prefs->GetDurationSeparator(), QString::fromLatin1(row.separator));
        EXPECT_EQ(Debug::WarningHistory().mid(before).contains("bad ShowDurationAs"), row.warned);
    }
}
