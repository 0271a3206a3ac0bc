// The client store applying "Client" rows from the sync controller's bus:
// deletions, updates, new clients, same-named clients settled by sharing and
// UID, and clients the member may not receive.

#include "tests/sync/CloudRecordsFixture.h"
#include "tests/sync/model/SharingDatabase.h"

#include "core/changes/DataToFromSync.h"

// Passes client rows to the client store and checks the names, the count, the deleted-items list
// and the posts that follow. Clients of one name are not merged as categories are: when both may
// be kept, one of them gets a suffix, chosen by which is shared and then by comparing UIDs. SetUp
// fixes which UIDs are shared, so the UIDs in the tests are not arbitrary, and changing one can
// change the outcome. As in any such test, held clients are made first and the recorders cleared
// before receive().
class IncomingClientRows : public CloudRecordsFixture {
public:
    // The projects and the signed-in address are in place before the database is built on
    // app->Dravik.
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->Dravik->AccountEmail = QStringLiteral("ann@example.org");
        for (const char* uid : {"P-team", "P-locked", "P-solo"}) {
            auto p = std::make_shared<Project>(QString::fromUtf8(uid), QString::fromUtf8(uid));
            app->ProjectKeeper->AddNewProject(p, true, false);
        }
        db.emplace(*app->Dravik);
        // The fifth value is '1' for P-team and '0' for P-locked, which is why CL-r6 is refused.
        // P-solo has no member row, so its offer of CL-n1 does not make that client shared.
        db->exec("INSERT INTO proj2emp VALUES ('P-team', 'ann@example.org', 5, '1', '1', NULL),"
                 " ('P-locked', 'ann@example.org', 6, '1', '0', NULL);"
                 "INSERT INTO project_available_clients VALUES ('P-team', 'CL-s9'), ('P-team', 'CL-s1'),"
                 " ('P-team', 'CL-t1'), ('P-team', 'CL-t9'), ('P-team', 'CL-h5'), ('P-team', 'CL-i6'),"
                 " ('P-locked', 'CL-r6'), ('P-solo', 'CL-n1');");
    }
    // The database is built on the app, so it is released before the fixture takes the app down.
    void TearDown() override {
        db.reset();
        CloudRecordsFixture::TearDown();
    }
    // A null uid or an invalid name leaves that field out of the row altogether. An empty QString
    // is still a valid QVariant, so it is sent as an empty name; the tests need both kinds.
    std::shared_ptr<DataToFromSync> row(const QString& uid, const QVariant& name, bool deleted = false) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Client"), deleted);
        if (!uid.isNull())
            r->AddDataPublic("guid", uid);
        if (name.isValid())
            r->AddDataPublic("name", name);
        return r;
    }
    bool receive(const std::shared_ptr<DataToFromSync>& r) {
        const bool result = app->ClientKeeper->ReceiveBC(QVariant::fromValue(r));
        flush();
        return result;
    }
    // The constructor takes just a name, so the UID is given by importing a row, before the store
    // gets the client. Going round ReceiveBC lets a test hold two clients of the same name, which
    // would otherwise be settled on arrival.
    std::shared_ptr<Client> heldClient(const QString& uid, const QString& name) {
        auto c = std::make_shared<Client>(name);
        auto r = row(uid, name);
        c->SyncImport(r);
        app->ClientKeeper->AddClient(c);
        return c;
    }
    std::optional<SharingDatabase> db;
};

