/*
 * Pins down the text that PropertyList writes and the structure it reads back. Two of the tests
 * pass the bytes from Finish() straight to Read(), so writer and reader are checked against each
 * other, while the others check number formatting and hand-written input. Read() gives the
 * dictionary as one flat list in which keys and values alternate, so entry i has its key at 2i and
 * its value at 2i + 1.
 */
#include "settings/PropertyList.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The point is there even for whole numbers, and a lone zero on either side of it is dropped.
// Large values keep plain digits with no exponent. NaN and infinity come out as a bare point, the
// same text as zero.
TEST(PropertyList, RealsAreWrittenInTheFilesOwnNumberForm) {
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {0.12, ".12"},
        {0.9, ".9"},
        {11, "11."},
        {0, "."},
        {-0.5, "-.5"},
        {1.5, "1.5"},
        {-11.25, "-11.25"},
        {3900000000, "3900000000."},                 // a date in whole seconds
        {3900000000.5, "3900000000.5"},
        {0.123456789012, ".123456789012"},           // twelve decimals kept
        {0.1234567890126, ".123456789013"},          // the thirteenth rounds
        {0.0000000000004, "."},                      // below the last decimal
        {-0.0000000000004, "."},                     // no sign without digits
        {std::numeric_limits<double>::quiet_NaN(), "."},
        {std::numeric_limits<double>::infinity(), "."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(PropertyList::FormatReal(row.value), QString::fromLatin1(row.text));
    }
}

TEST(PropertyList, WriterFormIsFlatAndReadsBack) {
    PropertyList::Writer writer;
    writer.AddInteger(QStringLiteral("n"), -42);
    writer.AddBool(QStringLiteral("yes"), true);
    writer.AddBool(QStringLiteral("no"), false);
    writer.AddString(QStringLiteral("empty"), QString());
    writer.AddReal(QStringLiteral("r"), 0.25);
    const QByteArray bytes = writer.Finish();
    // The comparison is byte for byte: entries stay in the order they were added, with no layout
    // between elements and one line feed at the end.
    EXPECT_EQ(bytes,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
              "<key>n</key><integer>-42</integer><key>yes</key><true/><key>no</key><false/>"
              "<key>empty</key><string/><key>r</key><real>.25</real></dict></plist>\n");

    const PropertyList::Document doc = PropertyList::Read(bytes);
    EXPECT_EQ(doc.errorCode, 0);
    // Five entries make ten children. The indexes below depend on this size, so a mismatch must
    // stop the test: 3 is the value of "yes", 7 of "empty" and 9 of "r".
    ASSERT_EQ(doc.dictChildren.size(), 10);
    EXPECT_EQ(doc.dictChildren[3].elementName, "true");
    EXPECT_FALSE(doc.dictChildren[3].hasFirstChild);
    EXPECT_FALSE(doc.dictChildren[7].hasFirstChild) << "an empty string has no child";
    EXPECT_EQ(doc.dictChildren[9].firstChildText, ".25");
}

// Each character that XML gives a meaning to, or that would not survive the
// file, alone in a text: it must come back unchanged (or, for characters XML
// cannot hold at all, be left out rather than spoil the whole file).
TEST(PropertyList, TextsSurviveTheFile) {
    // A raw carriage return would be read back as a line feed under XML's line-end rule, so it
    // survives only if written as a character reference. The entity look-alike shows that text is
    // escaped and unescaped exactly once. The blanks must be kept although blanks between elements
    // are ignored.
    const struct {
        const char* name;
        QString text;
        QString back;
    } rows[] = {
        {"less than", QStringLiteral("a<b"), QStringLiteral("a<b")},
        {"greater than", QStringLiteral("a>b"), QStringLiteral("a>b")},
        {"ampersand", QStringLiteral("a&b"), QStringLiteral("a&b")},
        {"entity look-alike", QStringLiteral("&amp;"), QStringLiteral("&amp;")},
        {"carriage return", QStringLiteral("a\rb"), QStringLiteral("a\rb")},
        {"line feed", QStringLiteral("a\nb"), QStringLiteral("a\nb")},
        {"tab", QStringLiteral("a\tb"), QStringLiteral("a\tb")},
        {"double quote", QStringLiteral("a\"b"), QStringLiteral("a\"b")},
        {"non-ASCII", QStringLiteral("Zoë 😀"), QStringLiteral("Zoë 😀")},
        {"control character", QStringLiteral("a") + QChar(1) + QStringLiteral("b"), QStringLiteral("ab")},
        {"lone surrogate", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), QStringLiteral("ab")},
        {"only blanks", QStringLiteral("  "), QStringLiteral("  ")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PropertyList::Writer writer;
        writer.AddString(row.text, row.text);  // as a key and as a value
        const PropertyList::Document doc = PropertyList::Read(writer.Finish());
        ASSERT_EQ(doc.errorCode, 0);
        ASSERT_EQ(doc.dictChildren.size(), 2);
        EXPECT_EQ(doc.dictChildren[0].firstChildText, row.back);
        EXPECT_EQ(doc.dictChildren[1].firstChildText, row.back);
    }
}

TEST(PropertyList, ReaderTakesTheFirstDictionaryAndIgnoresLayout) {
    // The array before the dictionary and the second dictionary after it must add nothing. The
    // four children are a, 1, b and the nested dict, which counts as one child whatever it holds.
    const PropertyList::Document doc = PropertyList::Read(
        "<plist>\n  <array><string>x</string></array>\n  <dict>\n    <key>a</key>\n    <integer>1</integer>\n"
        "    <key>b</key><dict><key>inner</key><string>v</string></dict>\n  </dict>\n"
        "  <dict><key>second</key><true/></dict>\n</plist>");
    EXPECT_EQ(doc.errorCode, 0);
    ASSERT_EQ(doc.dictChildren.size(), 4) << "indentation is not a child";
    EXPECT_EQ(doc.dictChildren[0].firstChildText, "a");
    EXPECT_EQ(doc.dictChildren[1].firstChildText, "1");
    EXPECT_EQ(doc.dictChildren[3].elementName, "dict");
    EXPECT_EQ(doc.dictChildren[3].firstChildText, "inner") << "an element child gives its text";

    EXPECT_NE(PropertyList::Read("not xml at all").errorCode, 0);
    EXPECT_NE(PropertyList::Read("").errorCode, 0);
    // Well-formed XML can still lack a dictionary, and hasDict is what tells a caller so.
    EXPECT_FALSE(PropertyList::Read("<plist><array/></plist>").hasDict);
}
