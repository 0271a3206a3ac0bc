// What the records and the window's fields hold reaches the invoice as it
// was typed: an address's lines end as the template's own lines end, a placeholder typed in a value stays text, and the item lines
// add up to the total they stand above.
#include "tests/reports/invoice/HarbourInvoiceFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"

#include "reports/invoice_v1/InvoiceGeneratorV1.h"

namespace {

class InvoiceTextsAsTyped : public HarbourInvoice {
protected:
    // The bytes with their line ends and other controls visible.
    static std::string shown(const QByteArray& bytes) { return bytes.toPercentEncoding(" $|:").toStdString(); }
};

}  // namespace

// Cases A1, A2: a plain-text template of each kind of line end, the
// address typed in the window or filled from the project's contact in each
// form: the address's lines end as the template's lines end. (Notes reach
// the invoice as the session holds them.)
TEST_F(InvoiceTextsAsTyped, AddressLinesEndAsTheTemplatesLinesEnd) {
    sessionAt(harbour, 2026, 3, 2, 9, 1800, QStringLiteral("work"));
    const struct {
        const char* name;
        QString contact;  // the contact's address; empty: typed in the window
    } addresses[] = {{"typed", QString()},
                     {"the contact's, LF", QStringLiteral("12 High St\nFlat 3")},
                     {"the contact's, CR LF", QStringLiteral("12 High St\r\nFlat 3")},
                     {"the contact's, a lone CR", QStringLiteral("12 High St\rFlat 3")}};
    for (const auto& a : addresses) {
        harbour->Contact->Address = a.contact;
        InvoiceGenerator& w = open();
        if (a.contact.isEmpty())
            typeInto(w.Address, QStringLiteral("12 High St\nFlat 3"));
        for (const char* end : {"\n", "\r\n", "\r"}) {
            const QByteArray e(end);
            SCOPED_TRACE(std::string("address ") + a.name + ", template lines " + e.toPercentEncoding().toStdString());
            const QString path = make("To: [clientname]" + e + "[address]" + e + "[>][notes][<]" + e + "End" + e, ".txt");
            ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(shown(TestFiles::readFile(path)),
                      shown("To: ACME" + e + "12 High St" + e + "Flat 3" + e + "work" + e + e + "End"));
        }
    }

    // The report window's older invoice window fills its address alike.
    harbour->Contact->Address = QStringLiteral("12 High St\nFlat 3");
    QPointer<InvoiceGeneratorV1> older = new InvoiceGeneratorV1;
    older->Constructor(false, true, true, list.get(), harbour, nullptr);
    older->MarkBilled->setChecked(false);
    older->MakeNotes->setChecked(false);
    const QString path = make("To: [clientname]\r\n[address]\r\n[>][notes][<]\r\nEnd\r\n", ".txt",
                              [&] { return older->GenerateInvoice(); });
    ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown(TestFiles::readFile(path).left(30)), shown("To: ACME\r\n12 High St\r\nFlat 3\r\n"));
    delete older.data();
}

// Case B3: in a rich-text invoice the address's lines, in each form the
// contact holds them, stand on lines of their own as an RTF reader shows
// them.
TEST_F(InvoiceTextsAsTyped, AnAddressOnItsOwnLinesInARichTextInvoice) {
    sessionAt(harbour, 2026, 3, 2, 9, 1800, QStringLiteral("work"));
    for (const QString& address : {QStringLiteral("12 High St\nFlat 3"), QStringLiteral("12 High St\r\nFlat 3"),
                                   QStringLiteral("12 High St\rFlat 3")}) {
        SCOPED_TRACE(shown(address.toUtf8()));
        harbour->Contact->Address = address;
        open();
        const QString path = make("{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Helvetica;}}\\f0 To: [clientname]\\par\n"
                                  "[address]\\par\n[>][notes][<]\\par\nEnd}",
                                  ".rtf");
        ASSERT_FALSE(path.isEmpty());
        const QString text = ReadBack::Rtf(path);
        EXPECT_TRUE(text.contains(QStringLiteral("To: ACME\n12 High St\nFlat 3\n"))) << text.toStdString();
    }
}

