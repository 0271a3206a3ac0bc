// "No Project", the project that sessions without one go to, is a project
// like any other to the user: its notes, colour, budget and place in the
// menus can be changed, and a change of them must reach the data file and
// the recovery journal like a change of any project, so that neither a quit
// nor a run that ends without its quit loses it.
#include "tests/app/journal/JournalFixture.h"

#include "model/stores/ProjectKeeper_o.h"

namespace {

using EditsOfTheNoProjectProject = JournalFixture;

}  // namespace

TEST_F(EditsOfTheNoProjectProject, AreKeptAcrossAQuitAndAKill) {
    const struct {
        const char* id;
        bool kill;
        bool userNamedIt;  // a project the user named "no project" themselves
    } rows[] = {
        {"quit", false, false},
        {"kill", true, false},
        {"kill, named by the user in lower case", true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        startNewShell();
        File::FileLoaded = false;
        loadNewFile();
        std::shared_ptr<Project> none;
        if (row.userNamedIt) {
            for (const auto& p : app->ProjectKeeper->GetAllProjects())
                if (p->Name().compare(QStringLiteral("No Project"), Qt::CaseInsensitive) == 0)
                    app->ProjectKeeper->Delete(p, std::nullopt, true, nullptr);
            none = std::make_shared<Project>(QStringLiteral("no project"), QString());
            app->ProjectKeeper->AddNewProject(none, true, false);
            ASSERT_TRUE(File::SaveFile());
        } else {
            none = app->ProjectKeeper->GetNoProject();
        }
        ASSERT_TRUE(none);
        const QString uid = none->UID();
        none->SetNotes(QStringLiteral("sessions nobody booked yet"));
        none->SetBudgetedHours(12.5);
        none->SetIconColor(0x336699);

        if (row.kill) {
            ASSERT_NO_FATAL_FAILURE(killAndStart());
        } else {
            ASSERT_FALSE(app->Event_CancelClose()) << "the quit goes ahead";
            startNewShell();
            ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        }
        const auto back = app->ProjectKeeper->FindProjectByUID(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Notes(), QStringLiteral("sessions nobody booked yet"));
        EXPECT_EQ(back->BudgetedHours(), 12.5);
        EXPECT_EQ(back->IconColor(), 0x336699u);
    }
}
