// Settings that come from somewhere the program didn't write them itself: a
// preferences file edited by hand or left by another version, an older file
// taken over, a rounding row from the cloud, a project name that came from a
// phone. Each must give a setting the program can work with, and lose none of
// the user's settings on the way.

#include "core/changes/DataToFromSync.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "tests/model/settings/SettingsFixture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

class PreferencesFromOutside : public SettingsFixture {
public:
    Preferences_o& readFile(const QByteArray& bytes) {
        writeFile(currentFile(), bytes);
        return readPrefs();
    }
};

// 08-09: a number in the file that no setting can work with gives the
// setting's default; the settings beside it are still read.
TEST_F(PreferencesFromOutside, AnUnusableNumberGivesTheDefault) {
    const struct {
        const char* key;
        const char* element;
        std::function<double(Preferences_o&)> setting;
        double expected;
    } rows[] = {
        {"TaxRate1", "<real>nan</real>", [](Preferences_o& p) { return p.TaxRate1.load(); }, 0},
        {"TaxRate2", "<real>inf</real>", [](Preferences_o& p) { return p.TaxRate2.load(); }, 0},
        // No number reads as 0: the darkest shade, an end of the window's slider.
        {"GraphColorDarkness", "<real>nan</real>", [](Preferences_o& p) { return p.GraphColorDarkness.load(); }, 0},
        {"GraphStartColor", "<real>nan</real>", [](Preferences_o& p) { return p.GraphStartColor.load(); }, 0},
        {"ListBoxFontSize", "<real>nan</real>", [](Preferences_o& p) { return p.ListBoxFontSize(); }, 11},
        {"ListBoxFontSize", "<real>0</real>", [](Preferences_o& p) { return p.ListBoxFontSize(); }, 11},
        {"ListBoxFontSize", "<real>-3</real>", [](Preferences_o& p) { return p.ListBoxFontSize(); }, 11},
        {"ListBoxFontSize", "<real>1e6</real>", [](Preferences_o& p) { return p.ListBoxFontSize(); }, 11},
        {"ListBoxFontSize", "<real>13.5</real>", [](Preferences_o& p) { return p.ListBoxFontSize(); }, 13.5},
        {"MenuLetNameMaxLength", "<integer>-5</integer>",
         [](Preferences_o& p) { return double(p.MenuLetNameMaxLength.load()); }, 17},
        {"Notifications_TimingDuration", "<integer>-1</integer>",
         [](Preferences_o& p) { return double(p.Notifications_TimingDuration.load()); }, 30},
        {"Notifications_NotTimingDuration", "<integer>-1</integer>",
         [](Preferences_o& p) { return double(p.Notifications_NotTimingDuration.load()); }, 30},
        {"CloudSyncIdleTime", "<integer>-1</integer>", [](Preferences_o& p) { return double(p.CloudSyncIdleTime.load()); },
         30},
        // B3, B5: a count of backups below one lets the rotation delete every
        // copy; a week that starts on day 0 or 8 groups no week; idle time
        // below nothing shows the away window at once; a StopOthers the
        // program doesn't know leaves every other timer running; a duration
        // style it doesn't know warns at every duration shown.
        {"BackupNumberToKeep", "<integer>0</integer>", [](Preferences_o& p) { return double(p.BackupNumberToKeep.load()); },
         20},  // B3
        {"BackupNumberToKeep", "<integer>-3</integer>", [](Preferences_o& p) { return double(p.BackupNumberToKeep.load()); },
         20},  // B3
        {"BackupNumberToKeep", "<integer>12</integer>", [](Preferences_o& p) { return double(p.BackupNumberToKeep.load()); },
         12},  // B3, a usable count is read
        {"WeekStartDay", "<integer>0</integer>", [](Preferences_o& p) { return double(p.WeekStartDay.load()); },
         1},  // B5
        {"WeekStartDay", "<integer>8</integer>", [](Preferences_o& p) { return double(p.WeekStartDay.load()); },
         1},  // B5
        {"WeekStartDay", "<integer>7</integer>", [](Preferences_o& p) { return double(p.WeekStartDay.load()); },
         7},  // B5, Saturday is read
        {"WarnIdleTicks", "<integer>-600</integer>", [](Preferences_o& p) { return double(p.WarnIdleTicks.load()); },
         18000},  // B5
        {"ShowDurationAs", "<integer>7</integer>", [](Preferences_o& p) { return double(p.ShowDurationAs.load()); },
         1},  // B5
        {"ShowDurationAs", "<integer>2</integer>", [](Preferences_o& p) { return double(p.ShowDurationAs.load()); },
         2},  // B5, the point style is read
        {"StopOthers", "<integer>5</integer>", [](Preferences_o& p) { return double(p.StopOthers.load()); },
         2},  // B5
        {"StopOthers", "<integer>-1</integer>", [](Preferences_o& p) { return double(p.StopOthers.load()); },
         2},  // B5
        {"StopOthers", "<integer>0</integer>", [](Preferences_o& p) { return double(p.StopOthers.load()); },
         0},  // B5
        {"QuickStartWindow", "<integer>0</integer>", [](Preferences_o& p) { return double(p.QuickStartWindow.load()); },
         2},  // B5
        {"QuickStartWindow", "<integer>1</integer>", [](Preferences_o& p) { return double(p.QuickStartWindow.load()); },
         1},  // B5
        {"CheckUpdatesMode", "<integer>9</integer>", [](Preferences_o& p) { return double(p.CheckUpdatesMode.load()); },
         2},  // B5
        {"CheckUpdatesMode", "<integer>3</integer>", [](Preferences_o& p) { return double(p.CheckUpdatesMode.load()); },
         3},  // B5
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + row.element);
        Preferences_o& p =
            readFile(plist(QByteArray("<key>Mute</key><true/><key>") + row.key + "</key>" + row.element));
        EXPECT_EQ(row.setting(p), row.expected);
        EXPECT_TRUE(p.Mute.load()) << "the setting beside it is read";
    }
}

