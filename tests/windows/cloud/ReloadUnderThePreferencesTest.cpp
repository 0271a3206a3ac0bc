// A reload from the local sync database rebuilds every record but leaves the
// preferences window open. Its default-project popup must then offer the
// rebuilt projects under the names the database gives them, and a project
// chosen there afterwards is one the store holds.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"
#include "tests/windows/cloud/PreferencesStandIns.h"

#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "settings/Preferences_o.h"
#include "ui/main/ProjectsMenu_o.h"

namespace {

class ReloadUnderThePreferences : public WithPreferencesStandIns<RecordsOnCloud> {};

TEST_F(ReloadUnderThePreferences, TheDefaultProjectPopupOffersTheRebuiltProjects) {
    auto website = newProject(QStringLiteral("Website"));
    auto before = newProject(QStringLiteral("Beta"));
    app->Prefs->SetDefaultProject(website);
    ASSERT_NO_FATAL_FAILURE(written());
    // Another copy renamed it; the reload brings the new name.
    peek->exec(QStringLiteral("UPDATE project SET name = 'Beta renamed elsewhere' WHERE guid = '%1'")
                   .arg(before->UID()));
    app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbGeneral");
    Pref_win* w = Pref_win::Instance();
    w->show();

    ASSERT_TRUE(dravik->ClearAndReload()) << newWarnings().toStdString();
    flush();
    ASSERT_TRUE(Pref_win::Current()) << "the preferences stay open";
    auto beta = app->ProjectKeeper->FindProjectByUID(before->UID());
    ASSERT_TRUE(beta) << "rebuilt from the database";

    ASSERT_EQ(beta->Name(), "Beta renamed elsewhere");
    int row = -1;
    QStringList texts;
    for (int i = 0; i < w->DefaultProjPop->count(); ++i) {
        texts << w->DefaultProjPop->itemText(i);
        const auto p = w->DefaultProjPop->ProjectAt(i);
        if (!p)
            continue;
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(p->UID()), p) << p->Name().toStdString() << " is the store's";
        if (p == beta)
            row = i;
    }
    EXPECT_FALSE(texts.contains(QStringLiteral("Beta"))) << texts.join(", ").toStdString();
    ASSERT_GE(row, 0) << texts.join(", ").toStdString();
    ASSERT_TRUE(w->DefaultProjPop->Choose(row));
    EXPECT_EQ(app->Prefs->GetDefaultProject(), beta);
}

}  // namespace
