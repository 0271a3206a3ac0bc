/*
 * Checks the XML document class, its lookup helpers and the preferences writer by exact output
 * text, values read back and logged warnings. Building tests drive the cursor through the Add and
 * Move calls and compare ToXML with the text that whole() makes. Reading tests go through Parse,
 * look at LastErrorCode, and then ask Root, Attribute or the xmlUtils functions for what was
 * found. Bounds and malformed input are tested by the error code and by the document being left
 * without a root.
 */
#include "core/App.h"
#include "settings/PropertyList.h"
#include "settings/xml/myXMLDocument.h"
#include "settings/xml/myXMLDocumentPrefs.h"
#include "settings/xml/xmlUtils.h"
#include "tests/support/LogCapture.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// ToXML gives UTF-8 bytes. Decoding them lets a test compare with a QString literal and print a
// readable difference.
QString text(const myXMLDocument& doc) {
    return QString::fromUtf8(doc.ToXML());
}

// Warnings are recorded only while an application object exists.
class XmlDocument : public ::testing::Test {
protected:
    App app;
};

const QString kDecl = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// The whole text of a document with that root element.
QString whole(const QString& root) {
    // The root follows the declaration with no line break between them, and one line feed ends the
    // document.
    return kDecl + root + QLatin1Char('\n');
}

}  // namespace

// The calls run in one sequence on one document because each depends on where the previous one
// left the cursor. The expected text at the end shows all the positions at once.
TEST_F(XmlDocument, CursorRulesBuildTopDown) {
    LogCapture log;
    myXMLDocument doc;
    doc.AddAttribute(QStringLiteral("early"), QStringLiteral("x"));  // no cursor: nothing
    // Without a root the output has no bytes at all, not even the declaration.
    EXPECT_EQ(doc.ToXML(), QByteArray());
    doc.AddElementAndMoveDown(QStringLiteral("root"));  // becomes the root
    doc.AddAttribute(QStringLiteral("version"), QStringLiteral("1"));
    // As an attribute true is written in lower case, while AddData writes it as True.
    doc.AddAttribute(QStringLiteral("flag"), true);
    // A double attribute comes out as a whole number, here 41.6 as 42. AddData would keep the
    // fraction.
    doc.AddAttribute(QStringLiteral("n"), 41.6);
    doc.AddElementAndMoveDown(QStringLiteral("a"));
    // AddData and AddElement both leave the cursor on a, so b and c become siblings instead of
    // nesting.
    doc.AddData(QStringLiteral("b"), QStringLiteral("x"));
    doc.AddElement(QStringLiteral("c"));
    doc.MoveUpALevel();
    doc.AddElementAndMoveDown(QStringLiteral("bad name"));  // fails: the cursor goes empty
    doc.AddData(QStringLiteral("d"), int64_t(-7));  // lands under the root
    EXPECT_EQ(text(doc), whole(QStringLiteral("<root version=\"1\" flag=\"true\" n=\"42\">"
                                                "<a><b>x</b><c/></a><d>-7</d></root>")));
    // The two lists are searched as one text, so the checks hold whichever of them received a
    // warning.
    const QString all = log.debugLog().join(QLatin1Char('\n')) + log.msgs().join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("myXMLDocument.AddAttribute - currentnode is nil")));
    EXPECT_TRUE(all.contains(QStringLiteral("myXMLDocument.CreateNode")));
}

