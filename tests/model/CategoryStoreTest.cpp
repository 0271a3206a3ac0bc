// The category store: "No Category" always exists, deletion hands sessions and
// project defaults to a replacement, and the list and its dictionary agree.

#include "tests/model/RecordsFixture.h"

#include "model/category/ProjectAvailableCategory.h"
#include "model/stores/StoreSnapshotSource.h"

// Adds a short way to the app's category store and a check that its two containers hold the same
// records. Tests call the check after adding, merging, replacing or deleting.
class CategoryStore : public RecordsFixture {
public:
    // Looks the store up in the app on each call, so no test holds on to a store that the app has
    // replaced.
    CatKeeper_o& store() { return *app->CatKeeper; }

    // Every category of the list is the dictionary's value under its own UID
    // and the other way round.
    void expectListAndDictionaryAgree() {
        const auto& list = store().GlobalCats;
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list[0], nullptr) << "element 0 stays empty";
        // The sizes are compared besides the values because the loop alone would miss a dictionary
        // entry that the list lacks. Two listed records with one UID are caught as well, since the
        // dictionary can hold just one of them.
        EXPECT_EQ(qsizetype(list.size() - 1), store().GlobalCatsDict.size());
        // Starts at 1 to step over the empty first element.
        for (size_t i = 1; i < list.size(); ++i)
            EXPECT_EQ(store().GlobalCatsDict.value(list[i]->UID()), list[i]);
    }
};

TEST_F(CategoryStore, NoCategoryAlwaysExists) {
    EXPECT_EQ(store().CountCats(), 0);
    // The count goes from 0 to 1 here: the category is made when it is first asked for, and later
    // requests return the same object.
    auto none = store().GetNoCategory();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Name(), "No Category");
    EXPECT_EQ(none->Rate(), Currency());
    EXPECT_EQ(none->theColor(), 0u);
    EXPECT_EQ(none->MenuOrder(), 0);
    EXPECT_TRUE(none->UID().startsWith("C-"));
    EXPECT_EQ(store().CountCats(), 1);
    EXPECT_EQ(store().GetNoCategory(), none);

    // A session without a category reads as "No Category".
    auto p = newProject(QStringLiteral("Acme"));
    auto s = Session::Create(p, QString(), false);
    // CategoryField gives what the session really stores, which may be null, while TheCategory
    // puts "No Category" in its place.
    EXPECT_EQ(s->CategoryField(), nullptr);
    EXPECT_EQ(s->TheCategory(), none);

    // The last category can't go without a replacement.
    {
        // The capture lives in its own block so that it ends before the rest of the test runs.
        LogCapture log;
        EXPECT_FALSE(store().DeleteCategory(none, nullptr));
        EXPECT_TRUE(log.debugLog().join('\n').contains("Tried to delete last category. Denied"));
    }
    EXPECT_EQ(store().CountCats(), 1);
    // A refused deletion mustn't leave a trace on the list of deleted items.
    EXPECT_FALSE(app->DeletedItems->HaveUID(none->UID()));

    // Deleted with a replacement, it is made anew on the next request.
    auto other = newCategory(QStringLiteral("Other"), Currency::fromUnits(1));
    ASSERT_TRUE(store().DeleteCategory(none, other));
    EXPECT_TRUE(none->Deleted());
    auto fresh = store().GetNoCategory();
    EXPECT_NE(fresh, none);
    // The new record gets a UID of its own, because the old one now stands for a deleted category
    // with a replacement.
    EXPECT_NE(fresh->UID(), none->UID());
    EXPECT_FALSE(fresh->Deleted());

    // After EraseAll the store starts over, keeping what replaced what.
    store().EraseAll();
    EXPECT_EQ(store().CountCats(), 0);
    // The shortcut to "No Category" is dropped along with the list; otherwise the next request
    // would return a record the store no longer holds.
    EXPECT_EQ(store().NoCategory, nullptr);
    EXPECT_TRUE(none->Deleted());
    // The old UID still leads to the UID of its replacement, so data that names the old category
    // can be matched later.
    EXPECT_EQ(store().ReplacedCategories.value(none->UID()), other->UID());
    EXPECT_TRUE(store().GetNoCategory());
    expectListAndDictionaryAgree();
}

