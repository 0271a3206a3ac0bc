// The category store applying "Category" rows from the sync controller's
// bus: deletions, updates, new categories, and a new category named like a
// held one, settled by sharing and by which was changed last.

#include "tests/sync/CloudRecordsFixture.h"
#include "tests/sync/model/SharingDatabase.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "tests/support/QtPrinters.h"

#include <QThread>

// Feeds hand-made rows straight into the category store and checks what the store, its sessions,
// the deleted-items list, the sync log and the outgoing posts look like afterwards. A test holds
// categories first, records any sharing in the database, clears the recorders, and then passes a
// row() through receive(), so that recorded.posted shows just what that one row caused to be sent.
// Sharing and rate permissions are read from tables in db, which stands beside the app's own
// stores, so a test has to write both where both matter. The later tests reach the same store by
// other ways in: a session's SyncImport, ReceiveDuplicate, and a UID change made from a worker
// thread.
class IncomingCategoryRows : public CloudRecordsFixture {
public:
    // The base fixture goes first because the team project and the database both hang on the app
    // it sets up.
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        team = std::make_shared<Project>(QStringLiteral("Team"), QStringLiteral("P-team"));
        app->ProjectKeeper->AddNewProject(team, true, false);
        db.emplace(*app->Dravik);
        // The member's row for P-team carries '1' as its fifth value, which lets rates show; the
        // rates test adds P-hides with '0' there. The project table starts empty, and that same
        // test fills it and finally drops it.
        db->exec("INSERT INTO proj2emp VALUES ('P-team', 'ann@example.org', 5, '1', '1', NULL);"
                 "CREATE TABLE project (guid TEXT, name TEXT, zuser_id INTEGER, zgroup_id INTEGER);");
    }
    // Undoes SetUp in reverse: the database was built on app->Dravik, so it goes before the base
    // fixture is torn down.
    void TearDown() override {
        db.reset();
        CloudRecordsFixture::TearDown();
    }
    // Builds a category row as the cloud would send it. A deletion carries the UID and nothing
    // else, so name and ageSeconds are ignored for it. For other rows ageSeconds shifts the change
    // time from now: -60 makes the row a minute old, 60 puts it a minute ahead, so it counts as
    // newer than anything changed just now.
    std::shared_ptr<DataToFromSync> row(const QString& uid, const QString& name, qint64 ageSeconds = 0,
                                        bool deleted = false) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Category"), deleted);
        r->AddDataPublic("guid", uid);
        if (!deleted) {
            r->AddDataPublic("name", name);
            // Rates travel in hundredths: 4500 is read back as 45 units.
            r->AddDataPublic("rate", QStringLiteral("4500"));
            r->AddDataPublic("last_modified",
                             QString::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + ageSeconds));
        }
        return r;
    }
    // The answer is taken before flush(), so it is ReceiveBC's own; the flush comes before
    // returning so that callers can check the recorders straight away.
    bool receive(const std::shared_ptr<DataToFromSync>& r) {
        const bool result = app->CatKeeper->ReceiveBC(QVariant::fromValue(r));
        flush();
        return result;
    }
    // Makes P-team offer the category. It takes a UID and not a category because an incoming one
    // has to be shared before its row is received.
    void share(const QString& categoryUID) {
        db->exec(QStringLiteral("INSERT INTO project_available_categories VALUES ('P-team', '%1');")
                     .arg(categoryUID)
                     .toUtf8()
                     .constData());
    }
    // Gives null for a UID the store does not hold, which the tests use to show that a category is
    // gone or was not added.
    std::shared_ptr<Category> find(const QString& uid) { return app->CatKeeper->FindCategoryByUID(uid); }

    std::shared_ptr<Project> team;
    // Optional because it can only be built once the base SetUp has run, and has to be destroyed
    // before the base TearDown.
    std::optional<SharingDatabase> db;
};

