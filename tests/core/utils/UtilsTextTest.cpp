#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsText.h"
#include "tests/support/QtPrinters.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

TEST(UtilsText, CleaningTypedNames) {
    const struct {
        const char* name;
        QString typed;
        QString gremlinsRemoved;
        QString cleaned;
    } cases[] = {
        {"tab stays", "two\twords", "two\twords", "two\twords"},
        {"bell and escape go", QString("a\x07" "b\x1b" "c"), "abc", "abc"},
        {"NUL goes", QString::fromUtf16(u"a\u0000b", 3), "ab", "ab"},
        {"non-ASCII and DEL stay", QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac\x7f"),
         QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac\x7f"), QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac\x7f")},
        {"CR LF becomes one space, ends trimmed", " first\r\nsecond ", " first\r\nsecond ", "first second"},
        {"two LF become two spaces", "a\n\nb", "a\n\nb", "a  b"},
        {"CR alone", "a\rb", "a\rb", "a b"},
        {"non-breaking space", QString::fromUtf16(u"a\u00A0b"), QString::fromUtf16(u"a\u00A0b"), "a b"},
        {"line and paragraph separators and next line", QString::fromUtf16(u"a\u2028b\u2029c\u0085d"),
         QString::fromUtf16(u"a\u2028b\u2029c\u0085d"), "a b c d"},
        {"form feed goes without a space", "a\x0c" "b", "ab", "ab"},
        {"only white space and gremlins", " \x0b\t\r\n\x01 ", " \t\r\n ", ""},
        {"empty", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utils::UserInputRemoveGremlins(c.typed), c.gremlinsRemoved);
        EXPECT_EQ(Utils::UserInputCleanWhitespaceAndGremlins(c.typed), c.cleaned);
    }
}

TEST(UtilsText, SmallTextHelpers) {
    EXPECT_FALSE(Utils::Equals("Alpha", "alpha"));
    EXPECT_TRUE(Utils::Equals("", ""));
    EXPECT_TRUE(Utils::Equals("Alpha", "Alpha"));

    EXPECT_EQ(Utils::QuotedString("abc"), "\"abc\"");
    EXPECT_EQ(Utils::QuotedString("say \"hi\""), "\"say \"\"hi\"\"\"");

    EXPECT_EQ(Utils::Truncate("9:30 AM", 2), "9:30 ");
    EXPECT_EQ(Utils::Truncate("ab", 5), "");
    EXPECT_EQ(Utils::Truncate("ab", 0), "ab");
    // A character outside the Basic Multilingual Plane goes whole.
    EXPECT_EQ(Utils::Truncate(QString::fromUtf8("ab\U0001F680"), 1), "ab");
    EXPECT_EQ(Utils::Truncate(QString::fromUtf8("\U0001F680x\U0001F680"), 2), QString::fromUtf8("\U0001F680"));

    const QString lone = QString(QChar(0xD800)) + "x";
    EXPECT_EQ(Utils::UserInputConvertEncoding(lone), QString(QChar(0xFFFD)) + "x");
    EXPECT_EQ(Utils::UserInputConvertEncoding("plain"), "plain");

    // Characters as a person counts them.
    const struct {
        QString text;
        qsizetype characters;
    } counts[] = {
        {"", 0},
        {"abc", 3},
        {QString::fromUtf8("caf\u00e9"), 4},
        {QString::fromUtf8("\U0001F680\U0001F680x"), 3},  // two emoji, each two UTF-16 units
        {lone, 2},                                           // a lone high surrogate is one
        {QString(QChar(0xDC00)) + QChar(0xD800), 2},         // a low before a high pairs nothing
    };
    for (const auto& c : counts)
        EXPECT_EQ(Utils::CharacterCount(c.text), c.characters) << c.text.toStdString();
}

