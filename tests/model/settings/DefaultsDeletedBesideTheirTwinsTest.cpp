// A default project or category deleted outright, while another record of
// its name but for letter case (with another rate) stays: the next start
// must not make that other record the default. New sessions would take its
// rate, or land on another client's project.

#include "model/category/Category.h"
#include "model/money/Currency.h"
#include "model/project/Project.h"
#include "tests/model/settings/SettingsFixture.h"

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
    // "Other" first, so that what the store hands out when there is no
    // default is told apart from the twin.
    auto other = Category::make("Other", Currency::fromUnits(10), 0x101010, QString());
    auto design = Category::make("Design", Currency::fromUnits(100), 0x112233, QString());
    auto twin = Category::make("design", Currency::fromUnits(60), 0x445566, QString());
    for (const auto& cat : {other, design, twin})
        app->CatKeeper->AddNewCategory(cat, false);
    auto alpha = std::make_shared<Project>("Alpha", QString());
    auto acme = std::make_shared<Project>("Acme", QString());
    auto acmeTwin = std::make_shared<Project>("acme", QString());
    for (const auto& project : {alpha, acme, acmeTwin})
        app->ProjectKeeper->AddNewProject(project, true, false);

    Preferences_o& p = firstRun();
    p.SetDefaultCat(design);
    p.SetDefaultProject(acme);
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(design, nullptr));
    ASSERT_TRUE(app->ProjectKeeper->Delete(acme));
    // Saved before anything asked for the defaults (a save at a quit).
    ASSERT_TRUE(p.Write());

    Preferences_o& back = readPrefs();
    back.Recalc();
    const auto cat = back.GetDefaultCat();
    ASSERT_TRUE(cat);
    EXPECT_NE(cat, twin) << "the deleted default's case twin became the default";
    EXPECT_EQ(cat->Name().toStdString(), "No Category");
    const auto project = back.GetDefaultProject();
    ASSERT_TRUE(project);
    EXPECT_NE(project, acmeTwin) << "the deleted default's case twin became the default";
    EXPECT_EQ(project, alpha) << project->GetName().toStdString();
}

}  // namespace
