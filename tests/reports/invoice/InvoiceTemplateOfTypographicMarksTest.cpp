// A plain-text template saved in UTF-8 whose only characters beyond ASCII
// are the marks an editor types for the user: curly apostrophes and quotes,
// dashes, an ellipsis, a bullet, the euro sign. Read in a code page instead,
// each mark becomes two or three other characters ("we’re" as "we‚Äôre"),
// and the values filled in land in another encoding than the template's own
// text. The invoice reads back in UTF-8 as the template and the records
// hold it.
#include "tests/reports/invoice/HarbourInvoiceFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"

namespace {

class InvoiceTemplateOfTypographicMarks : public HarbourInvoice {};

}  // namespace

TEST_F(InvoiceTemplateOfTypographicMarks, ReadBackInUtf8AsTypedAndFilled) {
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
    for (const Template& t : templates) {
        for (const QString& n : notes) {
            SCOPED_TRACE(std::string(t.name) + ", notes " + n.toStdString());
            for (const auto& s : harbour->GetAllSessions())
                harbour->RemoveSession(s);
            sessionAt(harbour, 2026, 3, ++day, 9, 3600, n);
            open();
            const QString path = make(t.text.toUtf8(), ".txt");
            ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join("|").toStdString();
            QString want = t.text;
            want.replace(QStringLiteral("[number]"), QStringLiteral("7"));
            want.replace(QStringLiteral("[>]"), QString()).replace(QStringLiteral("[<]"), QString());
            want.replace(QStringLiteral("[notes]"), n);
            EXPECT_EQ(ReadBack::Text(TestFiles::readFile(path), "UTF-8").toStdString(), want.trimmed().toStdString());
        }
    }
}
