// The device-sync elements of projects and categories, and the document
// builder they are written through.
#include "tests/model/RecordsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/DataFileValues.h"
#include "settings/xml/myXMLDocument.h"
#include "settings/xml/xmlUtils.h"

#include <QLocale>
#include <QXmlStreamReader>

namespace {

// One element as read back from the written document: its attributes and
// its children's names and texts, in order.
struct Element {
    QString name;
    QList<QPair<QString, QString>> attributes;
    QList<QPair<QString, QString>> children;
    // The first child of that name wins. A missing child gives "<absent>" rather than an empty
    // text, so a check against "" fails when the element was not written at all.
    QString child(const QString& n) const {
        for (const auto& [k, v] : children)
            if (k == n)
                return v;
        return QStringLiteral("<absent>");
    }
};

// The elements directly under the element named `parent`.
QList<Element> elementsUnder(const QByteArray& xml, const QString& parent) {
    QXmlStreamReader r(xml);
    QList<Element> out;
    // The document's root has depth 1. With bellwick-sync at 1 and projects at 2, each project is
    // met at 3 and its fields at 4. A negative parentDepth means that no parent is open.
    int depth = 0, parentDepth = -1;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            if (parentDepth < 0 && r.name() == parent) {
                parentDepth = depth;
            } else if (parentDepth > 0 && depth == parentDepth + 1) {
                Element e;
                e.name = r.name().toString();
                for (const auto& a : r.attributes())
                    e.attributes << qMakePair(a.name().toString(), a.value().toString());
                out << e;
            } else if (parentDepth > 0 && depth == parentDepth + 2) {
                out.last().children << qMakePair(r.name().toString(), r.readElementText());
                // readElementText has already consumed the child's end tag, so the isEndElement
                // branch never sees it. Without this step depth would grow by one with each child,
                // and the following siblings would be missed.
                --depth;
            }
        } else if (r.isEndElement()) {
            if (depth == parentDepth)
                parentDepth = -2;  // only the first such parent
            --depth;
        }
    }
    // atEnd is also true once the reader has met an error, so this check tells a complete document
    // from one where parsing broke off. It does not stop the test: what was read so far is still
    // returned.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

QStringList names(const Element& e) {
    QStringList n;
    for (const auto& [k, v] : e.children)
        n << k;
    return n;
}

}  // namespace

class DeviceSyncElement : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        acme = newProject(QStringLiteral("Acme"));
        // Raw currency counts ten-thousandths, so 855000 is 85.50, the rate CategoryElement
        // expects as "85.5".
        design = newCategory(QStringLiteral("Design"), Currency::fromRaw(855000));
        acme->SetDefaultCategory(design);
    }
    void TearDown() override {
        // The default locale belongs to the whole process, and some tests here set it to German.
        // Resetting it in TearDown also covers a test that an ASSERT ended early.
        QLocale::setDefault(QLocale::c());
        RecordsFixture::TearDown();
    }
    // Writes all the given projects into one document, one after another under "projects", and
    // returns what a reader finds there. A project that throws does not end the loop, so the
    // result can be shorter than the list.
    QList<Element> projects(const std::vector<std::shared_ptr<Project>>& list) {
        myXMLDocument doc(QStringLiteral("bellwick-sync"));
        doc.AddElementAndMoveDown(QStringLiteral("projects"));
        for (const auto& p : list) {
            try {
                p->WriteXML(doc);
            } catch (const std::exception&) {
                // The builder goes on with the next project.
            }
            // After each project, failed or not, the builder must stand at "projects" again. If an
            // element were still open, the next project would be written inside it, and
            // elementsUnder would not list it as an entry of its own.
            EXPECT_EQ(doc.CurrentName(), "projects");
        }
        return elementsUnder(doc.ToXML(), QStringLiteral("projects"));
    }

    std::shared_ptr<Project> acme;
    std::shared_ptr<Category> design;
};

