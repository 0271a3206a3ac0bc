// What the stress tools change is what the data file holds afterwards: each
// kind of random change (with its draws scripted) and each single-shot test,
// saved and read by the next run of the program, comes back as it was made,
// odd texts included, nothing deleted comes back, and a deletion took only
// the record it drew.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/WaitUntil.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "devtools/DevThreadKeeper.h"
#include "devtools/StressThreads.h"
#include "devtools/wCloudStressTest.h"
#include "tests/devtools/ScriptedDraws.h"
#include "model/category/Category.h"
#include "model/client/Client.h"

#include <functional>

namespace {

class StressChangesKept : public LifeCycleFixture {
protected:
    void TearDown() override {
        EXPECT_TRUE(waitUntil([] { return DevThreadKeeper::RunningCount() == 0; }, 20000));
        DevThreadKeeper::ResetForTests();
        LifeCycleFixture::TearDown();
    }

    std::shared_ptr<Project> project(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
    std::shared_ptr<Category> category(const QString& name) {
        auto c = Category::make(name, Currency(), 0x112233, QString());
        app->CatKeeper->AddNewCategory(c, true);
        return c;
    }
    // The draws that pick these records (the picks offer an empty entry
    // first for projects and categories, none for sessions and clients).
    int64_t pickOf(const std::shared_ptr<Project>& p) const {
        const auto all = app->ProjectKeeper->GetAllProjects();
        return std::find(all.begin(), all.end(), p) - all.begin() + 1;
    }
    int64_t pickOf(const std::shared_ptr<Session>& s) const {
        const auto all = app->SessionKeeper->GetAllSessions();
        return std::find(all.begin(), all.end(), s) - all.begin();
    }
    int64_t pickOf(const std::shared_ptr<Category>& c) const {
        std::vector<std::shared_ptr<Category>> all;
        app->CatKeeper->GetAll(all, std::nullopt);
        return std::find(all.begin(), all.end(), c) - all.begin();
    }
    int64_t pickOf(const std::shared_ptr<Client>& c) const {
        const auto all = app->ClientKeeper->GetAll();
        return std::find(all.begin(), all.end(), c) - all.begin();
    }
    std::shared_ptr<Client> client(const QString& uid) const {
        for (const auto& c : app->ClientKeeper->GetAll())
            if (c->UID() == uid)
                return c;
        return nullptr;
    }
};

}  // namespace

// C2, C4, C5, C6, C9, C10, C11, C13, C14, C15, C16: every kind of random
// change, then the file saved and opened by the next run.
TEST_F(StressChangesKept, EachRandomChangeComesBackFromTheDataFile) {
    loadNewFile();
    // Texts a user may have typed, with the file's and the markup's marks.
    const QString odd = QStringLiteral("Caf\u00e9 & <b>\U0001F600 =1+2\u00a0\u2028x");
    const auto alpha = project(QStringLiteral("Alpha"));
    const auto oddProject = project(odd);
    const auto design = category(odd);
    const auto work = addSession(alpha, 3600, QStringLiteral("notes"));
    const auto shortOne = addSession(alpha, 1800, QStringLiteral("short"));
    const auto gone = addSession(alpha, 600, QStringLiteral("to go"));
    const auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    const auto parked = project(QStringLiteral("Parked"));
    parked->SetClient(acme);
    parked->SetArchived(true);
    const auto test = project(QStringLiteral("Test"));

    BulkChangeThread bulk;
    auto draws = std::make_unique<ScriptedDraws>();
    ScriptedDraws& r = *draws;
    bulk.R = std::move(draws);
    const auto change = [&](std::function<void()> run, std::deque<double> numbers, std::deque<int64_t> whole) {
        r.numbers = std::move(numbers);
        r.whole = std::move(whole);
        run();
        EXPECT_TRUE(r.used()) << bulk.CurrentTask().toStdString();
    };
    const auto session = [&] { bulk.ChangeSession(); };
    // C2: a new session of 20000 seconds in Alpha.
    const size_t alphaBefore = alpha->Sessions.size();
    change(session, {0.2499}, {pickOf(alpha), 20000});
    ASSERT_EQ(alpha->Sessions.size(), alphaBefore + 1);
    const QString madeUid = alpha->Sessions.back()->GetUID();
    // C5: the comment replaced by two words ("id" and "Realbuzz").
    change(session, {0.5}, {pickOf(work), 7, 0, 0, 590, 998});
    // C4: a duration of 0 seconds.
    change(session, {0.5}, {pickOf(shortOne), 4, 0});
    // C6: a deletion.
    const QString goneUid = gone->GetUID();
    change(session, {0.5}, {pickOf(gone), 10});
    // C9, C16: renames of a plain and an odd project name; C10: a budget.
    change([&] { bulk.ChangeProject(); }, {}, {pickOf(alpha), 1});
    change([&] { bulk.ChangeProject(); }, {}, {pickOf(oddProject), 2});
    change([&] { bulk.ChangeProject(); }, {}, {pickOf(alpha), 12, 100});
    // C13, C16: an odd category name renamed, and its divider set.
    change([&] { bulk.ChangeCategory(); }, {}, {pickOf(design), 1});
    change([&] { bulk.ChangeCategory(); }, {}, {pickOf(design), 4});
    // C15: the client of an archived project deleted; C14: a client added
    // (137 is an entry "Skippad").
    change([&] { bulk.ChangeClient(); }, {}, {pickOf(acme), 3});
    change([&] { bulk.ChangeClient(); }, {}, {1, 137, 7});
    ASSERT_EQ(app->ClientKeeper->GetAll().size(), 1u);
    const QString addedUid = app->ClientKeeper->GetAll().front()->UID();
    // C11: the one-project change archives the project named "Test".
    auto one = std::make_shared<BulkChangeThreadForOneProject>();
    one->MaxChanges = 0;
    ASSERT_TRUE(one->Start());
    ASSERT_TRUE(waitUntil([&] { return !one->IsRunning(); }, 20000));
    ASSERT_EQ(one->SingleProject(), test);
    one->R = std::make_unique<ScriptedDraws>();
    static_cast<ScriptedDraws&>(*one->R).whole = {3};
    one->ChangeProject();

    const QString alphaUid = alpha->UID(), oddUid = oddProject->UID(), designUid = design->UID();
    const QString workUid = work->GetUID(), shortUid = shortOne->GetUID(), parkedUid = parked->UID();
    const QString testUid = test->UID();
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());

