// The billing contact reaches the invoice as the project's contact holds
// it, however long each text: a field the window fills shows the whole text,
// so the invoice nobody typed into bills the stored address, not a cut one.
#include "tests/reports/invoice/HarbourInvoiceFixture.h"

#include "model/client/Contact.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"

#include <functional>

namespace {

class InvoiceBillsTheStoredContact : public HarbourInvoice {
protected:
    void TearDown() override {
        delete shown.data();
        HarbourInvoice::TearDown();
    }
    template <class Window>
    void longTextsReachTheInvoiceWhole(const std::function<Window*()>& make);

    QPointer<InvoiceWindow> shown;
};

// Texts of 40,000 characters, past what a one-line field takes by default,
// in each one-line field of the contact, ending beyond the BMP.
template <class Window>
void InvoiceBillsTheStoredContact::longTextsReachTheInvoiceWhole(const std::function<Window*()>& make) {
    const QString longText = QString(39998, QLatin1Char('x')) + QStringLiteral("\U0001F3E2");
    ASSERT_EQ(longText.size(), 40000);
    struct Case {
        const char* tag;
        QString Contact::*field;
    };
    const Case cases[] = {
        {"[contactperson]", &Contact::NameOfPerson}, {"[clientname]", &Contact::NameOfCompany},
        {"[city]", &Contact::City},                   {"[state]", &Contact::State},
        {"[zip]", &Contact::Zip},
    };
    sessionAt(harbour, 2026, 3, 2, 9, 3600, QStringLiteral("work"));
    view().SetSessionReloadNeeded(true);
    list->SetStateFromUI(state->GetCurrentState());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        harbour->Contact = std::make_shared<Contact>();
        (*harbour->Contact).*c.field = longText;
        delete shown.data();
        Window* w = make();
        shown = w;
        w->Now = [] { return Date::fromLocalFields(2026, 4, 1, 9); };
        w->Invoice->setText(QStringLiteral("7"));
        w->MarkBilled->setChecked(false);
        w->MakeNotes->setChecked(false);
        const QString path =
            HarbourInvoice::make(QByteArray("<") + c.tag + ">\n[>][<]", ".txt", [&] { return w->GenerateInvoice(); });
        ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        const QString text = QString::fromUtf8(TestFiles::readFile(path));
        EXPECT_EQ(text.size(), longText.size() + 2);
        EXPECT_TRUE(text == QLatin1Char('<') + longText + QLatin1Char('>'));
        w->close();
        EXPECT_TRUE((*harbour->Contact).*c.field == longText) << "the contact keeps it";
    }
}

}  // namespace

// Case E1 (its invoice's side, added after the first cases ran).
TEST_F(InvoiceBillsTheStoredContact, LongTextsReachTheInvoiceWhole) {
    longTextsReachTheInvoiceWhole<InvoiceGenerator>([this] {
        auto* w = new InvoiceGenerator;
        w->Constructor(list.get(), nullptr);
        return w;
    });
}

// The older invoice window, opened from a report over the same list, alike.
TEST_F(InvoiceBillsTheStoredContact, LongTextsReachTheInvoiceWholeFromTheOlderWindowToo) {
    longTextsReachTheInvoiceWhole<InvoiceGeneratorV1>([this] {
        auto* w = new InvoiceGeneratorV1;
        w->Constructor(false, true, true, list.get(), harbour, nullptr);
        return w;
    });
}
