// A text from outside (a server's sync message, a remote notice, a pasted
// name) can hold characters an XML document cannot: the noncharacters
// U+FFFE and U+FFFF, half of a surrogate pair where a text was cut, NUL. The
// preferences file written with one must still open at the next start, with
// every other setting in it.

#include "tests/model/settings/SettingsFixture.h"

namespace {

struct CharRow {
    const char* name;
    QString text;
};
void PrintTo(const CharRow& row, std::ostream* os) { *os << row.name; }

class CharactersXmlCantHold : public SettingsFixture, public ::testing::WithParamInterface<CharRow> {};

// A9 (added): each in the sync message, the remote notices already shown and
// the user's name.
const CharRow kChars[] = {
    {"NoncharacterFFFE", QStringLiteral("sync ") + QChar(0xFFFE) + QStringLiteral(" done")},
    {"NoncharacterFFFF", QStringLiteral("sync ") + QChar(0xFFFF) + QStringLiteral(" done")},
    {"HighSurrogateAtTheCut", QStringLiteral("sync ") + QChar(0xD83D) + QStringLiteral(" done")},
    {"LowSurrogateAlone", QStringLiteral("sync ") + QChar(0xDE00) + QStringLiteral(" done")},
    {"Nul", QStringLiteral("sync ") + QChar(0) + QStringLiteral(" done")},
    {"EscapeAndDelete", QStringLiteral("sync \x1b\x7f done")},
};

TEST_P(CharactersXmlCantHold, CostNoOtherSetting) {
    const CharRow& row = GetParam();
    Preferences_o& p = readPrefs();
    p.LastCloudSyncMessage = row.text;
    p.NotificationURLSAlreadyShown = row.text;
    p.UserName = row.text;
    p.RoundIncr = 15;
    p.Rounding = QStringLiteral("up");
    p.InvoiceNumber = QStringLiteral("1042");
    ASSERT_TRUE(p.Write());
    Preferences_o& back = readPrefs();
    EXPECT_TRUE(notices.isEmpty()) << notices.join("|").toStdString();
    EXPECT_FALSE(back.NewUser.load()) << "the file did not open";
    EXPECT_EQ(back.RoundIncr.load(), 15);
    EXPECT_EQ(back.Rounding, "up");
    EXPECT_EQ(back.InvoiceNumber, "1042");
    for (const QString& text : {back.LastCloudSyncMessage, back.NotificationURLSAlreadyShown, back.UserName}) {
        EXPECT_TRUE(text.startsWith(QStringLiteral("sync "))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral(" done"))) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Preferences, CharactersXmlCantHold, ::testing::ValuesIn(kChars),
                         [](const auto& info) { return std::string(info.param.name); });

// A file another writer left (an older version, another platform's property
// list writer, a hand edit) may hold such a character in one text, as itself
// or as a character reference, or an ampersand that starts no reference. That
// one text loses the character; the file is not damaged for it, and no other
// setting goes back to its default.
struct ForeignRow {
    const char* name;
    QByteArray written;  // the text element's content as the file holds it
    QString read;
};
void PrintTo(const ForeignRow& row, std::ostream* os) { *os << row.name; }

class CharactersAnotherWriterLeft : public SettingsFixture, public ::testing::WithParamInterface<ForeignRow> {};

const ForeignRow kForeign[] = {
    {"ControlCharacter", QByteArray("line\x0B" "break"), QStringLiteral("linebreak")},  // a pasted soft line break
    {"Escape", QByteArray("esc\x1B" "aped"), QStringLiteral("escaped")},
    {"DecimalReference", QByteArray("a&#1;b"), QStringLiteral("ab")},
    {"HexReference", QByteArray("a&#x1b;b"), QStringLiteral("ab")},
    {"ReferenceToNul", QByteArray("a&#0;b"), QStringLiteral("ab")},
    {"Noncharacter", QByteArray("a\xEF\xBF\xBF" "b"), QStringLiteral("ab")},
    {"BareAmpersand", QByteArray("R&D"), QStringLiteral("R&D")},
    {"AmpersandBeforeAWord", QByteArray("Tom & Jerry &co"), QStringLiteral("Tom & Jerry &co")},
    {"AmpersandInACdataSection", QByteArray("<![CDATA[x & y]]>\x01"), QStringLiteral("x & y")},
    {"GoodReferencesStay", QByteArray("&lt;&amp;&#38;&#x263A;&#0000000000065;"), QString::fromUtf8("<&&\u263AA")},
    {"GoodReferencesBesideABadOne", QByteArray("&lt;&amp;&#38;&#x263A;&#0000000000065;&#1;"),
     QString::fromUtf8("<&&\u263AA")},
};

TEST_P(CharactersAnotherWriterLeft, CostNoOtherSetting) {
    const ForeignRow& row = GetParam();
    writeFile(currentFile(), plist("<key>Mute</key><true/><key>DefaultSessionNotesText</key><string>" + row.written +
                                   "</string><key>RoundIncr</key><integer>15</integer>"
                                   "<key>Rounding</key><string>up</string>"));
    Preferences_o& p = readPrefs();
    EXPECT_TRUE(notices.isEmpty()) << notices.join("|").toStdString();
    EXPECT_FALSE(p.NewUser.load()) << "the file did not open";
    EXPECT_TRUE(p.Mute.load());
    EXPECT_EQ(p.RoundIncr.load(), 15);
    EXPECT_EQ(p.Rounding, "up");
    EXPECT_EQ(p.SessionNotesText, row.read);
    // Written again, the file holds the text as read.
    ASSERT_TRUE(p.Write());
    EXPECT_EQ(readPrefs().SessionNotesText, row.read);
    EXPECT_EQ(app->Prefs->RoundIncr.load(), 15);
}

INSTANTIATE_TEST_SUITE_P(Preferences, CharactersAnotherWriterLeft, ::testing::ValuesIn(kForeign),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