// Case B4: a value that holds the text of a placeholder, in a field of the
// window, a record's name or a session's notes, reaches the invoice as
// typed, in a plain-text and in a rich-text invoice.
TEST_F(InvoiceTextsAsTyped, APlaceholderTypedInAValueStaysText) {
    harbour->SetJobNumber(QStringLiteral("J-[today]"));
    sessionAt(harbour, 2026, 3, 2, 9, 3600, QStringLiteral("see [amount] and [total]"))->SetRate(Currency::fromUnits(40));
    const QByteArray body =
        "[clientname]|[contactperson]|[address]|[city]|[job]|[number]\n[>][notes]|[amount][<]\nTotal [total]";
    for (const char* extension : {".txt", ".rtf"}) {
        SCOPED_TRACE(extension);
        InvoiceGenerator& w = open();
        typeInto(w.ClientName, QStringLiteral("ACME [total] Ltd"));
        typeInto(w.ContactPerson, QStringLiteral("Ann [projectname]"));
        typeInto(w.Address, QStringLiteral("[taxrate] Road"));
        typeInto(w.City, QStringLiteral("[zip]ville"));
        typeInto(w.Invoice, QStringLiteral("7 [due]"));
        const bool rich = QByteArray(extension) == ".rtf";
        const QString path =
            make(rich ? "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Helvetica;}}\\f0 " + QByteArray(body).replace("\n", "\\par\n") + "}"
                      : body,
                 extension);
        ASSERT_FALSE(path.isEmpty());
        const QString text = rich ? ReadBack::Rtf(path) : QString::fromUtf8(TestFiles::readFile(path));
        EXPECT_TRUE(text.contains(
            QStringLiteral("ACME [total] Ltd|Ann [projectname]|[taxrate] Road|[zip]ville|J-[today]|7 [due]\n"
                           "see [amount] and [total]|$40.00\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Total $40.00"))) << text.toStdString();
    }
}

// Case C2: lines whose amounts are not whole cents: the total the invoice
// asks for is the sum of the amounts its lines show.
TEST_F(InvoiceTextsAsTyped, TheTotalIsTheSumOfTheLinesShown) {
    // Three sessions of 7 minutes at 10.00 an hour: 1.1667 each, shown
    // $1.17; the lines add up to $3.51.
    for (int day : {2, 3, 4})
        sessionAt(harbour, 2026, 3, day, 9, 420, QStringLiteral("call %1").arg(day))->SetRate(Currency::fromUnits(10));
    InvoiceGenerator& w = open();
    w.TaxRate->setText(QStringLiteral("0"));
    w.TaxRate2->setText(QStringLiteral("0"));
    const QString path = make("[>][amount] [<]\n[total]|[timefees]|[totalplustax]", ".txt");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)),
              QStringLiteral("$1.17 \n$1.17 \n$1.17 \n\n$3.51|$3.51|$3.51"));
    EXPECT_EQ(w.Total->text(), QStringLiteral("$3.51"));
}

// Case B5: notes of 20,000 characters, accented letters and characters
// beyond the BMP among them, reach a rich-text invoice whole.
TEST_F(InvoiceTextsAsTyped, LongNotesReachARichTextInvoiceWhole) {
    QString notes = QStringLiteral("Café 😀 ").repeated(2500);
    notes.back() = QLatin1Char('!');
    ASSERT_EQ(notes.size(), 20000);
    sessionAt(harbour, 2026, 3, 2, 9, 1800, notes);
    open();
    const QString path =
        make("{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Helvetica;}}\\f0 Start\\par\n[>]<[notes]>[<]\\par\nEnd}", ".rtf");
    ASSERT_FALSE(path.isEmpty());
    const QString text = ReadBack::Rtf(path);
    EXPECT_TRUE(text.contains(QLatin1Char('<') + notes + QLatin1Char('>'))) << text.left(200).toStdString();
}
