/*
 * Feeds old text preferences of several format versions through Read_Text() and checks the
 * settings that come out. A fixture is split into lines, readLines() puts a fresh settings object
 * at its defaults and lets it read them, and the tests then compare settings, notices and
 * warnings. The object under test sits in app->Prefs, so a reference from readLines() must not be
 * used after the next call replaces it. Tests with unknown versions skip that helper because they
 * plant values of their own before the read.
 */
#include "core/utils/UtilsFiles.h"
#include "settings/PrefsTextLines.h"
#include "tests/support/TestFiles.h"
#include "tests/model/settings/SettingsFixture.h"

namespace {

// Keep the slash at the end: fixtureLines() appends the bare file name to this.
const QString kOld = TestFiles::fixtures(QStringLiteral("settings/oldtext/"));
// The ColumnWidths value expected whenever the widths of an old file are dropped.
// ReportWinColumnWidths has a different default, written out in the version-16 test.
const QString kDefaultWidths = QStringLiteral("0, 0, 0, 0, 22, 0, 45, 150, 48, 140, *");

QStringList fixtureLines(const QString& name) {
    QString text = QString::fromUtf8(TestFiles::readFile(kOld + name));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A closing line break makes split() add one empty entry: "a\nb\n" gives "a", "b" and "". Left
    // in, it would count as a value line, and last() in the damage test would not be the end
    // marker. Just one entry goes, so blank lines before it stay.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

class OldTextPreferences : public SettingsFixture {
public:
    // A fresh settings object at its defaults reads the lines.
    Preferences_o& readLines(const QStringList& lines) {
        // A new object for each read, so nothing from an earlier row lingers. The defaults must be
        // set before the read, since a setting whose line the version lacks keeps what it held.
        app->Prefs = std::make_shared<Preferences_o>();
        app->Prefs->SetDefaultPrefs();
        PrefsTextLines text(lines);
        app->Prefs->Read_Text(text);
        return *app->Prefs;
    }
};

}  // namespace

TEST_F(OldTextPreferences, Version1) {
    Preferences_o& p = readLines(fixtureLines("version1.txt"));
    EXPECT_EQ(p.DefaultCatName, "Design");
    EXPECT_EQ(p.RoundWhenUnder, "up");
    EXPECT_EQ(p.RoundIncr.load(), 15);
    // The layout has no line for the minimum. It ends equal to the increment of 15 read above, so
    // this checks work done after the values were taken.
    EXPECT_EQ(p.RoundIncrMinimum.load(), 15) << "the repairs followed the read";
    EXPECT_EQ(p.Rounding, "nearest");
    EXPECT_EQ(p.SessionNotesText, "Notes of version 1");
    EXPECT_EQ(p.DefaultProjectName, "") << "version 1 has no default project";
    EXPECT_EQ(p.WeekStartDay.load(), 2);
    EXPECT_EQ(p.WarnIdleTicks.load(), 36000);
    EXPECT_FALSE(p.WarnMe.load());
    EXPECT_EQ(p.StopOthers.load(), 1);
    EXPECT_TRUE(p.Mute.load());
    EXPECT_FALSE(p.msgHideSession.load());
    EXPECT_FALSE(p.NewUser.load());
    EXPECT_TRUE(p.Backup.load()) << "not in a version-1 file";
}

TEST_F(OldTextPreferences, Version8) {
    Preferences_o& p = readLines(fixtureLines("version8.txt"));
    EXPECT_EQ(p.DefaultProjectName, "Website");
    EXPECT_EQ(p.FilePath.nativePath(), supportFolder() + "/Bellwick Data.bwd")
        << "a path that names nothing is not taken";
    // Ten characters, twice the longest symbol a version-16 file gets through with: there five
    // pass and six count as damage.
    EXPECT_EQ(p.MoneySymbol, "Dollars!!!") << "no length check before version 9";
    EXPECT_FALSE(p.Backup.load());
    EXPECT_FALSE(p.HideHeaderRow.load()) << "never survives a completed read";
    EXPECT_EQ(p.TipsPage.load(), 3);
    EXPECT_FALSE(p.ShowTips.load());
    EXPECT_TRUE(p.ReportWinShowByMonth.load());
    EXPECT_TRUE(p.ReportWinShowByWeek.load());
    EXPECT_FALSE(p.ReportWinShowSessions.load());
    // In the file order this line comes before ShowByMonth although it is newer. A reader that
    // took it in version 8 would move every later report switch by one line.
    EXPECT_FALSE(p.ReportWinShowByDay.load()) << "only from version 14";
    EXPECT_EQ(p.GraphStartColor.load(), 0.25);
    EXPECT_EQ(p.GraphColorChange.load(), 0.2);
    EXPECT_EQ(p.GraphColorDarkness.load(), 0.75);
    EXPECT_EQ(p.QuickStartWindow.load(), 1);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(OldTextPreferences, Version14StopsAtItsLastLine) {
    Preferences_o& p = readLines(fixtureLines("version14.txt"));
    EXPECT_EQ(p.DefaultProjectName, "Website");
    EXPECT_EQ(p.DefaultProject, nullptr) << "no project looked up from version 14 on";
    EXPECT_EQ(p.FilePath.nativePath(), "/srv/time/Old Data.bwd");
    EXPECT_EQ(p.MoneySymbol, "$");
    EXPECT_TRUE(p.ReportWinShowByDay.load());
    EXPECT_EQ(p.FilePathInvoiceTemplate.nativePath(), "/srv/time/Templates/Old.rtf");
    EXPECT_EQ(p.ReportWinLeft.load(), 10);
    EXPECT_EQ(p.ReportWinHeight.load(), 480);
    EXPECT_EQ(p.UserName, "Old User");
    EXPECT_EQ(p.UserInitials, "OU");
    EXPECT_EQ(QString::fromUtf8(p.BackupPath), "/srv/old backups");
    EXPECT_TRUE(p.BackupToSaveFolder.load()) << "the line after the folder decides";
    EXPECT_EQ(p.ColumnWidths, kDefaultWidths) << "widths of old files are put back";
    EXPECT_EQ(p.MoneySymbol, "$") << "the lines after the version's last are never read";
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(OldTextPreferences, Version16) {
    Preferences_o& p = readLines(fixtureLines("version16.txt"));
    // The notes take up a single value line; the break inside it is stored as an escape, which
    // Get() turns into a real line break.
    EXPECT_EQ(p.SessionNotesText, "First\nSecond");
    EXPECT_EQ(p.MoneySymbol, "€");
    EXPECT_EQ(p.FilePathInvoiceTemplate.nativePath(), "/srv/time/Templates/Old.rtf")
        << "a stored location broken over lines";
    EXPECT_FALSE(p.ReportWinShowGraph.load());
    EXPECT_EQ(p.RemindMeMinuteHourPopup.load(), 1);
    EXPECT_EQ(p.RemindMeText, "old text");
    EXPECT_EQ(p.RemindMeTime, "45");
    EXPECT_EQ(p.LastJobNumber, "J-100");
    EXPECT_TRUE(p.NewProjectWinAddJobNumberToEnd.load());
    EXPECT_EQ(p.FilePathInvoiceSave.nativePath(), "/srv/time/Invoices");
    EXPECT_TRUE(p.CalImportFutureEvents.load());
    EXPECT_TRUE(p.CalImportEventsWhenFinished.load());
    EXPECT_FALSE(p.CalRoundImportedEvents.load());
    EXPECT_FALSE(p.MenuLetShowTime.load());
    EXPECT_EQ(p.TaxRate1.load(), 7.5);
    // Lines 69, 71 and 73 hold "Reserved" in three letter cases.
    EXPECT_TRUE(p.MsgDidNotImportAllDayCalendarEvent.load());
    EXPECT_FALSE(p.MenuLetShowIcon.load());
    // Counted after the version line, 69, 71 and 73 are the all-day message, this switch and
    // CheckUpdatesMode. "Reserved" in such a line leaves the setting at its default, which is True
    // for both switches.
    EXPECT_TRUE(p.MenuLetNameMaxLengthEnabled.load());
    EXPECT_EQ(p.MenuLetNameMaxLength.load(), 9);
    EXPECT_EQ(p.CheckUpdatesMode.load(), 2);
    ASSERT_TRUE(p.CheckUpdatesLastCheck.has_value());
    // Larger than 2147483647, so a signed 32-bit number on the way would spoil it.
    EXPECT_EQ(p.CheckUpdatesLastCheck->TotalSeconds(), 3800000000.0);
    EXPECT_EQ(p.ReportWinColumnWidths, "0, 0, 22, 0, 150, 35, 140, 60, 65, 105, *");
    EXPECT_FALSE(p.NewUser.load());
    EXPECT_TRUE(notices.isEmpty());
}

// Variations of the version-16 file: where the read stops as damaged and
// where it goes on.
TEST_F(OldTextPreferences, DamageAndItsBounds) {
    const QStringList base = fixtureLines("version16.txt");
    // The fixture needs a line holding just this symbol: indexOf() gives -1 otherwise, and two
    // rows use the result as an index.
    const qsizetype moneyLine = base.indexOf(QStringLiteral("€"));
    const struct {
        const char* name;
        std::function<QStringList()> lines;
        bool damaged;
    } rows[] = {
        {"money symbol of six characters", [&] { QStringList l = base; l[moneyLine] = "SIXSIX"; return l; }, true},
        {"money symbol of five characters", [&] { QStringList l = base; l[moneyLine] = "FIVE5"; return l; }, false},
        {"one line short", [&] { QStringList l = base; l.removeLast(); return l; }, true},
        {"end marker in lower case", [&] { QStringList l = base; l.last() = l.last().toLower(); return l; }, false},
        {"another last line", [&] { QStringList l = base; l.last() = "END"; return l; }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Notices add up over reads, so without this a damaged row would be counted again in the
        // rows after it.
        notices.clear();
        Preferences_o& p = readLines(row.lines());
        EXPECT_EQ(notices.size(), row.damaged ? 1 : 0);
        // Damage resets every setting and skips the end step.
        EXPECT_EQ(p.NewUser.load(), row.damaged);
        // Mute is on in the fixture and off by default, and RoundIncr is 15 against 1, so both
        // tell a finished read from a reset.
        EXPECT_EQ(p.Mute.load(), !row.damaged);
        EXPECT_EQ(p.RoundIncr.load(), row.damaged ? 1 : 15);
    }
}

// A file cut short is damaged in every version, whether or not the version
// has an end marker: no setting is taken over as "NIL".
TEST_F(OldTextPreferences, AFileCutShortIsDamagedInEveryVersion) {
    for (const char* name : {"version1.txt", "version8.txt", "version14.txt", "version16.txt"}) {
        const QStringList whole = fixtureLines(QString::fromLatin1(name));
        // (version14.txt holds lines after its version's last value.)
        for (const qsizetype cut : {whole.size() / 2, whole.size() - 3}) {
            SCOPED_TRACE(testing::Message() << name << " without its last " << cut << " lines");
            notices.clear();
            // The cut is the number of lines dropped from the end: of 12 lines, the two cuts leave
            // 6 and 3. The shorter one still holds the version and the category, so a value
            // already read has to be reset too.
            Preferences_o& p = readLines(whole.mid(0, whole.size() - cut));
            EXPECT_EQ(notices.size(), 1);
            EXPECT_NE(p.DefaultCatName, "NIL");
            EXPECT_EQ(p.RoundIncr.load(), 1) << "every setting is reset";
            EXPECT_TRUE(p.NewUser.load()) << "the end step did not run";
        }
    }
}

TEST_F(OldTextPreferences, VersionsThatAreNotKnown) {
    const struct {
        const char* version;
        bool warned;
        bool repaired;        // FixBounds ran (the negative colour became 0)
        bool widthsRestored;  // FixBounds was told an old version
    } rows[] = {
        {"0", false, false, false},
        {"17", true, true, false},
        {"-1", true, true, true},
        {"3.5", true, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        mark = Debug::WarningHistory().size();
        app->Prefs = std::make_shared<Preferences_o>();
        Preferences_o& p = *app->Prefs;
        // These three values are planted to show which steps ran: the negative colour for the
        // bounds repair, the short widths for the old-version reset, the header switch for the end
        // of the read. Calling SetDefaultPrefs() after them could wipe them out.
        p.GraphStartColor = -0.5;
        p.ColumnWidths = QStringLiteral("1, 2");
        p.HideHeaderRow = true;
        PrefsTextLines text({QString::fromLatin1(row.version), QStringLiteral("Design")});
        p.Read_Text(text);
        EXPECT_EQ(warnings().contains("Wrong preferences version detected."), row.warned);
        EXPECT_EQ(p.GraphStartColor.load(), row.repaired ? 0 : -0.5);
        EXPECT_EQ(p.ColumnWidths, row.widthsRestored ? kDefaultWidths : QStringLiteral("1, 2"));
        EXPECT_EQ(p.HideHeaderRow.load(), !row.repaired);
        // "Design" stands where the category would be, so an empty name shows that reading stopped
        // at the version line.
        EXPECT_EQ(p.DefaultCatName, "") << "no value is read";
    }
}

TEST_F(OldTextPreferences, LinesReadLikeTheOldFile) {
    // Lines starting with "###" are skipped and yield no value, while "[EMPTY_LINE]" yields an
    // empty one. The last entry holds a backslash and an "n", not a line break; both it and "^r"
    // become one.
    PrefsTextLines lines({"### comment", "one", "[EMPTY_LINE]", "### another", "a^rb", "c\\nd"});
    EXPECT_EQ(lines.Get(), "one");
    EXPECT_EQ(lines.Get(), "");
    EXPECT_EQ(lines.Get(), "a\nb");
    EXPECT_EQ(lines.Get(), "c\nd");
    // Taking the last line does not count as past the end; only a further Get() does. That keeps a
    // file with exactly enough lines apart from one that is too short, though both can yield
    // "NIL".
    EXPECT_FALSE(lines.PastEnd());
    EXPECT_EQ(lines.Get(), "NIL");
    EXPECT_TRUE(lines.PastEnd());
    EXPECT_EQ(lines.Get(), "NIL");
    PrefsTextLines stored({"NIL"});
    EXPECT_EQ(stored.Get(), "NIL");
    EXPECT_FALSE(stored.PastEnd()) << "a stored NIL is a value";
}
