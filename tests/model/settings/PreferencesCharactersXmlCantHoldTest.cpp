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

}  // namespace
