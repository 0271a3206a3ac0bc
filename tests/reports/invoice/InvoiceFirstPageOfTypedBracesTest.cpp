// The first page of a "Total time and cost only" invoice is cut at the
// template's page break and closed with as many braces as the template has
// groups open there. A brace typed into a value on that page (a company
// "Smith :-}", notes "{draft") is text, escaped in the invoice: it opens and
// closes no group, so the cut must count it for none, or the document a
// reader opens is left unclosed or closed before its end.
#include "tests/reports/invoice/HarbourInvoiceFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"

namespace {

class InvoiceFirstPageOfTypedBraces : public HarbourInvoice {};

// The lowest and the final depth of a rich text's groups: "{" opens one and
// "}" closes one, except where a backslash makes either a character of text.
// A whole document never closes more than it opened and ends at depth 0.
std::pair<int, int> groupDepths(const QString& rtf) {
    int depth = 0, lowest = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == QLatin1Char('\\'))
            ++i;
        else if (rtf[i] == QLatin1Char('{'))
            ++depth;
        else if (rtf[i] == QLatin1Char('}'))
            lowest = std::min(lowest, --depth);
    }
    return {lowest, depth};
}

}  // namespace

TEST_F(InvoiceFirstPageOfTypedBraces, CloseTheDocumentOnceWhateverTheValuesHold) {
    sessionAt(harbour, 2026, 3, 2, 9, 3600, QStringLiteral("one"))->SetRate(Currency::fromUnits(40));
    // A word processor's template: each run of text in a group of its own,
    // the page break inside one.
    const QByteArray grouped =
        "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Helvetica;}}\\f0 "
        "{\\rtlch\\ltrch\\insrsid1 To [clientname]\\par Notes [projectnotes]\\par Total [total]\\par }"
        "{\\rtlch\\ltrch\\insrsid1 {\\b Due}\\page }"
        "{\\rtlch [>][notes] [amount]\\par [<]}\\par LAST PAGE\\par }";
    // A plain one: the page break in the document's own group.
    const QByteArray flat =
        "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Helvetica;}}\\f0 "
        "To [clientname]\\par Notes [projectnotes]\\par Total [total]\\par \\page "
        "[>][notes] [amount]\\par [<]\\par LAST PAGE\\par }";
    struct Case {
        const char* name;
        const char* company;
        const char* notes;  // the project's
    };
    const Case cases[] = {
        {"a closing brace in the company", "Smith :-}", "none"},
        {"two closing braces in the notes", "ACME", "ends }}"},
        {"an opening brace in the company", "ACME {UK", "none"},
        {"both, unbalanced", "} ACME {{", "x } y"},
    };
    for (const auto& [kind, tpl] : {std::pair{"grouped", grouped}, std::pair{"flat", flat}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind) + ": " + c.name);
            harbour->SetNotes(QString::fromUtf8(c.notes));
            InvoiceGenerator& w = open();
            w.TaxRate->setText(QStringLiteral("0"));
            w.TaxRate2->setText(QStringLiteral("0"));
            w.pmDetails->setCurrentIndex(3);
            typeInto(w.ClientName, QString::fromUtf8(c.company));
            const QString path = make(tpl, ".rtf");
            ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join("|").toStdString();
            const QString written = QString::fromLatin1(TestFiles::readFile(path));
            const auto [lowest, last] = groupDepths(written);
            EXPECT_EQ(lowest, 0) << "closed before its end:\n" << written.toStdString();
            EXPECT_EQ(last, 0) << "left open:\n" << written.toStdString();
            const QString read = ReadBack::Rtf(path);
            EXPECT_TRUE(read.contains(QStringLiteral("To ") + QString::fromUtf8(c.company))) << read.toStdString();
            EXPECT_TRUE(read.contains(QStringLiteral("Notes ") + QString::fromUtf8(c.notes))) << read.toStdString();
            EXPECT_TRUE(read.contains(QStringLiteral("Total $40.00"))) << read.toStdString();
            EXPECT_FALSE(read.contains(QStringLiteral("LAST PAGE"))) << read.toStdString();
        }
    }
}
