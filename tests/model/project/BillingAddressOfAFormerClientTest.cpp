// A project and its client bill from one address: an edit made through
// either (the invoice window edits the project's) is the other's too. Once the
// project leaves the client, its edits are its own: they no longer rewrite
// the address of the client it left, nor of that client's other projects.
#include "tests/model/RecordsFixture.h"
#include "model/client/Contact.h"
#include "tests/support/QtPrinters.h"

namespace {

class BillingAddressOfAFormerClient : public RecordsFixture {
protected:
    std::shared_ptr<Client> clientWithCity(const QString& name, const QString& city) {
        auto c = app->ClientKeeper->CreateClient(name);
        if (city.isEmpty()) {
            c->Contact.reset();
        } else {
            c->Contact = std::make_shared<Contact>();
            c->Contact->City = city;
        }
        return c;
    }
};

// R6-14, R6-15: the project's city is edited after it moved to another
// client or to none; the city of the client it left, and of that client's
// other project, stays as it was.
TEST_F(BillingAddressOfAFormerClient, EditsAfterLeavingAClientStayWithTheProject) {
    struct Case {
        const char* id;
        QString formerCity;     // the former client's own city; empty: it had none
        bool toAnotherClient;   // the project moves to a client without an address, else to none
        QString expectedFormer;  // the former client's city after the project's edit
    };
    const std::vector<Case> cases = {
        {"R6-14", QString(), true, "Bonn"},
        {"R6-15", QStringLiteral("Paris"), false, "Paris"},
        {"R6-15", QStringLiteral("Paris"), true, "Paris"},
        {"R6-14", QString(), false, "Bonn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.toAnotherClient ? " to another client" : " to none"));
        auto p = newProject(QStringLiteral("Site"));
        p->Contact->City = QStringLiteral("Bonn");
        auto former = clientWithCity(QStringLiteral("Former"), c.formerCity);
        p->SetClient(former);
        auto sibling = newProject(QStringLiteral("Sibling"));
        sibling->SetClient(former);
        const QString joined = c.formerCity.isEmpty() ? QStringLiteral("Bonn") : c.formerCity;
        ASSERT_EQ(former->Contact->City, joined);
        ASSERT_EQ(p->Contact->City, joined) << "one address while the project is the client's";

        auto next = clientWithCity(QStringLiteral("Next"), QString());
        p->SetClient(c.toAnotherClient ? next : nullptr);
        EXPECT_EQ(p->Contact->City, joined) << "the project keeps the address it billed from";
        p->Contact->City = QStringLiteral("Köln");

        EXPECT_EQ(former->Contact->City, c.expectedFormer);
        EXPECT_EQ(sibling->Contact->City, c.expectedFormer);
        if (c.toAnotherClient) {
            EXPECT_EQ(next->Contact->City, QStringLiteral("Köln")) << "the new client bills from the project's";
            EXPECT_NE(next->Contact, former->Contact) << "two clients never share one address";
        }
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
    }
}

}  // namespace