    const auto session2 = [&](const QString& uid) { return app->SessionKeeper->GetSession(uid); };
    ASSERT_TRUE(session2(madeUid));
    EXPECT_EQ(session2(madeUid)->GetTimeUnrounded(), 20000);
    EXPECT_EQ(session2(madeUid)->myProject()->UID(), alphaUid);
    ASSERT_TRUE(session2(workUid));
    EXPECT_EQ(session2(workUid)->Comment(), QStringLiteral("id0 Realbuzz998"));
    EXPECT_EQ(session2(workUid)->GetTimeUnrounded(), 3600);
    ASSERT_TRUE(session2(shortUid)) << "a session set to 0 seconds is still a session";
    EXPECT_EQ(session2(shortUid)->GetTimeUnrounded(), 0);
    EXPECT_EQ(session2(shortUid)->Comment(), QStringLiteral("short"));
    EXPECT_FALSE(session2(goneUid) && !session2(goneUid)->Invisible()) << "a deleted session stays deleted";
    EXPECT_TRUE(app->DeletedItems->HaveUID(goneUid)) << "and the cloud is still told of it";

    const auto alpha2 = app->ProjectKeeper->FindProjectByUID(alphaUid);
    ASSERT_TRUE(alpha2);
    EXPECT_EQ(alpha2->Name(), QStringLiteral("Alpha!"));
    EXPECT_EQ(alpha2->BudgetedHours(), 100);
    const auto odd2 = app->ProjectKeeper->FindProjectByUID(oddUid);
    ASSERT_TRUE(odd2);
    EXPECT_EQ(odd2->Name(), odd + QStringLiteral("!"));
    const auto design2 = app->CatKeeper->FindCategoryByUID(designUid);
    ASSERT_TRUE(design2);
    EXPECT_EQ(design2->Name(), odd + QStringLiteral("!"));
    EXPECT_TRUE(design2->DividerFollows());

    const auto parked2 = app->ProjectKeeper->FindProjectByUID(parkedUid);
    ASSERT_TRUE(parked2);
    EXPECT_TRUE(parked2->Archived());
    EXPECT_EQ(parked2->Client(), nullptr) << "the deleted client is off the archived project";
    ASSERT_EQ(app->ClientKeeper->GetAll().size(), 1u);
    ASSERT_TRUE(client(addedUid));
    EXPECT_EQ(client(addedUid)->Name(), QStringLiteral("Skippad7 Ltd."));

