// A project another computer made under the name of one held here is taken
// for the same project and merged into it (or it into the new one). Of two
// clients, though, they are two pieces of work: a merge would put one
// client's hours on the other's project, and on its invoices.

#include "tests/sync/model/SignedInMemberFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"

class ProjectsOfOneNameForTwoClients : public SignedInMemberFixture {};

// C9 (added after reading the area's tests): held "Website" of Acme with an
// hour of Acme's work; a new row "Website" from the other computer.
TEST_F(ProjectsOfOneNameForTwoClients, AreNotMergedByTheirName) {
    const struct {
        const char* what;
        const char* incomingClient;  // "acme", "beta" or "" (none)
        qint64 incomingAge;          // seconds against the held project's last change
        bool merged;
    } rows[] = {
        {"another client, held changed later", "beta", -60, false},
        {"another client, incoming changed later", "beta", 60, false},
        {"the same client", "acme", -60, true},
        {"incoming without a client", "", 60, true},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        app->ProjectKeeper->EraseAll();
        app->SessionKeeper->EraseAll();
        const QString heldUID = QStringLiteral("P-ch%1").arg(++n);
        const QString incomingUID = QStringLiteral("P-ci%1").arg(n);
        const auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme %1").arg(n));
        const auto beta = app->ClientKeeper->CreateClient(QStringLiteral("Beta %1").arg(n));
        // Ann owns the incoming project: she sees its client.
        db->exec(("INSERT INTO project VALUES ('" + incomingUID.toStdString() + "', 42)").c_str());

        auto website = std::make_shared<Project>(QStringLiteral("Website"), heldUID);
        app->ProjectKeeper->AddNewProject(website, false, false);
        website->SetClient(acme);
        auto acmeHour = newSession(website, 3600, "acme work");
        website->LastModified = Date::now();
        clearRecorders();

        auto incoming = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
        incoming->AddDataPublic("guid", incomingUID);
        incoming->AddDataPublic("name", "Website");
        incoming->AddDataPublic("last_modified",
                                QString::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + r.incomingAge));
        const QString client = QString::fromUtf8(r.incomingClient);
        incoming->AddDataPublic("client_guid", client == "acme"   ? acme->UID()
                                               : client == "beta" ? beta->UID()
                                                                  : QString());
        EXPECT_TRUE(app->ProjectKeeper->ReceiveBC(QVariant::fromValue(incoming)));
        flush();

        const auto held = app->ProjectKeeper->FindProjectByUID(heldUID);
        const auto theirs = app->ProjectKeeper->FindProjectByUID(incomingUID);
        if (r.merged) {
            EXPECT_NE(bool(held), bool(theirs)) << "one project of the two stays";
            continue;
        }
        ASSERT_EQ(held, website) << "Acme's Website stays";
        ASSERT_TRUE(theirs) << "Beta's Website is added beside it";
        EXPECT_EQ(website->Client(), acme);
        EXPECT_EQ(theirs->Client(), beta);
        EXPECT_EQ(acmeHour->myProject(), website) << "Acme's hour stays on Acme's project";
        EXPECT_FALSE(website->Deleted());
        EXPECT_FALSE(app->DeletedItems->HaveUID(heldUID));
        EXPECT_FALSE(app->DeletedItems->HaveUID(incomingUID));
    }
}