// 08-25: the count of starts at the end of its range stays a count.
TEST_F(PreferencesFromOutside, TheLaunchCountDoesNotWrap) {
    Preferences_o& p = readFile(plist("<key>LaunchCount</key><integer>9223372036854775807</integer>"));
    EXPECT_EQ(p.LaunchCount.load(), std::numeric_limits<int64_t>::max());
}

// 08-26, 08-21 (the minimum): a rounding row whose minimum rounds nothing
// leaves the minimum as it was.
TEST_F(PreferencesFromOutside, AnIncomingMinimumThatIsNoDurationIsNotTaken) {
    const QVariant rows[] = {-5, QStringLiteral("abc"), QStringLiteral("1e300")};
    for (const QVariant& minimum : rows) {
        SCOPED_TRACE(minimum.toString().toStdString());
        Preferences_o& p = readPrefs();
        p.Rounding = QStringLiteral("up");
        p.RoundIncr = 15;
        p.RoundIncrMinimum = 0;
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("PREF"), false);
        row->AddDataPrivate(QStringLiteral("Rounding"), QStringLiteral("up"));
        row->AddDataPrivate(QStringLiteral("RoundIncr"), 15);
        row->AddDataPrivate(QStringLiteral("RoundIncrMinimum"), minimum);
        p.ReceiveBC(QVariant::fromValue(row));
        EXPECT_EQ(p.RoundIncrMinimum.load(), 0);
        EXPECT_EQ(p.RoundIncr.load(), 15);
    }
}

// 08-27: a newer program's file is kept whatever the position of its
// version among its pairs.
TEST_F(PreferencesFromOutside, ANewerFileIsKeptWhereverItsVersionStands) {
    const QByteArray newer =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
        "<key>Mute</key><true/><key>RoundIncr</key><integer>45</integer>"
        "<key>PreferenceVersion</key><integer>17</integer>"
        "<key>MoneySymbol</key><string>kr</string></dict></plist>";
    Preferences_o& p = readFile(newer);
    EXPECT_NE(p.MoneySymbol, "kr");
    ASSERT_TRUE(p.Write());
    EXPECT_FALSE(filesHolding(newer).isEmpty()) << "the newer version's settings are gone";
}