    const auto test2 = app->ProjectKeeper->FindProjectByUID(testUid);
    ASSERT_TRUE(test2);
    EXPECT_TRUE(test2->Archived());
}

// E1, E3: the single-shot tests' session and the project named "Test" they
// flip, read by the next run.
TEST_F(StressChangesKept, SingleShotChangesComeBackFromTheDataFile) {
    loadNewFile();
    wCloudStressTest window;
    window.UpdateThreadStatusTimer->stop();
    const auto before = app->SessionKeeper->GetAllSessions();
    window.PushButton1->click();
    QStringList added;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (std::find(before.begin(), before.end(), s) == before.end())
            added << s->GetUID();
    ASSERT_EQ(added.size(), 1);
    const QString madeUid = added.front();
    window.PushButton3->click();  // makes "Test" archived
    window.PushButton4->click();  // sets its divider
    window.PushButton4->click();  // and takes it off again
    const auto test = app->ProjectKeeper->FindProject(QStringLiteral("Test"));
    ASSERT_TRUE(test);
    const QString testUid = test->UID();
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());

    const auto made = app->SessionKeeper->GetSession(madeUid);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Comment(), QStringLiteral("Test session!"));
    EXPECT_FALSE(made->IsTiming());
    EXPECT_GE(made->GetTimeUnrounded(), 500);
    EXPECT_LE(made->GetTimeUnrounded(), 501);
    const auto test2 = app->ProjectKeeper->FindProjectByUID(testUid);
    ASSERT_TRUE(test2);
    EXPECT_TRUE(test2->Archived());
    EXPECT_FALSE(test2->dividerFollows());
    int named = 0;
    for (const auto& p : app->ProjectKeeper->GetAllProjects())
        named += p->Name() == QStringLiteral("Test");
    EXPECT_EQ(named, 1) << "one project named Test, made once";
}

