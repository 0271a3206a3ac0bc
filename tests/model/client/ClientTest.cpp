// Clients: the name rule, the data-file record and block, the "Client" cloud
// row, and the client store with its project queries.

#include "tests/model/RecordsFixture.h"

#include "core/App.h"
#include "core/changes/DataToFromSync.h"
#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "model/DataFileOwner.h"
#include "model/SyncKeeperState.h"

// Takes clients through renaming, the data file, the cloud row and the store's queries, with the
// fixture recording which UIDs are announced. A client keeps its projects only through their link
// to it, so the tests look at both sides after a deletion. Several tables run their rows on one
// shared client or store, which makes the order of those rows part of the test.
class Clients : public RecordsFixture {
public:
    ClientKeeper& store() { return *app->ClientKeeper; }
    // Builds an incoming row. With withName false the "name" element is missing altogether, which
    // is a different case from an empty name; kind is free so that wrong kinds and other letter
    // cases can be sent.
    std::shared_ptr<DataToFromSync> row(const QString& kind, const QString& guid, const QString& name,
                                        bool withName = true) {
        auto r = std::make_shared<DataToFromSync>(kind, false);
        r->AddDataPublic(QStringLiteral("guid"), guid);
        if (withName)
            r->AddDataPublic(QStringLiteral("name"), name);
        return r;
    }
    // Lines of a DiskIO after the writer appended them.
    static QStringList written(const DiskIO& io) { return io.Lines(); }
};

TEST_F(Clients, NamingAClient) {
    auto p = newProject(QStringLiteral("Acme work"));
    auto c = store().CreateClient(QStringLiteral("Acme"));
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->UID().startsWith("CL-"));
    EXPECT_EQ(c->UID(), c->UID()) << "made once";
    // Ties the session to the client through its project; that is the path by which a rename
    // reaches the session's cache.
    p->SetClient(c);
    auto s = newSession(p, 60);
    struct Row {
        const char* row;
        QString name;
        bool announced;
        bool cachesCleared;
    };
    // The rows build on each other: each new name is compared with the one the row before left
    // behind.
    const Row rows[] = {
        {"the same name", "Acme", false, false},
        {"another letter case is a change", "ACME", true, true},
        {"a new name", "Acme Ltd", true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        clearRecorders();
        // The cache is filled again for each row, so an empty one afterwards is the work of this
        // SetName.
        s->RowIdentifierCache.insert(QStringLiteral("row"), 1);
        c->SetName(r.name);
        flush();
        EXPECT_EQ(c->Name(), r.name);
        EXPECT_EQ(recorded.posted.contains(c->UID()), r.announced);
        EXPECT_EQ(s->RowIdentifierCache.isEmpty(), r.cachesCleared);
    }
    EXPECT_EQ(store().GetByName("acme ltd"), c) << "the name index follows the rename";
    // The old name has left the index, and "acme" does not match "Acme Ltd", since the whole name
    // counts.
    EXPECT_EQ(store().GetByName("acme"), nullptr);

    // A client made without a name clears no caches when it gets one; with no
    // data file loaded nothing is announced.
    File::FileLoaded = false;
    // Made directly and not through the store, so it has no projects.
    auto unnamed = std::make_shared<Client>();
    clearRecorders();
    unnamed->SetName(QStringLiteral("Later"));
    flush();
    EXPECT_TRUE(recorded.posted.isEmpty());
    File::FileLoaded = true;
}

