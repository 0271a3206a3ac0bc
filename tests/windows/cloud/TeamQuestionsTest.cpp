// The project manager's questions that delete projects default to No, so that
// one careless Return deletes nothing; a shared project's delete says it goes
// from the whole team. Signed in, as the owner of the shared project.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "windows/projects/ManagerBox.h"
#include "windows/projects/ProjectManager_w.h"

namespace {

using Answer = UserDialogs::Answer;
using Buttons = UserDialogs::Buttons;

class TeamQuestions : public TeamWindow {
public:
    void SetUp() override {
        TeamWindow::SetUp();
        alpha = newProject("Alpha");
        beta = newProject("Beta");
        team = ownedShared("Team", 5);
        crew = ownedShared("Crew", 6);
    }
    std::shared_ptr<Project> ownedShared(const QString& name, int64_t group) {
        auto p = newProject(name);
        shareRows(p, group, {{"ann@example.org", 1, 1, ""}, {"Bo@Example.org", 1, 1, ""}});
        peek->exec("INSERT INTO project (guid, name, zuser_id) VALUES ('" + p->UID() + "', '" + name + "', 77)");
        EXPECT_TRUE(p->IsShared());
        EXPECT_TRUE(p->AmProjectOwner());
        return p;
    }
    void TearDown() override {
        manager.reset();
        TeamWindow::TearDown();
    }
    ManagerBox& list() {
        manager = std::make_unique<ProjectManager_w>();
        manager->ActiveBoxFocus = true;
        return *manager->ActiveBox;
    }
    static void select(ManagerBox& box, const QStringList& names) {
        box.clearSelection();
        for (int i = 0; i < box.RowCount(); ++i)
            box.Row(i)->setSelected(names.contains(box.Row(i)->text(1)));
    }
    static QStringList names(const ManagerBox& box) {
        QStringList out;
        for (int i = 0; i < box.RowCount(); ++i)
            out << box.Row(i)->text(1);
        return out;
    }

    std::shared_ptr<Project> alpha, beta, team, crew;
    std::unique_ptr<ProjectManager_w> manager;
};

// The answer No (any careless answer) leaves every row; Yes on a delete
// takes the rows off the list until the manager's OK. A merge is final at
// once, so only its question is asked of it here.
TEST_F(TeamQuestions, DeletingOrMergingProjectsDefaultsToNo) {
    struct Row {
        const char* name;
        bool merge;
        QStringList selected;
        const char* question;  // its start
        Buttons buttons;
        QStringList leftOnYes;  // empty for a merge
    };
    const Row rows[] = {
        {"delete a shared project", false, {"Team"}, "Delete a shared project?", Buttons::YesNoDefaultNo,
         {"Alpha", "Beta", "Crew"}},
        {"delete it with an unshared one", false, {"Alpha", "Team"}, "Delete a shared project?",
         Buttons::YesNoDefaultNo, {"Beta", "Crew"}},
        {"delete unshared projects", false, {"Alpha", "Beta"}, "Permanently delete 2 selected projects?",
         Buttons::YesNoDefaultNo, {"Crew", "Team"}},
        {"merge a shared project away", true, {"Team", "Crew"}, "Merge Selected Projects?", Buttons::YesNoDefaultNo,
         {}},
        // Merged into the shared project, which stays: nothing of the team goes.
        {"merge into a shared project", true, {"Alpha", "Team"}, "Merge Selected Projects?", Buttons::YesNoDefaultNo,
         {}},
        {"merge unshared projects", true, {"Alpha", "Beta"}, "Merge Selected Projects?", Buttons::YesNoDefaultNo, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            if (r.merge && answer == Answer::Yes)
                continue;
            ManagerBox& box = list();
            const QStringList before = names(box);
            ASSERT_EQ(before, QStringList({"Alpha", "Beta", "Crew", "Team"}));
            select(box, r.selected);
            dialogs.asked.clear();
            dialogs.boxButtons.clear();
            dialogs.answers = {answer};
            r.merge ? box.MergeSelected() : box.Delete();
            ASSERT_EQ(dialogs.asked.size(), 1);
            EXPECT_TRUE(dialogs.asked[0].startsWith(r.question)) << dialogs.asked[0].toStdString();
            ASSERT_EQ(dialogs.boxButtons.size(), 1);
            EXPECT_EQ(dialogs.boxButtons[0], r.buttons);
            EXPECT_EQ(names(box), answer == Answer::Yes ? r.leftOnYes : before);
        }
        for (const auto& p : {alpha, beta, team, crew})
            EXPECT_FALSE(p->Deleted());
    }
}

}  // namespace
