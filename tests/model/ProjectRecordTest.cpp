// The project record: defaults, identity, what each setter stamps and
// announces, the client's shared billing contact, deletion and release.

#include "tests/model/RecordsFixture.h"

#include "model/client/Client.h"

// Listens on two channels: recorded.posted holds the UIDs of changes that were recorded, and
// storeNotices counts what the project store announces. A setter may use one without the other, as
// changing the notes does.
class ProjectRecord : public RecordsFixture {
public:
    // Notices of the project store ("UpdateFromProjectKeeper") delivered.
    int storeNotices = 0;
    std::shared_ptr<FunctionListener> storeListener;

    void SetUp() override {
        RecordsFixture::SetUp();
        // Only notices whose value carries the project store are counted; other values on this
        // broadcaster are passed over.
        storeListener = std::make_shared<FunctionListener>([this](const QVariant& v) {
            if (v.value<std::shared_ptr<ProjectKeeper_o>>())
                ++storeNotices;
            return true;
        });
        app->ProjectKeeper->myBroadcaster->Register(storeListener);
    }
    // Clears both channels together, so a test calls it after its set-up and then sees only what
    // the tested step causes.
    void reset() {
        clearRecorders();
        storeNotices = 0;
    }
};

TEST_F(ProjectRecord, NewProjectDefaultsAndIdentity) {
    auto blank = std::make_shared<Project>();
    auto second = std::make_shared<Project>(QStringLiteral("Second"), QStringLiteral("legacy-uid"));
    EXPECT_EQ(blank->MenuOrder(), 99999);
    EXPECT_TRUE(blank->MenuFavorite());
    EXPECT_FALSE(blank->Archived());
    EXPECT_EQ(blank->BillingStyle, 1);
    EXPECT_EQ(blank->DiscountStyle, 0);
    EXPECT_EQ(blank->Group_id(), 0);
    EXPECT_TRUE(blank->AllowedToSeeMoney && blank->AllowedToSeeOthers);
    ASSERT_TRUE(blank->Contact);
    EXPECT_EQ(blank->Contact->TaxRate, -1.0);
    EXPECT_EQ(blank->Contact->TaxRate2, -1.0);
    // The equality needs a clock that doesn't tick between making the project and this line; tests
    // move the time themselves with advance().
    EXPECT_EQ(blank->Created, Date::now());
    EXPECT_EQ(blank->LastModified, Date::now());
    EXPECT_EQ(blank->GetUboundSessions(), 0);
    // Element 0 is an empty place and real sessions start at 1, so a project without sessions has
    // size 1 and an upper bound of 0. Code that walks the list must expect the empty element.
    EXPECT_EQ(blank->Sessions.size(), 1u);
    EXPECT_EQ(blank->GetTimingSession(), nullptr);
    EXPECT_EQ(blank->GetTotal(), 0.0);
    EXPECT_NE(blank->IconColor(), second->IconColor()) << "each new project takes the next colour";
    EXPECT_FALSE(blank->Freeze);

    const QString uid = blank->UID();
    EXPECT_TRUE(uid.startsWith("P-"));
    // Two characters for "P-" and 36 for the UUID text with its hyphens.
    EXPECT_EQ(uid.size(), 38);
    EXPECT_EQ(blank->UID(), uid);
    EXPECT_EQ(second->UID(), "legacy-uid") << "a given UID is kept whatever its form";
}

// One bracketed part is removed, at the start if there is one and otherwise at the end, and outer
// spaces are trimmed. "[A] Acme [B]" therefore keeps its "[B]". A line break inside the brackets
// doesn't stop the match.
TEST_F(ProjectRecord, NameWithoutJobNumber) {
    const struct {
        const char* name;
        const char* without;
    } rows[] = {
        {"[J-7] Acme", "Acme"},
        {"Acme [J-7]", "Acme"},
        {"[A] Acme [B]", "Acme [B]"},
        {"  Plain  ", "Plain"},
        {"[multi\nline] Acme", "Acme"},
    };
    for (const auto& row : rows) {
        Project p(QString::fromUtf8(row.name), QString());
        EXPECT_EQ(p.GetNameWithoutJobNumber(), QString::fromUtf8(row.without)) << row.name;
    }
}