TEST_F(Clients, TheDataFileRecordReadsBackWhatWasWritten) {
    struct Row {
        const char* row;
        QString name;
        QString readBack;
    };
    const Row rows[] = {
        {"a plain name", "Acme", "Acme"},
        {"a long name is kept whole", QString(150, 'x'), QString(150, 'x')},
        {"a line break stays inside its line", "Acme\nNorth", "Acme\nNorth"},
        {"a carriage return reads back as it was", "Acme\rSouth", "Acme\rSouth"},
        {"a leading comment mark is written as a text", "###Acme", "###Acme"},
        {"an empty name", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        auto c = std::make_shared<Client>(r.name);
        DiskIO out;
        c->Write(out);
        out.Append(QStringLiteral("after"), false);
        // A record is the UID, the name, eight reserved lines and a closing mark, 2 + 8 + 1 = 11,
        // with "after" as the twelfth. The count holds for names with line breaks too, so these
        // must be written as one line.
        ASSERT_EQ(written(out).size(), 12) << "eleven lines and the next value";
        EXPECT_EQ(written(out).at(10), "########");
        EXPECT_EQ(written(out).mid(2, 8), QStringList(8, QStringLiteral("Reserved")));

        // The lines go into a fresh DiskIO, so reading starts at the first of them.
        DiskIO in;
        for (const QString& line : written(out))
            in.Append(line, false);
        auto back = std::make_shared<Client>();
        back->Read(in);
        EXPECT_EQ(back->UID(), c->UID());
        EXPECT_EQ(back->Name(), r.readBack);
        // One line too few or too many here would shift every record that follows in a data file.
        EXPECT_EQ(in.Get(true), "after") << "the record takes exactly its own lines";
    }
}

TEST_F(Clients, TheCloudRow) {
    // The 150 letters survive in the data file but not in the cloud row, which takes the first
    // 100.
    auto c = store().CreateClient(QString(150, 'n'));
    auto r = c->SyncExport();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Kind, "Client");
    EXPECT_FALSE(r->Deleted);
    EXPECT_TRUE(r->ForCloud);
    EXPECT_EQ(r->OriginalObject, c);
    EXPECT_EQ(r->GetPublicDataElement("guid").toString(), c->UID());
    EXPECT_EQ(r->GetPublicDataElement("name").toString(), QString(100, 'n')) << "cut to 100";
    EXPECT_EQ(r->GetPublicData()->size(), 2);
    EXPECT_TRUE(r->GetPrivateData()->isEmpty());
    // A deleted client still gives a row, which carries the deletion; a killed one gives none.
    c->Delete();
    EXPECT_TRUE(c->SyncExport()->Deleted);
    c->Kill();
    EXPECT_EQ(c->SyncExport(), nullptr);

    struct Row {
        const char* row;
        std::shared_ptr<DataToFromSync> incoming;
        QString name;
        QString uid;
        QString warned;
    };
    auto target = std::make_shared<Client>(QStringLiteral("Before"));
    // Kept before any import, because the last row replaces the target's UID.
    const QString uid = target->UID();
    // All rows go to the same target, so name and UID carry over: the empty name in the third row
    // leaves the "After" of the second. The first row is turned away whole, its UID "CL-X"
    // included.
    const Row rows[] = {
        {"another kind changes nothing", row("Category", "CL-X", "Other"), "Before", uid,
         "Client.SyncImport got bad data"},
        {"the kind in lower case is taken", row("client", uid, "After"), "After", uid, ""},
        {"an empty name stops there", row("Client", uid, ""), "After", uid,
         "Nil name on incoming sync for client with ID of " + uid},
        {"a UID in other letter case is the same", row("Client", uid.toLower(), "After"), "After",
         uid, ""},
        {"a new UID is taken with a warning", row("Client", "CL-NEW", "After"), "After", "CL-NEW",
         "Client.SyncImportReadElement is changing UID"},
    };
    for (const Row& rr : rows) {
        SCOPED_TRACE(rr.row);
        LogCapture log;
        clearRecorders();
        target->SyncImport(rr.incoming);
        flush();
        EXPECT_EQ(target->Name(), rr.name);
        EXPECT_EQ(target->UID(), rr.uid);
        // Freeze must be down again after every import, also after one that stops early.
        EXPECT_FALSE(target->Freeze);
        EXPECT_TRUE(recorded.posted.isEmpty()) << "an applied row is not announced back";
        const QString warnings = log.debugLog().join('\n');
        // Where no warning is expected, only texts with "Client." count, so messages from
        // elsewhere in the program do not fail the row.
        if (rr.warned.isEmpty())
            EXPECT_FALSE(warnings.contains("Client.")) << warnings.toStdString();
        else
            EXPECT_TRUE(warnings.contains(rr.warned)) << warnings.toStdString();
    }

    // A row without a name still makes a client, with an empty name.
    LogCapture log;
    // The missing name is logged as a failed import, yet the client is made, takes its UID from
    // the row and can be found in other letter case.
    auto made = store().CreateClient(row("Client", "CL-ROW", "", false));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Name(), "");
    EXPECT_EQ(store().Get("cl-row"), made);
    EXPECT_TRUE(log.debugLog().join('\n').contains("Client.SyncImport failed to import client with ID of CL-ROW"));
}

