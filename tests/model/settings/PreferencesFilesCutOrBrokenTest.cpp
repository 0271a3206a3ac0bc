// Preferences files left broken or in another system's form: a current file
// cut in the middle of an element (a full disk, a copy stopped half-way), a
// file of no bytes, and the old text file with CR LF line ends and a money
// symbol of characters outside the BMP.

#include "tests/model/settings/SettingsFixture.h"

namespace {

class PreferencesFilesCutOrBroken : public SettingsFixture {};

// 08-r16 C4, C6: the defaults, and the older file beside it is not read in
// the current file's place (it holds older settings the user replaced).
TEST_F(PreferencesFilesCutOrBroken, ACutOrEmptyCurrentFileGivesTheDefaults) {
    Preferences_o& first = readPrefs();
    first.RoundIncr = 15;
    first.WeekStartDay = 2;
    ASSERT_TRUE(first.Write());
    const QByteArray whole = TestFiles::readFile(currentFile());
    ASSERT_GT(whole.size(), 200);
    const QByteArray older = plist("<key>RoundIncr</key><integer>30</integer>");
    for (const QByteArray& bytes : {whole.left(whole.size() / 2), QByteArray()}) {
        SCOPED_TRACE(bytes.size());
        writeFile(currentFile(), bytes);
        writeFile(supportFolder() + "/Bellwick Preferences.plist", older);
        notices.clear();
        Preferences_o& p = readPrefs();
        EXPECT_EQ(p.RoundIncr.load(), 1);
        EXPECT_EQ(p.WeekStartDay.load(), 1);
        EXPECT_TRUE(p.NewUser.load());
        EXPECT_LE(notices.size(), 1);
        EXPECT_EQ(TestFiles::readFile(supportFolder() + "/Bellwick Preferences.plist"), older);
    }
}

// 08-r16 C7: a symbol of five characters outside the BMP (ten UTF-16 units)
// is five characters; a sixth damages the file as any sixth character does.
TEST_F(PreferencesFilesCutOrBroken, TheOldTextFileWithCRLFAndWideMoneySymbols) {
    const QByteArray euro = "\xF0\x9F\x92\xB6";  // U+1F4B6
    const struct {
        int symbols;
        bool damaged;
    } rows[] = {{5, false}, {6, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.symbols);
        QList<QByteArray> lines = TestFiles::readFile(TestFiles::fixtures("settings/oldtext/version16.txt")).split('\n');
        ASSERT_EQ(lines[15], "\xE2\x82\xAC");  // line 14 of the values: the money symbol
        lines[15] = euro.repeated(row.symbols);
        writeFile(configFolder() + "/Bellwick Preferences", lines.join("\r\n"));
        notices.clear();
        Preferences_o& p = readPrefs();
        if (row.damaged) {
            EXPECT_EQ(notices.size(), 1);
            EXPECT_EQ(p.RoundIncr.load(), 1);
        } else {
            EXPECT_TRUE(notices.isEmpty()) << notices.join("|").toStdString();
            EXPECT_EQ(p.MoneySymbol, QString::fromUtf8(euro.repeated(5)));
            EXPECT_EQ(p.Rounding, "nearest");  // no CR left on the line
            EXPECT_EQ(p.RoundIncr.load(), 15);
            EXPECT_EQ(p.SessionNotesText, "First\nSecond");
            EXPECT_FALSE(p.NewUser.load());  // the end marker was reached
        }
    }
}

}  // namespace