// The type of the argument picks the written form. A double always keeps its decimal point but
// drops a zero before it and zeros at the end, so 0.5 becomes .5, 11.0 becomes 11. and 0.0 is a
// lone point. An int64_t has no point, and nullopt gives an element with empty text.
TEST_F(XmlDocument, ValueFormsOfAddData) {
    struct Row {
        const char* name;
        // Generic lambdas stored as functions, so that each row can call a different overload of
        // AddData.
        std::function<void(myXMLDocument&)> add;
        const char* expected;
    };
    const Row rows[] = {
        {"double with fraction", [](auto& d) { d.AddData(QStringLiteral("v"), 2.5); }, "2.5"},
        {"double below one", [](auto& d) { d.AddData(QStringLiteral("v"), 0.5); }, ".5"},
        {"whole double", [](auto& d) { d.AddData(QStringLiteral("v"), 11.0); }, "11."},
        {"zero double", [](auto& d) { d.AddData(QStringLiteral("v"), 0.0); }, "."},
        {"negative double", [](auto& d) { d.AddData(QStringLiteral("v"), -1.25); }, "-1.25"},
        {"twelve decimals", [](auto& d) { d.AddData(QStringLiteral("v"), 1.0000000000004); }, "1."},
        {"whole number", [](auto& d) { d.AddData(QStringLiteral("v"), int64_t(0)); }, "0"},
        {"true", [](auto& d) { d.AddData(QStringLiteral("v"), true); }, "True"},
        {"false", [](auto& d) { d.AddData(QStringLiteral("v"), false); }, "False"},
        {"nothing", [](auto& d) { d.AddData(QStringLiteral("v"), std::nullopt); }, ""},
    };
    // A comma as the user's decimal separator changes nothing.
    for (const char* locale : {"en_US", "de_DE"}) {
        // The default locale belongs to the whole process. German uses a decimal comma, so number
        // text made through the default locale would show up here as 2,5.
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const auto& row : rows) {
            // Constructed with a name, the document already has that root and its cursor on it, so
            // v lands directly below r.
            myXMLDocument doc(QStringLiteral("r"));
            row.add(doc);
            EXPECT_EQ(text(doc), whole(QStringLiteral("<r><v>%1</v></r>").arg(QString::fromUtf8(row.expected))))
                << row.name << " " << locale;
        }
    }
    // Later tests in this process must not inherit de_DE. The checks above are EXPECT, so a
    // failing row does not skip this line.
    QLocale::setDefault(QLocale::system());
}

// Each value travels both as an attribute and as element text because XML treats the two
// differently. A parser turns a raw tab or line end in an attribute into a space, and a raw
// carriage return in text into a line feed, so these survive only as character references. The
// text &amp; must come back as five characters and not as a single ampersand.
TEST_F(XmlDocument, TextsNeedingEscapesTravelUnchanged) {
    const struct {
        const char* name;
        QString value;
    } rows[] = {
        {"less than", QStringLiteral("<")},
        {"ampersand", QStringLiteral("&")},
        {"greater than", QStringLiteral(">")},
        {"double quote", QStringLiteral("\"")},
        {"single quote", QStringLiteral("'")},
        {"line end", QStringLiteral("\n")},
        {"carriage return", QStringLiteral("\r")},
        {"carriage return and line end", QStringLiteral("a\r\nb")},
        {"tab", QStringLiteral("\t")},
        {"non-ASCII", QStringLiteral("Zoë 東京 €")},
        {"outside the BMP", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"entity-looking text", QStringLiteral("&amp;")},
    };
    for (const auto& row : rows) {
        myXMLDocument doc(QStringLiteral("r"));
        doc.AddAttribute(QStringLiteral("uid"), row.value);
        doc.AddData(QStringLiteral("notes"), row.value);
        const auto back = myXMLDocument::Parse(doc.ToXML());
        // Stops at the first text that does not parse, since the lookups below would then fail
        // only as a consequence.
        ASSERT_EQ(back.LastErrorCode(), 0) << row.name;
        EXPECT_EQ(xmlUtils::GetElementValue(back, back.Root(), QStringLiteral("notes")), row.value) << row.name;
        EXPECT_EQ(back.Attribute(back.Root(), QStringLiteral("uid")), row.value) << row.name;
    }
    // Characters XML cannot hold are left out rather than making the whole
    // document unreadable.
    myXMLDocument doc(QStringLiteral("r"));
    // U+0001 and U+FFFF are outside the characters XML 1.0 allows, even as references. Only the a
    // and the b around them remain.
    doc.AddData(QStringLiteral("notes"), QStringLiteral("a") + QChar(0x1) + QStringLiteral("b") + QChar(0xFFFF));
    const auto back = myXMLDocument::Parse(doc.ToXML());
    ASSERT_EQ(back.LastErrorCode(), 0);
    EXPECT_EQ(xmlUtils::GetElementValue(back, back.Root(), QStringLiteral("notes")), QStringLiteral("ab"));
}

