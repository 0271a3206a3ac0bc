/*
 * Checks how a start finds, reads, repairs and takes over stored settings, and how they are
 * written back. The fixture lays files into two folders, either copies of samples through Place
 * and put or plain text through readText, and readPrefs then plays a start whose result is
 * compared with a table row. Removing a taken-over file belongs to Write and not to the read, so
 * checks before and after Write expect different files on disk. Folders, notices and warnings last
 * from row to row, which is why the loops reset what they look at.
 */
#include "core/bus/BroadcastListener.h"
#include "core/changes/DataToFromSync.h"
#include "model/category/Category.h"
#include "model/money/Currency.h"
#include "platform/files/FileSystem.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/settings/CloudSettingsFixture.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Ends in a slash because the places below append bare file names to it.
const QString kSearch = TestFiles::fixtures(QStringLiteral("settings/search/"));

class PreferencesRead : public CloudSettingsFixture {
public:
    // The remove hook is not tied to the fixture object and would go on refusing removals in later
    // tests. It is cleared before the base class tears down, so that step already runs with
    // ordinary removal.
    void TearDown() override {
        FileSystem::setRemoveHook({});
        CloudSettingsFixture::TearDown();
    }

    // Where each file of the search lives, and the fixture that plays it.
    struct Place {
        // Where the search looks for the file, and where put writes it.
        QString path;
        // The sample that is copied there. The samples differ in their RemindMeText, which is how
        // a test tells which of the files was read.
        QString fixture;
    };
    static Place current() { return {currentFile(), kSearch + "Bellwick Version 2 Preferences.plist"}; }
    static Place beta() { return {supportFolder() + "/Bellwick Preferences Beta.plist", kSearch + "Bellwick Preferences Beta.plist"}; }
    static Place version1() { return {supportFolder() + "/Bellwick Preferences.plist", kSearch + "Bellwick Preferences.plist"}; }
    // Carries the version 2 name but lies in configFolder. Its sample has a marker of its own, so
    // reading it can't be mistaken for reading current().
    static Place misplaced() { return {configFolder() + "/Bellwick Version 2 Preferences.plist", kSearch + "misplaced.plist"}; }
    static Place oldText() { return {configFolder() + "/Bellwick Preferences", kSearch + "Bellwick Preferences"}; }

    static void put(const Place& place) { TestFiles::writeFile(place.path, TestFiles::readFile(place.fixture)); }

    // Writes to the place the search tries first, so older files that a test has laid out beside
    // it are not reached.
    Preferences_o& readText(const QByteArray& text) {
        TestFiles::writeFile(currentFile(), text);
        return readPrefs();
    }

    // Whether the settings object follows the sync controller's bus: a
    // "PREF" row posted there reaches it.
    bool listensForCloudRows() {
        // The probe leaves 777 in RoundIncr, so a test calls it after its own checks of that
        // setting. The value is compared right after BroadcastNow without running an event loop,
        // so the row has to be delivered within that call.
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("PREF"), false);
        row->AddDataPrivate(QStringLiteral("RoundIncr"), qint64(777));
        app->Dravik->MyBroadcaster->BroadcastNow(QVariant::fromValue(row), nullptr);
        return app->Prefs->RoundIncr.load() == 777;
    }
};

}  // namespace