// 08-17: an older file taken over, then a kill before the first write: the
// next start takes it over again.
TEST_F(PreferencesFromOutside, AnOlderFileTakenOverSurvivesAKillBeforeTheFirstWrite) {
    const QString search = TestFiles::fixtures(QStringLiteral("settings/search/"));
    const struct {
        const char* name;
        QString fixture;
        QString placed;
        const char* remindText;
    } rows[] = {
        {"beta", search + "Bellwick Preferences Beta.plist", supportFolder() + "/Bellwick Preferences Beta.plist", "beta"},
        {"misplaced", search + "misplaced.plist", configFolder() + "/Bellwick Version 2 Preferences.plist", "misplaced"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(supportFolder()).removeRecursively();
        QDir(configFolder()).removeRecursively();
        writeFile(row.placed, TestFiles::readFile(row.fixture));
        EXPECT_EQ(readPrefs().RemindMeText, row.remindText);
        EXPECT_EQ(readPrefs().RemindMeText, row.remindText) << "the older settings were lost at the kill";
        ASSERT_TRUE(app->Prefs->Write());
        EXPECT_EQ(readPrefs().RemindMeText, row.remindText);
    }
}

// 08-23: the old text file as another system left it: CR LF line ends, a
// byte-order mark before the version. H1-H3 (round 3): classic Mac line ends
// (a lone CR), UTF-16 with its byte-order mark, and a money symbol of five
// characters outside the BMP (ten UTF-16 units, under the limit of five).
TEST_F(PreferencesFromOutside, TheOldTextFileReadsAsOtherSystemsLeftIt) {
    const QByteArray lf = TestFiles::readFile(TestFiles::fixtures(QStringLiteral("settings/oldtext/version16.txt")));
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    QByteArray cr = lf;
    cr.replace("\n", "\r");
    const QString wideSymbol = QString::fromUtf8("𝐄𝐔𝐑𝐎𝐒");
    QByteArray wide = lf;
    wide.replace("\n\xE2\x82\xAC\n", "\n" + wideSymbol.toUtf8() + "\n");
    ASSERT_NE(wide, lf);
    const QString euro = QString::fromUtf8("€");
    const struct {
        const char* name;
        QByteArray bytes;
        QString money;
    } rows[] = {
        {"crlf", crlf, euro},
        {"bom", "\xEF\xBB\xBF" + lf, euro},
        {"bom and crlf", "\xEF\xBB\xBF" + crlf, euro},
        {"lone cr", cr, euro},                         // H1
        {"utf-16 with its bom", utf16WithBom(lf), euro},  // H3
        {"five wide characters", wide, wideSymbol},    // H2
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(configFolder()).removeRecursively();
        writeFile(configFolder() + "/Bellwick Preferences", row.bytes);
        notices.clear();
        Preferences_o& p = readPrefs();
        EXPECT_TRUE(notices.isEmpty()) << "read as damaged";
        EXPECT_EQ(p.RoundIncr.load(), 15);
        EXPECT_EQ(p.Rounding, "nearest");
        EXPECT_EQ(p.DefaultCatName, "Design");
        EXPECT_EQ(p.RemindMeText, "old text");
        EXPECT_EQ(p.MoneySymbol, row.money);
        EXPECT_EQ(p.RoundWhenUnder, "up");
        EXPECT_FALSE(p.NewUser.load());
    }
}

// 08-24: initials made from a name keep whole characters.
TEST_F(PreferencesFromOutside, InitialsOfWideAndRightToLeftNames) {
    const struct {
        QString name;
        QString initials;
    } rows[] = {
        {QString::fromUtf8("𝒜lice Brown"), QString::fromUtf8("𝒜B")},
        {QString::fromUtf8("דנה לוי"), QString::fromUtf8("דל")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        Preferences_o& p = readPrefs();
        p.UserName = row.name;
        p.UserInitials.clear();
        p.FixUserNameandInitials();
        EXPECT_EQ(p.UserInitials, row.initials);
        ASSERT_TRUE(p.Write());
        EXPECT_EQ(readPrefs().UserInitials, row.initials);
    }
}

// 08-28: the default project and category whose names came from outside,
// or differ from another's by a space or letter case, are the ones found
// again (a category twin would bill at another rate).
TEST_F(PreferencesFromOutside, TheDefaultRecordsComeBackWhateverTheirNames) {
    enum Kind { DefaultProject, DefaultCategory };
    const struct {
        const char* name;
        Kind kind;
        QString other;
        QString chosen;
    } rows[] = {
        {"project, control character", DefaultProject, QStringLiteral("Design"), QStringLiteral("Design\u0001")},
        {"project, trailing space", DefaultProject, QStringLiteral("Design"), QStringLiteral("Design ")},
        {"project, leading space", DefaultProject, QStringLiteral("Design"), QStringLiteral(" Design")},
        {"category, control character", DefaultCategory, QStringLiteral("Design"), QStringLiteral("Design\u0001")},
        {"category, case twin", DefaultCategory, QStringLiteral("Design"), QStringLiteral("design")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        if (row.kind == DefaultProject) {
            auto other = std::make_shared<Project>(row.other, QString());
            auto chosen = std::make_shared<Project>(row.chosen, QString());
            app->ProjectKeeper->AddNewProject(other, true, false);
            app->ProjectKeeper->AddNewProject(chosen, true, false);
            readPrefs().SetDefaultProject(chosen);
            ASSERT_TRUE(app->Prefs->Write());
            EXPECT_EQ(readPrefs().GetDefaultProject(), chosen);
        } else {
            auto other = Category::make(row.other, Currency::fromUnits(100), 0x112233, QString());
            auto chosen = Category::make(row.chosen, Currency::fromUnits(50), 0x445566, QString());
            app->CatKeeper->AddNewCategory(other, false);
            app->CatKeeper->AddNewCategory(chosen, false);
            readPrefs().SetDefaultCat(chosen);
            ASSERT_TRUE(app->Prefs->Write());
            Preferences_o& back = readPrefs();
            back.Recalc();
            EXPECT_EQ(back.GetDefaultCat(), chosen);
        }
    }
}

}  // namespace