// Goes through the plain outcomes in sequence, each step building on the store the last one left.
// The return value tells whether the row was handled, not whether anything changed: a deletion of
// an unknown category gives true, while a row that cannot be imported gives false.
TEST_F(IncomingCategoryRows, DeletionsUpdatesAndNewCategories) {
    auto design = newCategory("Design", Currency());
    auto build = newCategory("Build", Currency());
    auto p = newProject(QStringLiteral("Acme"));
    auto s = newSession(p, 60, "work", build);
    const QString uid = design->UID();
    // Creating the categories and the session may itself record posts; without this they would
    // count against the deletion below.
    clearRecorders();

    EXPECT_TRUE(receive(row(uid, QString(), 0, true)));
    EXPECT_FALSE(find(uid));
    EXPECT_TRUE(design->Deleted());
    EXPECT_TRUE(app->DeletedItems->HaveUID(uid));
    EXPECT_FALSE(recorded.posted.contains(uid)) << "a deletion from the cloud is not sent back";
    // The flag stays set even though nothing was posted for this deletion.
    EXPECT_TRUE(design->UpdateForCloud);

    // A session here still books Build: the other copy never knew it, so
    // Build stays for it and goes up again.
    EXPECT_TRUE(receive(row(build->UID(), QString(), 0, true)));
    EXPECT_EQ(find(build->UID()), build);
    EXPECT_FALSE(build->Deleted());
    EXPECT_EQ(s->CategoryField(), build);
    EXPECT_FALSE(app->DeletedItems->HaveUID(build->UID()));
    EXPECT_TRUE(recorded.posted.contains(build->UID()));
    EXPECT_TRUE(syncLogText().contains("Category Build " + build->UID() +
                                       " was deleted on the other copy; kept here for 1 sessions not deleted "
                                       "there: " +
                                       s->UID))
        << syncLogText().toStdString();

    {
        LogCapture log;
        EXPECT_TRUE(receive(row("C-nobody", QString(), 0, true)));
        EXPECT_TRUE(log.msgs().contains("Received deletion for category we don't have: C-nobody"));
    }

    // The store's last category cannot go: refused, logged, still handled.
    app->CatKeeper->EraseAll();
    // With the store just emptied this is its one ordinary category, which is what makes the
    // deletion below refusable.
    auto only = newCategory("Only", Currency());
    {
        LogCapture log;
        EXPECT_TRUE(receive(row(only->UID(), QString(), 0, true)));
        EXPECT_EQ(find(only->UID()), only);
        EXPECT_TRUE(log.debugLog().join('\n').contains("CatKeeper_o.ReceiveBC failed to delete category"));
    }

    clearRecorders();
    // Ten seconds ahead, so the row is newer than the category made a moment ago.
    EXPECT_TRUE(receive(row(only->UID(), "Only, renamed", 10)));
    EXPECT_EQ(only->Name(), "Only, renamed");
    EXPECT_EQ(only->Rate(), Currency::fromUnits(45));
    EXPECT_TRUE(recorded.posted.isEmpty()) << "an applied row is not sent back";

    // C-fresh is listed as deleted beforehand, so the test can show that receiving a live row for
    // it takes it off that list again.
    app->DeletedItems->AddItem("C-fresh", std::nullopt);
    LogCapture log;
    EXPECT_TRUE(receive(row("C-fresh", "Fresh")));
    ASSERT_TRUE(find("C-fresh"));
    EXPECT_EQ(find("C-fresh")->Name(), "Fresh");
    EXPECT_FALSE(app->DeletedItems->HaveUID("C-fresh"));
    EXPECT_TRUE(recorded.posted.isEmpty());
    EXPECT_FALSE(log.debugLog().join('\n').contains("Dupe: "));

    const int before = app->CatKeeper->CountCats();
    EXPECT_FALSE(receive(row("C-empty", QString()))) << "an empty name fails the import";
    EXPECT_FALSE(find("C-empty"));
    EXPECT_EQ(app->CatKeeper->CountCats(), before);
    auto client = std::make_shared<DataToFromSync>(QStringLiteral("Client"), false);
    client->AddDataPublic("guid", "C-client");
    client->AddDataPublic("name", "Client");
    EXPECT_FALSE(receive(client));
    // A bare string in place of a row. It names a category that is held, so the refusal comes from
    // the type of the payload and not from an unknown UID.
    EXPECT_FALSE(app->CatKeeper->ReceiveBC(QVariant(QStringLiteral("C-fresh"))));
    EXPECT_EQ(app->CatKeeper->CountCats(), before);
}