// The steps share one store and run in order. Unknown deletions count as handled, while rows
// lacking a usable name or UID, or of another type, are turned down and leave the count alone.
TEST_F(IncomingClientRows, DeletionsUpdatesAndNewClients) {
    auto acme = heldClient("CL-acme", "Acme");
    auto other = heldClient("CL-other", "Other");
    auto p = newProject(QStringLiteral("Acme work"));
    p->SetClient(acme);
    clearRecorders();

    EXPECT_TRUE(receive(row("CL-acme", QVariant(), true)));
    EXPECT_FALSE(app->ClientKeeper->Get("CL-acme"));
    EXPECT_EQ(p->Client(), nullptr) << "its projects lose it";
    EXPECT_TRUE(acme->Deleted);
    EXPECT_TRUE(acme->UpdateForCloud) << "set again after the quiet deletion";
    EXPECT_TRUE(app->DeletedItems->HaveUID("CL-acme"));
    EXPECT_FALSE(recorded.posted.contains("CL-acme")) << "a deletion from the cloud is not sent back";

    {
        LogCapture log;
        EXPECT_TRUE(receive(row("CL-nobody", QVariant(), true)));
        EXPECT_TRUE(log.msgs().contains("Received deletion for client we don't have: CL-nobody"));
    }
    // Other alone is left: Acme was deleted, and the deletion of an unknown client added nothing.
    EXPECT_EQ(app->ClientKeeper->Count(), 1);

    // An update may give a held client another client's name: nothing is
    // renamed on that path.
    auto third = heldClient("CL-third", "Third");
    clearRecorders();
    // The UID differs in case from CL-third and still has to find it.
    EXPECT_TRUE(receive(row("cl-THIRD", "Other")));
    EXPECT_EQ(third->Name(), "Other");
    EXPECT_EQ(other->Name(), "Other");
    EXPECT_TRUE(recorded.posted.isEmpty());

    EXPECT_TRUE(receive(row("CL-new", "Brand new")));
    ASSERT_TRUE(app->ClientKeeper->Get("CL-new"));
    EXPECT_EQ(app->ClientKeeper->Get("CL-new")->Name(), "Brand new");
    EXPECT_EQ(app->ClientKeeper->GetByName("brand new"), app->ClientKeeper->Get("CL-new"));
    EXPECT_TRUE(recorded.posted.isEmpty()) << "a received client is not sent back";

    // Rows that cannot make a client change nothing.
    const int before = int(app->ClientKeeper->Count());
    LogCapture log;
    // Three ways to be unusable: no name field, an empty name, and no UID.
    EXPECT_FALSE(receive(row("CL-nameless", QVariant())));
    EXPECT_FALSE(receive(row("CL-empty", QString())));
    EXPECT_FALSE(receive(row(QString(), "No UID")));
    EXPECT_EQ(app->ClientKeeper->Count(), before);
    EXPECT_TRUE(log.debugLog().join('\n').contains("ClientKeeper.ReceiveBC"));

    auto project = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
    project->AddDataPublic("guid", "CL-x");
    project->AddDataPublic("name", "X");
    EXPECT_FALSE(receive(project));
    EXPECT_FALSE(app->ClientKeeper->ReceiveBC(QVariant(42)));
    EXPECT_EQ(app->ClientKeeper->Count(), before);
}

