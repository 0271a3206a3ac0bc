// The question the project manager asks before deleting shared projects the
// user owns: it names the shared project, or the first of them and how many
// others, in list order, says the team loses them too, and is the only
// question even when unshared projects are picked with them. Yes takes every
// picked row; Cancel keeps them all, OK deletes exactly the picked ones.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "windows/projects/ManagerBox.h"
#include "windows/projects/ProjectManager_w.h"

namespace {

using Answer = UserDialogs::Answer;
using Buttons = UserDialogs::Buttons;

class SharedProjectDeleteQuestion : public TeamWindow {
public:
    void SetUp() override {
        TeamWindow::SetUp();
        for (const char* name : {"Alpha", "Beta"})
            projects[name] = newProject(name);
        int group = 5;
        for (const char* name : {"Crew", "Team", "Unit"}) {
            auto p = newProject(name);
            shareRows(p, group++, {{"ann@example.org", 1, 1, ""}});
            peek->exec("INSERT INTO project (guid, name, zuser_id) VALUES ('" + p->UID() + "', '" + QString(name) +
                       "', 77)");
            ASSERT_TRUE(p->IsShared());
            ASSERT_TRUE(p->AmProjectOwner());
            projects[name] = p;
        }
    }
    void TearDown() override {
        manager.reset();
        TeamWindow::TearDown();
    }
    static QStringList names(const ManagerBox& box) {
        QStringList out;
        for (int i = 0; i < box.RowCount(); ++i)
            out << box.Row(i)->text(1);
        return out;
    }
    std::map<QString, std::shared_ptr<Project>> projects;
    std::unique_ptr<ProjectManager_w> manager;
};

// B4 (added after reading the tests): the whole text of the shared question.
TEST_F(SharedProjectDeleteQuestion, NamesTheSharedProjectsAndTakesEveryPickedRow) {
    const QString tail =
        "\nDeleting it will delete this project and all its sessions from your and their devices.\n";
    const struct {
        const char* id;
        QStringList picked;
        QString asked;
    } cases[] = {
        {"one shared", {"Team"}, "Delete a shared project?\n\nTeam is shared with other people. " + tail},
        {"one shared among unshared", {"Alpha", "Team", "Beta"},
         "Delete a shared project?\n\nTeam is shared with other people. " + tail},
        {"three shared, the first in list order named", {"Unit", "Team", "Crew"},
         "Delete a shared project?\n\nCrew and 2 other projects are shared with other people. " + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            manager = std::make_unique<ProjectManager_w>();
            manager->ActiveBoxFocus = true;
            ManagerBox& box = *manager->ActiveBox;
            const QStringList before = names(box);
            ASSERT_EQ(before, QStringList({"Alpha", "Beta", "Crew", "Team", "Unit"}));
            box.clearSelection();
            for (int i = 0; i < box.RowCount(); ++i)
                box.Row(i)->setSelected(c.picked.contains(box.Row(i)->text(1)));
            dialogs.asked.clear();
            dialogs.boxButtons.clear();
            dialogs.answers = {answer};
            box.Delete();
            QStringList asked = dialogs.asked;
            asked.replaceInStrings("\r\n", "\n");
            EXPECT_EQ(asked.join(" | ").toStdString(), c.asked.toStdString());
            ASSERT_EQ(dialogs.boxButtons.size(), 1);
            EXPECT_EQ(dialogs.boxButtons[0], Buttons::YesNoDefaultNo);
            QStringList left = before;
            if (answer == Answer::Yes)
                for (const QString& p : c.picked)
                    left.removeAll(p);
            EXPECT_EQ(names(box), left);
            manager.reset();  // Cancel: nothing deleted
            for (const auto& [name, p] : projects)
                EXPECT_FALSE(p->Deleted()) << name.toStdString();
        }
    }
    // OK after Yes deletes exactly the picked projects, shared or not.
    manager = std::make_unique<ProjectManager_w>();
    manager->ActiveBoxFocus = true;
    ManagerBox& box = *manager->ActiveBox;
    box.clearSelection();
    for (int i = 0; i < box.RowCount(); ++i)
        box.Row(i)->setSelected(QStringList({"Alpha", "Team"}).contains(box.Row(i)->text(1)));
    dialogs.answers = {Answer::Yes, Answer::Yes};
    box.Delete();
    manager->OKBut_Action();
    QStringList deleted;
    for (const auto& [name, p] : projects)
        if (p->Deleted())
            deleted << name;
    EXPECT_EQ(deleted.join(", ").toStdString(), "Alpha, Team");
}

}  // namespace