// A team project's owner may withhold rates from the team: an incoming
// category that such a project offers shows the signed-in member no rate,
// and its sessions no money.
// A category replaced by another on one copy, and a session the other copy
// made in it meanwhile: wherever the two meet, the session ends in the
// replacement at the rate the replacement gave the sessions that copy held,
// and the other copies learn it.
TEST_F(IncomingCategoryRows, ASessionFollowsTheCategoryThatReplacedItsOwn) {
    me();
    auto p = newProject(QStringLiteral("Acme"));
    // The two rates differ so that a session's stored rate tells which category it was last booked
    // under.
    auto replaced = newCategory("Replaced", Currency::fromUnits(50));
    auto into = newCategory("Into", Currency::fromUnits(60));
    auto made = newSession(p, 600, "made here meanwhile", replaced);
    ASSERT_EQ(made->StoredRate(), Currency::fromUnits(50));

    // Here the deletion arrives after the other copy's rows moved its own
    // sessions to Into.
    clearRecorders();
    auto deletion = row(replaced->UID(), QString(), 0, true);
    // The successor is set on the row object itself, not among its public data. It is what
    // separates a replacement from a plain deletion, after which a category still in use is kept,
    // as Build was in the test before.
    deletion->Successor = into->UID();
    EXPECT_TRUE(receive(deletion));
    EXPECT_TRUE(replaced->Deleted());
    EXPECT_EQ(made->CategoryField(), into);
    EXPECT_EQ(made->StoredRate(), Currency::fromUnits(60));
    EXPECT_TRUE(recorded.posted.contains(made->UID)) << "the move goes up";
    EXPECT_TRUE(syncLogText().contains("Category Replaced " + replaced->UID() + " was replaced with Into " +
                                       into->UID() + " on the other copy; 1 sessions not moved there moved with the "
                                                     "others: " +
                                       made->UID))
        << syncLogText().toStdString();

    // There the session's row arrives naming the category replaced here:
    // the same rate, and it goes up again.
    auto there = newSession(p, 600, "made there", into);
    clearRecorders();
    auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
    r->AddDataPublic("guid", there->UID);
    r->AddDataPublic("category_guid", replaced->UID());
    // 5000 hundredths is 50 units, the rate of Replaced. The session must still end at 60, so
    // neither the category nor the rate of this row may stand.
    r->AddDataPublic("rate", QStringLiteral("5000"));
    there->SyncImport(r);
    flush();
    EXPECT_EQ(there->CategoryField(), into);
    EXPECT_EQ(there->StoredRate(), Currency::fromUnits(60));
    EXPECT_TRUE(recorded.posted.contains(there->UID));
    EXPECT_TRUE(syncLogText().contains("Session " + there->UID + ": its category " + replaced->UID() +
                                       " was replaced here with Into " + into->UID() +
                                       "; the session moves there too"));

    // A row naming a category not held: "No Category" until its row comes,
    // then the category, at the row's rate, sending nothing up.
    auto r2 = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
    r2->AddDataPublic("guid", there->UID);
    r2->AddDataPublic("category_guid", QStringLiteral("C-back"));
    // 7550 hundredths is 75.50 units, or 755000 raw. It differs from the 45 units that row() gives
    // C-back, so the check below proves that the session keeps its own row's rate when the
    // category turns up.
    r2->AddDataPublic("rate", QStringLiteral("7550"));
    there->SyncImport(r2);
    flush();
    EXPECT_EQ(there->CategoryField(), app->CatKeeper->GetNoCategory());
    // Cleared after the session import, so the last check covers just what the category's arrival
    // sends.
    clearRecorders();
    EXPECT_TRUE(receive(row("C-back", "Back again")));
    EXPECT_EQ(there->CategoryField(), find("C-back"));
    EXPECT_EQ(there->StoredRate(), Currency::fromRaw(755000));
    EXPECT_FALSE(recorded.posted.contains(there->UID));
}