// The scaled numbers: 2.5 hours become 250 hundredths, raw 123400 becomes 1234 cents, and the tax
// rates are multiplied by 10000, so 8.25 gives 82500 and 0.0825 gives 825.
TEST_F(DeviceSyncElement, ProjectElementInOrder) {
    acme->SetNotes(QStringLiteral("Zeile 1\nÜber <alles> & \"mehr\""));
    acme->SetMenuOrder(4);
    acme->SetIconColor(0x3366CC);
    acme->SetBudgetedHours(2.5);
    acme->SetBudgetedMoney(Currency::fromRaw(123400));  // 12.34
    acme->Contact->NameOfCompany = QStringLiteral("Globex");
    acme->Contact->TaxRate = 8.25;
    acme->Contact->TaxRate2 = 0.0825;
    acme->LastModified = Date::fromUnixSeconds(1773000000, 2);

    const auto elements = projects({acme});
    ASSERT_EQ(elements.size(), 1);
    const Element& e = elements[0];
    EXPECT_EQ(e.name, "project");
    EXPECT_EQ(e.attributes, (QList<QPair<QString, QString>>{{"uid", acme->UID()}}));
    const QList<QPair<QString, QString>> expected = {
        {"name", "Acme"},
        {"defaultCategoryUID", design->UID()},
        {"lastModified", "1773000000"},
        {"notes", "Zeile 1\nÜber <alles> & \"mehr\""},
        {"menuOrder", "4"},
        {"job_number", ""},
        {"billing_company", "Globex"},
        {"billing_person", ""},
        {"billing_address", ""},
        {"billing_city", ""},
        {"billing_state", ""},
        {"billing_zipcode", ""},
        {"billing_taxrate", "82500."},  // the cloud row's number for the same rate, as a decimal
        {"billing_taxrate2", "825."},
        {"icon_color", "&h003366CC"},
        {"budget_hours", "250"},
        {"budget_money", "1234"},
    };
    // Comparing whole lists checks the order too, and fails on a missing or an additional child.
    // Fields without a value are expected as empty elements, not left out.
    EXPECT_EQ(e.children, expected);
    EXPECT_EQ(acme->SyncExport()->GetPublicData()->value("billing_taxrate").toLongLong(), 82500);
}

TEST_F(DeviceSyncElement, ClientAndLimits) {
    acme->SetClient(app->ClientKeeper->CreateClient(QStringLiteral("Globex")));
    // In cents this is 2147483648, one more than a signed 32-bit integer can hold, so the amount
    // has to pass through a wider type.
    acme->SetBudgetedMoney(Currency::fromRaw(214748364800));  // 21,474,836.48
    // As a double, 0.29 times 100 is slightly less than 29. Cutting off the fraction would give
    // 28, so the expected "29" needs rounding.
    acme->SetBudgetedHours(0.29);
    acme->Contact->TaxRate = 8.12345;
    acme->LastModified = Date::fromUnixSeconds(-5, 0);  // before 1970
    // A locale that writes decimal commas changes nothing in the document.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Element e = projects({acme}).value(0);
    // One more than the 17 children of a project without a client: client_guid is added at the end
    // and the others keep their places.
    EXPECT_EQ(names(e).size(), 18);
    EXPECT_EQ(names(e).last(), "client_guid");
    EXPECT_EQ(e.child("client_guid"), acme->Client()->UID());
    EXPECT_EQ(e.child("budget_money"), "2147483648");
    EXPECT_EQ(e.child("budget_hours"), "29");
    EXPECT_EQ(e.child("billing_taxrate"), "81234.5");
    // The five seconds before 1970 are expected as 0, not as a negative number.
    EXPECT_EQ(e.child("lastModified"), "0");
}

