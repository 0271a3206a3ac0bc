// The project manager acting on the project the user picked: deletions,
// merges and renames next to a project whose name differs only in letter
// case, deletions and moves kept or dropped by OK and Cancel, a project
// deleted or renamed elsewhere while the window holds it, and what reaches
// the data file.
#include "tests/app/projects/ProjectManagerFixture.h"

#include "tests/support/QtPrinters.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using Answer = UserDialogs::Answer;

class ProjectManagerDeletesMergesAndRenames : public ProjectManagerFixture {
protected:
    // OK or Cancel, then what the data file gives back.
    QStringList closeAndReadBack(ProjectManager_w* w, bool ok) {
        if (ok)
            w->OKBut_Action();
        else
            w->PushButton2->click();
        saveAndReopen();
        return stored();
    }
};

// 36-1 to 36-6, 36-17: which projects a deletion takes, after OK or Cancel,
// read back from the data file.
TEST_F(ProjectManagerDeletesMergesAndRenames, DeletionsTakeThePickedProjectOnly) {
    struct Case {
        const char* id;
        bool archived;       // delete from the archived list
        QStringList picked;
        Answer answer;
        QString renameTo;    // the picked project renamed elsewhere before OK
        bool ok;             // OK, else Cancel
        QStringList asked;
        QStringList after;
    } cases[] = {
        {"36-1", false, {"design"}, Answer::Yes, "", true,
         {"Permanently delete design project?\n\nThis will also delete all sessions in this project\n"},
         {"Design 1h", "Web 3h", "~Old 1h"}},
        {"36-2", false, {"Web"}, Answer::Yes, "", false,
         {"Permanently delete Web project?\n\nThis will also delete all sessions in this project\n"},
         {"Design 1h", "Web 3h", "design 2h", "~Old 1h"}},
        {"36-3", false, {"Web"}, Answer::No, "", true,
         {"Permanently delete Web project?\n\nThis will also delete all sessions in this project\n"},
         {"Design 1h", "Web 3h", "design 2h", "~Old 1h"}},
        {"36-4", false, {"Design", "design", "Web"}, Answer::Yes, "", true,
         {"You must have a least one project."},
         {"Design 1h", "Web 3h", "design 2h", "~Old 1h"}},
        {"36-5", true, {"Old"}, Answer::Yes, "", true,
         {"Permanently delete Old project?\n\nThis will also delete all sessions in this project\n"},
         {"Design 1h", "Web 3h", "design 2h"}},
        {"36-6", false, {"Design", "Web"}, Answer::Yes, "", false,
         {"Permanently delete 2 selected projects?\n\nThis will also delete all sessions in this project.\n"},
         {"Design 1h", "Web 3h", "design 2h", "~Old 1h"}},
        {"36-17", false, {"design"}, Answer::Yes, "Draft", true,
         {"Permanently delete design project?\n\nThis will also delete all sessions in this project\n"},
         {"Design 1h", "Web 3h", "~Old 1h"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        make({{"Design", 1}, {"design", 2}, {"Web", 3}, {"~Old", 1}});
        ProjectManager_w* w = manager();
        ManagerBox* list = c.archived ? w->ArchiveBox : w->ActiveBox;
        w->ActiveBoxFocus = !c.archived;
        select(list, c.picked);
        dialogs.asked.clear();
        dialogs.answers = {c.answer};
        list->Delete();
        QStringList asked = dialogs.asked;
        asked.replaceInStrings("\r\n", "\n");
        EXPECT_EQ(asked, c.asked);
        if (!c.renameTo.isEmpty())
            app->ProjectKeeper->FindProject(c.picked.first(), true)->SetName(c.renameTo);
        EXPECT_EQ(closeAndReadBack(w, c.ok), c.after);
    }
}

// 36-7 to 36-10: a merge moves every hour into the receiving project and
// takes only the merged projects' rows.
TEST_F(ProjectManagerDeletesMergesAndRenames, MergesMoveEveryHourAndKeepTheCaseTwin) {
    struct Case {
        const char* id;
        QStringList picked;
        int groupOf;  // index in picked given a team group, -1 none
        QStringList asked;
        QStringList rowsAfter;
        QStringList after;
    } cases[] = {
        {"36-7", {"Alpha", "Beta"}, -1, {"Merge Selected Projects?\n\nAll sessions will be moved into Alpha"},
         {"Alpha", "Design", "design"}, {"Alpha 3h", "Design 4h", "design 5h"}},
        {"36-8", {"Alpha", "Design"}, -1, {"Merge Selected Projects?\n\nAll sessions will be moved into Alpha"},
         {"Alpha", "Beta", "design"}, {"Alpha 5h", "Beta 2h", "design 5h"}},
        {"36-9", {"Alpha", "Beta"}, 1, {"Merge Selected Projects?\n\nAll sessions will be moved into Beta"},
         {"Beta", "Design", "design"}, {"Beta 3h", "Design 4h", "design 5h"}},
        {"36-10", {"Alpha"}, -1, {"Please select two or more projects to merge"},
         {"Alpha", "Beta", "Design", "design"}, {"Alpha 1h", "Beta 2h", "Design 4h", "design 5h"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        make({{"Alpha", 1}, {"Beta", 2}, {"Design", 4}, {"design", 5}});
        if (c.groupOf >= 0)
            app->ProjectKeeper->FindProject(c.picked[c.groupOf], true)->SetGroup_id(7);
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        select(w->ActiveBox, c.picked);
        dialogs.asked.clear();
        dialogs.answers = {Answer::Yes};
        w->ActiveBox->MergeSelected();
        QStringList asked = dialogs.asked;
        asked.replaceInStrings("\r\n", "\n");
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(rows(w->ActiveBox), c.rowsAfter);
        EXPECT_EQ(closeAndReadBack(w, false), c.after);  // Cancel does not undo a merge
    }
}

// A merge keeps the merged projects' notes after the kept project's own, a
// paragraph each, read back from the data file; notes already there as they
// stand, and empty ones, add nothing.
TEST_F(ProjectManagerDeletesMergesAndRenames, AMergeKeepsTheMergedProjectsNotes) {
    const struct {
        const char* id;
        const char* alpha;  // the kept project's notes
        const char* beta;
        const char* gamma;
        const char* after;
    } rows[] = {
        {"both kept", "Call Ann", "Invoice 7 sent", "Key under the mat",
         "Call Ann\n\nInvoice 7 sent\n\nKey under the mat"},
        {"the kept one empty", "", "Invoice 7 sent", "", "Invoice 7 sent"},
        {"already there", "Call Ann\n\nInvoice 7 sent", "Invoice 7 sent", "", "Call Ann\n\nInvoice 7 sent"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        app->ProjectKeeper->EraseAll();
        make({{"Alpha", 1}, {"Beta", 2}, {"Gamma", 3}});
        const char* const notes[] = {row.alpha, row.beta, row.gamma};
        const char* const names[] = {"Alpha", "Beta", "Gamma"};
        for (int i = 0; i < 3; ++i)
            app->ProjectKeeper->FindProject(QString::fromLatin1(names[i]), true)
                ->SetNotes(QString::fromLatin1(notes[i]));
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        select(w->ActiveBox, {"Alpha", "Beta", "Gamma"});
        dialogs.answers = {Answer::Yes};
        w->ActiveBox->MergeSelected();
        EXPECT_EQ(closeAndReadBack(w, true), QStringList{"Alpha 6h"});
        const auto alpha = app->ProjectKeeper->FindProject(QStringLiteral("Alpha"), true);
        ASSERT_TRUE(alpha);
        EXPECT_EQ(alpha->Notes().toStdString(), row.after);
    }
}

// A notes window held on a project the manager merges into one whose notes
// already end with the same paragraph: the merge added nothing, so what is
// typed in the window goes after the kept project's notes, and emptying the
// window takes nothing of them.
TEST_F(ProjectManagerDeletesMergesAndRenames, NotesTypedForAMergedProjectLeaveTheKeptProjectsOwn) {
    const struct {
        const char* id;
        const char* typed;
        const char* after;
    } rows[] = {
        {"emptied", "", "Call Ann\n\nInvoice 7 sent"},
        {"edited", "Invoice 7 paid", "Call Ann\n\nInvoice 7 sent\n\nInvoice 7 paid"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        app->ProjectKeeper->EraseAll();
        make({{"Alpha", 1}, {"Beta", 2}});
        auto alpha = app->ProjectKeeper->FindProject(QStringLiteral("Alpha"), true);
        auto beta = app->ProjectKeeper->FindProject(QStringLiteral("Beta"), true);
        alpha->SetNotes(QStringLiteral("Call Ann\n\nInvoice 7 sent"));
        beta->SetNotes(QStringLiteral("Invoice 7 sent"));
        QPointer<ProjectNotes> notes = notesOn(beta);
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        select(w->ActiveBox, {"Alpha", "Beta"});
        dialogs.answers = {Answer::Yes};
        w->ActiveBox->MergeSelected();
        notes->taNotes->setPlainText(QString::fromUtf8(row.typed));
        notes->pbOK->click();
        ASSERT_TRUE(waitUntil([&] { return notes.isNull(); }, 5000));
        EXPECT_EQ(closeAndReadBack(w, true), QStringList{"Alpha 3h"});
        const auto back = app->ProjectKeeper->FindProject(QStringLiteral("Alpha"), true);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Notes().toStdString(), row.after);
    }
}

// 36-11: renaming the second of two projects whose names differ only in
// letter case renames its own row, and OK keeps both projects as named.
TEST_F(ProjectManagerDeletesMergesAndRenames, EditingRenamesTheEditedRow) {
    make({{"Design", 1}, {"design", 2}});
    auto lower = app->ProjectKeeper->FindProject("design", true);
    ProjectManager_w* w = manager();
    w->ActiveBoxFocus = true;
    select(w->ActiveBox, {"design"});
    QTimer::singleShot(0, [&] {
        auto* d = w->findChild<NewProjectDialog*>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->theProject, lower);
        d->Name_f->setText("Draft");
        d->OK->click();
    });
    w->ActiveBox->EditProject();
    EXPECT_EQ(rows(w->ActiveBox), (QStringList{"Design", "Draft"}));
    EXPECT_EQ(closeAndReadBack(w, true), (QStringList{"Design 1h", "Draft 2h"}));
}

// 36-12 to 36-16, 36-18, 36-19: moves kept by OK and dropped by Cancel, a project made from
// the window kept after Cancel, and a project deleted, added or renamed
// elsewhere while the window is open staying as that change made it.
TEST_F(ProjectManagerDeletesMergesAndRenames, MovesNewProjectsAndProjectsGoneMeanwhile) {
    struct Case {
        const char* id;
        QStringList moved;
        bool makeNew;
        QString deletedElsewhere;
        QString addedElsewhere;
        QString renamedElsewhere;  // renamed by appending "ee"
        bool ok;
        QStringList asked;
        QStringList after;
    } cases[] = {
        {"36-12", {"A", "B", "C"}, false, "", "", "", true, {"You must have a least one project."},
         {"A 1h", "B 1h", "C 1h"}},
        {"36-13", {"B"}, false, "", "", "", true, {}, {"A 1h", "C 1h", "~B 1h"}},
        {"36-14", {"B"}, false, "", "", "", false, {}, {"A 1h", "B 1h", "C 1h"}},
        {"36-15", {}, true, "", "", "", false, {}, {"A 1h", "B 1h", "C 1h", "Fresh 0h"}},
        {"36-16", {"B"}, false, "C", "", "", true, {}, {"A 1h", "~B 1h"}},
        {"36-18", {"B"}, false, "", "D", "", true, {}, {"A 1h", "C 1h", "D 0h", "~B 1h"}},
        {"36-19", {"B"}, false, "", "", "C", true, {}, {"A 1h", "Cee 1h", "~B 1h"}},
        {"36-19 moved", {"B"}, false, "", "", "B", true, {}, {"A 1h", "C 1h", "~Bee 1h"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        make({{"A", 1}, {"B", 1}, {"C", 1}});
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        dialogs.asked.clear();
        if (!c.moved.isEmpty()) {
            select(w->ActiveBox, c.moved);
            w->MoveBut_Action();
        }
        if (c.makeNew) {
            w->pbNew_Action();
            auto* d = w->findChild<NewProjectDialog*>();
            ASSERT_NE(d, nullptr);
            d->Name_f->setText("Fresh");
            d->OK->click();
        }
        if (!c.deletedElsewhere.isEmpty()) {
            app->ProjectKeeper->Delete(app->ProjectKeeper->FindProject(c.deletedElsewhere, true));
            flush();
        }
        if (!c.renamedElsewhere.isEmpty()) {
            auto p = app->ProjectKeeper->FindProject(c.renamedElsewhere, true);
            p->SetName(p->Name() + "ee");
            flush();
        }
        if (!c.addedElsewhere.isEmpty()) {
            add(c.addedElsewhere);
            flush();
        }
        EXPECT_EQ(dialogs.asked, c.asked);
        EXPECT_EQ(closeAndReadBack(w, c.ok), c.after);
    }
}

}  // namespace
