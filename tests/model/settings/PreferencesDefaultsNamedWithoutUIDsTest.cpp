// A preferences file of an older version names the default category and
// project only by name. Where the data holds another record of that name
// but for letter case (with another rate), the default is the record of the
// very name, whichever of the two the store holds first.

#include "model/category/Category.h"
#include "model/project/Project.h"
#include "tests/model/settings/SettingsFixture.h"

namespace {

class DefaultsNamedWithoutUIDs : public SettingsFixture {};

TEST_F(DefaultsNamedWithoutUIDs, AreTheRecordsOfTheVeryName) {
    const struct {
        const char* name;
        const char* first;   // added to the stores first
        const char* second;
        const char* named;   // in the file
    } rows[] = {
        {"named record second", "Design", "design", "design"},
        {"named record first", "design", "Design", "design"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        // The records are read after the preferences, as at a start.
        writeFile(currentFile(), plist(QByteArray("<key>DefaultCategory</key><string>") + row.named +
                                       "</string><key>DefaultProjectName</key><string>" + row.named +
                                       "</string><key>Mute</key><true/>"));
        Preferences_o& p = readPrefs();
        ASSERT_TRUE(p.Mute.load());
        auto firstCat = Category::make(row.first, Currency::fromUnits(100), 0x112233, QString());
        auto secondCat = Category::make(row.second, Currency::fromUnits(60), 0x445566, QString());
        app->CatKeeper->AddNewCategory(firstCat, false);
        app->CatKeeper->AddNewCategory(secondCat, false);
        auto firstProject = std::make_shared<Project>(row.first, QString());
        auto secondProject = std::make_shared<Project>(row.second, QString());
        app->ProjectKeeper->AddNewProject(firstProject, true, false);
        app->ProjectKeeper->AddNewProject(secondProject, true, false);
        p.Recalc();
        const auto cat = p.GetDefaultCat();
        ASSERT_TRUE(cat);
        EXPECT_EQ(cat->Name(), QString::fromLatin1(row.named));
        const auto project = p.GetDefaultProject();
        ASSERT_TRUE(project);
        EXPECT_EQ(project->GetName(), QString::fromLatin1(row.named));
        // And the next start names the same records again, now by UID too.
        ASSERT_TRUE(p.Write());
        Preferences_o& back = readPrefs();
        back.Recalc();
        EXPECT_EQ(back.GetDefaultCat(), cat);
        EXPECT_EQ(back.GetDefaultProject(), project);
    }
}

}  // namespace