// Each case offers a new category through some set of projects and checks both the flag on the
// category and what a session in it earns. One team project that withholds rates, or that has no
// row for the member, is enough to hide them; a project without a group has no say.
TEST_F(IncomingCategoryRows, ATeamProjectThatWithholdsRatesHidesThemFromItsMembers) {
    app->Dravik->mCurrentUserName = QStringLiteral("ann@example.org");
    // The last column of project is the group: P-solo has NULL there and so is no team project,
    // which makes the '0' in its member row count for nothing. P-norow has a group but no member
    // row.
    db->exec("INSERT INTO project VALUES ('P-team', 'Team', 1, 5), ('P-hides', 'Hides', 1, 6),"
             " ('P-solo', 'Solo', 1, NULL), ('P-norow', 'No row', 1, 7);"
             "INSERT INTO proj2emp VALUES ('P-hides', 'ann@example.org', 6, '1', '0', NULL),"
             " ('P-solo', 'ann@example.org', NULL, '1', '0', NULL);");
    struct Row {
        const char* name;
        QStringList offeredBy;
        bool showsRates;
    };
    const Row rows[] = {
        {"offered by no project", {}, true},
        {"a team project that shows rates", {"P-team"}, true},
        {"a team project that withholds them", {"P-hides"}, false},
        {"the second of two team projects withholds them", {"P-team", "P-hides"}, false},
        {"withheld by a project that is no team project", {"P-solo"}, true},
        {"a team project without a row for the member", {"P-norow"}, false},
    };
    auto acme = newProject(QStringLiteral("Acme"));
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new UID for each case, so that the row takes the path of a category not yet held and
        // no offer carries over from the case before.
        const QString uid = QStringLiteral("C-rates%1").arg(++n);
        // The project UIDs are written in lower case here but in mixed case in the other tables,
        // so the cases come out right only if the lookup ignores case. The offers must be in place
        // before the row is received.
        for (const QString& p : r.offeredBy)
            db->exec(QStringLiteral("INSERT INTO project_available_categories VALUES ('%1', '%2');")
                         .arg(p.toLower(), uid)
                         .toUtf8()
                         .constData());
        ASSERT_TRUE(receive(row(uid, QStringLiteral("Rated %1").arg(n))));
        const auto cat = find(uid);
        ASSERT_TRUE(cat);
        EXPECT_EQ(cat->AllowedToShowRates, r.showsRates);
        // 3600 seconds is one hour, so the money equals the hourly rate: 45 when rates show, zero
        // when they do not.
        auto s = newSession(acme, 3600, "work", cat);
        EXPECT_EQ(s->Rate(), r.showsRates ? Currency::fromUnits(45) : Currency());
        EXPECT_EQ(s->GetMoney(true, true), r.showsRates ? Currency::fromUnits(45) : Currency());
    }

    // A query that fails shows the rate and says why.
    db->exec("DROP TABLE project;");
    LogCapture log;
    ASSERT_TRUE(receive(row("C-rates-failed", "Failed")));
    EXPECT_TRUE(find("C-rates-failed")->AllowedToShowRates);
    EXPECT_TRUE(log.debugLog().join('\n').contains("Category.SetPermissions DB error: no such table: project"))
        << log.debugLog().join('\n').toStdString();
    app->Dravik->mCurrentUserName.clear();
}

