// A merge in the project manager's archived list: the hours go to the first
// picked row's project, the merged ones leave the store at once, and the
// receiving project ends archived or active by the list its row stands in
// at OK, or as it was when the window is cancelled; a project moved into the
// archived list in the same window and merged there included. Read back
// after a save and reopen, with the menus.
#include "tests/app/projects/ProjectManagerFixture.h"

#include "tests/support/QtPrinters.h"

#include <QPushButton>

namespace {

using Answer = UserDialogs::Answer;

class ProjectManagerArchivedRowsMerged : public ProjectManagerFixture {};

// A 1 h, B 1 h active; Old1 2 h, Old2 3 h archived.
TEST_F(ProjectManagerArchivedRowsMerged, TheReceiverEndsWhereItsRowStands) {
    struct Case {
        const char* id;
        bool moveAFirst;  // A moved into the archived list and put at its top
        QStringList picked;
        bool ok;
        QStringList archivedRows;  // after the merge
        QStringList after;
        QStringList regularMenu, archiveMenu;
    } cases[] = {
        {"two archived, OK", false, {"Old1", "Old2"}, true, {"Old1"}, {"A 1h", "B 1h", "~Old1 5h"}, {"A", "B"},
         {"Old1"}},
        {"two archived, Cancel", false, {"Old1", "Old2"}, false, {"Old1"}, {"A 1h", "B 1h", "~Old1 5h"}, {"A", "B"},
         {"Old1"}},
        {"A moved in and receiving, OK", true, {"A", "Old2"}, true, {"A", "Old1"}, {"B 1h", "~A 4h", "~Old1 2h"},
         {"B"}, {"A", "Old1"}},
        {"A moved in and receiving, Cancel: A stays active", true, {"A", "Old2"}, false, {"A", "Old1"},
         {"A 4h", "B 1h", "~Old1 2h"}, {"A", "B"}, {"Old1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        make({{"A", 1}, {"B", 1}, {"~Old1", 2}, {"~Old2", 3}});
        ProjectManager_w* w = manager();
        if (c.moveAFirst) {
            w->ActiveBoxFocus = true;
            select(w->ActiveBox, {"A"});
            w->MoveBut_Action();
            w->ActiveBoxFocus = false;
            select(w->ArchiveBox, {"A"});
            w->MoveTop_Action();
            ASSERT_EQ(rows(w->ArchiveBox), (QStringList{"A", "Old1", "Old2"}));
        }
        w->ActiveBoxFocus = false;
        select(w->ArchiveBox, c.picked);
        dialogs.asked.clear();
        dialogs.answers = {Answer::Yes};
        w->Merge_Action();
        EXPECT_EQ(dialogs.asked.size(), 1) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(rows(w->ArchiveBox), c.archivedRows);
        (c.ok ? w->OKBut : w->PushButton2)->click();
        flush();
        closeAndReopen(w);
        EXPECT_EQ(stored(), c.after);
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular), c.regularMenu);
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Archive), c.archiveMenu);
    }
}

}  // namespace
