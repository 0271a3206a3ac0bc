// Names the user types or pastes come out clean but otherwise as typed, and
// texts cut, quoted or written into a cell keep every character whole and
// read back as written.
#include "core/utils/UtilsText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QStringList>

namespace {

TEST(NamesAndCellsAsTyped, CleaningAPastedName) {
    const struct {
        QString typed;
        QString stored;
    } rows[] = {
        {" Design\r\nWork ", "Design Work"},                    // C1
        {"A\n\nB", "A  B"},                                     // C1
        {QStringLiteral("A\u00A0B"), "A B"},                    // C1
        {QStringLiteral("\u0007Bell\u001B"), "Bell"},           // C1
        {QStringLiteral("\t\u000B \r\n"), ""},                  // C1
        {QStringLiteral("A\u000CB"), "AB"},                     // C1: a form feed leaves no space
        {QStringLiteral("A\u2028B"), "A B"},                    // C2: a line separator breaks menus too
        {QStringLiteral("A\u2029B"), "A B"},                    // C2
        {QStringLiteral("\U0001F4C1 Caf\u00E9"), QStringLiteral("\U0001F4C1 Caf\u00E9")},  // C3
        {QStringLiteral("\u05DE\u05D7\u05E7\u05E8"), QStringLiteral("\u05DE\u05D7\u05E7\u05E8")},  // C3
        {QStringLiteral("Design \U0001F600"), QStringLiteral("Design \U0001F600")},  // C3
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        EXPECT_EQ(Utils::UserInputCleanWhitespaceAndGremlins(row.typed), row.stored);
    }
}

// C4, C5: a lone surrogate becomes the replacement character on its way to
// UTF-8; a cut never halves a character.
TEST(NamesAndCellsAsTyped, CharactersStayWhole) {
    QString lone = "AB";
    lone.insert(1, QChar(0xD800));
    EXPECT_EQ(Utils::UserInputConvertEncoding(lone), QStringLiteral("A\uFFFDB"));

    const QString withEmoji = QStringLiteral("ab\U0001F600c");
    EXPECT_EQ(Utils::CutToCharacters(withEmoji, 3), QStringLiteral("ab\U0001F600"));
    EXPECT_EQ(Utils::CutToCharacters(withEmoji, 2), "ab");
    EXPECT_EQ(Utils::CharacterCount(QStringLiteral("\U0001F600\U0001F600")), 2);
    EXPECT_EQ(Utils::LeftCharacters(QStringLiteral("\U0001F1E9\U0001F1EAx"), 1), QStringLiteral("\U0001F1E9\U0001F1EA"));
    EXPECT_EQ(Utils::LeftCharacters(QStringLiteral("e\u0301x"), 1), QStringLiteral("e\u0301"));
}

// C6, C8, C9
TEST(NamesAndCellsAsTyped, QuotingEqualityAndVersions) {
    EXPECT_EQ(Utils::QuotedString("abc"), "\"abc\"");
    EXPECT_EQ(Utils::QuotedString("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_FALSE(Utils::Equals("Design", "design"));
    EXPECT_TRUE(Utils::Equals("", ""));

    const struct {
        const char* a;
        const char* b;
        int sign;
    } versions[] = {
        {"2.0.10", "2.0.9", 1}, {"1.0", "1", 0}, {"10b", "9", 1}, {"2.0.691", "2.0.1000", -1},
    };
    for (const auto& row : versions) {
        SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
        const int got = Utils::CompareVersions(QString::fromLatin1(row.a), QString::fromLatin1(row.b));
        EXPECT_EQ((got > 0) - (got < 0), row.sign);
    }
}

// C7: one line of cells, read back by Python's csv as a spreadsheet's paste
// reads it: every cell whole, a formula shown as text, also behind a leading
// tab or carriage return, which some spreadsheets skip.
TEST(NamesAndCellsAsTyped, CellsReadBackAsWritten) {
    const QStringList typed = {"=1+2", "a\tb", "a\"b", "line1\nline2", "@x\ty", "-5", "a\rb", "plain",
                               "\t=1+2", "\r=1+2"};
    const QStringList shown = {"'=1+2", "a\tb", "a\"b", "line1\nline2", "'@x\ty", "'-5", "a\rb", "plain",
                               "'\t=1+2", "'\r=1+2"};
    QStringList cells;
    for (const QString& text : typed)
        cells << Utils::DelimitedTextCell(text, QLatin1Char('\t'));
    const QJsonArray lines = ReadBack::TabText(cells.join(QLatin1Char('\t')) + "\r\n");
    ASSERT_EQ(lines.size(), 1);
    const QJsonArray row = lines.at(0).toArray();
    ASSERT_EQ(row.size(), shown.size());
    for (int i = 0; i < shown.size(); ++i)
        EXPECT_EQ(row.at(i).toString(), shown.at(i)) << i;
}

}  // namespace
