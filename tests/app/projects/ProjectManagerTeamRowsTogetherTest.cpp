// The project manager's Delete and Merge over several rows at once when team
// projects owned by someone else stand among the user's own: a deletion that
// would take someone else's project refuses the whole pick, a merge sends the
// user's hours into the team project and never merges away a second team
// project the user does not own. What the store keeps is read back from the
// data file, the sharing database still open.
#include "tests/app/projects/ProjectManagerFixture.h"

#include "tests/support/QtPrinters.h"
#include "tests/sync/model/SharingDatabase.h"

#include <QPushButton>

namespace {

using Answer = UserDialogs::Answer;

class ProjectManagerTeamRowsTogether : public ProjectManagerFixture {};

// D2, D3, M2, M3, M4: A 1 h, B 2 h, C 1 h of the user's own; Theirs 3 h and
// Theirs2 1 h, team projects of boss@example.org shared with ann.
TEST_F(ProjectManagerTeamRowsTogether, OwnAndOthersTeamProjectsPickedTogether) {
    SharingDatabase db(*app->Dravik);
    db.exec("CREATE TABLE project (guid TEXT, zuser_id INTEGER);"
            "CREATE TABLE employee (guid TEXT, zuser_id INTEGER, email TEXT);"
            "INSERT INTO employee VALUES ('77', 77, 'boss@example.org');"
            "INSERT INTO proj2emp VALUES ('P-theirs', 'ann@example.org', 5, '1', '1', NULL);"
            "INSERT INTO project VALUES ('P-theirs', 77);"
            "INSERT INTO proj2emp VALUES ('P-theirs2', 'ann@example.org', 7, '1', '1', NULL);"
            "INSERT INTO project VALUES ('P-theirs2', 77);");
    const QString ownerMessage = QStringLiteral(
        "Only the project owner can delete %1\n\nThe project owner is boss@example.org. However you can archive the "
        "project which will prevent it from showing in most places. This won't affect anyone else on the team.");
    const QStringList untouched = {"A 1h", "B 2h", "C 1h", "Theirs 3h", "Theirs2 1h"};
    struct Case {
        const char* id;
        bool merge;  // else Delete
        QStringList picked;
        QStringList asked;
        QStringList rowsLeft;
        bool ok;  // else Cancel
        QStringList after;  // after a save and reopen
    } cases[] = {
        {"D2 own projects and someone else's: nothing goes", false, {"A", "Theirs", "B"},
         {ownerMessage.arg("Theirs")}, {"A", "B", "C", "Theirs", "Theirs2"}, true, untouched},
        {"D3 two own projects", false, {"A", "B"},
         {"Permanently delete 2 selected projects?\n\nThis will also delete all sessions in this project.\n"},
         {"C", "Theirs", "Theirs2"}, true, {"C 1h", "Theirs 3h", "Theirs2 1h"}},
        {"D3 two own projects, then Cancel", false, {"A", "B"},
         {"Permanently delete 2 selected projects?\n\nThis will also delete all sessions in this project.\n"},
         {"C", "Theirs", "Theirs2"}, false, untouched},
        {"M2 own hours into the team project, Cancel keeps the merge", true, {"A", "B", "Theirs"},
         {"Merge Selected Projects?\n\nAll sessions will be moved into Theirs"}, {"C", "Theirs", "Theirs2"}, false,
         {"C 1h", "Theirs 6h", "Theirs2 1h"}},
        {"M2 the team project picked last still receives, then OK", true, {"C", "Theirs"},
         {"Merge Selected Projects?\n\nAll sessions will be moved into Theirs"}, {"A", "B", "Theirs", "Theirs2"},
         true, {"A 1h", "B 2h", "Theirs 4h", "Theirs2 1h"}},
        {"M3 a second team project of someone else is not merged away", true, {"A", "Theirs", "Theirs2"},
         {ownerMessage.arg("Theirs2")},  // refused before the question: nothing to answer
         {"A", "B", "C", "Theirs", "Theirs2"}, true, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        make({{"A", 1}, {"B", 2}, {"C", 1}});
        int order = 3;
        for (auto [name, uid, group, hours] :
             {std::tuple{"Theirs", "P-theirs", 5, 3}, std::tuple{"Theirs2", "P-theirs2", 7, 1}}) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString::fromLatin1(uid));
            app->ProjectKeeper->AddNewProject(p, false, false);
            p->SetGroup_id(group);
            p->SetMenuOrder(order++);
            for (int h = 0; h < hours; ++h)
                addSession(p, 3600);
        }
        app->ProjectKeeper->ReorderMenuByMenuOrder();
        ASSERT_TRUE(File::SaveFile());
        flush();
        ASSERT_EQ(stored(), untouched);

        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        select(w->ActiveBox, c.picked);
        dialogs.asked.clear();
        dialogs.answers = {Answer::Yes, Answer::Yes};
        if (c.merge)
            w->Merge_Action();
        else
            w->DeleteButton_Action();
        QStringList asked = dialogs.asked;
        asked.replaceInStrings("\r\n", "\n");
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(rows(w->ActiveBox), c.rowsLeft);
        (c.ok ? w->OKBut : w->PushButton2)->click();
        flush();
        closeAndReopen(w);
        EXPECT_EQ(stored(), c.after);
        QStringList menuNames;  // every project left stands in the project menu, in row order
        for (const QString& kept : c.after)
            menuNames << kept.section(' ', 0, 0);
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular), menuNames);
    }
    app->Dravik->CloseDB();
}

}  // namespace
