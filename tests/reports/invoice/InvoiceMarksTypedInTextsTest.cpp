// Texts that hold what a template is made of: a backslash before the letters
// of a rich-text control word ("C:\part", "\\server\pages"), the item-line
// markers "[>]" and "[<]". They reach the invoice as typed, and they never
// move where the invoice's item lines go or where its first page ends.
#include "tests/reports/invoice/HarbourInvoiceFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"


namespace {

const QByteArray kRtfHead = "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Helvetica;}}\\f0 ";

// Each session an hour at 40.00, and the invoice at no tax.
class InvoiceMarksTypedInTexts : public HarbourInvoice {
protected:
    void work(int day, const QString& notes) {
        sessionAt(harbour, 2026, 3, day, 9, 3600, notes)->SetRate(Currency::fromUnits(40));
    }
    InvoiceGenerator& open() {
        InvoiceGenerator& w = HarbourInvoice::open();
        w.TaxRate->setText(QStringLiteral("0"));
        w.TaxRate2->setText(QStringLiteral("0"));
        return w;
    }
    // The invoice made from this template as its client reads it (unrtf for
    // rich text); empty when none was written.
    QString make(const QByteArray& text, bool rich) {
        const QString path = HarbourInvoice::make(text, rich ? ".rtf" : ".txt");
        if (path.isEmpty())
            return QString();
        return rich ? ReadBack::Rtf(path) : QString::fromUtf8(TestFiles::readFile(path));
    }
};

}  // namespace

// Case M1: notes that hold a backslash before "par", "line" or "page" read
// back as typed in a rich-text invoice; each line keeps its own amount.
TEST_F(InvoiceMarksTypedInTexts, BackslashWordsInNotesReadBackAsTyped) {
    const QString notes[] = {
        QStringLiteral("C:\\part\\new"),
        QStringLiteral("see \\par and \\line"),
        QStringLiteral("\\\\server\\pages\\2026"),
        QStringLiteral("ends in \\"),
    };
    int day = 2;
    for (const QString& n : notes)
        work(day++, n);
    open();
    const QString text = make(kRtfHead + "Start\\par\n[>]<[notes]>[amount][<]\\par\nEnd}", true);
    ASSERT_FALSE(text.isEmpty()) << dialogs.asked.join("|").toStdString();
    for (const QString& n : notes)
        EXPECT_TRUE(text.contains(QLatin1Char('<') + n + QStringLiteral(">$40.00"))) << n.toStdString() << " in\n"
                                                                                    << text.toStdString();
}

// Case M2: the item-line markers typed in notes and in the window's fields
// stay text; every session gets its line, in the list's order, with its amount.
TEST_F(InvoiceMarksTypedInTexts, ItemLineMarkersTypedInTextsStayText) {
    work(2, QStringLiteral("A [>] B"));
    work(3, QStringLiteral("C [<] D"));
    work(4, QStringLiteral("plain"));
    const QByteArray body = "To [clientname]\n[>]<[notes]>[amount][<]\nTotal [total]";
    for (const bool rich : {false, true}) {
        SCOPED_TRACE(rich ? "rich text" : "plain text");
        InvoiceGenerator& w = open();
        typeInto(w.ClientName, QStringLiteral("[<] Shop [>]"));
        const QString text = make(rich ? kRtfHead + QByteArray(body).replace("\n", "\\par\n") + "}" : body, rich);
        ASSERT_FALSE(text.isEmpty()) << dialogs.asked.join("|").toStdString();
        // The list shows the newest session first.
        EXPECT_TRUE(text.contains(QStringLiteral("To [<] Shop [>]\n<plain>$40.00\n<C [<] D>$40.00\n<A [>] B>$40.00\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Total $120.00"))) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("$40.00")), 3) << text.toStdString();
    }
}

// Case M3: "Total time and cost only" keeps the whole first page, however
// the texts on it are written: a page break typed in the project's notes or
// the company is no page break of the template.
TEST_F(InvoiceMarksTypedInTexts, ATotalsOnlyInvoiceKeepsItsFirstPageWhole) {
    harbour->SetNotes(QStringLiteral("files on \\\\server\\pages\\2026"));
    work(2, QStringLiteral("one"));
    InvoiceGenerator& w = open();
    w.pmDetails->setCurrentIndex(3);
    typeInto(w.ClientName, QStringLiteral("Page\\page Ltd"));
    const QString text = make(kRtfHead +
                                  "To [clientname]\\par\nNotes [projectnotes]\\par\nTotal [total]\\par\n"
                                  "\\page\n[>][notes] [amount]\\par\n[<]\\par\nLAST PAGE\\par\n}",
                              true);
    ASSERT_FALSE(text.isEmpty()) << dialogs.asked.join("|").toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("To Page\\page Ltd\nNotes files on \\\\server\\pages\\2026\nTotal $40.00")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("LAST PAGE"))) << text.toStdString();
}
