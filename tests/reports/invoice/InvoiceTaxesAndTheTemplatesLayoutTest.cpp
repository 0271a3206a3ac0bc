// What a client reads of the taxes, and what is left of a template's own
// layout: two taxes each rounded to the cent, a rate typed with its "%"
// sign, the first page of a totals-only invoice cut at a page break that the
// word processor wrote inside a group of its own, and the spaces a plain
// template's first line starts with.
#include "tests/reports/invoice/HarbourInvoiceFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"

#include <QComboBox>

namespace {

class InvoiceTaxesAndLayout : public HarbourInvoice {};

// The groups a rich text leaves open at its end: "{" opens one and "}"
// closes one, except where a backslash makes either a character of text.
int openGroupsAtTheEnd(const QString& rtf) {
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == QLatin1Char('\\'))
            ++i;
        else if (rtf[i] == QLatin1Char('{'))
            ++depth;
        else if (rtf[i] == QLatin1Char('}'))
            --depth;
    }
    return depth;
}

}  // namespace

// Cases A2 and A4: each tax is rounded to the cent by itself, the total of
// taxes is the sum of the two rounded ones, and a rate typed with "%" is
// that rate.
TEST_F(InvoiceTaxesAndLayout, EachTaxIsRoundedByItselfAndTheirSumIsWhatIsShown) {
    app->Prefs->Rounding = QStringLiteral("none");
    struct Case {
        const char* name;
        int seconds;  // at 1.00 an hour
        const char* rate;
        const char* rate2;
        const char* want;  // [timefees]|[tax]|[tax2]|[totaltax]|[taxrate]|[taxrate2]|[totalplustax]
        const char* rateShown;
    };
    const Case cases[] = {
        // 0.30 at 5 % is 0.015 twice: two cents each, four together.
        {"two half cents", 1080, "5", "5", "$0.30|$0.02|$0.02|$0.04|5%|5%|$0.34", "5"},
        {"typed with its sign", 1080, "5%", "5%", "$0.30|$0.02|$0.02|$0.04|5%|5%|$0.34", "5"},
        // 0.10 at 7.5 % is 0.0075: one cent; at 2.5 % 0.0025: none.
        {"one rounds up, one down", 360, "7.5", "2.5", "$0.10|$0.01|$0|$0.01|7.5%|2.5%|$0.11", "7.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sessionAt(harbour, 2026, 3, 2, 9, c.seconds, QStringLiteral("work"))->SetRate(Currency::fromUnits(1));
        InvoiceGenerator& w = open();
        w.TaxRate->setText(QString::fromUtf8(c.rate));
        w.TaxRate2->setText(QString::fromUtf8(c.rate2));
        const QString path = make("[timefees]|[tax]|[tax2]|[totaltax]|[taxrate]|[taxrate2]|[totalplustax][>][<]", ".txt");
        ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join("|").toStdString();
        EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).toStdString(), c.want);
        EXPECT_EQ(w.TaxRate->text().toStdString(), c.rateShown);
        for (const auto& s : harbour->GetAllSessions())
            harbour->RemoveSession(s);
        delete win.data();
    }
}

// Case B9: a word processor writes each run of text in a group of its own
// ("{\rtlch ... \page }"). Given only the totals, the invoice is the first
// page: every group open at the break is closed, so the document a reader
// opens is whole rich text.
TEST_F(InvoiceTaxesAndLayout, TheFirstPageOfATotalsOnlyInvoiceClosesEveryGroupOpenAtTheBreak) {
    sessionAt(harbour, 2026, 3, 2, 9, 3600, QStringLiteral("one"))->SetRate(Currency::fromUnits(40));
    InvoiceGenerator& w = open();
    w.TaxRate->setText(QStringLiteral("0"));
    w.TaxRate2->setText(QStringLiteral("0"));
    w.pmDetails->setCurrentIndex(3);
    const QByteArray tpl =
        "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Helvetica;}}\\f0 "
        "{\\rtlch\\ltrch\\insrsid1 Total [total]\\par }"
        "{\\rtlch\\ltrch\\insrsid1 {\\b Due}\\page }"
        "{\\rtlch [>][notes] [amount]\\par [<]}\\par LAST PAGE\\par }";
    const QString path = make(tpl, ".rtf");
    ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join("|").toStdString();
    const QString written = QString::fromLatin1(TestFiles::readFile(path));
    EXPECT_EQ(openGroupsAtTheEnd(written), 0) << written.toStdString();
    EXPECT_TRUE(written.endsWith(QLatin1Char('}'))) << written.toStdString();
    const QString read = ReadBack::Rtf(path);
    EXPECT_TRUE(read.contains(QStringLiteral("Total $40.00"))) << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("Due"))) << read.toStdString();
    EXPECT_FALSE(read.contains(QStringLiteral("LAST PAGE"))) << read.toStdString();
}

// Case B10: a plain-text template lays its first line out with spaces (a
// heading centred by hand, a column of figures); the invoice keeps them.
// Only rich text, where spaces before the document's first brace mean
// nothing, may lose them.
TEST_F(InvoiceTaxesAndLayout, APlainInvoiceKeepsTheSpacesItsFirstLineStartsWith) {
    sessionAt(harbour, 2026, 3, 2, 9, 3600, QStringLiteral("one"))->SetRate(Currency::fromUnits(40));
    InvoiceGenerator& w = open();
    w.TaxRate->setText(QStringLiteral("0"));
    w.TaxRate2->setText(QStringLiteral("0"));
    struct Case {
        const char* name;
        QByteArray tpl;
        const char* starts;
    };
    const Case cases[] = {
        {"a centred heading", "                INVOICE [number]\n[>][notes] [amount]\n[<]Total [total]\n",
         "                INVOICE 7\none $40.00\n"},
        {"a tab before the first figure", "\t[total]\n[>][notes]\n[<]", "\t$40.00\none"},
        {"a first line left empty", "\n   [clientname]\n[>][notes]\n[<]", "\n   ACME\none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = make(c.tpl, ".txt");
        ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join("|").toStdString();
        const QString text = QString::fromUtf8(TestFiles::readFile(path));
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.starts))) << text.toStdString();
    }
}
