// What the user set is still there at the next start: values the program
// can't round with are put back in range without taking the rest with them,
// the user's own name, the places of files and folders, moments at every
// edge of the clock, texts of any characters, and a property list as other
// programs write one. A write that fails says so.

#include "tests/model/settings/SettingsFixture.h"
#include "tests/support/ClockEdges.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include <rapidcheck/gtest.h>

#include <functional>

namespace {

const QString kDefaultWidths = QStringLiteral("0, 0, 0, 0, 22, 0, 45, 150, 48, 140, *");
const QString kDefaultReportWidths = QStringLiteral("0, 0, 22, 0, 150, 35, 140, 60, 65, 105, *");

class PreferencesKept : public SettingsFixture {
public:
    Preferences_o& firstRun() { return readPrefs(); }
    // Writes what the run holds and starts again.
    Preferences_o& nextStart() {
        EXPECT_TRUE(app->Prefs->Write());
        return readPrefs();
    }
    Preferences_o& readFile(const QByteArray& bytes) {
        writeFile(currentFile(), bytes);
        return readPrefs();
    }
};

// ---- rounding the file can't round with ----

struct RoundingRow {
    const char* name;
    const char* entries;
    int64_t incr;
    int64_t minimum;
};
void PrintTo(const RoundingRow& row, std::ostream* os) { *os << row.name; }

class RoundingFromTheFile : public PreferencesKept, public ::testing::WithParamInterface<RoundingRow> {};

// B4: an increment of 0 or less would round every session to nothing (or
// divide by it); a minimum below 0 is no duration. Each gives its default, and
// the settings around it are still read.
const RoundingRow kRounding[] = {
    {"FifteenKept", "<key>RoundIncr</key><integer>15</integer><key>RoundIncrMinimum</key><integer>15</integer>", 15, 15},
    {"ZeroIncrement", "<key>RoundIncr</key><integer>0</integer>", 1, 0},
    {"NegativeIncrement", "<key>RoundIncr</key><integer>-15</integer>", 1, 0},
    {"NegativeMinimum", "<key>RoundIncr</key><integer>6</integer><key>RoundIncrMinimum</key><integer>-5</integer>", 6, 0},
    {"IncrementBeyondSixtyFourBits", "<key>RoundIncr</key><integer>-99999999999999999999</integer>", 1, 0},
};

TEST_P(RoundingFromTheFile, GivesAnIncrementThatRounds) {
    const RoundingRow& row = GetParam();
    Preferences_o& p = readFile(plist(QByteArray("<key>Rounding</key><string>up</string>") + row.entries +
                                      "<key>Mute</key><true/>"));
    EXPECT_EQ(p.RoundIncr.load(), row.incr);
    EXPECT_EQ(p.RoundIncrMinimum.load(), row.minimum);
    EXPECT_EQ(p.Rounding, "up");
    EXPECT_TRUE(p.Mute.load());
    EXPECT_TRUE(notices.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Preferences, RoundingFromTheFile, ::testing::ValuesIn(kRounding),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- one empty value doesn't reset the rest ----

// C1, C2: empty column widths give the default widths; the invoice number,
// the rounding and the data file stay as the user had them, and nothing is
// reported as damaged.
TEST_F(PreferencesKept, EmptyColumnWidthsResetOnlyTheWidths) {
    const QString dataFile = supportFolder() + "/Work.bwd";
    for (const char* key : {"ColumnWidths", "ReportWinColumnWidths"}) {
        SCOPED_TRACE(key);
        notices.clear();
        writeFile(dataFile, "data");
        Preferences_o& before = firstRun();
        before.FilePath = FolderItem(dataFile);
        before.InvoiceNumber = QStringLiteral("1042");
        before.RoundIncr = 15;
        before.Rounding = QStringLiteral("up");
        ASSERT_TRUE(before.Write());
        QByteArray file = TestFiles::readFile(currentFile());
        const QByteArray entry = "<key>" + QByteArray(key) + "</key><string>";
        const qsizetype at = file.indexOf(entry);
        ASSERT_GE(at, 0) << file.toStdString();
        const qsizetype end = file.indexOf("</string>", at);
        file.replace(at, end + 9 - at, entry.left(entry.size() - 8) + "<string></string>");
        Preferences_o& p = readFile(file);
        EXPECT_EQ(p.ColumnWidths, kDefaultWidths);
        EXPECT_EQ(p.ReportWinColumnWidths, kDefaultReportWidths);
        EXPECT_EQ(p.InvoiceNumber, "1042");
        EXPECT_EQ(p.RoundIncr.load(), 15);
        EXPECT_EQ(p.Rounding, "up");
        EXPECT_EQ(p.FilePath.nativePath(), dataFile);
        EXPECT_TRUE(notices.isEmpty()) << notices.join("|").toStdString();
    }
}

// ---- the user's own name ----

// D1: with cloud sync on and no team member known yet, the file keeps the
// local name and initials instead of nothing.
TEST_F(PreferencesKept, TheLocalNameOutlivesACloudStartWithoutATeamMember) {
    Preferences_o& p = firstRun();
    p.UserName = QStringLiteral("Dana Lee");
    p.UserInitials = QStringLiteral("DL");
    p.WinPrefSyncCloud = true;
    Preferences_o& back = nextStart();
    EXPECT_EQ(back.GetUserNameLocal(), "Dana Lee");
    EXPECT_EQ(back.UserInitials, "DL");
    back.WinPrefSyncCloud = false;
    EXPECT_EQ(back.GetUserName(), "Dana Lee");
    EXPECT_EQ(back.GetUserInitials(), "DL");
}

// D2: the user corrects the letter case of the name and initials.
TEST_F(PreferencesKept, ACorrectionOfLetterCaseIsStored) {
    Preferences_o& p = firstRun();
    p.UserName = QStringLiteral("dana lee");
    p.UserInitials = QStringLiteral("dl");
    p.SetUserName(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    EXPECT_EQ(p.UserName, "Dana Lee");
    EXPECT_EQ(p.UserInitials, "DL");
    Preferences_o& back = nextStart();
    EXPECT_EQ(back.UserName, "Dana Lee");
    EXPECT_EQ(back.UserInitials, "DL");
}

// ---- moments at every edge of the clock ----

// E2: each zone of the clock matrix, each of its edges as the end of the
// last session made and the last hourly backup: the same moment next start.
TEST_F(PreferencesKept, MomentsAtTheClocksEdgesComeBackInEveryZone) {
    for (const QByteArray& zone : ClockMatrixZones()) {
        ScopedTZ tz(zone);
        const QList<ClockEdge> edges = ClockEdgesOf(zone);
        ASSERT_FALSE(edges.isEmpty()) << zone.toStdString();
        for (const ClockEdge& edge : edges) {
            SCOPED_TRACE(zone.toStdString() + " " + edge.name);
            Preferences_o& p = firstRun();
            p.LastSessionUserCreatedEndDate = localDate(QString::fromLatin1(edge.at));
            p.BackupLastHourly = localDate(QString::fromLatin1(edge.at));
            Preferences_o& back = nextStart();
            ASSERT_TRUE(back.LastSessionUserCreatedEndDate.has_value());
            ASSERT_TRUE(back.BackupLastHourly.has_value());
            EXPECT_EQ(localText(*back.LastSessionUserCreatedEndDate), QString::fromLatin1(edge.at));
            EXPECT_EQ(localText(*back.BackupLastHourly), QString::fromLatin1(edge.at));
        }
    }
}

// ---- places of files and folders ----

// F1: long paths of accented, non-BMP and markup characters, whose saved
// form runs over several lines of the file.
TEST_F(PreferencesKept, FileAndFolderPlacesComeBackWhateverTheirCharacters) {
    const QString base = supportFolder() + QString::fromUtf8(
                             "/Elsewhere/Données de José 𝄞 & <x> 'quoted' \"twice\" — a folder name long enough "
                             "to take more than one line of seventy-six characters");
    const QString dataFile = base + "/Travail été.bwd";
    const QString templateFile = base + QString::fromUtf8("/Modèle 😀.rtf");
    const QString exportFolder = base + "/Exports & more";
    const QString backupFolder = base + "/Sauvegardes";
    for (const QString& folder : {exportFolder, backupFolder})
        ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(dataFile, "data");
    writeFile(templateFile, "{\\rtf1}");

    Preferences_o& p = firstRun();
    p.FilePath = FolderItem(dataFile);
    p.FilePathInvoiceTemplate = FolderItem(templateFile);
    p.ExportDefaultFolder = FolderItem(exportFolder);
    p.SetBackupPath(FolderItem(backupFolder));
    ASSERT_FALSE(p.BackupToSaveFolder.load());
    Preferences_o& back = nextStart();
    EXPECT_EQ(back.FilePath.nativePath(), dataFile);
    EXPECT_EQ(back.FilePathInvoiceTemplate.nativePath(), templateFile);
    EXPECT_EQ(back.ExportDefaultFolder.nativePath(), exportFolder);
    EXPECT_EQ(back.GetBackupPath().nativePath(), backupFolder);
    EXPECT_FALSE(back.BackupToSaveFolder.load());
}

// F2: the data file sits on a drive that isn't there at this start: its place
// is kept, through this start's write too, for the start at which the drive
// is back.
TEST_F(PreferencesKept, TheDataFilesPlaceOutlivesAStartWithoutIt) {
    const QString away = supportFolder() + "/Unplugged/Clients/Work.bwd";
    Preferences_o& p = firstRun();
    p.FilePath = FolderItem(away);
    Preferences_o& once = nextStart();
    EXPECT_EQ(once.FilePath.nativePath(), away);
    Preferences_o& twice = nextStart();
    EXPECT_EQ(twice.FilePath.nativePath(), away);
}

// ---- texts of any characters ----

// A7: a text made of line ends of every kind, white space, markup and wide
// characters comes back as it was, in every text setting tried.
RC_GTEST_FIXTURE_PROP(PreferencesKept, AnyTextComesBackAsWritten, ()) {
    static const QStringList pieces = {
        "a", "\r", "\n", "\r\n", "\t", " ", QString::fromUtf8("\u00A0"), QString::fromUtf8("\u2028"), "&", "<",
        ">", "\"", "'", "]]>", QString::fromUtf8("𝄞"), QString::fromUtf8("é"), "=", "&amp;", "--"};
    const auto indexes = *rc::gen::container<std::vector<int>>(
        rc::gen::inRange<int>(0, int(pieces.size())));
    QString text;
    for (int i : indexes)
        text += pieces[i];
    Preferences_o& p = firstRun();
    p.UserName = text.isEmpty() ? QStringLiteral("x") : text;  // an empty name is filled from the login
    p.LastJobNumber = text;
    p.RemindMeTime = text;
    p.AwayWindowLastMoveToProjectGUID = text;
    RC_ASSERT(p.Write());
    Preferences_o& back = readPrefs();
    RC_ASSERT(back.UserName == (text.isEmpty() ? QStringLiteral("x") : text));
    RC_ASSERT(back.LastJobNumber == text);
    RC_ASSERT(back.RemindMeTime == text);
    RC_ASSERT(back.AwayWindowLastMoveToProjectGUID == text);
    RC_ASSERT(notices.isEmpty());
}

// B6: every value each bounded setting can hold comes back as it was.
RC_GTEST_FIXTURE_PROP(PreferencesKept, EveryValueInASettingsRangeComesBack, ()) {
    const int64_t incr = *rc::gen::inRange<int64_t>(1, 525601);
    const int64_t minimum = *rc::gen::inRange<int64_t>(0, 525601);
    const int64_t backups = *rc::gen::inRange<int64_t>(1, 10001);
    const int64_t ticks = *rc::gen::inRange<int64_t>(0, int64_t(31622400) * 60 + 1);
    const int64_t reminder = *rc::gen::inRange<int64_t>(0, 525601);
    const int weekDay = *rc::gen::inRange<int>(1, 8);
    const double fontSize = *rc::gen::inRange<int>(8, 145) / 2.0;
    const double tax = *rc::gen::inRange<int>(-100000, 100001) / 100.0;
    Preferences_o& p = firstRun();
    p.RoundIncr = incr;
    p.RoundIncrMinimum = minimum;
    p.BackupNumberToKeep = backups;
    p.WarnIdleTicks = ticks;
    p.Notifications_TimingDuration = reminder;
    p.WeekStartDay = weekDay;
    p.SetListBoxFontSize(fontSize);
    p.TaxRate1 = tax;
    RC_ASSERT(p.Write());
    Preferences_o& back = readPrefs();
    RC_ASSERT(back.RoundIncr.load() == incr);
    RC_ASSERT(back.RoundIncrMinimum.load() == minimum);
    RC_ASSERT(back.BackupNumberToKeep.load() == backups);
    RC_ASSERT(back.WarnIdleTicks.load() == ticks);
    RC_ASSERT(back.Notifications_TimingDuration.load() == reminder);
    RC_ASSERT(back.WeekStartDay.load() == weekDay);
    RC_ASSERT(back.ListBoxFontSize() == fontSize);
    RC_ASSERT(back.TaxRate1.load() == tax);
}

// ---- a write that fails says so ----

// I1: something the writer can't replace stands where the file goes.
TEST_F(PreferencesKept, AWriteThatCantReplaceTheFileReportsFailure) {
    Preferences_o& p = firstRun();
    ASSERT_TRUE(QDir().mkpath(currentFile() + "/in the way"));
    EXPECT_FALSE(p.Write());
    EXPECT_FALSE(warnings().isEmpty());
    EXPECT_TRUE(QFileInfo(currentFile() + "/in the way").isDir()) << "what stood there is left alone";
}

}  // namespace

namespace {

// ---- a property list another program wrote ----

struct ForeignRow {
    const char* name;
    QByteArray bytes;
    QString money;
};
void PrintTo(const ForeignRow& row, std::ostream* os) { *os << row.name; }

class ForeignPropertyList : public PreferencesKept, public ::testing::WithParamInterface<ForeignRow> {};

const QByteArray kAppleHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

const QByteArray kPretty = kAppleHead +
                           "<plist version=\"1.0\">\n<dict>\n"
                           "\t<key>PreferenceVersion</key>\n\t<integer>16</integer>\n"
                           "\t<key>RoundIncr</key>\n\t<integer>15</integer>\n"
                           "\t<key>Rounding</key>\n\t<string>up</string>\n"
                           "\t<key>Mute</key>\n\t<true/>\n"
                           "\t<key>MoneySymbol</key>\n\t<string>kr</string>\n"
                           "</dict>\n</plist>\n";

// J1 to J4
const ForeignRow kForeign[] = {
    {"PrettyPrinted", kPretty, "kr"},
    {"CommentBetweenEntries",
     QByteArray(kPretty).replace("\t<key>Rounding</key>", "\t<!-- hand edit -->\n\t<key>Rounding</key>"), "kr"},
    {"CdataString", QByteArray(kPretty).replace("<string>kr</string>", "<string><![CDATA[<kr>]]></string>"),
     "<kr>"},
    {"Utf16WithByteOrderMark",
     SettingsFixture::utf16WithBom(QByteArray(kPretty).replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"")), "kr"},
    // E5: read in the encoding its declaration names, not as UTF-8 (U+FFFD).
    {"Latin1AsDeclared",
     QByteArray(kPretty)
         .replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"")
         .replace("<string>kr</string>", "<string>\xA3</string>"),
     QString::fromUtf8("£")},
};

TEST_P(ForeignPropertyList, ReadsEverySetting) {
    const ForeignRow& row = GetParam();
    Preferences_o& p = readFile(row.bytes);
    EXPECT_TRUE(notices.isEmpty()) << "read as damaged";
    EXPECT_EQ(p.RoundIncr.load(), 15);
    EXPECT_EQ(p.Rounding, "up");
    EXPECT_TRUE(p.Mute.load());
    EXPECT_EQ(p.MoneySymbol, row.money);
    EXPECT_FALSE(p.NewUser.load());
}

INSTANTIATE_TEST_SUITE_P(Preferences, ForeignPropertyList, ::testing::ValuesIn(kForeign),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