// With both or neither shared, the greater UID keeps the name and the other gets " (Duplicate)":
// held CL-n9 stays "Acme" against CL-n1, but held CL-m1 is renamed when CL-m9 arrives. When one
// alone is shared it keeps the name and the other gets " (AS)".
TEST_F(IncomingClientRows, ANewClientNamedLikeAHeldOne) {
    const struct {
        const char* name;
        const char* heldUID;
        const char* incomingUID;
        const char* heldAfter;
        const char* incomingStored;  // "" when not stored
    } rows[] = {
        {"neither shared, held UID greater", "CL-n9", "CL-n1", "Acme", "Acme (Duplicate)"},
        {"neither shared, held UID smaller", "CL-m1", "CL-m9", "Acme (Duplicate)", "Acme"},
        {"both shared, held UID greater", "CL-s9", "CL-s1", "Acme", "Acme (Duplicate)"},
        {"both shared, held UID smaller", "CL-t1", "CL-t9", "Acme (Duplicate)", "Acme"},
        {"only the held one shared", "CL-h5", "CL-h6", "Acme", "Acme (AS)"},
        {"only the incoming one shared", "CL-i5", "CL-i6", "Acme (AS)", "Acme"},
        {"refused for want of permission", "CL-r5", "CL-r6", "Acme", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Every case holds a client named Acme, so one left from the case before would be a second
        // namesake.
        app->ClientKeeper->EraseAll();
        auto held = heldClient(r.heldUID, "Acme");
        clearRecorders();
        LogCapture log;
        // True even for the refused client: the row was dealt with, though nothing was stored.
        EXPECT_TRUE(receive(row(r.incomingUID, "ACME")));
        EXPECT_EQ(held->Name(), r.heldAfter);
        EXPECT_EQ(app->ClientKeeper->Get(r.heldUID), held);
        const auto incoming = app->ClientKeeper->Get(r.incomingUID);
        if (*r.incomingStored) {
            ASSERT_TRUE(incoming);
            // Compared without case because the incoming client is stored under its own spelling,
            // such as "ACME (Duplicate)".
            EXPECT_EQ(incoming->Name().toUpper(), QString::fromUtf8(r.incomingStored).toUpper());
            EXPECT_EQ(app->ClientKeeper->Count(), 2);
        } else {
            EXPECT_FALSE(incoming);
            EXPECT_EQ(app->ClientKeeper->Count(), 1);
            EXPECT_TRUE(log.msgs().contains(
                "Client ACME was not imported due to no user permission set."));
        }
        // A renamed held client is an ordinary local change; so is a new
        // client stored under another name than its row's, whose new name
        // must reach the copy that made it. Nothing else is sent.
        const bool heldRenamed = held->Name() != "Acme";
        const bool incomingRenamed = incoming && incoming->Name() != "ACME";
        // At most one UID is expected: in no case are both clients renamed, and the refused row
        // sends nothing.
        EXPECT_EQ(recorded.posted, heldRenamed       ? QStringList{r.heldUID}
                                   : incomingRenamed ? QStringList{r.incomingUID}
                                                     : QStringList());
        // Holds also after a renaming, so the lookup by name has to follow the new name.
        EXPECT_EQ(app->ClientKeeper->GetByName(held->Name()), held);
    }
}

// A new client of a name two held clients share in some letter case: the
// held one of exactly its name is its namesake; two held alike settle
// nothing, and it is stored as it came.
TEST_F(IncomingClientRows, ANewClientMeetsTheHeldOneOfExactlyItsName) {
    auto upper = heldClient("CL-u1", "Acme");
    auto lower = heldClient("CL-l1", "acme");
    // CL-l9 is greater than CL-l1 and neither is shared, so the newcomer keeps "acme" and the held
    // one is renamed.
    EXPECT_TRUE(receive(row("CL-l9", "acme")));
    EXPECT_EQ(upper->Name(), "Acme") << "the case twin is not its namesake";
    EXPECT_EQ(lower->Name(), "acme (Duplicate)");
    ASSERT_TRUE(app->ClientKeeper->Get("CL-l9"));
    EXPECT_EQ(app->ClientKeeper->Get("CL-l9")->Name(), "acme");

    auto site1 = heldClient("CL-a1", "Site");
    auto site2 = heldClient("CL-a2", "Site");
    // CL-a0 is smaller than both held UIDs, so against either one it would have become "Site
    // (Duplicate)". Its plain name shows that neither was taken as its namesake.
    EXPECT_TRUE(receive(row("CL-a0", "Site")));
    EXPECT_EQ(site1->Name(), "Site");
    EXPECT_EQ(site2->Name(), "Site");
    ASSERT_TRUE(app->ClientKeeper->Get("CL-a0"));
    EXPECT_EQ(app->ClientKeeper->Get("CL-a0")->Name(), "Site");
    EXPECT_TRUE(syncLogText().contains("Client Site CL-a0 kept apart: several clients have its name"));
}