TEST_F(Clients, TheStoreFindsListsAndDeletes) {
    auto beta = store().CreateClient(QStringLiteral("beta"));
    auto alpha = store().CreateClient(QStringLiteral("Alpha"));
    auto cherry = store().CreateClient(QStringLiteral("cherry"));
    auto twin = store().CreateClient(QStringLiteral("ALPHA"));
    EXPECT_NE(twin->UID(), alpha->UID()) << "a name taken already makes a second client";
    EXPECT_EQ(store().GetByName("alpha"), nullptr) << "two answer alike: none is picked";
    EXPECT_EQ(store().GetByName("ALPHA"), twin) << "the exact name first";
    EXPECT_EQ(store().GetByName("Alpha"), alpha);
    EXPECT_EQ(store().Get(beta->UID().toLower()), beta);
    // Alpha is given although beta was made first.
    EXPECT_EQ(store().GetAClient(), alpha);
    const auto sorted = store().GetAllAlphabetical();
    ASSERT_EQ(sorted.size(), 4u);
    // Sorting by character codes would put ALPHA first, as a capital L comes before a small one;
    // the expected order has Alpha ahead.
    EXPECT_EQ(sorted[0], alpha);
    EXPECT_EQ(sorted[1], twin);
    EXPECT_EQ(sorted[2], beta);
    EXPECT_EQ(sorted[3], cherry);

    // Deleting takes the client off its projects, archived ones too.
    auto open = newProject(QStringLiteral("Open"));
    auto archived = newProject(QStringLiteral("Archived"));
    open->SetClient(beta);
    archived->SetClient(beta);
    archived->SetArchived(true);
    auto s = newSession(archived, 60);
    clearRecorders();
    // Deletion shows in several places, all checked below: the project links, the client's own
    // mark, both lookups, the deleted-items registry and the announcement.
    store().Delete(beta);
    flush();
    EXPECT_EQ(open->Client(), nullptr);
    EXPECT_EQ(archived->Client(), nullptr);
    EXPECT_FALSE(archived->Deleted() || s->Deleted()) << "projects and sessions stay";
    EXPECT_TRUE(beta->Deleted);
    EXPECT_EQ(store().Get(beta->UID()), nullptr);
    EXPECT_EQ(store().GetByName("beta"), nullptr);
    EXPECT_TRUE(app->DeletedItems->HaveUID(beta->UID()));
    EXPECT_TRUE(recorded.posted.contains(beta->UID()));

    // A client that is not held is refused before its projects lose it.
    auto stray = std::make_shared<Client>(QStringLiteral("Stray"));
    // A project accepts a client that the store does not hold, so there is a link for the refused
    // deletion to leave alone.
    open->SetClient(stray);
    LogCapture log;
    store().Delete(stray);
    EXPECT_EQ(open->Client(), stray);
    EXPECT_FALSE(stray->Deleted);
    EXPECT_TRUE(log.debugLog().join('\n').contains("ClientKeeper.Delete"));

    // Coming back takes the UID off the deleted-items registry.
    store().AddClient(beta);
    EXPECT_FALSE(app->DeletedItems->HaveUID(beta->UID()));

    // Erasing leaves alpha without a cloud row, as Kill() does, while deleting would have left one
    // marked as deleted.
    store().EraseAll();
    EXPECT_EQ(store().Count(), 0);
    EXPECT_EQ(store().GetAClient(), nullptr);
    EXPECT_EQ(alpha->SyncExport(), nullptr) << "an erased client gives no row";
}

