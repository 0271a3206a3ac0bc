// A project bills from its client's address while it is the client's: the
// two share one address. A row from another copy where the project moved to
// another client, or to none, carries the address the project bills from
// there. That address is the project's (and its new client's), never the
// client it left: applied to the old one, the client and every other project
// of it would bill the next invoice to the other client's address.
#include "tests/sync/project/ProjectRowFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/client/Contact.h"
#include "tests/support/QtPrinters.h"

namespace {

class ARowThatChangesTheProjectsClient : public ProjectCloudRow {
protected:
    std::shared_ptr<Client> clientAt(const QString& name, const QString& company, const QString& city) {
        auto c = app->ClientKeeper->CreateClient(name);
        c->Contact = std::make_shared<Contact>();
        c->Contact->NameOfCompany = company;
        c->Contact->City = city;
        return c;
    }
};

}  // namespace

// C25, C26 (added after reading the code): the row's billing columns and its
// client column, in whatever order the row holds them.
TEST_F(ARowThatChangesTheProjectsClient, LeavesTheAddressOfTheClientItLeft) {
    ownedByMe(acme);
    const struct {
        const char* id;
        bool toAnotherClient;  // else to none
        const char* company;   // the row's billing columns: the address the project bills from there
        const char* city;
    } cases[] = {
        {"C25 to another client", true, "Beta Ltd", "Paris"},
        {"C26 to no client, its address edited there", false, "Alpha GmbH", "K\u00f6ln"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto alpha = clientAt(QStringLiteral("Alpha"), QStringLiteral("Alpha GmbH"), QStringLiteral("Bonn"));
        auto beta = clientAt(QStringLiteral("Beta"), QStringLiteral("Beta Ltd"), QStringLiteral("Paris"));
        acme->SetClient(alpha);
        auto sibling = newProject(QStringLiteral("Sibling"));
        sibling->SetClient(alpha);
        ASSERT_EQ(acme->Contact->City, QStringLiteral("Bonn"));

        acme->SyncImport(textRow(acme, {{QStringLiteral("client_guid"), c.toAnotherClient ? beta->UID() : QString()},
                                        {QStringLiteral("billing_company"), QString::fromUtf8(c.company)},
                                        {QStringLiteral("billing_city"), QString::fromUtf8(c.city)}}));

        EXPECT_EQ(acme->Client(), c.toAnotherClient ? beta : nullptr);
        EXPECT_EQ(acme->Contact->NameOfCompany, QString::fromUtf8(c.company));
        EXPECT_EQ(acme->Contact->City, QString::fromUtf8(c.city));
        // The client it left, and that client's other project, bill as before.
        EXPECT_EQ(alpha->Contact->NameOfCompany, QStringLiteral("Alpha GmbH"));
        EXPECT_EQ(alpha->Contact->City, QStringLiteral("Bonn"));
        EXPECT_EQ(sibling->Contact->City, QStringLiteral("Bonn"));
        EXPECT_EQ(beta->Contact->City, QStringLiteral("Paris"));
        sibling->SetClient(nullptr);
        acme->SetClient(nullptr);
    }
}

// C27, C28 (added after reading the code): the row names a client this copy
// does not take (one it has not heard of yet, one it knows as deleted): the
// project stays its client's, and the row's billing columns, the address of
// the client it names, are not that client's.
TEST_F(ARowThatChangesTheProjectsClient, ARowNamingAClientNotTakenLeavesTheClientsAddress) {
    ownedByMe(acme);
    const struct {
        const char* id;
        bool deletedHere;  // else unknown here
    } cases[] = {
        {"C27 a client not known here", false},
        {"C28 a client deleted here", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto alpha = clientAt(QStringLiteral("Alpha"), QStringLiteral("Alpha GmbH"), QStringLiteral("Bonn"));
        alpha->Contact->TaxRate = 19.0;
        acme->SetClient(alpha);
        auto sibling = newProject(QStringLiteral("Sibling"));
        sibling->SetClient(alpha);
        QString named = QStringLiteral("C-gamma-not-here");
        if (c.deletedHere) {
            auto gamma = clientAt(QStringLiteral("Gamma"), QStringLiteral("Gamma SA"), QStringLiteral("Lyon"));
            named = gamma->UID();
            app->DeletedItems->AddItem(named);
        }

        acme->SyncImport(textRow(acme, {{QStringLiteral("client_guid"), named},
                                        {QStringLiteral("billing_company"), QStringLiteral("Gamma SA")},
                                        {QStringLiteral("billing_city"), QStringLiteral("Lyon")},
                                        {QStringLiteral("billing_taxrate"), QStringLiteral("70000")},
                                        {QStringLiteral("notes"), QStringLiteral("from the other copy")}}));

        EXPECT_EQ(acme->Notes(), QStringLiteral("from the other copy")) << "the rest of the row is taken";
        EXPECT_EQ(acme->Client(), alpha);
        EXPECT_EQ(alpha->Contact->NameOfCompany, QStringLiteral("Alpha GmbH"));
        EXPECT_EQ(alpha->Contact->City, QStringLiteral("Bonn"));
        EXPECT_EQ(alpha->Contact->TaxRate, 19.0);
        EXPECT_EQ(sibling->Contact->City, QStringLiteral("Bonn"));
        sibling->SetClient(nullptr);
        acme->SetClient(nullptr);
        acme->SetNotes(QString());
    }
}