// The rows run in order on one project and build on each other: the second finds the name "Acme"
// left by the first, and the notes row that changes only letter case needs the text of the row
// before. Moving a row can change what it tests.
TEST_F(ProjectRecord, SettersStampRecordAndAnnounceAsTheyShould) {
    auto p = newProject(QStringLiteral("acme"));
    auto s = newSession(p, 60);
    const struct {
        const char* name;
        std::function<void()> change;
        // Brings the field to a starting value. It runs before the reset, so its own stamp and
        // notices don't count for the row.
        std::function<void()> prepare;
        bool stamped;      // LastModified moved and the change was recorded
        bool announced;    // the project store posted its notice
        bool cacheCleared; // the sessions' cached rows were dropped
    } rows[] = {
        {"rename in letter case only", [&] { p->SetName(QStringLiteral("Acme")); }, {}, true, true,
         true},
        {"rename to the same name", [&] { p->SetName(QStringLiteral("Acme")); }, {}, false, false,
         false},
        {"notes", [&] { p->SetNotes(QStringLiteral("call bob")); }, {}, true, false, false},
        {"notes in letter case only", [&] { p->SetNotes(QStringLiteral("Call Bob")); }, {}, true,
         false, false},
        {"job number in letter case only", [&] { p->SetJobNumber(QStringLiteral("J-7")); },
         [&] { p->SetJobNumber(QStringLiteral("j-7")); }, true, false, false},
        {"calendar name in letter case only",
         [&] { p->SetiCalName(QStringLiteral("Work")); },
         [&] { p->SetiCalName(QStringLiteral("work")); }, true, false, false},
        {"budget", [&] { p->SetBudgetedMoney(Currency::fromUnits(500)); }, {}, true, true, false},
        {"menu order", [&] { p->SetMenuOrder(3); }, {}, true, true, true},
        {"divider", [&] { p->SetdividerFollows(true); }, {}, true, true, true},
        {"hourly rate", [&] { p->SetHourlyRate(Currency::fromCents(1250)); }, {}, true, false, false},
        {"group id", [&] { p->SetGroup_id(42); }, {}, true, false, false},
        {"deleted flag set to its own value", [&] { p->SetDeleted(false); }, {}, true, true, true},
        {"UID", [&] { p->SetUID(p->UID()); }, {}, false, false, false},
        {"frozen rename",
         [&] {
             // While frozen, the name still changes and the cached rows are dropped, but nothing
             // is stamped, recorded or announced. The flag is off again before the flush, so the
             // test also shows that the notices aren't merely held back until then.
             p->Freeze = true;
             p->SetName(QStringLiteral("Quiet"));
             p->Freeze = false;
         },
         {}, false, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.prepare)
            row.prepare();
        reset();
        // Without this step a new stamp could equal the old one, and a setter that does stamp
        // would look as if it didn't.
        advance(10);
        const Date before = p->GetLastModified();
        // Puts an entry in the cache, so that finding it empty afterwards means the change cleared
        // it.
        s->RowIdentifierCache.insert(QStringLiteral("row"), 1);
        row.change();
        flush();
        EXPECT_EQ(p->GetLastModified() != before, row.stamped);
        EXPECT_EQ(recorded.posted.contains(p->UID()), row.stamped);
        EXPECT_EQ(storeNotices > 0, row.announced);
        EXPECT_EQ(s->RowIdentifierCache.isEmpty(), row.cacheCleared);
    }
    // The values left by the last row for each field, with the letter case as given: a setter that
    // ignored case when comparing would have kept the older spelling.
    EXPECT_EQ(p->Name(), "Quiet");
    EXPECT_EQ(p->Notes(), "Call Bob");
    EXPECT_EQ(p->JobNumber(), "J-7");
    EXPECT_EQ(p->iCalName(), "Work");
    EXPECT_TRUE(app->ProjectKeeper->ProjectListIsUserSorted);
}