TEST_F(XmlDocument, RollBackDropsAPartlyBuiltElement) {
    myXMLDocument doc(QStringLiteral("r"));
    doc.AddElementAndMoveDown(QStringLiteral("list"));
    doc.AddData(QStringLiteral("kept"), QStringLiteral("1"));
    // The mark is taken while the cursor is on list and kept is its last child. That is the state
    // RollBack has to restore.
    const auto mark = doc.GetMark();
    doc.AddElementAndMoveDown(QStringLiteral("item"));
    doc.AddAttribute(QStringLiteral("uid"), QStringLiteral("u"));
    doc.AddData(QStringLiteral("half"), QStringLiteral("2"));
    // Takes away item with its attribute and child and puts the cursor back on list. Were the
    // cursor left on the removed element, next would not appear beside kept.
    doc.RollBack(mark);
    doc.AddData(QStringLiteral("next"), QStringLiteral("3"));
    EXPECT_EQ(text(doc), whole(QStringLiteral("<r><list><kept>1</kept><next>3</next></list></r>")));
}

TEST_F(XmlDocument, QueriesByNameAndPath) {
    const auto doc = myXMLDocument::Parse(
        "<plist><dict><key>a</key><dict><dict/></dict></dict>"
        "<bellwick-sync><projects><project uid=\"p1\"><name>One</name><x><name>deep</name></x></project>"
        "<project uid=\"p2\"><name></name></project></projects>"
        "<other><project uid=\"p3\"/></other></bellwick-sync></plist>");
    ASSERT_EQ(doc.LastErrorCode(), 0);
    // An empty path searches the whole document at every depth, so the three dict elements count
    // although each lies inside the one before.
    EXPECT_EQ(xmlUtils::GetAllNodesNamed(doc, QStringLiteral("dict"), QString())->size(), 3);
    const auto projects =
        *xmlUtils::GetAllNodesNamed(doc, QStringLiteral("project"), QStringLiteral("//bellwick-sync/projects/"));
    // ASSERT, because the lines below index both entries.
    ASSERT_EQ(projects.size(), 2);  // not the one under "other"
    EXPECT_EQ(doc.Attribute(projects[0], QStringLiteral("uid")), QStringLiteral("p1"));
    EXPECT_EQ(xmlUtils::GetAllNodesNamed(doc, QStringLiteral("project"), QString())->size(), 3);
    EXPECT_EQ(xmlUtils::GetElementValue(doc, projects[0], QStringLiteral("name")), QStringLiteral("One"));
    // QString compares null and empty as equal, so an empty name and an absent notes element look
    // the same to these checks.
    EXPECT_EQ(xmlUtils::GetElementValue(doc, projects[1], QStringLiteral("name")), QString());
    EXPECT_EQ(xmlUtils::GetElementValue(doc, projects[1], QStringLiteral("notes")), QString());
    // The first match in document order, also below a child.
    const auto nested = myXMLDocument::Parse("<s><a><n>inner</n></a><n>outer</n></s>");
    // A direct child gets no preference: n inside a comes first in the text and wins over the n
    // directly under the root.
    EXPECT_EQ(xmlUtils::GetElementValue(nested, nested.Root(), QStringLiteral("n")), QStringLiteral("inner"));
    // A failed parse finds nothing.
    const auto broken = myXMLDocument::Parse("not xml");
    EXPECT_NE(broken.LastErrorCode(), 0);
    // No value at all, as opposed to an empty list, sets a failed document apart from one that has
    // no such element.
    EXPECT_FALSE(xmlUtils::GetAllNodesNamed(broken, QStringLiteral("dict"), QString()).has_value());
}

// Only true and false are known words, in any letter case. An empty element is quietly false,
// while any other text, 1 included, is false with a warning.
TEST_F(XmlDocument, BooleansOfElements) {
    const struct {
        const char* value;
        bool expected;
        bool warned;
    } rows[] = {
        {"true", true, false}, {"TRUE", true, false}, {"True", true, false}, {"false", false, false},
        {"", false, false},    {"yes", false, true},  {"1", false, true},
    };
    for (const auto& row : rows) {
        // A new capture for each row keeps the warning of an earlier row from counting for a later
        // one.
        LogCapture log;
        const auto doc = myXMLDocument::Parse(QByteArray("<r><f>") + row.value + "</f></r>");
        EXPECT_EQ(xmlUtils::GetElementBoolean(doc, doc.Root(), QStringLiteral("f")), row.expected) << row.value;
        const bool warned = log.debugLog().join(QString()).contains(
            QStringLiteral("xmlUtils.GetElementBoolean found unknown value: ") + QString::fromUtf8(row.value));
        EXPECT_EQ(warned, row.warned) << row.value;
    }
}