// When both or neither are shared, the later change wins and equal dates favour the incoming one.
// Two shared categories are both kept, the loser renamed; two unshared ones become one. When just
// one is shared it survives whatever the dates, and the other is replaced.
TEST_F(IncomingCategoryRows, ANewCategoryNamedLikeAHeldOne) {
    // A suffix of "" means the category keeps its name, nullptr that it is gone. No case has
    // nullptr on both sides, so there is one survivor at least.
    const struct {
        const char* name;
        bool existingShared;
        bool incomingShared;
        int incomingAge;             // seconds against the existing one's last change
        const char* existingSuffix;  // nullptr: replaced by the incoming one
        const char* incomingSuffix;  // nullptr: replaced by the existing one
    } rows[] = {
        {"neither shared, incoming older", false, false, -60, "", nullptr},
        {"neither shared, incoming newer", false, false, 60, nullptr, ""},
        {"neither shared, equal dates", false, false, 0, nullptr, ""},
        {"both shared, incoming older", true, true, -60, "", " (Duplicate)"},
        {"both shared, incoming newer", true, true, 60, " (Duplicate)", ""},
        {"both shared, equal dates", true, true, 0, " (Duplicate)", ""},
        {"only the existing one shared, incoming newer", true, false, 60, "", nullptr},
        {"only the incoming one shared, incoming older", false, true, -60, nullptr, ""},
    };
    auto project = newProject(QStringLiteral("Acme"));
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QString name = QStringLiteral("Design %1").arg(++n);
        const QString existingUID = QStringLiteral("C-e%1").arg(n);
        const QString incomingUID = QStringLiteral("C-i%1").arg(n);
        auto existing = Category::make(name, Currency(), 0, existingUID);
        app->CatKeeper->AddNewCategory(existing, true);
        // Set after adding, so that incomingAge is measured against a known moment.
        existing->SetLastModified(Date::now());
        auto booked = newSession(project, 60, "work", existing);
        if (r.existingShared)
            share(existingUID);
        if (r.incomingShared)
            share(incomingUID);
        clearRecorders();
        // Upper case does two jobs: "DESIGN 1" must be matched with "Design 1", and the name left
        // over shows whose it was.
        EXPECT_TRUE(receive(row(incomingUID, name.toUpper(), r.incomingAge)));

        const auto incoming = find(incomingUID);
        const auto survivor = r.existingSuffix ? existing : incoming;
        ASSERT_TRUE(survivor);
        EXPECT_EQ(bool(find(existingUID)), r.existingSuffix != nullptr);
        EXPECT_EQ(bool(incoming), r.incomingSuffix != nullptr);
        if (r.existingSuffix)
            EXPECT_EQ(existing->Name(), name + r.existingSuffix);
        if (r.incomingSuffix && incoming)
            EXPECT_EQ(incoming->Name(), name.toUpper() + r.incomingSuffix);
        EXPECT_EQ(booked->CategoryField(), r.existingSuffix ? existing : incoming)
            << "the sessions follow the survivor";
        // What changed travels: a deletion in favour of the other (with the
        // sessions that moved), or a rename.
        QStringList expected;
        // Replacing the held category sends its deletion and the moved session: case 2 expects
        // C-e2 and the session's UID.
        if (!r.existingSuffix)
            expected << existingUID << booked->UID;
        if (r.existingSuffix && QString(r.existingSuffix) == " (Duplicate)")
            expected << existingUID;
        // The incoming UID goes up both when the newcomer was replaced, as C-i1 in case 1, though
        // the store did not keep it, and when it was renamed, as C-i4 in case 4.
        if (!r.incomingSuffix || QString(r.incomingSuffix) == " (Duplicate)")
            expected << incomingUID;
        // Sorted because the order of posting is not under test; comparing whole lists also shows
        // that nothing else was sent.
        recorded.posted.sort();
        expected.sort();
        EXPECT_EQ(recorded.posted, expected);
        if (!r.existingSuffix)
            EXPECT_TRUE(app->DeletedItems->HaveUID(existingUID));
        if (!r.incomingSuffix)
            EXPECT_TRUE(app->DeletedItems->HaveUID(incomingUID));
    }

    // "No Category" held: never merged with a newcomer of its name.
    const auto none = app->CatKeeper->GetNoCategory();
    // Called directly, so the pair reaches the duplicate handling without a row having to pass the
    // earlier steps.
    app->CatKeeper->ReceiveDuplicate(none, Category::make("No Category", Currency(), 0, "C-none2"));
    EXPECT_EQ(app->CatKeeper->GetNoCategory(), none);
    EXPECT_EQ(none->Name(), "No Category");
}

