// Settings as the user meant them whatever the program's locale, the file's
// hand edits or the shape of a person's name: numbers written while the
// program runs with other digits come back at a start in another locale, the
// old text file's numbers keep the spans the property list gives them (whose
// own spans PreferencesValuesFromOutsideTest holds), and a name keeps what
// its owner typed.

#include "settings/PrefsTextLines.h"
#include "tests/model/settings/SettingsFixture.h"
#include "tests/support/ScopedLocale.h"

#include <functional>

namespace {

class PreferencesAsMeant : public SettingsFixture {
public:
    Preferences_o& firstRun() { return readPrefs(); }
    Preferences_o& readFile(const QByteArray& bytes) {
        writeFile(currentFile(), bytes);
        return readPrefs();
    }
};

// ---- numbers written with other digits ----

struct LocaleRow {
    const char* name;
    const char* writeIn;
    const char* readIn;
};
void PrintTo(const LocaleRow& row, std::ostream* os) { *os << row.name; }

class NumbersAcrossLocales : public PreferencesAsMeant, public ::testing::WithParamInterface<LocaleRow> {};

const LocaleRow kLocales[] = {
    {"ArabicDigitsReadInEnglish", "ar_EG", "en_US"},   // B1
    {"PersianDigitsReadInEnglish", "fa_IR", "en_US"},  // B1
    {"EnglishReadInArabic", "en_US", "ar_EG"},         // B1
    {"JapaneseReadInGerman", "ja_JP", "de_DE"},        // B1
    {"BengaliDigitsReadInFrench", "bn_BD", "fr_FR"},   // B1
};

TEST_P(NumbersAcrossLocales, ComeBackAsTheSameNumbers) {
    const LocaleRow& row = GetParam();
    {
        ScopedLocale writing(QString::fromLatin1(row.writeIn));
        Preferences_o& p = firstRun();
        p.TaxRate1 = 7.5;
        p.GraphColorChange = 0.12;
        p.SetListBoxFontSize(13.5);
        p.RoundIncr = 15;
        p.ReportWinLeft = -120;
        p.BackupNumberToKeep = 30;
        ASSERT_TRUE(p.Write());
    }
    // What another computer (or this one in another locale) finds in the file.
    const QByteArray bytes = TestFiles::readFile(currentFile());
    for (const char* written :
         {"<key>TaxRate1</key><real>7.5</real>", "<key>GraphColorChange</key><real>.12</real>",
          "<key>ListBoxFontSize</key><real>13.5</real>", "<key>RoundIncr</key><integer>15</integer>",
          "<key>ReportWinleft</key><integer>-120</integer>",
          "<key>BackupNumberToKeep</key><integer>30</integer>"})
        EXPECT_TRUE(bytes.contains(written)) << written;
    ScopedLocale reading(QString::fromLatin1(row.readIn));
    Preferences_o& back = readPrefs();
    EXPECT_EQ(back.TaxRate1.load(), 7.5);
    EXPECT_EQ(back.GraphColorChange.load(), 0.12);
    EXPECT_EQ(back.ListBoxFontSize(), 13.5);
    EXPECT_EQ(back.RoundIncr.load(), 15);
    EXPECT_EQ(back.ReportWinLeft.load(), -120);
    EXPECT_EQ(back.BackupNumberToKeep.load(), 30);
}

INSTANTIATE_TEST_SUITE_P(Preferences, NumbersAcrossLocales, ::testing::ValuesIn(kLocales),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- numbers of the old text file ----

// B5: the old text file's numbers are held to the property list's spans: a
// version-8 file and a version-16 file, each with its usable lines but one.
TEST_F(PreferencesAsMeant, TheOldTextFilesNumbersKeepTheirSpans) {
    const QString old = TestFiles::fixtures(QStringLiteral("settings/oldtext/"));
    const auto linesOf = [&](const char* name) {
        QStringList lines = QString::fromUtf8(TestFiles::readFile(old + QString::fromLatin1(name))).split('\n');
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    };
    const struct {
        const char* file;
        int line;  // the value's line in that version's file, the version being line 0
        const char* value;
        std::function<double(Preferences_o&)> setting;
        double expected;
    } rows[] = {
        {"version8.txt", 8, "-600", [](Preferences_o& p) { return double(p.WarnIdleTicks.load()); }, 18000},
        {"version8.txt", 10, "5", [](Preferences_o& p) { return double(p.StopOthers.load()); }, 2},
        {"version8.txt", 17, "-4", [](Preferences_o& p) { return double(p.TipsPage.load()); }, 0},
        {"version8.txt", 28, "7", [](Preferences_o& p) { return double(p.QuickStartWindow.load()); }, 2},
        {"version16.txt", 37, "5000000", [](Preferences_o& p) { return double(p.ReportWinLeft.load()); }, -1},
        {"version16.txt", 67, "-5000", [](Preferences_o& p) { return p.TaxRate1.load(); }, 0},
        {"version16.txt", 68, "1e6", [](Preferences_o& p) { return p.TaxRate2.load(); }, 0},
        {"version16.txt", 72, "-5", [](Preferences_o& p) { return double(p.MenuLetNameMaxLength.load()); }, 17},
        {"version16.txt", 73, "9", [](Preferences_o& p) { return double(p.CheckUpdatesMode.load()); }, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " line " + std::to_string(row.line) + " " + row.value);
        QStringList lines = linesOf(row.file);
        // The value's place in the file: comment lines take no line number.
        qsizetype at = -1;
        for (int seen = -1; seen < row.line && at + 1 < lines.size();)
            if (!lines[++at].startsWith(QStringLiteral("###")))
                ++seen;
        ASSERT_GE(at, 0);
        lines[at] = QString::fromLatin1(row.value);
        app->Prefs = std::make_shared<Preferences_o>();
        app->Prefs->SetDefaultPrefs();
        PrefsTextLines text(lines);
        app->Prefs->Read_Text(text);
        EXPECT_EQ(row.setting(*app->Prefs), row.expected);
        EXPECT_FALSE(app->Prefs->NewUser.load()) << "the read went to its end";
        EXPECT_TRUE(notices.isEmpty());
    }
}

// ---- names ----

// C1: "NIL" is what the oldest files held for a name never set; a person
// named Nil keeps the name.
TEST_F(PreferencesAsMeant, APersonNamedNilKeepsTheName) {
    const QByteArray savedUser = qgetenv("USER");
    qputenv("USER", "jdoe");
    const struct {
        const char* name;
        const char* initials;
        const char* nameAfter;
        const char* initialsAfter;
    } rows[] = {
        {"Nil", "N", "Nil", "N"},
        {"Nil Moliner", "", "Nil Moliner", "NM"},
        {"NIL", "", "jdoe", "j"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Preferences_o& p = firstRun();
        p.UserName = QString::fromUtf8(row.name);
        p.UserInitials = QString::fromUtf8(row.initials);
        p.FixUserNameandInitials();
        EXPECT_EQ(p.UserName, QString::fromUtf8(row.nameAfter));
        EXPECT_EQ(p.UserInitials, QString::fromUtf8(row.initialsAfter));
        ASSERT_TRUE(p.Write());
        Preferences_o& back = readPrefs();
        back.FixUserNameandInitials();
        EXPECT_EQ(back.UserName, QString::fromUtf8(row.nameAfter)) << "after a start";
    }
    qputenv("USER", savedUser);
}

// C3: initials are the first character of each word, whole: the spaces
// between words count once, and a letter's accent stays with it.
TEST_F(PreferencesAsMeant, InitialsAreWholeFirstCharactersOfTheWords) {
    const struct {
        QString name;
        QString initials;
    } rows[] = {
        {QStringLiteral("Dana  Lee"), QStringLiteral("DL")},
        {QString::fromUtf8(" José Álvarez"), QString::fromUtf8("JÁ")},
        {QString::fromUtf8("E\u0301mile Zola"), QString::fromUtf8("E\u0301Z")},
        {QStringLiteral("Ann-Marie O'Neil"), QStringLiteral("AO")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        Preferences_o& p = firstRun();
        p.UserName = row.name;
        p.UserInitials.clear();
        p.FixUserNameandInitials();
        EXPECT_EQ(p.UserInitials, row.initials);
    }
}

}  // namespace
