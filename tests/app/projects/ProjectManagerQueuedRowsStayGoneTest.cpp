// Rows the user deleted or moved in the project manager stay as the user
// left them when the project list changes elsewhere while the window is
// open (a sync, another window): a queued deletion is not shown again, a
// project made with New has one row, and OK writes what the user saw.
#include "tests/app/projects/ProjectManagerFixture.h"

#include "tests/support/QtPrinters.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using Answer = UserDialogs::Answer;

using ProjectManagerQueuedRowsStayGone = ProjectManagerFixture;

// A deleted row, then a project added or changed elsewhere before OK: the
// deleted project's row does not come back (the user would take it for not
// deleted, or delete it a second time), and OK or Cancel does what the
// user chose.
TEST_F(ProjectManagerQueuedRowsStayGone, ADeletedRowStaysGoneWhenTheListChangesElsewhere) {
    struct Case {
        const char* id;
        bool archived;        // deleted from the archived list
        QString deleted;
        QString elsewhere;    // "add D", "rename A"
        bool ok;
        QStringList active;   // rows after the change elsewhere
        QStringList archive;
        QStringList after;    // stored after OK or Cancel, save and reopen
        QStringList regularMenu;
    } cases[] = {
        {"Q1 active, added", false, "B", "add D", true, {"A", "C", "D"}, {"Old"},
         {"A 1h", "C 1h", "D 0h", "~Old 1h"}, {"A", "C", "D"}},
        {"Q2 active, renamed", false, "B", "rename A", true, {"Aa", "C"}, {"Old"},
         {"Aa 1h", "C 1h", "~Old 1h"}, {"Aa", "C"}},
        {"Q3 archived, added", true, "Old", "add D", true, {"A", "B", "C", "D"}, {},
         {"A 1h", "B 1h", "C 1h", "D 0h"}, {"A", "B", "C", "D"}},
        {"Q4 active, added, Cancel", false, "B", "add D", false, {"A", "C", "D"}, {"Old"},
         {"A 1h", "B 1h", "C 1h", "D 0h", "~Old 1h"}, {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        make({"A", "B", "C", "~Old"});
        ProjectManager_w* w = manager();
        ManagerBox* list = c.archived ? w->ArchiveBox : w->ActiveBox;
        w->ActiveBoxFocus = !c.archived;
        select(list, {c.deleted});
        dialogs.answers = {Answer::Yes};
        list->Delete();
        if (c.elsewhere == "add D")
            add("D");
        else
            app->ProjectKeeper->FindProject("A", true)->SetName("Aa");
        // What a sync cycle does once it has written its rows.
        flush();
        app->UpdateAllWindows();
        EXPECT_EQ(rows(w->ActiveBox), c.active);
        EXPECT_EQ(rows(w->ArchiveBox), c.archive);
        if (c.ok)
            w->OKBut_Action();
        else
            w->PushButton2->click();
        flush();
        saveAndReopen();
        EXPECT_EQ(stored(), c.after);
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular), c.regularMenu);
    }
}

// A project made with New while the lists hold the user's changes has one
// row, whichever comes first: the dialog's new row or the list's refresh.
TEST_F(ProjectManagerQueuedRowsStayGone, ANewProjectHasOneRow) {
    struct Case {
        const char* id;
        const char* before;  // "delete B", "move B"
        QStringList active;
    } cases[] = {
        {"N1 after a deletion", "delete B", {"A", "Fresh", "C"}},
        {"N2 after a move", "move B", {"A", "Fresh", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        make({"A", "B", "C"});
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        select(w->ActiveBox, {"B"});
        if (QString::fromLatin1(c.before) == "delete B") {
            dialogs.answers = {Answer::Yes};
            w->ActiveBox->Delete();
        } else {
            w->MoveBut_Action();
        }
        select(w->ActiveBox, {"A"});
        w->pbNew_Action();
        auto* d = w->findChild<NewProjectDialog*>();
        ASSERT_NE(d, nullptr);
        d->Name_f->setText("Fresh");
        d->OK->click();
        flush();
        app->UpdateAllWindows();
        EXPECT_EQ(rows(w->ActiveBox), c.active);
        w->OKBut_Action();
        flush();
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular), c.active);
    }
}

}  // namespace

namespace {

// A quit while the manager is open: a merge done in the window is in the
// data file at the next start (it changed the store at once), and the rows
// the user deleted there are kept, as Cancel keeps them.
TEST_F(ProjectManagerQueuedRowsStayGone, AQuitWithTheWindowOpenKeepsTheMergeAndTheQueuedProjects) {
    make({"A", "B", "C", "D"});
    ProjectManager_w* w = manager();
    w->ActiveBoxFocus = true;
    select(w->ActiveBox, {"A", "B"});
    dialogs.answers = {Answer::Yes, Answer::Yes};
    w->ActiveBox->MergeSelected();
    select(w->ActiveBox, {"D"});
    w->ActiveBox->Delete();
    flush();
    app->Event_CancelClose();
    startNewShell();
    File::FileLoaded = false;
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(stored(), (QStringList{"A 2h", "C 1h", "D 1h"}));
}

}  // namespace