TEST_F(CategoryStore, DeletingMovesSessionsAndProjectDefaultsToTheReplacement) {
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
    auto support = newCategory(QStringLiteral("Support"), Currency::fromUnits(60));
    auto p = newProject(QStringLiteral("Acme"));
    // Set before the hidden session is made, since that session copies the project's default at
    // its creation.
    p->SetDefaultCategory(design);
    auto visible = newSession(p, 600, QStringLiteral("v"), design);
    auto hidden = p->CreateInvisibleEmptySession();  // takes the default: design
    // Already on the replacement, so the deletion has to leave it as it is.
    auto unrelated = newSession(p, 600, QStringLiteral("u"), support);
    ASSERT_EQ(hidden->CategoryField(), design);
    EXPECT_EQ(store().GetSessionsWithThisCategory(design).size(), 2u)
        << "the visible and the hidden session";
    EXPECT_TRUE(store().CategoryInUse(design));
    // Whatever the setup recorded is dropped, so the entries checked below come from the deletion.
    clearRecorders();

    ASSERT_TRUE(store().DeleteCategory(design, support));
    // Delivers what the deletion queued; the recorders are read after this.
    flush();

    EXPECT_EQ(visible->CategoryField(), support);
    // 80 becomes 60, the rate of Support.
    EXPECT_EQ(visible->Rate(), Currency::fromUnits(60)) << "the rate follows the category";
    EXPECT_EQ(hidden->CategoryField(), support) << "invisible sessions move too";
    EXPECT_EQ(unrelated->CategoryField(), support);
    EXPECT_EQ(p->DefaultCategoryField(), support);
    EXPECT_TRUE(design->Deleted());
    // The deleted UID finds nothing in the store itself, and the way to its successor goes through
    // FindReplacementCategory.
    EXPECT_EQ(store().FindCategoryByUID(design->UID()), nullptr);
    EXPECT_EQ(store().FindReplacementCategory(design->UID()), support);
    EXPECT_TRUE(app->DeletedItems->HaveUID(design->UID()));
    EXPECT_TRUE(recorded.posted.contains(design->UID())) << "the deletion is recorded";
    EXPECT_TRUE(recorded.posted.contains(visible->UID)) << "moved sessions are recorded";
    EXPECT_TRUE(syncLogText().contains("Design " + design->UID() + " replaced with Support " +
                                       support->UID()));
    EXPECT_FALSE(store().CategoryInUse(design));
    expectListAndDictionaryAgree();
}

TEST_F(CategoryStore, DeletingWithoutReplacementLeavesSessionsAndResetsDefaults) {
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
    newCategory(QStringLiteral("Support"), Currency::fromUnits(60));
    auto p = newProject(QStringLiteral("Acme"));
    p->SetDefaultCategory(design);
    auto s = newSession(p, 600, QStringLiteral("v"), design);

    // Allowed without a replacement because Support remains, unlike the refused deletion of a last
    // category.
    ASSERT_TRUE(store().DeleteCategory(design, nullptr));
    EXPECT_EQ(s->CategoryField(), design) << "sessions keep the deleted category";
    EXPECT_EQ(p->DefaultCategoryField(), store().GetNoCategory())
        << "the default falls back to the preferences' default, \"No Category\"";
    // With no successor there is no pair to keep, and the sync log gets no line about a
    // replacement either.
    EXPECT_TRUE(store().ReplacedCategories.isEmpty());
    EXPECT_FALSE(syncLogText().contains("replaced with"));

    LogCapture log;
    // A second deletion of the same record is refused and logged.
    EXPECT_FALSE(store().DeleteCategory(design, nullptr));
    EXPECT_TRUE(log.debugLog().join('\n').contains("Category was previously removed."));
    // With false the search ignores letter case and finds Support; with true, as in the last
    // check, the spelling has to match.
    auto support = store().FindCategory(QStringLiteral("SUPPORT"), false);
    ASSERT_TRUE(support);
    EXPECT_FALSE(store().DeleteCategory(support, support)) << "a category can't replace itself";
    EXPECT_EQ(store().FindCategory(QStringLiteral("SUPPORT"), true), nullptr);
}

TEST_F(CategoryStore, ASecondNoCategoryReplacesTheStoresOwn) {
    auto own = store().GetNoCategory();
    auto p = newProject(QStringLiteral("Acme"));
    auto s = newSession(p, 60, QStringLiteral("x"), own);
    // The name is recognized whatever its letter case, so this newcomer counts as a "No Category"
    // and takes the place of the store's own.
    auto incoming = Category::make(QStringLiteral("no category"), Currency(), 0, QString());
    store().AddNewCategory(incoming, false);
    EXPECT_EQ(store().GetNoCategory(), incoming);
    EXPECT_TRUE(own->Deleted());
    EXPECT_EQ(s->CategoryField(), incoming);
    // The replacement is kept in the dictionary as for any other category, even though the sync
    // log stays silent about it.
    EXPECT_EQ(store().ReplacedCategories.value(own->UID()), incoming->UID());
    EXPECT_FALSE(syncLogText().contains("replaced with")) << "no log line for \"No Category\"";
}