// A change asked for on a worker must not touch the store there; it waits until the main thread
// handles its events.
TEST_F(IncomingCategoryRows, ChangingAUIDOnAnotherThreadHappensOnTheMainThread) {
    auto design = newCategory("Design", Currency());
    auto admin = newCategory("Admin", Currency());
    const QString old = design->UID();
    std::unique_ptr<QThread> worker(QThread::create([&] {
        app->CatKeeper->ChangeCategoryUID(design, QStringLiteral("C-device"));
    }));
    worker->start();
    // The worker has finished before the UID is checked, so the old value means the change was put
    // off, not that the thread was slow.
    worker->wait();
    EXPECT_EQ(design->UID(), old) << "nothing changed on the worker";
    QCoreApplication::processEvents();
    EXPECT_EQ(design->UID(), "C-device");
    EXPECT_EQ(find("C-device"), design);
    EXPECT_FALSE(find(old));

    LogCapture log;
    // Differs from the held C-device in case alone, so the refusal shows that UIDs are compared
    // without regard to case.
    app->CatKeeper->ChangeCategoryUID(admin, QStringLiteral("c-DEVICE"));
    EXPECT_EQ(find("C-device"), design) << "a UID another category holds is refused";
    EXPECT_EQ(find(admin->UID()), admin);
    app->CatKeeper->ChangeCategoryUID(nullptr, QStringLiteral("C-x"));
    const QString warnings = log.debugLog().join('\n');
    EXPECT_TRUE(warnings.contains("CatKeeper_o.ChangeCategoryUID refused"));
    EXPECT_TRUE(warnings.contains("CatKeeper_o.ChangeCategoryUID passed nil category."));
}

// A new category of a name two held categories share in some letter case:
// the held one of exactly its name takes it in (the older one gives way);
// two held alike settle nothing, and it is added as it came.
TEST_F(IncomingCategoryRows, ANewCategoryMeetsTheHeldOneOfExactlyItsName) {
    auto project = newProject(QStringLiteral("Acme"));
    // Dates the category now, so the rows sent with -60 below are older than whatever is held.
    auto held = [&](const char* name, const char* uid) {
        auto c = Category::make(QString::fromUtf8(name), Currency(), 0, QString::fromUtf8(uid));
        app->CatKeeper->AddNewCategory(c, true);
        c->SetLastModified(Date::now());
        return c;
    };
    auto upper = held("Design", "C-up");
    auto lower = held("design", "C-low");
    auto onUpper = newSession(project, 60, "upper", upper);
    // Neither is shared and the row is a minute older, so it gives way to its match. Had it been
    // matched with "Design" too, that category or its session would show it.
    EXPECT_TRUE(receive(row("C-new", "design", -60)));
    EXPECT_FALSE(find("C-new")) << "merged into the held design, which changed later";
    EXPECT_EQ(find("C-low"), lower);
    EXPECT_EQ(find("C-up"), upper);
    EXPECT_EQ(upper->Name(), "Design");
    EXPECT_EQ(onUpper->CategoryField(), upper);

    auto twin1 = held("Twin", "C-t1");
    auto twin2 = held("Twin", "C-t2");
    // Being older, this row would vanish if either twin were taken as its match. That C-t3 is held
    // shows that none was chosen.
    EXPECT_TRUE(receive(row("C-t3", "Twin", -60)));
    EXPECT_EQ(find("C-t1"), twin1);
    EXPECT_EQ(find("C-t2"), twin2);
    ASSERT_TRUE(find("C-t3"));
    EXPECT_EQ(find("C-t3")->Name(), "Twin");
    EXPECT_TRUE(syncLogText().contains("Category Twin C-t3 kept apart: several categories have its name"));
}
