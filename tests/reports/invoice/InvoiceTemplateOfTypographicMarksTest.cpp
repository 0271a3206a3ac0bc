// A plain-text template whose only characters beyond ASCII are the marks an
// editor types for the user: curly apostrophes and quotes, dashes, an
// ellipsis, a bullet, the euro sign. Read in another encoding than its own,
// each mark becomes other characters ("we’re" saved in UTF-8 as "we‚Äôre",
// saved in Windows-1252 as "weíre"), and the values filled in land in
// another encoding than the template's own text. The invoice reads back in
// the template's encoding (or in UTF-8 after a mark, where a value needs
// it) as the template and the records hold it.
#include "tests/reports/invoice/HarbourInvoiceFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"

#include "reports/invoice/InvoiceTemplate.h"

namespace {

class InvoiceTemplateOfTypographicMarks : public HarbourInvoice {};

}  // namespace

TEST_F(InvoiceTemplateOfTypographicMarks, ReadBackAsTypedAndFilled) {
    struct Template {
        const char* name;
        QString text;      // "[notes]" in it stands for the session's notes
    };
    const Template templates[] = {
        {"an apostrophe", QStringLiteral("Thanks, we’re grateful\n[>]· [notes]\n[<]")},
        {"a dash and an apostrophe", QStringLiteral("Invoice [number] — it’s due\n[>][notes]\n[<]")},
        {"quotes and an ellipsis", QStringLiteral("“Harbour” work…\n[>][notes]\n[<]")},
        {"a bullet and the euro", QStringLiteral("Paid in € • thanks\n[>][notes]\n[<]")},
    };
    const QString notes[] = {
        QStringLiteral("plain"),
        QStringLiteral("Café"),       // a letter every code page has
        QStringLiteral("Zapłata 😀"),  // letters no code page of the fixture has
    };
    int day = 1;
    for (const char* charset : {"UTF-8", "WINDOWS-1252", "MACINTOSH"})
    for (const Template& t : templates) {
        for (const QString& n : notes) {
            SCOPED_TRACE(std::string(charset) + ": " + t.name + ", notes " + n.toStdString());
            for (const auto& s : harbour->GetAllSessions())
                harbour->RemoveSession(s);
            sessionAt(harbour, 2026, 3, 1 + ++day % 28, 9, 3600, n);
            open();
            const QString path = make(ReadBack::Encoded(t.text, charset), ".txt");
            ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join("|").toStdString();
            QString want = t.text;
            want.replace(QStringLiteral("[number]"), QStringLiteral("7"));
            want.replace(QStringLiteral("[>]"), QString()).replace(QStringLiteral("[<]"), QString());
            want.replace(QStringLiteral("[notes]"), n);
            EXPECT_EQ(ReadBack::Text(TestFiles::readFile(path), charset).toStdString(), want.trimmed().toStdString());
        }
    }
}

// The encoding a plain template is read in, for texts of typed marks and
// for the accented words each code page already read as its own: a mark
// never takes a template from the encoding it was saved in.
TEST(InvoiceTemplateEncodingOfTypedMarks, EachTextIsReadInTheEncodingItWasSavedIn) {
    using InvoiceTemplate::TemplateEncoding;
    struct Case {
        QString text;
        const char* charset;
        TemplateEncoding encoding;
    };
    const Case cases[] = {
        {QStringLiteral("we’re — done"), "UTF-8", TemplateEncoding::Utf8},
        {QStringLiteral("it’s due"), "UTF-8", TemplateEncoding::Utf8},
        {QStringLiteral("Grüße — José’s"), "UTF-8", TemplateEncoding::Utf8},
        {QStringLiteral("we’re — done"), "WINDOWS-1252", TemplateEncoding::Windows1252},
        {QStringLiteral("Paid in € • thanks"), "WINDOWS-1252", TemplateEncoding::Windows1252},
        {QStringLiteral("Häuser, está, São"), "WINDOWS-1252", TemplateEncoding::Windows1252},
        {QStringLiteral("we’re — done"), "MACINTOSH", TemplateEncoding::MacRoman},
        {QStringLiteral("Paid in € • thanks"), "MACINTOSH", TemplateEncoding::MacRoman},
        {QStringLiteral("“Zoë” Señor Niño"), "MACINTOSH", TemplateEncoding::MacRoman},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.charset) + ": " + c.text.toStdString());
        TemplateEncoding encoding = TemplateEncoding::Utf8;
        EXPECT_EQ(InvoiceTemplate::DecodeTemplate(ReadBack::Encoded(c.text, c.charset), false, &encoding).toStdString(),
                  c.text.toStdString());
        EXPECT_EQ(int(encoding), int(c.encoding));
    }
}
