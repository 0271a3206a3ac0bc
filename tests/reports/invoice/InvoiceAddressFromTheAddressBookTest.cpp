// A card chosen from the address book is the client's whole address: the
// fields it leaves empty are empty in the project's contact too, so the next
// invoice bills that card, not the card mixed with the address it replaced.
#include "tests/reports/invoice/WebsiteInvoiceFixture.h"

#include "platform/contacts/AddressBookContact.h"
#include "windows/projects/AddressBookPopup.h"
#include "tests/support/QtPrinters.h"
#include "model/client/Contact.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The texts are public fields as well as the answers of the getters, so the test can compare the
// stored contact with the very card it handed over.
struct Card : cAddressBookContact {
    Card(const char* n, const char* co, const char* st, const char* ci, const char* sta, const char* po)
        : name(QString::fromUtf8(n)), company(QString::fromUtf8(co)), street(QString::fromUtf8(st)),
          city(QString::fromUtf8(ci)), state(QString::fromUtf8(sta)), postal(QString::fromUtf8(po)) {}
    QString name, company, street, city, state, postal;
    QString GetFullName() const override { return name; }
    QString GetCompany() const override { return company; }
    QString GetStreet() const override { return street; }
    QString GetCity() const override { return city; }
    QString GetState() const override { return state; }
    QString GetPostal() const override { return postal; }
};

class InvoiceAddressFromTheAddressBook : public WebsiteInvoiceFixture {
protected:
    // The six address fields share the template's first line with a bar between them, so an empty
    // field shows as two bars side by side or a bar at the end. The item block starts on the
    // second line, which keeps amounts out of the compared text.
    void SetUp() override {
        WebsiteInvoiceFixture::SetUp();
        TestFiles::writeFile(app->Prefs->FilePathInvoiceTemplate.nativePath(),
                             "[contactperson]|[clientname]|[address]|[city]|[state]|[zip]\n[>][amount][<]\nend");
    }
    // The invoice window, or the older one of the reports, over the list.
    InvoiceWindow& open(bool older) {
        if (older) {
            auto* w = new InvoiceGeneratorV1;
            win = w;
            w->Constructor(false, false, true, list.get(), website, nullptr);
            w->Invoice->setText(QStringLiteral("7"));
            // The lambda keeps the window's concrete type, which the returned InvoiceWindow
            // reference no longer tells the caller.
            makeNow = [this, w] { return make(w); };
            return *w;
        }
        auto* w = new InvoiceGenerator;
        win = w;
        w->Constructor(list.get(), nullptr);
        w->Invoice->setText(QStringLiteral("7"));
        makeNow = [this, w] { return make(w); };
        return *w;
    }
    // The first line of the invoice the window makes now.
    QString header(InvoiceWindow&) { return makeNow().section(QLatin1Char('\n'), 0, 0); }
    // Set by open() and holding a bare pointer to that window, so header() may be called only
    // after open() and before the window is deleted.
    std::function<QString()> makeNow;
};

TEST_F(InvoiceAddressFromTheAddressBook, ReplacesTheWholeStoredAddress) {
    sessionAt(website, 2026, 2, 3, 9, 3600, QStringLiteral("A"), design);
    struct Case {
        const char* what;
        Card card;
        const char* billed;  // the invoice's first line, then and at the next opening
    };
    // With the first card an old company left in place would give "Jo Park|Acme Ltd|1 Main
    // St|Salem|OR|CT16" instead of "Jo Park||1 Main St|Salem|OR|".
    const Case cases[] = {
        {"a card without a company or a zip", {"Jo Park", "", "1 Main St", "Salem", "OR", ""},
         "Jo Park||1 Main St|Salem|OR|"},
        {"a company's card without a person", {"", "Birch & Co", "9 Elm Rd", "", "", "97301"},
         "|Birch & Co|9 Elm Rd|||97301"},
        {"a card with every field", {"Jo Park", "Birch & Co", "9 Elm Rd", "Salem", "OR", "97301"},
         "Jo Park|Birch & Co|9 Elm Rd|Salem|OR|97301"},
    };
    for (const bool older : {false, true})
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.what << (older ? ", the older window" : ""));
        // Every pass refills all six fields, since the pass before left its card's address in this
        // same contact.
        Contact& c = *website->Contact;
        c.NameOfPerson = QStringLiteral("Ann Lee");
        c.NameOfCompany = QStringLiteral("Acme Ltd");
        c.Address = QStringLiteral("4 Old Quay");
        c.City = QStringLiteral("Dover");
        c.State = QStringLiteral("Kent");
        c.Zip = QStringLiteral("CT16");

        InvoiceWindow& w = open(older);
        // Shows that the stored address is billed before the card is chosen; without it, the later
        // match would not prove a replacement.
        ASSERT_EQ(header(w), QStringLiteral("Ann Lee|Acme Ltd|4 Old Quay|Dover|Kent|CT16"));
        // The signal is emitted directly, with a copy of the card, so the table's row stays intact
        // for the comparisons below.
        Q_EMIT w.FillFromAddressBook->ContactChosen(std::make_shared<Card>(k.card));
        EXPECT_EQ(header(w), QString::fromUtf8(k.billed)) << "the invoice made with the card";
        // The contact is compared once the window is closed and deleted, so the checks see what
        // outlives it.
        w.close();
        delete win.data();

        EXPECT_EQ(c.NameOfPerson, k.card.name);
        EXPECT_EQ(c.NameOfCompany, k.card.company);
        EXPECT_EQ(c.Address, k.card.street);
        EXPECT_EQ(c.City, k.card.city);
        EXPECT_EQ(c.State, k.card.state);
        EXPECT_EQ(c.Zip, k.card.postal);
        // This new window was never given the card, so its address can come only from what was
        // stored.
        EXPECT_EQ(header(open(older)), QString::fromUtf8(k.billed)) << "the next invoice bills the card again";
        delete win.data();
    }
}

}  // namespace
