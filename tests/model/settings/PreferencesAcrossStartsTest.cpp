// What the preferences file gives back at the next start: each setting is
// written by one program run (Write) and read by a fresh settings object
// (Read), as the next start does.

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsSecretStore.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"
#include "tests/model/settings/SettingsFixture.h"

#include <functional>
#include <limits>

namespace {

class PreferencesAcrossStarts : public SettingsFixture {
public:
    // The settings the test sets up, as one run holds them.
    Preferences_o& firstRun() {
        app->Prefs = std::make_shared<Preferences_o>();
        app->Prefs->Read();
        return *app->Prefs;
    }
    // Writes what the run holds and starts again.
    Preferences_o& nextStart() {
        EXPECT_TRUE(app->Prefs->Write());
        return readPrefs();
    }
    static QByteArray fileBytes() { return TestFiles::readFile(currentFile()); }
};

// ---- texts ----

struct TextRow {
    const char* name;
    QString Preferences_o::*setting;
    QString text;
};
void PrintTo(const TextRow& row, std::ostream* os) { *os << row.name; }


class TextsAcrossStarts : public PreferencesAcrossStarts, public ::testing::WithParamInterface<TextRow> {};

QString longNotes() {
    QString text;
    while (text.size() < 19998)
        text += QStringLiteral("0123456789");
    text.truncate(19998);
    return text + QString::fromUtf8("😀");  // 20,000 UTF-16 units, a surrogate pair at the end
}

const TextRow kTexts[] = {
    {"CrLf", &Preferences_o::SessionNotesText, QStringLiteral("first\r\nsecond")},           // A1
    {"LoneCr", &Preferences_o::RemindMeText, QStringLiteral("a\rb")},                       // A2
    {"Markup", &Preferences_o::UserName, QStringLiteral("<b>Ann & Bo</b>")},                // A3
    {"SpreadsheetMarks", &Preferences_o::InvoiceNumber, QStringLiteral("=SUM(A1)+@x-1")},  // A3
    {"NoBreakSpace", &Preferences_o::MoneySymbol, QString::fromUtf8("\u00A0€ ")},          // A4
    {"SpacesOnly", &Preferences_o::LastJobNumber, QStringLiteral("   ")},                   // A4
    {"TabsSeparatorsWideAndRtl", &Preferences_o::SessionNotesText,
     QString::fromUtf8("a\tb\u2028c 𝄞😀 שלום")},                                               // A5
    {"TwentyThousand", &Preferences_o::SessionNotesText, longNotes()},                      // A6
    // Emptied by the user where the default is not empty: empty, not the default.
    {"EmptiedNotes", &Preferences_o::SessionNotesText, QString()},
    {"EmptiedInvoiceNumber", &Preferences_o::InvoiceNumber, QString()},
    {"CdataEndAndQuotes", &Preferences_o::RemindMeText, QStringLiteral("a]]>b \"q' x > y")},
    {"LineEndsOnly", &Preferences_o::LastJobNumber, QStringLiteral("\n\r\n")},
};

TEST_P(TextsAcrossStarts, ComeBackAsWritten) {
    const TextRow& row = GetParam();
    firstRun().*row.setting = row.text;
    const QString back = nextStart().*row.setting;
    EXPECT_EQ(back.size(), row.text.size());
    EXPECT_EQ(back, row.text);
    EXPECT_TRUE(notices.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Preferences, TextsAcrossStarts, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// A7: a character XML can't hold costs neither the file nor the other settings.
TEST_F(PreferencesAcrossStarts, AControlCharacterCostsNoOtherSetting) {
    Preferences_o& p = firstRun();
    p.SessionNotesText = QStringLiteral("bad\x01" "char");
    p.RoundIncr = 15;
    p.Mute = true;
    Preferences_o& back = nextStart();
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(back.RoundIncr.load(), 15);
    EXPECT_TRUE(back.Mute.load());
    EXPECT_FALSE(back.NewUser.load());
    EXPECT_TRUE(back.SessionNotesText.startsWith("bad")) << back.SessionNotesText.toStdString();
    EXPECT_TRUE(back.SessionNotesText.endsWith("char")) << back.SessionNotesText.toStdString();
}

// ---- numbers ----

// B1, B2, B3: the written real and the value read back, in locales with other
// separators.
struct RealRow {
    const char* name;
    const char* locale;
    std::atomic<double> Preferences_o::*setting;
    double value;
    const char* written;
};
void PrintTo(const RealRow& row, std::ostream* os) { *os << row.name; }


class RealsAcrossStarts : public PreferencesAcrossStarts, public ::testing::WithParamInterface<RealRow> {};

const RealRow kReals[] = {
    {"GermanTax", "de_DE", &Preferences_o::TaxRate1, 7.25, "<real>7.25</real>"},                  // B1
    {"GermanNoGrouping", "de_DE", &Preferences_o::TaxRate2, 1000, "<real>1000.</real>"},          // B1
    {"GermanBelowOne", "de_DE", &Preferences_o::GraphColorChange, 0.12, "<real>.12</real>"},      // B1
    {"FrenchNoGrouping", "fr_FR", &Preferences_o::TaxRate2, -999.75, "<real>-999.75</real>"},     // B2
    {"IndianNoGrouping", "en_IN", &Preferences_o::TaxRate2, 1000, "<real>1000.</real>"},          // B2
    {"FourDecimals", "en_US", &Preferences_o::TaxRate1, 0.0825, "<real>.0825</real>"},            // B3
    {"Zero", "de_DE", &Preferences_o::GraphStartColor, 0, "<key>GraphStartColor</key><real>.</real>"},  // B3
};

TEST_P(RealsAcrossStarts, WrittenWithAPointAndReadBack) {
    const RealRow& row = GetParam();
    ScopedLocale locale(QString::fromLatin1(row.locale));
    (firstRun().*row.setting).store(row.value);
    ASSERT_TRUE(app->Prefs->Write());
    EXPECT_TRUE(fileBytes().contains(row.written)) << fileBytes().toStdString();
    EXPECT_EQ((readPrefs().*row.setting).load(), row.value);
}

INSTANTIATE_TEST_SUITE_P(Preferences, RealsAcrossStarts, ::testing::ValuesIn(kReals),
                         [](const auto& info) { return std::string(info.param.name); });

// B4
TEST_F(PreferencesAcrossStarts, WholeNumbersKeepEveryDigit) {
    Preferences_o& p = firstRun();
    p.BackupNumberToKeep = 10000;  // the most the program takes
    p.CloudLoginCachedUserID = 9007199254740993LL;  // 2^53 + 1: no double holds it
    p.ReportWinLeft = -1;
    p.DateWentIdleInSecondsSince1904 = 3850000000LL;
    Preferences_o& back = nextStart();
    EXPECT_EQ(back.BackupNumberToKeep.load(), 10000);
    EXPECT_EQ(back.CloudLoginCachedUserID.load(), 9007199254740993LL);
    EXPECT_EQ(back.ReportWinLeft.load(), -1);
    EXPECT_EQ(back.DateWentIdleInSecondsSince1904.load(), 3850000000LL);
}

// A rate that is no number, endless or beyond any percentage costs neither
// the file nor the settings beside it, and comes back as no tax.
TEST_F(PreferencesAcrossStarts, RatesThatAreNoNumbersCostNoOtherSetting) {
    const struct {
        const char* name;
        double rate;
    } rows[] = {
        {"not a number", std::numeric_limits<double>::quiet_NaN()},
        {"endless", std::numeric_limits<double>::infinity()},
        {"minus endless", -std::numeric_limits<double>::infinity()},
        {"largest", std::numeric_limits<double>::max()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        notices.clear();
        Preferences_o& p = firstRun();
        p.TaxRate1 = row.rate;
        p.GraphColorChange = row.rate;
        p.RoundIncr = 15;
        p.InvoiceNumber = QStringLiteral("1043");
        Preferences_o& back = nextStart();
        EXPECT_TRUE(notices.isEmpty());
        EXPECT_FALSE(back.NewUser.load());
        EXPECT_EQ(back.RoundIncr.load(), 15);
        EXPECT_EQ(back.InvoiceNumber, "1043");
        EXPECT_EQ(back.TaxRate1.load(), 0) << "no rate to bill with: the default";
        QFile::remove(currentFile());
    }
}

// B5: a hand-edited value that is no number refuses nothing after it.
TEST_F(PreferencesAcrossStarts, ANonNumberStopsNothingAfterIt) {
    writeFile(currentFile(), plist("<key>RoundIncr</key><integer>abc</integer>"
                                   "<key>Mute</key><true/>"
                                   "<key>MoneySymbol</key><string>kr</string>"));
    Preferences_o& p = readPrefs();
    EXPECT_TRUE(p.Mute.load());
    EXPECT_EQ(p.MoneySymbol, "kr");
    EXPECT_FALSE(p.NewUser.load());
}

// ---- dates ----

// C1, C5: a moment written at another offset than its own, or in the hour
// the clocks go back, comes back as the same moment.
struct MomentRow {
    const char* name;
    const char* now;
    std::function<std::optional<Date>&(App&)> setting;
    const char* moment;
};
void PrintTo(const MomentRow& row, std::ostream* os) { *os << row.name; }


class MomentsAcrossStarts : public PreferencesAcrossStarts, public ::testing::WithParamInterface<MomentRow> {};

std::optional<Date>& backupLastMonthly(App& app) { return app.Prefs->BackupLastMonthly; }
std::optional<Date>& backupLastHourly(App& app) { return app.Prefs->BackupLastHourly; }
std::optional<Date>& lastCreatedEnd(App& app) { return app.Prefs->LastSessionUserCreatedEndDate; }
std::optional<Date>& lastStopped(App& app) { return app.SessionKeeper->DateLastSessionStopped; }

const MomentRow kMoments[] = {
    {"WinterBackupWrittenInSummer", "2026-07-15 12:00:00 +02:00", backupLastMonthly,
     "2026-01-15 10:00:00 +01:00"},                                                          // C1
    {"BackupInTheFirstRepeatedHour", "2026-10-25 04:00:00 +01:00", backupLastHourly,
     "2026-10-25 02:30:00 +02:00"},                                                          // C5
    {"BackupInTheSecondRepeatedHour", "2026-10-25 04:00:00 +01:00", backupLastHourly,
     "2026-10-25 02:30:00 +01:00"},                                                          // C5
    {"SessionEndInTheSecondRepeatedHour", "2026-10-25 04:00:00 +01:00", lastCreatedEnd,
     "2026-10-25 02:30:00 +01:00"},                                                          // C5
    {"LastStopInTheFirstRepeatedHour", "2026-10-25 04:00:00 +01:00", lastStopped,
     "2026-10-25 02:30:00 +02:00"},                                                          // C5
};

TEST_P(MomentsAcrossStarts, ComeBackAsTheSameMoment) {
    const MomentRow& row = GetParam();
    ScopedTZ zone("Europe/Berlin");
    clock->setNow(localTextMs(row.now));
    firstRun();
    row.setting(*app) = localDate(row.moment);
    nextStart();
    const std::optional<Date>& back = row.setting(*app);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(localText(*back).toStdString(), row.moment);
}

INSTANTIATE_TEST_SUITE_P(Preferences, MomentsAcrossStarts, ::testing::ValuesIn(kMoments),
                         [](const auto& info) { return std::string(info.param.name); });

// C2, C3: a report range on today's day of the year of another year keeps
// its year; C4: today's end follows the days.
struct ReportDateRow {
    const char* name;
    const char* now;
    const char* nextStart;
    bool end;
    const char* date;
    const char* expected;  // wall clock of the date read at the next start
    const char* zone = "UTC";
};
void PrintTo(const ReportDateRow& row, std::ostream* os) { *os << row.name; }


class ReportDatesAcrossStarts : public PreferencesAcrossStarts,
                                public ::testing::WithParamInterface<ReportDateRow> {};

const ReportDateRow kReportDates[] = {
    {"StartLastYearSameDay", "2026-03-10 12:00:00 +00:00", "2026-03-10 12:05:00 +00:00", false,
     "2025-03-10 00:00:00 +00:00", "2025-03-10 00:00:00"},  // C2
    {"EndLastYearLeapDay", "2028-02-29 12:00:00 +00:00", "2028-02-29 12:05:00 +00:00", true,
     "2027-03-01 23:59:59 +00:00", "2027-03-01 23:59:59"},  // C3
    {"EndTodayFollows", "2026-03-10 12:00:00 +00:00", "2026-03-11 09:00:00 +00:00", true,
     "2026-03-10 23:59:59 +00:00", "2026-03-11 23:59:59"},  // C4
    {"StartTodayFollows", "2026-03-10 12:00:00 +00:00", "2026-03-11 09:00:00 +00:00", false,
     "2026-03-10 00:00:00 +00:00", "2026-03-11 00:00:00"},
    // A range's bounds move to their own day's edges on the nights the
    // clocks change.
    {"StartOnTheSpringNight", "2026-03-10 12:00:00 +01:00", "2026-03-10 12:05:00 +01:00", false,
     "2026-03-29 09:15:00 +02:00", "2026-03-29 00:00:00", "Europe/Berlin"},
    {"StartInTheSecondRepeatedHour", "2026-03-10 12:00:00 +01:00", "2026-03-10 12:05:00 +01:00", false,
     "2026-10-25 02:30:00 +01:00", "2026-10-25 00:00:00", "Europe/Berlin"},
    {"EndOnTheAutumnNight", "2026-03-10 12:00:00 +01:00", "2026-03-10 12:05:00 +01:00", true,
     "2026-10-25 17:30:00 +01:00", "2026-10-25 23:59:59", "Europe/Berlin"},
    {"EndBeforeTheSpringHour", "2026-03-10 12:00:00 +01:00", "2026-03-10 12:05:00 +01:00", true,
     "2026-03-29 01:30:00 +01:00", "2026-03-29 23:59:59", "Europe/Berlin"},
};

TEST_P(ReportDatesAcrossStarts, KeepTheirDay) {
    const ReportDateRow& row = GetParam();
    ScopedTZ zone(row.zone);
    clock->setNow(localTextMs(row.now));
    Preferences_o& p = firstRun();
    (row.end ? p.ReportWinDateEnd : p.ReportWinDateStart) = localDate(row.date);
    ASSERT_TRUE(p.Write());
    clock->setNow(localTextMs(row.nextStart));
    Preferences_o& back = readPrefs();
    const std::optional<Date>& got = row.end ? back.ReportWinDateEnd : back.ReportWinDateStart;
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->SQLDateTime().toStdString(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Preferences, ReportDatesAcrossStarts, ::testing::ValuesIn(kReportDates),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- records found again by name ----

// D1: the default category among two of one name but for letter case.
TEST_F(PreferencesAcrossStarts, TheDefaultCategoryIsNotItsCaseTwin) {
    auto upper = Category::make("Design", Currency::fromUnits(100), 0x112233, QString());
    auto lower = Category::make("design", Currency::fromUnits(60), 0x445566, QString());
    app->CatKeeper->AddNewCategory(upper, false);
    app->CatKeeper->AddNewCategory(lower, false);
    firstRun().SetDefaultCat(lower);
    Preferences_o& back = nextStart();
    back.Recalc();
    EXPECT_EQ(back.GetDefaultCat(), lower) << back.GetDefaultCat()->Name().toStdString();
}

// D2, D3: the default project and a recent project among case twins.
TEST_F(PreferencesAcrossStarts, TheDefaultAndRecentProjectsAreNotTheirCaseTwins) {
    auto upper = std::make_shared<Project>("Acme", QString());
    auto lower = std::make_shared<Project>("acme", QString());
    app->ProjectKeeper->AddNewProject(upper, true, false);
    app->ProjectKeeper->AddNewProject(lower, true, false);
    firstRun().SetDefaultProject(lower);
    app->RecentProjects->AddProject(lower);
    ASSERT_TRUE(app->Prefs->Write());
    app->RecentProjects = std::make_shared<RecentProjects>();
    Preferences_o& back = readPrefs();
    EXPECT_EQ(back.GetDefaultProject(), lower);
    const auto recent = app->RecentProjects->GetRecent(-1);
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent.front(), lower);
}

// Two recent projects of one name but for letter case both come back, in
// their order.
TEST_F(PreferencesAcrossStarts, RecentCaseTwinsBothComeBack) {
    auto upper = std::make_shared<Project>("Design", QString());
    auto lower = std::make_shared<Project>("design", QString());
    app->ProjectKeeper->AddNewProject(upper, true, false);
    app->ProjectKeeper->AddNewProject(lower, true, false);
    firstRun();
    app->RecentProjects->AddProject(upper);
    app->RecentProjects->AddProject(lower);
    const auto before = app->RecentProjects->GetRecent(-1);
    ASSERT_EQ(before.size(), 2u);
    ASSERT_TRUE(app->Prefs->Write());
    app->RecentProjects = std::make_shared<RecentProjects>();
    readPrefs();
    const auto recent = app->RecentProjects->GetRecent(-1);
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0], before[0]);
    EXPECT_EQ(recent[1], before[1]);
    EXPECT_NE(recent[0], recent[1]);
}

// D4: a default category renamed while the settings hold it.
TEST_F(PreferencesAcrossStarts, ARenamedDefaultCategoryIsFoundByItsNewName) {
    auto design = Category::make("Design", Currency::fromUnits(100), 0x112233, QString());
    auto other = Category::make("Other", Currency::fromUnits(10), 0x445566, QString());
    app->CatKeeper->AddNewCategory(other, false);
    app->CatKeeper->AddNewCategory(design, false);
    firstRun().SetDefaultCat(design);
    design->SetName("UX Design");
    Preferences_o& back = nextStart();
    EXPECT_EQ(back.DefaultCatName, "UX Design");
    back.Recalc();
    EXPECT_EQ(back.GetDefaultCat(), design);
}

// D5: a default project deleted while the settings hold it.
TEST_F(PreferencesAcrossStarts, ADeletedDefaultProjectGivesWayToAUsableOne) {
    auto acme = std::make_shared<Project>("Acme", QString());
    auto beta = std::make_shared<Project>("Beta", QString());
    app->ProjectKeeper->AddNewProject(acme, true, false);
    app->ProjectKeeper->AddNewProject(beta, true, false);
    Preferences_o& p = firstRun();
    p.SetDefaultProject(acme);
    ASSERT_TRUE(app->ProjectKeeper->Delete(acme));
    EXPECT_EQ(p.GetDefaultProject(), beta);
    EXPECT_EQ(nextStart().DefaultProjectName, "Beta");
}

// ---- files this version can't take, and files taken over ----

// E1, E4: a file of a newer version is neither lost at a quit nor replaced
// by the defaults.
TEST_F(PreferencesAcrossStarts, ANewerFileOutlivesTheDefaults) {
    const QByteArray newer = plist("<key>Mute</key><true/><key>MoneySymbol</key><string>kr</string>", 17);
    writeFile(currentFile(), newer);
    Preferences_o& p = readPrefs();
    EXPECT_FALSE(p.Mute.load());
    EXPECT_TRUE(p.NewUser.load());
    // Quit without a write: the next start meets the same file.
    EXPECT_EQ(fileBytes(), newer);
    readPrefs();
    EXPECT_FALSE(filesHolding(newer).isEmpty());
    ASSERT_TRUE(app->Prefs->Write());
    EXPECT_FALSE(filesHolding(newer).isEmpty()) << "the newer version's settings are gone";
}

// E2: a damaged file is told once and kept aside.
TEST_F(PreferencesAcrossStarts, ADamagedFileIsKeptAside) {
    const QByteArray damaged = "garbage<<";
    writeFile(currentFile(), damaged);
    Preferences_o& p = readPrefs();
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(p.RoundIncr.load(), 1);
    ASSERT_TRUE(p.Write());
    EXPECT_FALSE(filesHolding(damaged).isEmpty());
}

// E3: the old text file taken over, then a kill before the first write.
TEST_F(PreferencesAcrossStarts, AnOldFileTakenOverSurvivesAKillBeforeTheFirstWrite) {
    writeFile(configFolder() + "/Bellwick Preferences",
              TestFiles::readFile(TestFiles::fixtures("settings/oldtext/version16.txt")));
    EXPECT_EQ(readPrefs().RoundIncr.load(), 15);
    EXPECT_EQ(readPrefs().RoundIncr.load(), 15) << "the old settings were lost at the kill";
    ASSERT_TRUE(app->Prefs->Write());
    EXPECT_EQ(readPrefs().RoundIncr.load(), 15);
}

// ---- the cloud row ----

std::shared_ptr<DataToFromSync> prefRow(const QVariant& rounding, const QVariant& incr, const QVariant& minimum) {
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("PREF"), false);
    row->AddDataPrivate(QStringLiteral("Rounding"), rounding);
    row->AddDataPrivate(QStringLiteral("RoundIncr"), incr);
    row->AddDataPrivate(QStringLiteral("RoundIncrMinimum"), minimum);
    return row;
}

// F1
TEST_F(PreferencesAcrossStarts, AnIncomingRoundingRowIsKept) {
    Preferences_o& p = firstRun();
    p.ReceiveBC(QVariant::fromValue(prefRow("up", 15, 0)));
    EXPECT_EQ(p.Rounding, "up");
    EXPECT_EQ(p.RoundIncr.load(), 15);
    Preferences_o& back = nextStart();
    EXPECT_EQ(back.Rounding, "up");
    EXPECT_EQ(back.RoundIncr.load(), 15);
}

// F2, F3: values from outside that round nothing leave the settings as they were.
struct IncomingRow {
    const char* name;
    QVariant rounding;
    QVariant incr;
};
void PrintTo(const IncomingRow& row, std::ostream* os) { *os << row.name; }


class IncomingRounding : public PreferencesAcrossStarts, public ::testing::WithParamInterface<IncomingRow> {};

const IncomingRow kIncoming[] = {
    {"ZeroIncrement", QStringLiteral("nearest"), 0},
    {"NegativeIncrement", QStringLiteral("nearest"), -15},
    {"TextIncrement", QStringLiteral("nearest"), QStringLiteral("abc")},
    {"HugeIncrement", QStringLiteral("nearest"), QStringLiteral("1e300")},
    {"UnknownMode", QStringLiteral("<b>sideways</b>"), 6},
    {"IncrementBeyondSixtyFourBits", QStringLiteral("nearest"), QStringLiteral("99999999999999999999")},
    {"EmptyIncrement", QStringLiteral("nearest"), QStringLiteral("")},
    {"FractionOfAMinute", QStringLiteral("nearest"), 0.5},
    {"EmptyMode", QStringLiteral(""), 6},
};

TEST_P(IncomingRounding, LeavesTheSettingsAsTheyWere) {
    const IncomingRow& row = GetParam();
    Preferences_o& p = firstRun();
    p.Rounding = QStringLiteral("nearest");
    p.RoundIncr = 6;
    p.ReceiveBC(QVariant::fromValue(prefRow(row.rounding, row.incr, 0)));
    EXPECT_EQ(p.Rounding, "nearest");
    EXPECT_EQ(p.RoundIncr.load(), 6);
}

INSTANTIATE_TEST_SUITE_P(Preferences, IncomingRounding, ::testing::ValuesIn(kIncoming),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the password and saving switched off ----

// G1
TEST_F(PreferencesAcrossStarts, TheRememberedPasswordNeverReachesTheFile) {
    const QString password = QString::fromUtf8("p&ss<wörd>");
    Preferences_o& p = firstRun();
    p.CloudLoginRememberMe = true;
    p.CloudLoginCachedUserName = QStringLiteral("ann@example.com");
    p.CloudLoginCachedUserPwd = password;
    Preferences_o& back = nextStart();
    const QByteArray file = fileBytes();
    EXPECT_FALSE(file.contains("ss<w")) << file.toStdString();
    EXPECT_FALSE(file.contains("p&amp;ss")) << file.toStdString();
    EXPECT_FALSE(file.contains("&lt;w")) << file.toStdString();
    EXPECT_EQ(back.CloudLoginCachedUserPwd, password);
    Utils::SecretStore::ForgetPassword(QStringLiteral("ann@example.com"));
}

// G2
TEST_F(PreferencesAcrossStarts, NothingIsWrittenWhileSavingIsOff) {
    Preferences_o& p = firstRun();
    ASSERT_TRUE(p.Write());
    const QByteArray before = fileBytes();
    p.Mute = true;
    File::DontSave = true;
    EXPECT_FALSE(p.Write());
    EXPECT_EQ(fileBytes(), before);
}

}  // namespace