// A category added under a UID the store already holds is merged into the
// held record: the sessions on it keep their category (and its rate), and
// whatever was made on the newcomer moves to the held one.
TEST_F(CategoryStore, ARepeatedUIDMergesIntoTheHeldRecord) {
    auto first = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
    auto p = newProject(QStringLiteral("Acme"));
    auto onFirst = newSession(p, 3600, QStringLiteral("work"), first);
    // A second object under the UID of the first, with another name and rate to show which of the
    // two survives.
    auto second = Category::make(QStringLiteral("Design (copy)"), Currency::fromUnits(90), 0,
                                 first->UID());
    // Session and project default are tied to the newcomer before the store sees it, so the merge
    // has to move both to the held record.
    auto onSecond = newSession(p, 60, QStringLiteral("work"), second);
    p->SetDefaultCategory(second);
    const int held = store().CountCats();
    store().AddNewCategory(second, true);
    // Adding the newcomer once more has to change nothing, as its UID is still taken by the held
    // record.
    store().AddNewCategory(second, true);  // the same object again
    EXPECT_EQ(store().CountCats(), held);
    EXPECT_EQ(store().FindCategoryByUID(first->UID()), first);
    EXPECT_EQ(onFirst->TheCategory(), first);
    EXPECT_EQ(onSecond->TheCategory(), first);
    EXPECT_EQ(p->DefaultCategory(), first);
    EXPECT_EQ(first->Name(), QStringLiteral("Design"));
    // The held record keeps its own values: the rate stays at 80 and doesn't become the 90 of the
    // newcomer.
    EXPECT_EQ(first->Rate(), Currency::fromUnits(80));
    expectListAndDictionaryAgree();

    store().ReplaceCats({first, second, newCategory(QStringLiteral("Other"), Currency())});
    // Three records go in but two of them share a UID, which leaves first and Other.
    EXPECT_EQ(store().CountCats(), 2);
    EXPECT_EQ(store().FindCategoryByUID(first->UID()), first) << "the first of a UID stays";
    expectListAndDictionaryAgree();

    // Deleting the held record leaves nothing behind.
    ASSERT_TRUE(store().DeleteCategory(first, store().GetNoCategory()));
    EXPECT_EQ(store().FindCategoryByUID(first->UID()), nullptr);
    expectListAndDictionaryAgree();
}

TEST_F(CategoryStore, AddingTakesTheUIDOffTheDeletedListAndPostsTheStoreOnce) {
    int notices = 0;
    // Counts just the notices that carry this app's store; anything else sent to the listener is
    // passed over.
    auto listener = std::make_shared<FunctionListener>([&](const QVariant& v) {
        if (v.value<std::shared_ptr<CatKeeper_o>>() == app->CatKeeper)
            ++notices;
        return true;
    });
    store().Subscribe(listener);
    // Puts the UID on the deleted list beforehand, as if the category had been removed earlier and
    // now came back.
    app->DeletedItems->AddItem(QStringLiteral("C-RETURNING"), std::nullopt);
    store().AddNewCategory(Category::make(QStringLiteral("Back"), Currency(), 0,
                                          QStringLiteral("C-RETURNING")),
                           true);
    newCategory(QStringLiteral("Another"), Currency());
    // Delivers the waiting notices now. Until this call both additions wait in the queue, where
    // they become a single notice.
    store().myBroadcaster->ProcessQueue(true);
    EXPECT_FALSE(app->DeletedItems->HaveUID(QStringLiteral("C-RETURNING")));
    EXPECT_EQ(notices, 1) << "two changes before delivery reach the listener once";

    File::FileLoaded = false;
    // Asks for a notice while no file is loaded; the count stays at 1 after the queue is
    // processed.
    store().Update();
    store().myBroadcaster->ProcessQueue(true);
    EXPECT_EQ(notices, 1) << "no notice while no data file is loaded";
}

TEST_F(CategoryStore, CategoryRecordChanges) {
    auto c = newCategory(QStringLiteral("design"), Currency::fromUnits(80));
    auto p = newProject(QStringLiteral("Acme"));
    auto s = newSession(p, 60, QStringLiteral("x"), c);
    // A made-up cache entry that the rename has to clear, since a cached row could still show the
    // old name.
    s->RowIdentifierCache.insert(QStringLiteral("row"), 1);
    clearRecorders();
    // Moves the clock so that the stamp of the rename differs from the one set at creation.
    advance(10);
    c->SetName(QStringLiteral("Design"));
    flush();
    EXPECT_EQ(c->GetLastModified(), Date::now()) << "a change of letter case is a rename";
    EXPECT_TRUE(recorded.posted.contains(c->UID()));
    EXPECT_TRUE(s->RowIdentifierCache.isEmpty()) << "sessions of the category rebuild their rows";

    // The clock moves again, because a stamp set at an unchanged time would equal the one noted
    // before.
    advance(10);
    const Date before = c->GetLastModified();
    c->SetName(QStringLiteral("Design"));
    c->SetLastModified(Date::now());  // stores, records nothing
    c->SetUID(c->UID());
    EXPECT_NE(c->GetLastModified(), before);

    auto none = store().GetNoCategory();
    const Date noneBefore = none->GetLastModified();
    // Without this step an unwanted stamp would carry the same time as the old one and go
    // unnoticed.
    advance(10);
    none->SetArchived(true);
    EXPECT_TRUE(none->Archived());
    EXPECT_EQ(none->GetLastModified(), noneBefore) << "archiving \"No Category\" stamps nothing";

    // Made without the factory, so it starts with no UID. The first read creates one and logs
    // that, and the second returns the same UID without logging again.
    auto blank = std::make_shared<Category>();
    LogCapture log;
    const QString uid = blank->UID();
    EXPECT_TRUE(uid.startsWith("C-"));
    EXPECT_EQ(blank->UID(), uid);
    EXPECT_EQ(log.msgs().count("Category.UID.Get had a nil ID"), 1);

    blank->SetPermissions();
    EXPECT_TRUE(blank->AllowedToShowRates) << "with no local sync database rates are shown";
}