TEST_F(DeviceSyncElement, AFailedProjectLeavesNoOpenElement) {
    auto broken = newProject(QStringLiteral("Broken"));
    broken->SetDefaultCategory(design);
    // A project without its Contact has no source for the billing fields. It stands between two
    // whole projects so that the test shows both that nothing of it remains, not even a partial
    // element, and that the one after it is complete.
    broken->Contact.reset();
    auto next = newProject(QStringLiteral("Next"));
    next->SetDefaultCategory(design);
    const auto elements = projects({acme, broken, next});
    ASSERT_EQ(elements.size(), 2);
    EXPECT_EQ(elements[0].attributes.value(0).second, acme->UID());
    EXPECT_EQ(elements[1].attributes.value(0).second, next->UID());
    EXPECT_EQ(elements[1].child("name"), "Next");
    EXPECT_EQ(names(elements[1]).size(), 17);
}

TEST_F(DeviceSyncElement, CategoryElement) {
    design->SetName(QString(150, QLatin1Char('d')));
    design->SetMenuOrder(6);
    design->SetDividerFollows(true);
    design->SetLastModified(Date::fromUnixSeconds(1773000000, 2));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    myXMLDocument doc(QStringLiteral("bellwick-sync"));
    doc.AddElementAndMoveDown(QStringLiteral("categories"));
    design->WriteXML(doc);
    EXPECT_EQ(doc.CurrentName(), "categories");
    const auto elements = elementsUnder(doc.ToXML(), QStringLiteral("categories"));
    ASSERT_EQ(elements.size(), 1);
    const Element& e = elements[0];
    EXPECT_EQ(e.name, "category");
    EXPECT_EQ(e.attributes.value(0), qMakePair(QStringLiteral("uid"), design->UID()));
    // The rate is written in currency units, 85.5, not multiplied by 10000 as a project's tax
    // rates are. The German locale set above must not turn its point into a comma.
    const QList<QPair<QString, QString>> expected = {
        {"name", QString(150, QLatin1Char('d'))},  // whole, unlike the row
        {"rate", "85.5"},
        {"lastModified", "1773000000"},
        {"menuOrder", "6"},
        {"dividerFollows", "True"},
        {"color", "&h00112233"},
    };
    EXPECT_EQ(e.children, expected);
}

