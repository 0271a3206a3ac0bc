// A default project or category deleted outright, while another record of
// its name but for letter case (with another rate) stays: the next start
// must not make that other record the default. New sessions would take its
// rate, or land on another client's project.

#include "model/category/Category.h"
#include "model/money/Currency.h"
#include "model/project/Project.h"
#include "tests/model/settings/SettingsFixture.h"

#include <functional>
#include <vector>

namespace {

class DefaultsDeletedBesideTheirTwins : public SettingsFixture {
public:
    Preferences_o& firstRun() {
        app->Prefs = std::make_shared<Preferences_o>();
        app->Prefs->Read();
        return *app->Prefs;
    }
};

TEST_F(DefaultsDeletedBesideTheirTwins, TheTwinIsNotTheNextDefault) {
    struct Row {
        const char* name;
        // Given the default (index 1) and the record it may be merged into
        // (index 2) of each kind, ends them.
        std::function<void(Preferences_o&, const std::vector<std::shared_ptr<Project>>&,
                           const std::vector<std::shared_ptr<Category>>&)>
            end;
        const char* twin;  // the name, but for letter case, of the record ended last
    };
    const Row rows[] = {
        {"deleted outright",
         [&](Preferences_o&, auto& p, auto& c) {
             ASSERT_TRUE(app->CatKeeper->DeleteCategory(c[1], nullptr));
             ASSERT_TRUE(app->ProjectKeeper->Delete(p[1]));
         },
         "acme"},
        {"merged, then its successor deleted outright",
         [&](Preferences_o&, auto& p, auto& c) {
             ASSERT_TRUE(app->CatKeeper->DeleteCategory(c[1], c[2]));
             app->ProjectKeeper->MergeProjects(p[2], p[1]);
             ASSERT_TRUE(app->CatKeeper->DeleteCategory(c[2], nullptr));
             ASSERT_TRUE(app->ProjectKeeper->Delete(p[2]));
         },
         "bolt"},
        {"merged and asked for, then its successor deleted outright",
         [&](Preferences_o& prefs, auto& p, auto& c) {
             ASSERT_TRUE(app->CatKeeper->DeleteCategory(c[1], c[2]));
             app->ProjectKeeper->MergeProjects(p[2], p[1]);
             ASSERT_EQ(prefs.GetDefaultProject(), p[2]);
             ASSERT_EQ(prefs.GetDefaultCat(), c[2]);
             ASSERT_TRUE(app->CatKeeper->DeleteCategory(c[2], nullptr));
             ASSERT_TRUE(app->ProjectKeeper->Delete(p[2]));
         },
         "bolt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        // "Other" and "Alpha" first, so that what the stores hand out when
        // there is no default is told apart from the twin.
        std::vector<std::shared_ptr<Category>> cats;
        std::vector<std::shared_ptr<Project>> projects;
        for (const char* name : {"Other", "Acme", "Bolt", row.twin}) {
            cats.push_back(Category::make(QString::fromLatin1(name), Currency::fromUnits(10 * (cats.size() + 1)),
                                          0x101010, QString()));
            app->CatKeeper->AddNewCategory(cats.back(), false);
            projects.push_back(std::make_shared<Project>(
                QString::fromLatin1(name) == QLatin1String("Other") ? QStringLiteral("Alpha") : QString::fromLatin1(name),
                QString()));
            app->ProjectKeeper->AddNewProject(projects.back(), true, false);
        }
        Preferences_o& p = firstRun();
        p.SetDefaultCat(cats[1]);
        p.SetDefaultProject(projects[1]);
        row.end(p, projects, cats);
        // Saved before anything asked for the defaults again (a save at a quit).
        ASSERT_TRUE(p.Write());

        Preferences_o& back = readPrefs();
        back.Recalc();
        const auto cat = back.GetDefaultCat();
        ASSERT_TRUE(cat);
        EXPECT_NE(cat, cats[3]) << "the ended default's case twin became the default";
        EXPECT_EQ(cat->Name().toStdString(), "No Category");
        const auto project = back.GetDefaultProject();
        ASSERT_TRUE(project);
        EXPECT_NE(project, projects[3]) << "the ended default's case twin became the default";
        EXPECT_EQ(project, projects[0]) << project->GetName().toStdString();
    }
}

}  // namespace

namespace {

// A recent project deleted outright comes back at the next start neither as
// itself nor as its case twin.
TEST_F(DefaultsDeletedBesideTheirTwins, ARecentProjectsTwinIsNotMadeRecent) {
    auto beta = std::make_shared<Project>("Beta", QString());
    auto acme = std::make_shared<Project>("Acme", QString());
    auto acmeTwin = std::make_shared<Project>("acme", QString());
    for (const auto& project : {beta, acme, acmeTwin})
        app->ProjectKeeper->AddNewProject(project, true, false);
    firstRun();
    app->RecentProjects->AddProject(beta);
    app->RecentProjects->AddProject(acme);
    ASSERT_TRUE(app->ProjectKeeper->Delete(acme));
    ASSERT_TRUE(app->Prefs->Write());
    app->RecentProjects = std::make_shared<RecentProjects>();
    readPrefs();
    const auto recent = app->RecentProjects->GetRecent(-1);
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent.front(), beta) << recent.front()->GetName().toStdString();
}

}  // namespace

namespace {

// A file naming by UID a default project that has been deleted since (the
// file kept from before the delete, a start killed before the next write):
// the first new session must not take the deleted project.
TEST_F(DefaultsDeletedBesideTheirTwins, AFileNamingADeletedProjectGivesALiveOne) {
    auto alpha = std::make_shared<Project>("Alpha", QString());
    auto acme = std::make_shared<Project>("Acme", QString());
    for (const auto& project : {alpha, acme})
        app->ProjectKeeper->AddNewProject(project, true, false);
    Preferences_o& before = firstRun();
    before.SetDefaultProject(acme);
    ASSERT_TRUE(before.Write());
    ASSERT_TRUE(app->ProjectKeeper->Delete(acme));

    Preferences_o& back = readPrefs();
    const auto project = back.GetDefaultProject();
    ASSERT_TRUE(project);
    EXPECT_EQ(project, alpha) << project->GetName().toStdString();
    EXPECT_EQ(back.GetDefaultProject(), alpha);
}

}  // namespace