// The first file found is read and the search ends; taken-over files in the
// system's preferences folder and the beta file are gone afterwards, the
// version-1 file stays, and files after the one read are left alone.
TEST_F(PreferencesRead, SearchOrderOverTheFolders) {
    // readMarker is compared with RemindMeText, and "Reminder!" is its default, expected when no
    // file was read. goneAfter and keptAfter describe the disk after Write; before Write every
    // file in present must still be there.
    const struct {
        const char* name;
        QList<Place> present;
        const char* readMarker;
        QList<Place> goneAfter;
        QList<Place> keptAfter;
        // Expected only when the beta file is the one that was read. With a current file beside it
        // the beta file is ignored and the flag stays false.
        bool convertedFromBeta;
    } rows[] = {
        {"nothing", {}, "Reminder!", {}, {}, false},
        {"beta only", {beta()}, "beta", {beta()}, {}, true},
        {"version 1 only", {version1()}, "version 1", {}, {version1()}, false},
        {"current beside older ones", {current(), beta(), version1(), misplaced(), oldText()}, "current", {},
         {current(), beta(), version1(), misplaced(), oldText()}, false},
        {"beta beside version 1", {beta(), version1()}, "beta", {beta()}, {version1()}, true},
        {"misplaced current only", {misplaced()}, "misplaced", {misplaced()}, {}, false},
        {"misplaced beside old text", {misplaced(), oldText()}, "misplaced", {misplaced()}, {oldText()}, false},
        {"old text only", {oldText()}, "old text", {oldText()}, {}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row ends with a Write that leaves a current file behind. Without clearing both
        // folders the next row would read that file instead of its own.
        QDir(supportFolder()).removeRecursively();
        QDir(configFolder()).removeRecursively();
        for (const Place& p : row.present)
            put(p);
        Preferences_o& prefs = readPrefs();
        EXPECT_EQ(prefs.RemindMeText, QString::fromUtf8(row.readMarker));
        // Taken-over files stay until the current file is written: a crash
        // or a kill before then still finds them at the next start.
        for (const Place& p : row.present)
            EXPECT_TRUE(QFile::exists(p.path)) << p.path.toStdString();
        // This start runs before anything was written, so it passes only if the first read left
        // the file in its place.
        EXPECT_EQ(readPrefs().RemindMeText, QString::fromUtf8(row.readMarker)) << "a second start reads the same";
        // The step that removes the taken-over files. The checks below it would fail if they ran
        // earlier.
        ASSERT_TRUE(app->Prefs->Write());
        for (const Place& p : row.goneAfter)
            EXPECT_FALSE(QFile::exists(p.path)) << p.path.toStdString();
        for (const Place& p : row.keptAfter)
            EXPECT_TRUE(QFile::exists(p.path)) << p.path.toStdString();
        EXPECT_EQ(app->Prefs->ConvertedFromBetaPrefsThisRun.load(), row.convertedFromBeta);
        // Only the row without files expects a new user. The check runs after Write, so saving the
        // settings must not clear the flag.
        EXPECT_EQ(app->Prefs->NewUser.load(), row.present.isEmpty());
        EXPECT_TRUE(notices.isEmpty());
    }
}

TEST_F(PreferencesRead, OlderFilesTurnOnAllTeamMembers) {
    // The sample holds false for this setting, so true can only come from the step that follows
    // the read of an older file.
    put(version1());
    EXPECT_TRUE(readPrefs().ShowAllEmployeesInProjectWindow.load()) << "the file said false";
    // A version-1 file stays after it is read and is looked for before the old text file. Left
    // here, it would answer the second read too.
    QDir(supportFolder()).removeRecursively();
    put(oldText());
    EXPECT_TRUE(readPrefs().ShowAllEmployeesInProjectWindow.load());
}

TEST_F(PreferencesRead, NoFileLeavesTheDefaultsAndSaysWhereItLooked) {
    // Created before the read so that the messages of the search are captured.
    LogCapture log;
    Preferences_o& prefs = readPrefs();
    EXPECT_TRUE(prefs.NewUser.load());
    EXPECT_EQ(prefs.MacMenuLetTextSize.load(), 12);
    EXPECT_EQ(prefs.Rounding, "down");
    const QString w = warnings();
    const qsizetype first = w.indexOf("NOTE: ***** Version 2 prefs not found. Loading for beta prefs...");
    const qsizetype second = w.indexOf("NOTE: ***** Version 2 prefs/beta prefs not found. Loading version 1 prefs...");
    // indexOf gives -1 for a missing text. Without this check a missing first message would still
    // let the order check below pass, since any position found for the second is greater than -1.
    EXPECT_GE(first, 0);
    EXPECT_GT(second, first);
    // The whole list is compared, so an extra, repeated or reordered message fails as well as a
    // missing one.
    EXPECT_EQ(log.msgs(), QStringList({
        "***** App supports Preference file not found. Looking for plist in preferences folder...",
        "**** Still couldn't find preferences. Trying old style in preferences folder",
        "***** Old prefs not found. Using default prefs *****"}));
    // Comes last because the probe overwrites RoundIncr.
    EXPECT_TRUE(listensForCloudRows()) << "a new computer's first download brings the account's rounding";
}

// The rows of the failure table: what the settings hold afterwards, whether
// the user is told the file was damaged, and whether the end steps ran.
TEST_F(PreferencesRead, DamagedAndNewerFiles) {
    // Three outcomes are told apart: a file that is read, perhaps with a bad pair skipped; a file
    // whose XML can't be parsed, which brings the notice and a copy; and a file that parses but
    // can't be used, which leaves the defaults without a notice.
    const struct {
        const char* name;
        // Written as it stands to the current file. An empty text still makes a file, and that
        // counts as damaged and not as missing.
        QByteArray text;
        bool told;           // the damaged-file notice (once) and every default
        // With an odd number of children the pairs before the lone key still count: Mute is
        // applied and only LaunchCount is dropped.
        bool muteRead;       // the pair before the fault was applied
        // Also false where the XML is well formed but holds no dictionary or an empty one: no
        // notice is given, yet NewUser stays set.
        bool endSteps;       // NewUser cleared
        // The number in the odd-count row is a child index from 0. The version pair takes 0 and 1,
        // Mute 2 and 3, the lone key 4, so its absent value would be 5.
        const char* logged;
        // The word in brackets in the copy's file name. Rows that leave it out expect that no copy
        // is made.
        const char* keptAs = "";  // the copy kept before anything replaces the file
    } rows[] = {
        {"version 17", plist("<key>Mute</key><true/>", 17), false, false, false, "Newer prefs found. Unable to read.",
         "newer version"},
        {"version 16", plist("<key>Mute</key><true/>", 16), false, true, true, ""},
        {"version 16.0", plist("<key>Mute</key><true/>").replace("<integer>16</integer>", "<real>16.0</real>"),
         false, true, true, ""},
        {"version text", plist("<key>Mute</key><true/>").replace("<integer>16</integer>", "<string>v2</string>"),
         false, true, true, ""},
        {"odd child count", plist("<key>Mute</key><true/><key>LaunchCount</key>"), false, true, true,
         "Bad element in Pref XML Value. Ignored. 5"},
        {"not XML", "Mute = true, and nothing else", true, false, false, "Preferences had an XML error: ", "damaged"},
        {"empty file", "", true, false, false, "Preferences had an XML error: ", "damaged"},
        {"cut short", plist("<key>Mute</key><true/>").left(90), true, false, false, "Preferences had an XML error: ",
         "damaged"},
        {"no dictionary", "<plist version=\"1.0\"><array/></plist>", false, false, false, "Preferences_o.Read_XML no dict\n"},
        {"empty dictionary", "<plist version=\"1.0\"><dict></dict></plist>", false, false, false,
         "Preferences_o.Read_XML no dict 2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        notices.clear();
        // Several rows expect the same message. Moving the mark to the end of the history keeps a
        // warning of an earlier row from satisfying this one.
        mark = Debug::WarningHistory().size();
        QDir(supportFolder()).removeRecursively();
        put(version1());  // never reached: a current file that is there ends the search
        Preferences_o& prefs = readText(row.text);
        // Only names with a bracketed part before the extension match, so the current file and the
        // version-1 file are not listed. The folder was emptied above, so whatever matches was
        // made by this read.
        const QStringList copies = QDir(supportFolder()).entryList({"*(*).plist"});
        if (*row.keptAs) {
            const QString copy = supportFolder() + "/Bellwick Version 2 Preferences (" + row.keptAs + ").plist";
            EXPECT_EQ(copies, QStringList{QFileInfo(copy).fileName()});
            // The copy has to hold the very bytes of the file, including for the empty file, where
            // both sides are empty.
            EXPECT_EQ(TestFiles::readFile(copy), row.text);
        } else {
            EXPECT_TRUE(copies.isEmpty());
        }
        EXPECT_EQ(notices.size(), row.told ? 1 : 0);
        if (row.told) {
            EXPECT_EQ(notices.first(), Preferences_o::kDamagedMessage);
        }
        EXPECT_EQ(prefs.Mute.load(), row.muteRead);
        // Holds in the rows that were read too, since none of the texts sets it. The marker
        // "version 1" here would mean that the search went on past the current file.
        EXPECT_EQ(prefs.RemindMeText, "Reminder!");
        EXPECT_EQ(prefs.NewUser.load(), !row.endSteps);
        EXPECT_TRUE(listensForCloudRows()) << "cloud rows are followed whatever the file held";
        EXPECT_TRUE(warnings().contains(QString::fromLatin1(row.logged))) << warnings().toStdString();
        if (row.told) {
            EXPECT_TRUE(warnings().contains("Damaged Prefs. Reset"));
        }
        // This row logs two messages. The table has room for one, so the second is checked here.
        if (QByteArray(row.name) == "version 17") {
            EXPECT_TRUE(warnings().contains("Error reading prefs or pref is new version we can't parse"));
        }
    }
}

// An old text file that is damaged is set aside under a clear name, never
// deleted; one that reads whole is taken over and removed.
TEST_F(PreferencesRead, ADamagedOldTextFileIsKeptAside) {
    // The damaged rows are cut from the sample itself, so they differ from the good one only by
    // what is missing at the end. The last row loses just the end marker and what follows it,
    // which is enough to count as damaged.
    const QByteArray whole = TestFiles::readFile(oldText().fixture);
    const struct {
        const char* name;
        QByteArray text;
        bool damaged;
    } rows[] = {
        {"whole", whole, false},
        {"cut short", whole.left(whole.size() / 2), true},
        {"end marker missing", whole.left(whole.lastIndexOf("BELLWICK PREFERENCE DATA FILE END")), true},
    };
    // The old text file has no extension, so the word is simply appended to its name.
    const QString keptAs = oldText().path + QStringLiteral(" (damaged)");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both folders are emptied because the previous row left a current file in one and perhaps
        // a kept copy in the other.
        QDir(supportFolder()).removeRecursively();
        QDir(configFolder()).removeRecursively();
        TestFiles::writeFile(oldText().path, row.text);
        notices.clear();
        Preferences_o& prefs = readPrefs();
        EXPECT_EQ(notices.size(), row.damaged ? 1 : 0);
        // A whole one goes once its settings are written to the current file.
        EXPECT_EQ(QFile::exists(oldText().path), !row.damaged);
        ASSERT_TRUE(prefs.Write());
        EXPECT_FALSE(QFile::exists(oldText().path)) << "never taken over again";
        // Still there after Write, so saving the defaults does not clean up the copy that was set
        // aside.
        EXPECT_EQ(QFile::exists(keptAs), row.damaged);
        if (row.damaged) {
            EXPECT_EQ(TestFiles::readFile(keptAs), row.text);
            EXPECT_EQ(prefs.RemindMeText, "Reminder!") << "the defaults stand";
        } else {
            EXPECT_EQ(prefs.RemindMeText, "old text");
        }
    }
    // A second damaged file keeps the first one aside too.
    QDir(supportFolder()).removeRecursively();
    TestFiles::writeFile(oldText().path, whole.left(whole.size() / 3));
    readPrefs();
    EXPECT_TRUE(QFile::exists(keptAs));
    // With "(damaged)" taken, the next copy gets " 2" after it. A third of the sample is a length
    // no earlier row used, so the content shows which copy this is.
    EXPECT_EQ(TestFiles::readFile(keptAs + QStringLiteral(" 2")), whole.left(whole.size() / 3));
}

TEST_F(PreferencesRead, KeysAndTheirRules) {
    // Added before the read so that the file's "design" has something to match. The letter case
    // differs on purpose: the match ignores it, while DefaultCatName keeps the file's spelling.
    auto design = Category::make(QStringLiteral("Design"), Currency(), 0, QString());
    app->CatKeeper->AddNewCategory(design, false);
    LogCapture log;
    Preferences_o& prefs = readText(plist(
        "<key>mute</key><true/>"
        "<key>LaunchCount</key><integer>41</integer>"
        "<key>WinPrefiPhoneSyncWhat</key><integer>1</integer>"
        "<key>DefaultCategory</key><string>design</string>"
        "<key>WindowAttribute0left</key><integer>120</integer>"
        "<key>CloudLoginCachedUserPwd</key><string>from the file</string>"
        "<key>Fancy</key><integer>1</integer>"
        "<key></key><string>orphan</string>"
        "<key>RecentProject</key><string>A</string>"
        "<key>RecentProject</key><string>B</string>"
        "<key>ShowTips</key><true/><key>SHOWTIPS</key><false/>"
        "<key>ReportWinShowPieGraph</key><false/>"
        "<key>RoundWhenUnder</key><string>up</string><key>RoundIncr</key><integer>15</integer>"
        "<key>MoneySymbol</key><string/>"
        "<key>ReportWinDateStart</key><string>today</string>"
        "<key>ReportWinDateEnd</key><real>3855886500.</real>"  // 2026-03-09 07:35
        "<key>CloudLoginCachedUserName</key><string>ann@example.com</string>"
        "<key>CheckUpdatesMode</key><integer>3</integer>"));
    EXPECT_EQ(prefs.CheckUpdatesMode.load(), 3) << "a final build keeps what was read";
    EXPECT_TRUE(prefs.Mute.load()) << "keys ignore letter case";
    EXPECT_EQ(prefs.LaunchCount.load(), 42) << "this start counts";
    // The older number setting is turned into a flag: 1 gives false here and 2 gives true in the
    // second read below.
    EXPECT_FALSE(prefs.WinPrefiPhoneSyncQuickStartProjectsOnly.load());
    EXPECT_EQ(prefs.DefaultCat, design);
    EXPECT_EQ(prefs.DefaultCatName, "design");
    // The key holds the window's index and the attribute's name: WindowAttribute0left is attribute
    // "left" of window 0. The value comes back as text although the file wrote an integer.
    EXPECT_EQ(prefs.GetWindowAttribute(0, QStringLiteral("left")).toString(), "120");
    EXPECT_EQ(prefs.CloudLoginCachedUserPwd, "") << "never taken from the file";
    EXPECT_TRUE(log.msgs().contains("Read unknown pref: Fancy = 1"));
    EXPECT_TRUE(log.msgs().contains("Read unknown pref:  = orphan"));
    // Children are counted from 0. The version pair and the seven pairs before the empty key take
    // 0 to 15, so the empty key is child 16. Its value is still logged as an unknown setting.
    EXPECT_TRUE(warnings().contains("Bad element in Pref XML Name. Ignored. 16"));
    // Unlike other repeated keys, RecentProject adds an entry each time, in the order of the file.
    EXPECT_EQ(app->RecentProjects->ProjectNamesFromAppLaunch, QStringList({"A", "B"}));
    EXPECT_FALSE(prefs.ShowTips.load()) << "the last of a repeated key wins";
    EXPECT_FALSE(prefs.ReportWinShowGraph.load()) << "the older key of the same setting";
    // The file holds no minimum. "up" together with an increment of 15 makes the repair set it to
    // 15.
    EXPECT_EQ(prefs.RoundIncrMinimum.load(), 15) << "the repairs ran after the read";
    EXPECT_EQ(prefs.MoneySymbol, "") << "an empty string element is the empty text";
    // The word "today" becomes midnight of the day the fixture runs on, 10 March 2026.
    EXPECT_EQ(localText(*prefs.ReportWinDateStart), wallClockText(QDate(2026, 3, 10), QTime(0, 0)));
    EXPECT_EQ(localText(*prefs.ReportWinDateEnd), wallClockText(QDate(2026, 3, 9), QTime(23, 59, 59)))
        << "moved to the day's end";
    EXPECT_FALSE(prefs.NewUser.load());

    // Set before the read, because the mode is changed during it: the 3 in the file becomes 1,
    // where the final stage above kept 3.
    app->SetStageCode(2);  // a pre-release build looks for updates daily
    readText(plist("<key>WinPrefiPhoneSyncWhat</key><integer>2</integer><key>CheckUpdatesMode</key><integer>3</integer>"));
    EXPECT_TRUE(app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly.load());
    EXPECT_EQ(app->Prefs->CheckUpdatesMode.load(), 1);
    // The checks above are EXPECTs, which don't leave the test, so the stage is put back and the
    // categories are erased after a failure too.
    app->SetStageCode(App::kFinalStage);
    app->CatKeeper->EraseAll();
}

// The day of the last start is compared as a whole date: a new day begins
// only when that date lies on an earlier calendar day.
TEST_F(PreferencesRead, ANewDayIsNoticedOnce) {
    // The fixture's day is 10 March 2026, day 69 of its year. The last two rows fail if only day
    // numbers are compared: 31 December is day 365 and would look later, 5 January 2027 is day 5
    // and would look earlier.
    const struct {
        const char* name;
        Date lastOpened;
        bool newDay;
    } rows[] = {
        {"yesterday", Date::fromFields(2026, 3, 9, 18, 0, 0, 0), true},
        {"earlier today", Date::fromFields(2026, 3, 10, 6, 0, 0, 0), false},
        {"last year, a later day of the year", Date::fromFields(2025, 12, 31, 9, 0, 0, 0), true},
        {"next year, an earlier day of the year", Date::fromFields(2027, 1, 5, 9, 0, 0, 0), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A row that found a new day leaves this set, and the next row may expect it unset.
        app->NewDay_LastDayBroadcast.reset();
        // The seconds go through qint64 because QByteArray::number would write a double with six
        // digits and an exponent, which loses the time of day. The dot is appended to match the
        // form of the other real numbers in the file.
        Preferences_o& prefs = readText(plist("<key>DateLastOpened</key><real>" +
                                              QByteArray::number(qint64(row.lastOpened.TotalSeconds())) +
                                              ".</real><key>LastSessionUserCreatedEndDate</key><real>3855886500.</real>"));
        // Still set right after the read. It is the later call that clears it, so a check made
        // only here would miss the difference between the rows.
        EXPECT_TRUE(prefs.LastSessionUserCreatedEndDate.has_value());
        // A marker set to fire after the one-second call shows it has had its chance.
        bool waited = false;
        // Rows that expect no new day can't wait for an event that never comes, so every row waits
        // a fixed 1.1 seconds instead, with the event loop running.
        QTimer::singleShot(1100, [&] { waited = true; });
        ASSERT_TRUE(waitUntil([&] { return waited; }, 10000));
        EXPECT_EQ(app->NewDay_LastDayBroadcast.has_value(), row.newDay);
        // A new day does both: it records the broadcast and forgets the end date of the last
        // session.
        EXPECT_EQ(prefs.LastSessionUserCreatedEndDate.has_value(), !row.newDay);
    }
}

// A taken-over file that can't be removed keeps the settings read from it.
TEST_F(PreferencesRead, AFileThatCannotBeRemovedKeepsItsSettings) {
    put(misplaced());
    // The hook answers with an error number to refuse a removal, or with nullopt to let it go
    // ahead. It has to be set before Write, which is where the removal is tried.
    FileSystem::setRemoveHook([](const QString& path) -> std::optional<int> {
        if (path.endsWith(QLatin1String("Bellwick Version 2 Preferences.plist")))
            return EACCES;
        return std::nullopt;
    });
    Preferences_o& prefs = readPrefs();
    EXPECT_EQ(prefs.RemindMeText, "misplaced");
    // Write reports success although the removal fails: the settings are saved, and the file left
    // behind costs only a warning, without a notice to the user.
    EXPECT_TRUE(prefs.Write());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(warnings().contains("could not remove"));
    EXPECT_TRUE(QFile::exists(misplaced().path));
}

namespace {

// The value element of every key of a written preferences file.
QMap<QString, QString> valuesOf(const QByteArray& file) {
    // Group 1 is the key and group 2 the whole element. The first alternative takes self-closing
    // elements such as <true/>; in the second, \4 makes the closing tag match the opening one. The
    // dot has to match line ends because a value may run over several lines.
    static const QRegularExpression entry(QStringLiteral("<key>([^<]*)</key>\\s*(<(\\w+)\\s*/>|<(\\w+)>(.*?)</\\4>)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QMap<QString, QString> values;
    for (auto it = entry.globalMatch(QString::fromUtf8(file)); it.hasNext();) {
        const auto m = it.next();
        values.insert(m.captured(1), m.captured(2));
    }
    return values;
}

}  // namespace

// One value that can't be read (empty, of another kind, out of range) falls
// back alone: every other setting of the file reads back as it was stored,
// and the file is written whole again.
TEST_F(PreferencesRead, ADamagedValueFallsBackAloneAndEveryOtherSettingStays) {
    // RoundIncr, BackupNumberToKeep and the column widths get values other than their defaults, so
    // a reset of every setting shows up in the comparison. The name holds a letter outside ASCII,
    // which makes byte and character counts differ.
    Preferences_o& stored = readPrefs();
    stored.Mute = true;
    stored.RoundIncr = 15;
    stored.BackupNumberToKeep = 7;
    stored.UserName = QStringLiteral("Zo\u00EB Quinn");
    stored.RemindMeText = QStringLiteral("Stand up");
    stored.ColumnWidths = QStringLiteral("0, 0, 0, 0, 30, 0, 50, 160, 48, 140, *");
    ASSERT_TRUE(stored.Write());
    const QByteArray original = TestFiles::readFile(currentFile());
    const QMap<QString, QString> values = valuesOf(original);
    // Guards the loops below, which would pass without checking anything if the pattern matched
    // nothing.
    ASSERT_GT(values.size(), 50);
    // What a read changes by itself: this start is counted.
    const QStringList moving = {QStringLiteral("LaunchCount")};
    // Writes the text as the current file, plays a start, saves and returns what the new file
    // holds. It uses EXPECT because ASSERT can't be used in a function that returns a value.
    const auto rewritten = [&](const QByteArray& text) {
        readText(text);
        EXPECT_TRUE(app->Prefs->Write());
        return valuesOf(TestFiles::readFile(currentFile()));
    };
    {
        // The undamaged round trip comes first: if it already changed a value, the failures of the
        // damaged runs would say nothing about the damage.
        SCOPED_TRACE("nothing damaged");
        const auto again = rewritten(original);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (!moving.contains(it.key()))
                EXPECT_EQ(again.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
        }
    }
    // An empty text, a text where a number or flag may be expected, an integer beyond 64 bits, and
    // a real that a double can hold but that is far outside any sensible span.
    const QStringList damages = {QStringLiteral("<string></string>"), QStringLiteral("<string>not a value</string>"),
                                 QStringLiteral("<integer>999999999999999999999999</integer>"),
                                 QStringLiteral("<real>-1e308</real>")};
    for (auto damaged = values.cbegin(); damaged != values.cend(); ++damaged) {
        // The version decides whether the file is read at all, so damage to it is not a matter of
        // one setting.
        if (damaged.key() == QStringLiteral("PreferenceVersion"))
            continue;
        for (const QString& damage : damages) {
            SCOPED_TRACE(damaged.key().toStdString() + " = " + damage.toStdString());
            QByteArray text = original;
            const QByteArray pair = "<key>" + damaged.key().toUtf8() + "</key>";
            // The search starts from the key because elements such as <false/> occur many times.
            // What is replaced runs from the end of the key to the end of its value, white space
            // included: two characters of white space and "<integer>15</integer>" make 2 + 21 = 23
            // bytes. Both lengths are taken in UTF-8, since text holds bytes.
            const qsizetype at = text.indexOf(pair);
            ASSERT_GE(at, 0);
            const qsizetype valueAt = at + pair.size();
            const qsizetype valueLength = text.indexOf(damaged.value().toUtf8(), valueAt) - valueAt +
                                          damaged.value().toUtf8().size();
            text.replace(valueAt, valueLength, damage.toUtf8());
            notices.clear();
            const auto again = rewritten(text);
            EXPECT_TRUE(notices.isEmpty()) << "no reset of every setting";
            for (auto it = values.cbegin(); it != values.cend(); ++it) {
                // The damaged key itself is left out, as its result depends on its kind: for a
                // text setting "not a value" is a value like any other.
                if (it.key() != damaged.key() && !moving.contains(it.key()))
                    EXPECT_EQ(again.value(it.key()).toStdString(), it.value().toStdString())
                        << it.key().toStdString();
            }
        }
    }
}

// A number setting read from the file outside its span is not taken: the
// setting keeps what it had, with a warning, and the other settings are
// read (the settings of a fresh read start from their defaults). A number
// within the span is taken as the file writes it.
TEST_F(PreferencesRead, NumbersOutsideTheirSettingsSpanAreNotTaken) {
    // Some rows sit right at a limit: 7 and 8 for the week's first day, 525600 as an accepted
    // increment, and 2147483648, one more than a signed 32-bit number holds.
    const struct {
        const char* key;
        const char* element;  // the value as the file holds it
        // Reads the setting as a double so that integer and real settings fit one table. The
        // expected numbers are exact in a double, 8.25 included, so EXPECT_EQ is enough.
        std::function<double(Preferences_o&)> setting;
        // For a refused number this is the setting's default, since each read starts from the
        // defaults.
        double expected;
        // Whether the range warning is expected. It is false for a backup count above 10000, which
        // is lowered to 10000 without that warning.
        bool refused;
    } rows[] = {
        {"RoundIncr", "<integer>99999999999999999999</integer>", [](Preferences_o& p) { return double(p.RoundIncr.load()); }, 1, true},
        {"RoundIncr", "<integer>-5</integer>", [](Preferences_o& p) { return double(p.RoundIncr.load()); }, 1, true},
        {"RoundIncr", "<integer>15</integer>", [](Preferences_o& p) { return double(p.RoundIncr.load()); }, 15, false},
        {"RoundIncrMinimum", "<integer>9223372036854775807</integer>",
         [](Preferences_o& p) { return double(p.RoundIncrMinimum.load()); }, 0, true},
        {"Notifications_TimingDuration", "<integer>200000000000000000</integer>",
         [](Preferences_o& p) { return double(p.Notifications_TimingDuration.load()); }, 30, true},
        {"Notifications_TimingDuration", "<integer>45</integer>",
         [](Preferences_o& p) { return double(p.Notifications_TimingDuration.load()); }, 45, false},
        {"WarnIdleTicks", "<integer>9000000000000000000</integer>",
         [](Preferences_o& p) { return double(p.WarnIdleTicks.load()); }, 18000, true},
        // A count of backups past the largest is the largest, as the
        // preferences window keeps it: the default would have the next
        // backup run delete the copies past the 20th.
        {"BackupNumberToKeep", "<integer>1000000000</integer>",
         [](Preferences_o& p) { return double(p.BackupNumberToKeep.load()); }, 10000, false},
        // A rounding step of none, none to keep (the next run would keep one
        // copy or none) and a week that starts on no day of the week.
        {"RoundIncr", "<integer>0</integer>", [](Preferences_o& p) { return double(p.RoundIncr.load()); }, 1, true},
        {"RoundIncr", "<integer>525600</integer>", [](Preferences_o& p) { return double(p.RoundIncr.load()); }, 525600,
         false},
        {"BackupNumberToKeep", "<integer>0</integer>",
         [](Preferences_o& p) { return double(p.BackupNumberToKeep.load()); }, 20, true},
        {"BackupNumberToKeep", "<integer>10000</integer>",
         [](Preferences_o& p) { return double(p.BackupNumberToKeep.load()); }, 10000, false},
        {"BackupNumberToKeep", "<integer>100000</integer>",
         [](Preferences_o& p) { return double(p.BackupNumberToKeep.load()); }, 10000, false},
        {"WeekStartDay", "<integer>0</integer>", [](Preferences_o& p) { return double(p.WeekStartDay.load()); }, 1, true},
        {"WeekStartDay", "<integer>8</integer>", [](Preferences_o& p) { return double(p.WeekStartDay.load()); }, 1, true},
        {"WeekStartDay", "<integer>-1</integer>", [](Preferences_o& p) { return double(p.WeekStartDay.load()); }, 1, true},
        {"WeekStartDay", "<integer>2147483648</integer>", [](Preferences_o& p) { return double(p.WeekStartDay.load()); },
         1, true},
        {"WeekStartDay", "<integer>7</integer>", [](Preferences_o& p) { return double(p.WeekStartDay.load()); }, 7, false},
        {"TaxRate1", "<real>1e300</real>", [](Preferences_o& p) { return p.TaxRate1.load(); }, 0, true},
        {"TaxRate1", "<real>8.25</real>", [](Preferences_o& p) { return p.TaxRate1.load(); }, 8.25, false},
        {"BonjourPort", "<integer>70000</integer>", [](Preferences_o& p) { return double(p.BonjourPort.load()); }, 0, true},
        {"ReportWinleft", "<integer>-99999999999</integer>", [](Preferences_o& p) { return double(p.ReportWinLeft.load()); }, -1,
         true},
        {"MenuLetNameMaxLength", "<integer>4000000000</integer>",
         [](Preferences_o& p) { return double(p.MenuLetNameMaxLength.load()); }, 17, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + row.element);
        // Some keys come up in several rows, and a refused row may come before an accepted one: -5
        // for RoundIncr warns and the 15 after it must not. Only the text added after this point
        // is searched.
        const QString before = warnings();
        Preferences_o& prefs = readText(plist(QByteArray("<key>Mute</key><true/><key>") + row.key + "</key>" + row.element));
        EXPECT_EQ(row.setting(prefs), row.expected);
        EXPECT_TRUE(prefs.Mute.load()) << "the other settings are read";
        EXPECT_EQ(warnings().mid(before.size()).contains(QStringLiteral("Preferences: ") + row.key +
                                                         QStringLiteral(" is out of range: ")),
                  row.refused);
    }
}