TEST(XMLDocumentBuilder, TextsThatXMLCannotHoldAreLeftOut) {
    struct Case {
        const char* what;
        // Both texts are plain, not markup: out is what the reader returns after undoing the
        // escapes, which is why the rows with markup characters have the same text twice.
        QString in, out;
    };
    const Case cases[] = {
        {"escaped <", "a<b", "a<b"},
        {"escaped &", "a&b", "a&b"},
        {"escaped >", "a>b", "a>b"},
        {"tab kept", "a\tb", "a\tb"},
        {"control character dropped", QString("a") + QChar(0x1) + "b", "ab"},
        {"U+FFFE dropped", QString("a") + QChar(0xFFFE) + "b", "ab"},
        {"emoji kept", QString::fromUtf8("a\xF0\x9F\x98\x80"), QString::fromUtf8("a\xF0\x9F\x98\x80")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        myXMLDocument doc(QStringLiteral("root"));
        doc.AddData(QStringLiteral("v"), c.in);
        QXmlStreamReader r(doc.ToXML());
        ASSERT_TRUE(r.readNextStartElement());
        // The first call enters root, the second enters v, the element that AddData wrote.
        ASSERT_TRUE(r.readNextStartElement());
        EXPECT_EQ(r.readElementText(), c.out);
        EXPECT_FALSE(r.hasError());
    }
}

TEST(XMLDocumentBuilder, Numbers) {
    // Decimals as the preferences file writes reals: the point always, no
    // zero before it.
    struct Case {
        double in;
        const char* out;
    };
    // At most twelve decimals are kept and trailing zeros dropped, so 825.0000000000001 becomes
    // "825.". A value that rounds to nothing, such as -1e-13, loses its minus sign too and is
    // written like 0, as a point alone.
    const Case cases[] = {{0, "."}, {825.0000000000001, "825."}, {0.5, ".5"}, {-0.25, "-.25"},
                          {1.0 / 3, ".333333333333"}, {-1e-13, "."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        myXMLDocument doc(QStringLiteral("root"));
        doc.AddData(QStringLiteral("v"), c.in);
        QXmlStreamReader r(doc.ToXML());
        r.readNextStartElement();
        r.readNextStartElement();
        EXPECT_EQ(r.readElementText(), QString::fromLatin1(c.out));
    }
}

// G1: what the project holds reaches the phone as it stands, read back by an
// XML reader: line ends of every system (which XML readers fold to one
// line feed unless they are written as references), blanks at the ends,
// markup and characters beyond the basic plane.
TEST_F(DeviceSyncElement, ProjectTextsReadBackAsTheyStand) {
    // The no-break space and the line separator must come back as those very characters, not as a
    // plain blank or line feed. The last row holds "]]>", which XML does not allow unescaped in
    // text.
    const QString texts[] = {
        QStringLiteral("a\r\nb"),
        QStringLiteral("a\rb"),
        QStringLiteral("  two blanks first, one last "),
        QStringLiteral("tab\there\u00A0nbsp\u2028sep"),
        QString::fromUtf8("Tom & Jerry <b>x</b> \xF0\x9F\x98\x80 \"q\" 'a'"),
        QStringLiteral("]]> and <![CDATA[ x"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        acme->SetNotes(text);
        // The outer blanks of a job number are expected to survive here, although they are ignored
        // when a job number is looked for in an event title.
        acme->SetJobNumber(text);
        acme->Contact->City = text;
        const auto read = projects({acme});
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read[0].child(QStringLiteral("notes")), text);
        EXPECT_EQ(read[0].child(QStringLiteral("job_number")), text);
        EXPECT_EQ(read[0].child(QStringLiteral("billing_city")), text);
        acme->SetNotes(QString());
        acme->SetJobNumber(QString());
    }
}

// C1, C5: budgets and tax rates typed with decimals whose doubles lie just
// below them reach the phone as the numbers typed (as the cloud row carries
// them), in a German locale too.
TEST_F(DeviceSyncElement, NumbersTypedWithDecimalsReachThePhoneAsTyped) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        double hours;
        double tax;
        const char* budgetHours;
    } cases[] = {
        {8.2, 4.06, "820"},
        {0.29, 7.15, "29"},
        {1.13, 2.01, "113"},
        {4.35, 0.57, "435"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budgetHours);
        acme->SetBudgetedHours(c.hours);
        acme->Contact->TaxRate = c.tax;
        const auto elements = projects({acme});
        ASSERT_EQ(elements.size(), 1);
        EXPECT_EQ(elements[0].child("budget_hours"), QString::fromLatin1(c.budgetHours));
        // The rate keeps its fraction (up to twelve decimals), written with a
        // point: read back it is the rate typed.
        const QString tax = elements[0].child("billing_taxrate");
        EXPECT_FALSE(tax.contains(QLatin1Char(','))) << tax.toStdString();
        bool ok = false;
        // A whole number ends in its point, as "82500." does, so that point is taken off before
        // parsing. The C locale is named because the default one is German here and would expect a
        // decimal comma.
        const double read = QLocale::c().toDouble(tax.endsWith(QLatin1Char('.')) ? tax.chopped(1) : tax, &ok);
        ASSERT_TRUE(ok) << tax.toStdString();
        // Near rather than equal, because multiplying by 10000, rounding to twelve decimals and
        // dividing again can change the last bits of the double.
        EXPECT_NEAR(read / 10000, c.tax, 1e-12) << tax.toStdString();
        // The cloud row is exported from the same project separately from the document, so this
        // shows that both round the hours to the same number.
        const auto row = acme->SyncExport()->GetPublicData();
        EXPECT_EQ(QString::number(row->value("budget_hours").toLongLong()), QString::fromLatin1(c.budgetHours))
            << "the cloud row's number";
    }
}