// A length limit cuts between characters: a pair of surrogates at the cut
// is kept whole when it ends at the limit and left out whole when it would
// end past it.
TEST(UtilsText, CutToCharactersKeepsCharactersWhole) {
    const QString rocket = QString::fromUtf8("\U0001F680");  // two UTF-16 units
    const QString lone = QString(QChar(0xD800));
    const struct {
        const char* name;
        QString text;
        qsizetype limit;
        QString cut;
    } cases[] = {
        {"within the limit", "abc", 3, "abc"},
        {"plain text", "abcdef", 4, "abcd"},
        {"a pair that ends at the limit stays", "ab" + rocket + "cd", 3, "ab" + rocket},
        {"a pair past the limit goes whole", "ab" + rocket + "cd", 2, "ab"},
        {"more units than the limit, as many characters", rocket + rocket + rocket, 3, rocket + rocket + rocket},
        {"pairs counted one each", rocket + rocket + rocket + "x", 2, rocket + rocket},
        {"a lone surrogate counts as one", "a" + lone + "bc", 2, "a" + lone},
        {"a limit of 0", "abc", 0, ""},
        {"a negative limit", "abc", -4, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::CutToCharacters(c.text, c.limit), c.cut) << c.name;
    // At the cloud's notes limit, with the pair on every position around it.
    for (qsizetype at = 14995; at <= 15005; ++at) {
        QString notes(20000, QLatin1Char('n'));
        notes.replace(at, 2, rocket);
        const QString expected = at + 1 <= 15000 ? notes.left(15001) : notes.left(15000);
        EXPECT_EQ(Utils::CutToCharacters(notes, 15000), expected) << "pair at " << at;
    }
}

// A tool tip's text: what a tool tip would lay out as markup is escaped, so
// it shows as written; anything else is left as it is.
TEST(UtilsText, PlainToolTipsShowTheirTextAsWritten) {
    for (const QString& text : {QStringLiteral("<b>x</b>"), QStringLiteral("<img src=\"file:///etc/hostname\">"),
                               QStringLiteral("<table><tr><td>1</td></tr></table>")}) {
        const QString tip = Utils::PlainToolTip(text);
        QTextDocument shown;
        shown.setHtml(tip);
        EXPECT_EQ(shown.toPlainText(), text) << tip.toStdString();
        EXPECT_FALSE(tip.contains(QStringLiteral("<img"))) << tip.toStdString();
    }
    for (const QString& text : {QStringLiteral("a & b"), QStringLiteral("2 < 3"), QStringLiteral("Design\nBuild")})
        EXPECT_EQ(Utils::PlainToolTip(text), text);
}

TEST(UtilsText, TableLookups) {
    App app;
    const QString before = Debug::WarningHistory();
    QVariantMap calendars{{"k1", "Work"}, {"k2", "Home"}, {"k3", 7}};

    EXPECT_EQ(Utils::FindDictKey(calendars, "home").toString(), "k2");  // letter case ignored
    EXPECT_EQ(Utils::FindDictKey(calendars, 7).toString(), "k3");
    EXPECT_EQ(Utils::FindDictKey(calendars, "Nowhere").toString(), "");
    EXPECT_EQ(Utils::FindDictKey(QVariantMap(), "Work").toString(), "");
    // Of two calendars whose names differ only in case, the one named.
    const QVariantMap twins{{"k1", "Work"}, {"k2", "work"}};
    EXPECT_EQ(Utils::FindDictKey(twins, "work").toString(), "k2");
    EXPECT_EQ(Utils::FindDictKey(twins, "Work").toString(), "k1");
    EXPECT_EQ(Utils::FindDictKey(twins, "WORK").toString(), "k1");
    EXPECT_EQ(Debug::WarningHistory(), before) << "a missing value is no error";

    EXPECT_EQ(Utils::GetValue(calendars, 0).toString(), "Work");
    EXPECT_EQ(Utils::GetValue(calendars, 2).toInt(), 7);
    EXPECT_EQ(Utils::GetValue(calendars, 3).toString(), "");
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).startsWith("EVENT: Utils.GetValue\n"));
}

}  // namespace

// A name cut to what a file system takes: whole characters only, never past
// the bytes, the whole text when it fits.
TEST(UtilsText, CutToUtf8BytesKeepsCharactersWhole) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // 4 bytes, two UTF-16 units
    const struct {
        const char* name;
        QString text;
        qsizetype bytes;
        QString cut;
    } cases[] = {
        {"fits", QStringLiteral("Work"), 4, QStringLiteral("Work")},
        {"ASCII cut", QStringLiteral("Work"), 3, QStringLiteral("Wor")},
        {"a two-byte letter not halved", QStringLiteral("a\u00E9b"), 2, QStringLiteral("a")},
        {"a two-byte letter whole", QStringLiteral("a\u00E9b"), 3, QStringLiteral("a\u00E9")},
        {"a three-byte letter not split", QStringLiteral("\u65E5\u672C"), 5, QStringLiteral("\u65E5")},
        {"an emoji goes whole or not at all", QStringLiteral("x") + emoji, 4, QStringLiteral("x")},
        {"an emoji whole", QStringLiteral("x") + emoji, 5, QStringLiteral("x") + emoji},
        {"no room", QStringLiteral("abc"), 0, QString()},
    };
    for (const auto& c : cases) {
        const QString cut = Utils::CutToUtf8Bytes(c.text, c.bytes);
        EXPECT_EQ(cut, c.cut) << c.name;
        EXPECT_LE(cut.toUtf8().size(), c.bytes) << c.name;
    }
}