TEST_F(ProjectRecord, GroupIdChangeFromAnotherGroupIsNoted) {
    auto p = newProject(QStringLiteral("Acme"));
    LogCapture log;
    // A new project has group id 0, so this is a first assignment and goes unremarked. Replacing
    // 42 by 43 is what gets logged, and the new value is still accepted.
    p->SetGroup_id(42);
    EXPECT_TRUE(log.msgs().filter("zgroup_id").isEmpty());
    p->SetGroup_id(43);
    EXPECT_TRUE(log.msgs().contains("Project Acme assigned zgroup_id of 43 but already had 42"));
}

TEST_F(ProjectRecord, ArchivingLogsAndUpdateNeedsALoadedFileOrForce) {
    auto p = newProject(QStringLiteral("Acme"));
    p->SetArchived(true);
    p->SetArchived(false);
    EXPECT_TRUE(syncLogText().contains("Project archived: Acme " + p->UID()));
    EXPECT_TRUE(syncLogText().contains("Project UNarchived: Acme " + p->UID()));

    auto temp = newProject(QStringLiteral("TEMPORARY PROJECT"));
    // A project with this name is archived without a line in the sync log.
    temp->SetArchived(true);
    EXPECT_FALSE(syncLogText().contains("Project archived: TEMPORARY PROJECT"));

    reset();
    // The flag belongs to the File class, not to this test's objects, so it's set back to true at
    // the end; otherwise tests that run later would find no file loaded.
    File::FileLoaded = false;
    // With no file loaded the archived state still changes, but neither the setter nor the
    // unforced update records anything.
    p->SetArchived(true);
    p->Update(false);
    flush();
    EXPECT_TRUE(p->Archived());
    EXPECT_FALSE(recorded.posted.contains(p->UID()));
    // Set to false first, so the check below can tell whether the forced update switched it on and
    // left it so.
    p->UpdateForCloud = false;
    p->Update(true);
    flush();
    EXPECT_TRUE(recorded.posted.contains(p->UID())) << "a forced update travels anyway";
    EXPECT_FALSE(p->UpdateForCloud) << "and leaves the flag as it was";
    File::FileLoaded = true;
}

TEST_F(ProjectRecord, ClientAndProjectShareOneBillingContact) {
    auto p = newProject(QStringLiteral("Acme"));
    auto bare = std::make_shared<Client>();
    auto billed = std::make_shared<Client>();
    billed->Contact = std::make_shared<Contact>();
    billed->Contact->NameOfCompany = QStringLiteral("Billed Ltd");

    // Keeps the project's first contact for comparison, since SetClient may replace the pointer.
    const auto own = p->Contact;
    p->SetClient(bare);
    EXPECT_EQ(bare->Contact, own) << "a client without a contact takes the project's";
    p->SetClient(billed);
    EXPECT_EQ(p->Contact, billed->Contact) << "a client's contact becomes the project's";
    // Written through the project and read through the client: this shows one shared object, where
    // equal values could also come from a copy.
    p->Contact->City = QStringLiteral("Leeds");
    EXPECT_EQ(billed->Contact->City, "Leeds");
    // Removing the client gives the project a copy of the contact. The values are kept, but later
    // edits no longer reach the former client.
    p->SetClient(nullptr);
    EXPECT_EQ(p->Contact->NameOfCompany, "Billed Ltd") << "no client keeps the address";
    EXPECT_EQ(p->Contact->City, "Leeds");
    EXPECT_NE(p->Contact, billed->Contact) << "as the project's own, no longer the client's";
}

