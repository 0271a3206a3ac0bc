// Templates whose item-line marks stand where a user's editing left them: a
// stray end mark before the block, a tag written twice in one line, the
// line split over paragraphs. Every row still gets its own line, in list
// order, with its own figures, and nothing of the template is lost.
#include "tests/reports/invoice/HarbourInvoiceFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

namespace {

// Two sessions at 40.00 an hour: "one" an hour (40.00), "two" two hours
// (80.00); the invoice at no tax.
class InvoiceLinesOfOddlyMarkedTemplates : public HarbourInvoice {
protected:
    void SetUp() override {
        HarbourInvoice::SetUp();
        sessionAt(harbour, 2026, 3, 2, 9, 3600, QStringLiteral("one"))->SetRate(Currency::fromUnits(40));
        sessionAt(harbour, 2026, 3, 3, 9, 7200, QStringLiteral("two"))->SetRate(Currency::fromUnits(40));
    }
};

}  // namespace

// Cases M1, M2, M3. The list shows the newest first; a plain invoice's
// lines end without the rich-text backslash.
TEST_F(InvoiceLinesOfOddlyMarkedTemplates, EachRowGetsItsOwnLineWithItsOwnFigures) {
    struct Case {
        const char* name;
        const char* tpl;
        const char* want;  // the invoice as written
    };
    const Case cases[] = {
        {"an end mark before the block", "A [<] B [>]<[notes]>[<] C", "A [<] B <two>\n<one>\n C"},
        {"the amount twice in a line", "[>][notes] [amount] = [amount][<]end",
         "two $80.00 = $80.00\none $40.00 = $40.00\nend"},
        {"the notes twice in a line", "[>][notes]/[NOTES][<]end", "two/two\none/one\nend"},
        {"a line over two paragraphs", "Head\n[>][Notes]\n  [AMOUNT][<]Total [ToTaL]",
         "Head\ntwo\n  $80.00\none\n  $40.00\nTotal $120.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceGenerator& w = open();
        w.TaxRate->setText(QStringLiteral("0"));
        w.TaxRate2->setText(QStringLiteral("0"));
        const QString path = make(c.tpl, ".txt");
        ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join("|").toStdString();
        EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).toStdString(), std::string(c.want));
    }
}

// Cases L1, L2: a rich-text invoice in euros for a German client, with a
// note beyond the basic plane, reads back in a word processor as typed.
TEST_F(InvoiceLinesOfOddlyMarkedTemplates, RichTextKeepsOtherScriptsAndTheCurrencySymbol) {
    app->Prefs->MoneySymbol = QStringLiteral("€");
    sessionAt(harbour, 2026, 3, 4, 9, 1800, QStringLiteral("Café ☕ 😀 Straße"))->SetRate(Currency::fromUnits(40));
    InvoiceGenerator& w = open();
    w.TaxRate->setText(QStringLiteral("0"));
    w.TaxRate2->setText(QStringLiteral("0"));
    typeInto(w.ClientName, QStringLiteral("Müller & Söhne"));
    const QString path = make(
        "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Helvetica;}}\\f0 [clientname]\\par [>][notes] [amount]\\par [<]"
        "Total [total]\\par }",
        ".rtf");
    ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join("|").toStdString();
    const QString read = ReadBack::Rtf(path);
    for (const char* want : {"Müller & Söhne", "Café ☕ 😀 Straße €20.00", "€40.00", "€80.00", "Total €140.00"})
        EXPECT_TRUE(read.contains(QString::fromUtf8(want))) << want << "\n" << read.toStdString();
}