// The number is read from the start of the text and the rest is ignored, with end telling how far
// it reached. In "2.5E+1 EUR" the value is 25 and end is 6, and in " 3" the leading space counts,
// so end is 2. An end of 0 means that no number was found, which tells "x" apart from "1e-400",
// where all 6 characters were read and the value underflowed to 0.
TEST_F(XmlDocument, LeadingNumbers) {
    const struct {
        const char* text;
        double expected;
        qsizetype end;  // where the number's text ends
    } rows[] = {{"7.9", 7.9, 3}, {"-2.5", -2.5, 4}, {"x", 0, 0},   {"", 0, 0},    {"12abc", 12, 2},
                {" 3", 3, 2},    {".5", 0.5, 2},    {"11.", 11, 3}, {".", 0, 0},  {"-", 0, 0},
                // An exponent is part of the number; an "e" without digits is not.
                {"1e5", 1e5, 3}, {"2.5E+1 EUR", 25, 6}, {"7e-1", 0.7, 4}, {"1e", 1, 1}, {"1e+", 1, 1},
                {"e5", 0, 0},    {"1e-400", 0, 6}};
    for (const auto& row : rows) {
        // Starts at a value no row expects, so a call that leaves end untouched fails.
        qsizetype end = -1;
        EXPECT_DOUBLE_EQ(xmlUtils::LeadingNumber(QString::fromUtf8(row.text), &end), row.expected) << row.text;
        EXPECT_EQ(end, row.end) << row.text;
    }
    // Too large for a double: infinite, so that a field's range refuses it,
    // never 0.
    const struct {
        QString text;
        double expected;
    } huge[] = {{QStringLiteral("1e400"), INFINITY},
                {QStringLiteral("-1e400"), -INFINITY},
                {QString(400, QLatin1Char('9')), INFINITY}};
    // Compared with EXPECT_EQ because EXPECT_DOUBLE_EQ allows a few steps of rounding and would
    // take the largest finite double for infinity.
    for (const auto& row : huge)
        EXPECT_EQ(xmlUtils::LeadingNumber(row.text), row.expected) << row.text.left(10).toStdString();
}

// Each bound is tested at its last accepted value and one step beyond. The root counts too, so a
// with four b children makes 5 elements. The comment rows have 7 + 186 + 7 = 200 bytes, and 201
// with one more x. Text is bounded as a sum: 01234, the ampersand and 56789 make 11 characters,
// one too many, even if they arrive in pieces.
TEST_F(XmlDocument, BoundsOnEachSide) {
    myXMLDocument::Limits lim;
    lim.maxBytes = 200;
    lim.maxDepth = 4;
    lim.maxElements = 5;
    lim.maxTextBytes = 20;  // ten UTF-16 characters
    const struct {
        const char* name;
        QByteArray text;
        bool accepted;
    } rows[] = {
        {"depth at the bound", "<a><b><c><d/></c></b></a>", true},
        {"depth over the bound", "<a><b><c><d><e/></d></c></b></a>", false},
        {"elements at the bound", "<a><b/><b/><b/><b/></a>", true},
        {"elements over the bound", "<a><b/><b/><b/><b/><b/></a>", false},
        // Tags inside comments, CDATA and instructions are no elements.
        {"elements at the bound, tags in comments and CDATA",
         "<a><!-- <x><x> --><b/><?pi <x><x> ?><b/><![CDATA[<x><x><x>]]><b/><b/></a>", true},
        {"elements over the bound after a comment", "<a><!-- <x> --><b/><b/><b/><b/><b/></a>", false},
        {"text at the bound", "<a>0123456789</a>", true},
        {"text over the bound", "<a>0123456789x</a>", false},
        {"text over the bound in pieces", "<a>01234&amp;56789</a>", false},
        {"size at the bound", "<a><!--" + QByteArray(186, 'x') + "--></a>", true},
        {"size over the bound", "<a><!--" + QByteArray(187, 'x') + "--></a>", false},
    };
    for (const auto& row : rows) {
        const auto doc = myXMLDocument::Parse(row.text, lim);
        EXPECT_EQ(doc.LastErrorCode() == 0, row.accepted) << row.name << ": " << doc.LastErrorText().toStdString();
        // A refused text leaves no partly read tree behind: there is a root exactly when the text
        // was accepted.
        EXPECT_EQ(doc.Root() != myXMLDocument::kNoNode, row.accepted) << row.name;
    }
}