// DefaultCategory() is a getter that writes: when the project has no category, the first read
// stores the one from the preferences and moves LastModified. Code that only means to look at a
// project can change it this way.
TEST_F(ProjectRecord, DefaultCategoryIsFilledFromThePreferencesOnFirstRead) {
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
    app->Prefs->SetDefaultCat(design);
    auto p = std::make_shared<Project>(QStringLiteral("Acme"), QString());
    reset();
    // Moves the time away from the project's creation, so a stamp equal to now must come from the
    // read.
    advance(10);
    EXPECT_EQ(p->DefaultCategory(), design);
    EXPECT_EQ(p->GetLastModified(), Date::now()) << "filling it stamps the project";
    advance(10);
    EXPECT_EQ(p->DefaultCategory(), design);
    EXPECT_NE(p->GetLastModified(), Date::now()) << "a later read doesn't";

    // A session made without a category takes the default and its rate.
    app->ProjectKeeper->AddNewProject(p, true, false);
    auto s = newSession(p, 60);
    EXPECT_EQ(s->CategoryField(), design);
    EXPECT_EQ(s->Rate(), Currency::fromUnits(80));
    // No category is passed, but a rate of 0.50 is. The rate given wins over the 80 that the
    // default category would bring.
    auto half = p->AddSession(Date::now(), 60, QStringLiteral("x"), nullptr, Currency(), Currency::fromCents(50), QString(), true,
                              false, nullptr, false, QString(), true, false);
    EXPECT_EQ(half->Rate(), Currency::fromCents(50)) << "a rate given is kept";
    EXPECT_EQ(half->Employee(), me()) << "no member given: the current one";
}

TEST_F(ProjectRecord, DeleteMeDeletesTheSessionsAndKillReleases) {
    auto p = newProject(QStringLiteral("Acme"));
    auto a = newSession(p, 60);
    auto b = newSession(p, 60);
    auto c = newSession(p, 60);
    // One session runs, so deleting the project must also empty its list of running sessions, not
    // just the list of all of them.
    c->StartTiming(false);
    ASSERT_TRUE(p->isTiming());
    reset();
    p->DeleteMe(true);
    flush();
    EXPECT_TRUE(p->Deleted());
    EXPECT_TRUE(p->Sessions.empty()) << "not even the empty element 0 stays";
    EXPECT_TRUE(p->SessionsTiming.empty());
    EXPECT_FALSE(p->isTiming() || p->isPaused());
    // The test's own pointers keep the three sessions readable after the project has let go of
    // them. Each must be flagged, gone from the store's lookup and announced as deleted.
    for (const auto& s : {a, b, c}) {
        EXPECT_TRUE(s->Deleted());
        EXPECT_EQ(app->SessionKeeper->GetSession(s->UID), nullptr);
        EXPECT_TRUE(onBus.deleted.contains(s->UID));
    }
    EXPECT_EQ(syncLogText().count("Deleted Acme " + p->UID()), 1);
    EXPECT_TRUE(recorded.posted.contains(p->UID()));
    p->DeleteMe(true);
    EXPECT_EQ(syncLogText().count("Deleted Acme " + p->UID()), 1) << "a second call does nothing";

    auto q = newProject(QStringLiteral("Kept"));
    auto kept = newSession(q, 60);
    // Kill lets go of the sessions without deleting anything. The upper bound of -1 means that the
    // list has lost even its empty element 0, while the store still finds the session under its
    // UID.
    q->Kill();
    EXPECT_TRUE(q->Killed);
    EXPECT_FALSE(q->Deleted());
    EXPECT_EQ(q->GetUboundSessions(), -1);
    EXPECT_EQ(app->SessionKeeper->GetSession(kept->UID), kept) << "sessions stay alive";
}

// Ownership is denied even for a project made right here, so a false from AmProjectOwner() doesn't
// mean that it belongs to someone else.
TEST_F(ProjectRecord, OwnershipAndSharingWithoutTheCloud) {
    auto p = newProject(QStringLiteral("Acme"));
    EXPECT_FALSE(p->AmProjectOwner());
    EXPECT_FALSE(p->IsShared());
}