// Case M4: given only the totals, the invoice ends at the page break. A
// paragraph that a word processor starts on a new page ("\pagebb") or a page
// number field ("\pagen...") is no page break and keeps its place.
TEST_F(InvoiceLinesOfOddlyMarkedTemplates, TotalsOnlyEndsAtThePageBreakNotAtWordsThatBeginLikeIt) {
    struct Case {
        const char* name;
        const char* body;
        const char* kept;
        const char* cut;
    };
    const Case cases[] = {
        {"a paragraph set to start a page", "{\\pard\\pagebb Head [total]\\par}\\page {[>][notes]\\par [<]}LAST",
         "Head $120.00", "LAST"},
        {"upper case break", "Head [total]\\PAGE [>][notes]\\par [<]LAST", "Head $120.00", "LAST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceGenerator& w = open();
        w.TaxRate->setText(QStringLiteral("0"));
        w.TaxRate2->setText(QStringLiteral("0"));
        w.pmDetails->setCurrentIndex(3);
        const QString path =
            make(QByteArray("{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Helvetica;}}\\f0 ") + c.body + "\\par }", ".rtf");
        ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join("|").toStdString();
        const QString read = ReadBack::Rtf(path);
        EXPECT_TRUE(read.contains(QString::fromUtf8(c.kept))) << read.toStdString();
        EXPECT_FALSE(read.contains(QString::fromUtf8(c.cut))) << read.toStdString();
    }
}

// Case N7 (added after reading the tests): the user picks the template
// itself as the place to save. The template is what every later invoice is
// made from; making this one must not destroy it, and a run that makes no
// invoice hands out no number and marks nothing done.
TEST_F(InvoiceLinesOfOddlyMarkedTemplates, SavingOntoTheTemplateItselfKeepsTheTemplate) {
    const QByteArray text = "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Helvetica;}}\\f0 #[number]\\par [>][notes]\\par [<]}";
    for (const char* kind : {".rtfd", ".rtf"}) {
        SCOPED_TRACE(kind);
        const QString tpl = out.filePath(QStringLiteral("Own%1").arg(QLatin1String(kind)));
        const QString member = QLatin1String(kind) == QLatin1String(".rtfd") ? tpl + QStringLiteral("/TXT.rtf") : tpl;
        if (member != tpl) {
            ASSERT_TRUE(QDir().mkpath(tpl));
            TestFiles::writeFile(tpl + QStringLiteral("/logo.png"), "PNG");
        }
        TestFiles::writeFile(member, text);
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
        InvoiceGenerator& w = open();
        w.MarkBilled->setChecked(true);
        dialogs.files << FolderItem(tpl);
        const bool made = w.GenerateInvoice();
        EXPECT_EQ(TestFiles::readFile(member), text) << "the template's text";
        if (member != tpl)
            EXPECT_EQ(TestFiles::readFile(tpl + QStringLiteral("/logo.png")), QByteArray("PNG"));
        if (!made) {
            EXPECT_EQ(w.Invoice->text(), QStringLiteral("7"));
            for (const auto& s : harbour->GetAllSessions())
                EXPECT_FALSE(s->Ticked()) << s->Comment().toStdString();
        }
    }
}

// Case N8 (added after reading the tests): an RTFD invoice saved inside its
// own template package. The package copy must not take in the copy it is
// making, and the template stays as it was.
TEST_F(InvoiceLinesOfOddlyMarkedTemplates, AnRtfdInvoiceSavedInsideItsTemplateLeavesTheTemplateAsItWas) {
    const QByteArray text = "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Helvetica;}}\\f0 #[number]\\par [>][notes]\\par [<]}";
    const QString tpl = out.filePath(QStringLiteral("Own.rtfd"));
    ASSERT_TRUE(QDir().mkpath(tpl));
    TestFiles::writeFile(tpl + QStringLiteral("/TXT.rtf"), text);
    TestFiles::writeFile(tpl + QStringLiteral("/logo.png"), "PNG");
    app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    InvoiceGenerator& w = open();
    dialogs.files << FolderItem(tpl + QStringLiteral("/inv.rtfd"));
    const bool made = w.GenerateInvoice();
    EXPECT_EQ(TestFiles::readFile(tpl + QStringLiteral("/TXT.rtf")), text);
    const QString made1 = tpl + QStringLiteral("/inv.rtfd");
    if (made) {
        EXPECT_TRUE(ReadBack::Rtf(made1 + QStringLiteral("/TXT.rtf")).contains(QStringLiteral("#7")));
        EXPECT_FALSE(QFileInfo::exists(made1 + QStringLiteral("/inv.rtfd"))) << "the copy holds no copy of itself";
        EXPECT_EQ(w.Invoice->text(), QStringLiteral("8"));
    } else {
        EXPECT_EQ(w.Invoice->text(), QStringLiteral("7"));
    }
}