TEST_F(XmlDocument, HostileTextsAreRefused) {
    // Each entity holds ten of the one before, so lol9 stands for 10^9 copies of a three-letter
    // text, about 3 GB from a very short document.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    laughs += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    for (int i = 2; i <= 9; ++i)
        laughs += QStringLiteral("<!ENTITY lol%1 \"%2\">")
                      .arg(i)
                      .arg(QStringLiteral("&lol%1;").arg(i - 1).repeated(10))
                      .toUtf8();
    laughs += "]><bellwick-sync>&lol9;</bellwick-sync>";
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    QByteArray many = "<bellwick-sync>";
    many += QByteArray("<o/>").repeated(3000000);
    many += "</bellwick-sync>";
    QByteArray huge = "<bellwick-sync><n>" + QByteArray(100 * 1000 * 1000, 'x') + "</n></bellwick-sync>";
    // The row with a NUL passes its length of 10, because a QByteArray made from a plain C string
    // would end at the NUL and test a truncated text instead.
    const struct {
        const char* name;
        QByteArray text;
    } rows[] = {
        {"internal entity a billion times", laughs},
        {"external entity naming a local file",
         "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>"},
        {"undeclared entity", "<r>&x;</r>"},
        {"depth of 100,000", deep},
        {"3 million elements", many},
        {"100 MB value", huge},
        {"invalid UTF-8", "<r>\xC3\x28\xFF</r>"},
        {"NUL inside", QByteArray("<r>a\0b</r>", 10)},
        {"truncated", "<bellwick-sync><categories><category uid=\"c"},
        {"no root", "<?xml version=\"1.0\"?>"},
    };
    for (const auto& row : rows) {
        // No limits are passed, so these rows run against the default ones.
        const auto doc = myXMLDocument::Parse(row.text);
        EXPECT_NE(doc.LastErrorCode(), 0) << row.name;
        EXPECT_EQ(doc.Root(), myXMLDocument::kNoNode) << row.name;
        EXPECT_EQ(doc.NodeCount(), 0) << row.name;
    }
}

// Feeds the same keys and values to two writers and compares the whole output. Calls must stay
// paired and in the same order, or the texts differ for no real reason.
TEST_F(XmlDocument, PropertyListElementsAgreeWithThePreferencesFile) {
    myXMLDocumentPrefs doc;
    PropertyList::Writer file;
    // The preferences file is written through the document: every text form
    // the file has (empty, a carriage return, characters XML has no place
    // for, a pair of surrogates) comes out as it always did.
    const QString texts[] = {QStringLiteral("A & <B>"), QString(), QStringLiteral("one\r\ntwo\rthree"),
                             QStringLiteral("bell\x07 tab\t"), QStringLiteral("Zoë \U0001F600 \"q\" 'a'"),
                             QString(QChar(0xD800)) + QStringLiteral("lone")};
    for (const QString& t : texts) {
        doc.AddValue(QStringLiteral("Name"), t);
        file.AddString(QStringLiteral("Name"), t);
    }
    doc.AddValue(QStringLiteral("Count"), QVariant(qint64(-12)));
    file.AddInteger(QStringLiteral("Count"), -12);
    // A QVariant holding an int, after the qint64 above: both types must come out as an integer.
    doc.AddValue(QStringLiteral("Small"), QVariant(3));
    file.AddInteger(QStringLiteral("Small"), 3);
    for (const double v : {0.5, 11.0, 0.0, -2.25}) {
        doc.AddValue(QStringLiteral("Real"), QVariant(v));
        file.AddReal(QStringLiteral("Real"), v);
    }
    doc.AddValue(QStringLiteral("On"), QVariant(true));
    file.AddBool(QStringLiteral("On"), true);
    doc.AddValue(QStringLiteral("Off"), QVariant(false));
    file.AddBool(QStringLiteral("Off"), false);
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(doc.ToXML().toStdString(), file.Finish().toStdString());

    LogCapture log;
    myXMLDocumentPrefs odd;
    odd.AddValue(QStringLiteral("Empty"), QVariant());
    // A QVariant of a type without a property list form writes only its key and logs a warning
    // that names it, whereas the invalid QVariant above becomes an empty String.
    odd.AddValue(QStringLiteral("When"), QVariant(QDateTime()));
    EXPECT_EQ(text(odd), whole(QStringLiteral("<plist version=\"1.0\"><dict><key>Empty</key><String></String>"
                                                "<key>When</key></dict></plist>")));
    EXPECT_TRUE(log.debugLog().join(QString()).contains(
        QStringLiteral("Invalid data type in myXMLDocumentPrefs.AddValue for When")));
}