TEST_F(Clients, ProjectsOfClients) {
    auto a = store().CreateClient(QStringLiteral("A"));
    auto b = store().CreateClient(QStringLiteral("B"));
    auto mk = [&](const QString& name, int64_t order, const std::shared_ptr<Client>& c,
                  bool archived) {
        auto p = newProject(name);
        p->SetMenuOrder(order);
        p->SetClient(c);
        p->SetArchived(archived);
        return p;
    };
    auto a2 = mk("a2", 2, a, false);
    auto a1 = mk("a1", 1, a, false);
    auto aOld = mk("aOld", 3, a, true);
    auto b1 = mk("b1", 1, b, false);
    auto none1 = mk("none1", 5, nullptr, false);
    auto none0 = mk("none0", 4, nullptr, false);
    auto noneOld = mk("noneOld", 0, nullptr, true);
    // With order 0 this project would lead A's lists if deleted projects were let in; it appears
    // in none of them.
    mk("aGone", 0, a, false)->SetDeleted(true);
    // The clock moves on before a2 is changed, which makes a2 the newest even though a1 comes
    // before it in menu order.
    advance(10);
    a2->SetNotes("newest");
    using L = ClientKeeper::ProjectList;
    struct Row {
        const char* row;
        L actual;
        L expected;
    };
    // The queries run while this table is built, not in the loop, so every project must be in its
    // final state by here. For {b, a} the menu orders are 1, 1, 2, 3, 4, 5: a1 comes before b1
    // although b is listed first, and noneOld, with order 0, is missing.
    const Row rows[] = {
        {"a client's regular projects in menu order", store().GetProjectsFromClient(a, false, false),
         {a1, a2}},
        {"with archived ones", store().GetProjectsFromClient(a, true, false), {a1, a2, aOld}},
        {"newest first", store().GetProjectsFromClient(a, false, true), {a2, a1}},
        {"no client: the projects without one", store().GetProjectsFromClient(nullptr, false, false),
         {none0, none1}},
        {"no client with archived", store().GetProjectsFromClient(nullptr, true, false),
         {noneOld, none0, none1}},
        {"a client twice lists each project once", store().GetProjectsFromClients({a, a}, false, false),
         {a1, a2}},
        {"archived of the listed clients, not archived client-less ones",
         store().GetProjectsFromClients({b, a}, true, true), {a1, b1, a2, aOld, none0, none1}},
        {"without a client, unsorted", store().GetProjectsWithoutAClient(), {none1, none0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(r.actual, r.expected);
    }
    // The client made here is fetched again by its name for the grouping below.
    EXPECT_TRUE(store().GetProjectsFromClient(store().CreateClient("Empty"), true, false).empty());

    // The one-walk grouping gives each listed client, repeats and "no client"
    // included, what the per-client query gives.
    const auto empty = store().GetByName(QStringLiteral("Empty"));
    // One list comes back for each place in the argument, in the same order. The second a gets its
    // full list again, unlike in GetProjectsFromClients, where a repeated client adds nothing.
    EXPECT_EQ(store().GetProjectsByClient({a, nullptr, empty, a}, false),
              (std::vector<L>{{a1, a2}, {none0, none1}, {}, {a1, a2}}));
    // With archived projects the client-less group does include noneOld, and its order 0 puts it
    // first.
    EXPECT_EQ(store().GetProjectsByClient({b, a, nullptr}, true),
              (std::vector<L>{{b1}, {a1, a2, aOld}, {noneOld, none0, none1}}));
    EXPECT_TRUE(store().GetProjectsByClient({}, true).empty());
}

TEST_F(Clients, TheClientBlock) {
    DiskIO empty;
    EXPECT_TRUE(store().Write(empty));
    // An empty store still writes its heading and a count of 0, seven lines in all.
    EXPECT_EQ(empty.Lines(), (QStringList{"###########", "###Client Format as follows", "###Name",
                                          "###GUID", "###########", "###Number of Clients:", "0"}));

    auto a = store().CreateClient(QStringLiteral("Acme"));
    auto b = store().CreateClient(QStringLiteral("Beta\nLine"));
    DiskIO out;
    ASSERT_TRUE(store().Write(out));
    // Seven lines of heading and count and eleven for each client make 29; the line break in the
    // second name adds none.
    EXPECT_EQ(out.Lines().size(), 7 + 2 * 11);
    store().EraseAll();

    DiskIO in;
    for (const QString& line : out.Lines())
        in.Append(line, false);
    ASSERT_TRUE(store().Read(in, 22));
    EXPECT_EQ(store().Count(), 2);
    EXPECT_EQ(store().Get(a->UID())->Name(), "Acme");
    EXPECT_EQ(store().GetByName("beta\nline")->UID(), b->UID());
    // Nothing is left over, so the block was read to its last line.
    EXPECT_EQ(in.Get(true), DiskIO::kPastEnd);

    // The count line: a version before 22 reads nothing; a count that is no
    // number of 0 to 99999 is bad data and reads nothing more.
    struct Row {
        const char* row;
        double version;
        QString count;
        bool ok;
        QString nextValue;  // what the reader reads after the call
    };
    // nextValue shows how far the reader got. Version 21.9 leaves the count itself to be read,
    // hence "5"; the other rows have used up the count, good or bad, and stand at "next".
    const Row rows[] = {
        {"version 21.9 has no block", 21.9, "5", true, "5"},
        {"no clients", 22, "0", true, "next"},
        {"above the bound", 22, "100000", false, "next"},
        {"negative", 22, "-1", false, "next"},
        {"not a number", 22, "many", false, "next"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        store().EraseAll();
        DiskIO block;
        block.Append(QStringLiteral("###Number of Clients:"), false);
        block.Append(r.count, false);
        block.Append(QStringLiteral("next"), false);
        EXPECT_EQ(store().Read(block, r.version), r.ok);
        EXPECT_EQ(store().Count(), 0);
        EXPECT_EQ(block.Get(true), r.nextValue);
    }

    // The largest count is read (as when a file is opened: nothing loaded yet).
    File::FileLoaded = false;
    DiskIO most;
    // The block starts straight with the count here: the heading lines are not needed for reading.
    most.Append(QStringLiteral("99999"), false);
    for (int i = 0; i < 99999; ++i) {
        most.Append(QStringLiteral("CL-%1").arg(i), false);
        most.Append(QStringLiteral("Client %1").arg(i), false);
        for (int j = 0; j < 8; ++j)
            most.Append(QStringLiteral("Reserved"), false);
        most.Append(QStringLiteral("########"), false);
    }
    store().EraseAll();
    EXPECT_TRUE(store().Read(most, 22));
    EXPECT_EQ(store().Count(), 99999);
    // Numbering starts at 0, so this is the last of the 99999 records, found by its name in other
    // letter case.
    EXPECT_EQ(store().GetByName("client 99998")->UID(), "CL-99998");
    File::FileLoaded = true;

    // A block cut anywhere inside its records is a failure, never a client
    // named "NIL".
    const QStringList whole = out.Lines();
    // keep is the number of lines left. It runs from 7, which is heading and count without any
    // record, to 28, one short of the whole.
    for (qsizetype keep = whole.indexOf(QStringLiteral("###Number of Clients:")) + 2; keep < whole.size(); ++keep) {
        // Passes over the cuts right before a closing mark, at 7 + 10 = 17 and at 28, where the
        // record just before is missing none of its values.
        if (whole[keep].startsWith(QLatin1String("###")))
            continue;
        SCOPED_TRACE(QStringLiteral("cut before line %1").arg(keep + 1).toStdString());
        store().EraseAll();
        DiskIO cut;
        for (const QString& line : whole.mid(0, keep))
            cut.Append(line, false);
        EXPECT_FALSE(store().Read(cut, 22));
        EXPECT_EQ(store().GetByName(DiskIO::kPastEnd), nullptr);
    }
}

// The demonstration file's clients get UIDs of their own in every copy; a
// UID that is not on its list stays and is noted.
TEST_F(Clients, TheDemonstrationFileGivesItsClientsNewUIDs) {
    // Listed in lower case while the file below has capitals, so the match must ignore letter
    // case. The list is shared by the whole program, which is why the entry is taken out again at
    // the end.
    SyncKeeper::SampleDataGUIDs.insert(QStringLiteral("cl-demo-1"));
    const struct {
        const char* row;
        QString uid;
        bool renewed;
    } rows[] = {{"a listed UID, other letter case", "CL-DEMO-1", true}, {"a UID not listed", "CL-other", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        // Ten values without a closing mark are enough for Read to take in the client.
        DiskIO in;
        for (const QString& line : QStringList{r.uid, "Demo client"} + QStringList(8, Client::kReservedLine))
            in.Append(line, false);
        auto c = std::make_shared<Client>();
        // Raised only around Read, so that no other record is read as sample data.
        File::IsLoadingSampleData = true;
        const QString before = Debug::WarningHistory();
        c->Read(in);
        File::IsLoadingSampleData = false;
        EXPECT_EQ(c->UID() != r.uid, r.renewed) << c->UID().toStdString();
        EXPECT_TRUE(c->UID().startsWith(QStringLiteral("CL")));
        // Cuts off the history from before the call, so that a warning noted for an earlier row is
        // not counted for this one.
        const QString noted = Debug::WarningHistory().mid(before.size());
        EXPECT_EQ(noted.contains("Data in sample data file is not in our list of guids! " + r.uid), !r.renewed);
    }
    SyncKeeper::SampleDataGUIDs.remove(QStringLiteral("cl-demo-1"));
}