// D1, D2, D3: a client, a project or a category whose name differs from
// another's only in letter case is deleted alone; what the other holds stays
// with it, and the deleted category's sessions and project defaults go to its
// replacement.
TEST_F(StressChangesKept, ADeletionTakesOnlyTheDrawnRecordNotItsCaseTwin) {
    loadNewFile();
    const auto acme = app->ClientKeeper->CreateClient("Acme");
    const auto acmeTwin = app->ClientKeeper->CreateClient("acme");
    ASSERT_TRUE(acme && acmeTwin && acme != acmeTwin);
    const auto parked = project("Parked");
    parked->SetClient(acme);
    parked->SetArchived(true);
    const auto live = project("Live");
    live->SetClient(acmeTwin);

    const auto alpha = project("Alpha");
    const auto sessionIn = [](const std::shared_ptr<Project>& p, int64_t seconds, const QString& notes,
                              const std::shared_ptr<Category>& cat) {
        return p->AddSession(Date::now(), seconds, notes, cat, Currency(), Currency(), QString(), true, false,
                             nullptr, false, QString(), true, false);
    };
    const auto mine = sessionIn(alpha, 3600, "mine", nullptr);
    const auto alphaTwin = project("alpha");
    sessionIn(alphaTwin, 600, "theirs", nullptr);
    ASSERT_NE(alpha, alphaTwin);

    const auto design = category("Design");
    const auto designTwin = category("design");
    const auto build = category("Build");
    ASSERT_NE(design, designTwin);
    const auto pd = project("Pd");
    pd->SetDefaultCategory(design);
    const auto d1 = sessionIn(pd, 1200, "d1", design);
    const auto qd = project("Qd");
    qd->SetDefaultCategory(designTwin);
    const auto d2 = sessionIn(qd, 1800, "d2", designTwin);

    BulkChangeThread bulk;
    auto owned = std::make_unique<ScriptedDraws>();
    ScriptedDraws& r = *owned;
    bulk.R = std::move(owned);
    const auto change = [&](const std::function<void()>& run, std::deque<int64_t> whole) {
        r.whole = std::move(whole);
        run();
        EXPECT_TRUE(r.used()) << bulk.CurrentTask().toStdString();
    };

    const QString acmeUid = acme->UID(), twinUid = acmeTwin->UID();
    change([&] { bulk.ChangeClient(); }, {pickOf(acmeTwin), 3});
    EXPECT_EQ(bulk.CurrentTask(), "Client delete: acme " + twinUid);

    const QString alphaUid = alpha->UID(), alphaTwinUid = alphaTwin->UID();
    change([&] { bulk.ChangeProject(); }, {pickOf(alphaTwin), 7});
    EXPECT_EQ(bulk.CurrentTask(), "Project delete: alpha " + alphaTwinUid);

    // The replacement drawn is the category itself: nothing at all.
    bulk.SetCurrentTask("before");
    change([&] { bulk.ChangeCategoryKind(designTwin, 8); }, {pickOf(designTwin)});
    EXPECT_EQ(bulk.CurrentTask(), "before");
    EXPECT_EQ(app->CatKeeper->FindCategoryByUID(designTwin->UID()), designTwin);
    const QString designUid = design->UID(), designTwinUid = designTwin->UID(), buildUid = build->UID();
    change([&] { bulk.ChangeCategoryKind(designTwin, 8); }, {pickOf(build)});

    const QString mineUid = mine->GetUID(), d1Uid = d1->GetUID(), d2Uid = d2->GetUID();
    const QString parkedUid = parked->UID(), liveUid = live->UID(), pdUid = pd->UID(), qdUid = qd->UID();
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());

    // The client: only the drawn one gone, the archived project keeps its twin.
    const auto clients = app->ClientKeeper->GetAll();
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients.front()->UID(), acmeUid);
    EXPECT_EQ(clients.front()->Name(), "Acme");
    const auto parked2 = app->ProjectKeeper->FindProjectByUID(parkedUid);
    ASSERT_TRUE(parked2);
    ASSERT_TRUE(parked2->Client());
    EXPECT_EQ(parked2->Client()->UID(), acmeUid);
    const auto live2 = app->ProjectKeeper->FindProjectByUID(liveUid);
    ASSERT_TRUE(live2);
    EXPECT_EQ(live2->Client(), nullptr);
    EXPECT_TRUE(app->DeletedItems->HaveUID(twinUid));
    EXPECT_FALSE(app->DeletedItems->HaveUID(acmeUid));

    // The project: its twin and the twin's session stay.
    const auto alpha2 = app->ProjectKeeper->FindProjectByUID(alphaUid);
    ASSERT_TRUE(alpha2);
    EXPECT_EQ(alpha2->Name(), "Alpha");
    EXPECT_FALSE(alpha2->Deleted());
    const auto mine2 = app->SessionKeeper->GetSession(mineUid);
    ASSERT_TRUE(mine2);
    EXPECT_FALSE(mine2->Invisible());
    EXPECT_EQ(mine2->GetTimeUnrounded(), 3600);
    EXPECT_EQ(mine2->myProject(), alpha2);
    const auto gone = app->ProjectKeeper->FindProjectByUID(alphaTwinUid);
    EXPECT_TRUE(!gone || gone->Deleted());
    EXPECT_TRUE(app->DeletedItems->HaveUID(alphaTwinUid));
    EXPECT_FALSE(app->DeletedItems->HaveUID(alphaUid));

    // The category: its sessions and project defaults went to the
    // replacement; the twin keeps its own.
    EXPECT_EQ(app->CatKeeper->FindCategoryByUID(designTwinUid), nullptr);
    const auto design2 = app->CatKeeper->FindCategoryByUID(designUid);
    const auto build2 = app->CatKeeper->FindCategoryByUID(buildUid);
    ASSERT_TRUE(design2 && build2);
    EXPECT_EQ(design2->Name(), "Design");
    const auto d1b = app->SessionKeeper->GetSession(d1Uid);
    const auto d2b = app->SessionKeeper->GetSession(d2Uid);
    ASSERT_TRUE(d1b && d2b) << "no session is lost with its category";
    EXPECT_EQ(d1b->TheCategory(), design2);
    EXPECT_EQ(d2b->TheCategory(), build2);
    EXPECT_EQ(d1b->GetTimeUnrounded(), 1200);
    EXPECT_EQ(d2b->GetTimeUnrounded(), 1800);
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(pdUid)->DefaultCategoryField(), design2);
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(qdUid)->DefaultCategoryField(), build2);
    EXPECT_FALSE(app->DeletedItems->HaveUID(designUid));
}
