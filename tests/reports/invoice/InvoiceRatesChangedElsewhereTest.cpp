// The billing contact's tax rates and zip code changed elsewhere (the
// project editor, a sync from another computer) while an invoice window
// shows them: closing the window keeps the change unless the user typed
// over that field, and the rates it offers the next project are the ones
// the user last typed or saw.
#include "tests/reports/invoice/HarbourInvoiceFixture.h"

#include "model/client/Contact.h"

#include <functional>

namespace {

// The Harbour window over the main list, without making an invoice.
using InvoiceRatesChangedElsewhere = HarbourInvoice;

}  // namespace

// Case R1: stored 5 % and 3 % and zip 97201, each changed elsewhere while
// the window is open; the window closed with or without typing.
TEST_F(InvoiceRatesChangedElsewhere, ClosingKeepsRatesChangedElsewhere) {
    struct Case {
        const char* what;
        std::function<void(InvoiceGenerator&)> typed;  // in the window
        std::function<void(::Contact&)> elsewhere;     // while it is open
        double rate, rate2;
        const char* zip;
    };
    const Case cases[] = {
        {"nothing typed, both rates changed elsewhere", nullptr,
         [](::Contact& c) { c.TaxRate = 6, c.TaxRate2 = 2.5; }, 6, 2.5, "97201"},
        {"nothing typed, a rate set to none elsewhere", nullptr, [](::Contact& c) { c.TaxRate2 = -1; }, 5, -1,
         "97201"},
        {"nothing typed, the zip changed elsewhere", nullptr, [](::Contact& c) { c.Zip = QStringLiteral("97202"); },
         5, 3, "97202"},
        {"first rate typed, second changed elsewhere: both stand",
         [](InvoiceGenerator& w) { typeInto(w.TaxRate, QStringLiteral("8")); },
         [](::Contact& c) { c.TaxRate2 = 4; }, 8, 4, "97201"},
        {"the rate typed that was changed elsewhere: the later edit wins",
         [](InvoiceGenerator& w) { typeInto(w.TaxRate, QStringLiteral("8")); },
         [](::Contact& c) { c.TaxRate = 6; }, 8, 3, "97201"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harbour->Contact = std::make_shared<::Contact>();
        harbour->Contact->TaxRate = 5;
        harbour->Contact->TaxRate2 = 3;
        harbour->Contact->Zip = QStringLiteral("97201");
        InvoiceGenerator& w = open();
        ASSERT_EQ(w.TaxRate->text(), "5");
        ASSERT_EQ(w.TaxRate2->text(), "3");
        if (c.typed)
            c.typed(w);
        c.elsewhere(*harbour->Contact);
        w.close();
        EXPECT_EQ(harbour->Contact->TaxRate, c.rate);
        EXPECT_EQ(harbour->Contact->TaxRate2, c.rate2);
        EXPECT_EQ(harbour->Contact->Zip.toStdString(), c.zip);
    }
}