TEST_F(CategoryStore, TheBulkAnnouncementReadsEveryLiveRecordOfTheStores) {
    auto design = newCategory(QStringLiteral("Design"), Currency());
    auto old = newCategory(QStringLiteral("Old"), Currency());
    old->SetArchived(true);
    auto p = newProject(QStringLiteral("Acme"));
    auto gone = newProject(QStringLiteral("Gone"));
    // Deleted through the store, so the snapshot is expected to leave it out, whereas the archived
    // category stays in.
    app->ProjectKeeper->Delete(gone);
    auto s = newSession(p, 60);

    StoreSnapshotSource stores;
    QStringList categories, projects;
    // Collects UIDs instead of pointers, so the checks below compare by identity of the record.
    for (const auto& c : stores.GetAllCategories())
        categories << c->GetUID();
    for (const auto& x : stores.GetAllProjects())
        projects << x->GetUID();
    EXPECT_TRUE(categories.contains(design->UID()));
    EXPECT_TRUE(categories.contains(old->UID())) << "archived categories go too: their sessions still name them";
    EXPECT_TRUE(projects.contains(p->UID()));
    EXPECT_FALSE(projects.contains(gone->UID())) << "deleted projects are left out";
    EXPECT_EQ(stores.GetAllSessions().size(), 2) << "the session and the project's placeholder";
    EXPECT_EQ(stores.EmployeeOf(s), me());
    EXPECT_EQ(stores.GetCurrentEmployee(), me());
}

// Sets up four sessions of which one gives a pair: it belongs to a colleague, has a real project
// and has a real category. Two others lack the category or the project, and the last is one's own.
TEST_F(CategoryStore, TheBulkAnnouncementCollectsTheProjectCategoryPairsOfColleaguesSessions) {
    auto design = newCategory(QStringLiteral("Design"), Currency());
    auto acme = newProject(QStringLiteral("Acme"));
    auto colleague = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob"), QString());
    auto theirs = newSession(acme, 60, QStringLiteral("theirs"), design);
    theirs->SetEmployee(colleague);
    auto theirsUncategorised = newSession(acme, 60, QStringLiteral("loose"),
                                          app->CatKeeper->GetNoCategory());
    theirsUncategorised->SetEmployee(colleague);
    auto theirsNoProject = newSession(app->ProjectKeeper->GetNoProject(), 60,
                                      QStringLiteral("nowhere"), design);
    theirsNoProject->SetEmployee(colleague);
    // Has the same project and category as the colleague's first session, so the number of
    // different pairs stays at one.
    newSession(acme, 60, QStringLiteral("mine"), design);

    StoreSnapshotSource stores;
    // The source returns a general record type, so it is cast first; a wrong type would give null
    // here and stop the test at the assertion.
    const auto pair = std::dynamic_pointer_cast<ProjectAvailableCategory>(
        stores.GetProjectAvailableCategory(theirs));
    ASSERT_TRUE(pair) << "a live session in a real project and category offers its pair";
    EXPECT_EQ(pair->Project, acme);
    EXPECT_EQ(pair->Category, design);
    // "No Category" and "No Project" stand for a missing value, so a session that has either one
    // offers no pair.
    EXPECT_EQ(stores.GetProjectAvailableCategory(theirsUncategorised), nullptr);
    EXPECT_EQ(stores.GetProjectAvailableCategory(theirsNoProject), nullptr);
    EXPECT_EQ(stores.GetProjectAvailableCategory(acme), nullptr) << "a project is no session";

    app->ChangeKeeper->PreloadBroadcastAllData_AvailableCategories(stores);
    // Entry 3 of the sizes counts the collected pairs.
    EXPECT_EQ(app->ChangeKeeper->SnapshotSizes().value(3), 1)
        << "one pair: the colleague's Acme/Design session";
}
