// End to end: the real App and its menu commands open the project dialog,
// the project manager and the notes window; what they wrote is saved and
// found by a second run.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "app/menubar/MenuBar1.h"
#include "model/session/Session.h"
#include "model/stores/cSessionKeeper.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/projects/ManagerBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Finds the first visible top-level window of type W, or nullptr. A closed window that still
// exists is hidden and so does not count, which lets the tests also use a nullptr result as the
// sign that a window has closed.
template <typename W>
W* openWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible())
            return found;
    return nullptr;
}

class ProjectWindowsEndToEnd : public ProjectWindowsFixture {
protected:
    // Replaces the default data with four projects of one hour each, at menu orders 0 to 3, of
    // which only "Old" is archived. The save at the end puts this starting state in the data file
    // before a test begins.
    void SetUp() override {
        ProjectWindowsFixture::SetUp();
        app->ProjectKeeper->EraseAll();
        int order = 0;
        for (const char* name : {"Design", "Build", "Support", "Old"}) {
            auto p = add(QString::fromLatin1(name));
            p->SetMenuOrder(order++);
            addSession(p, 3600);
        }
        app->ProjectKeeper->FindProject("Old")->SetArchived(true);
        app->ProjectKeeper->ReorderMenuByMenuOrder();
        ASSERT_TRUE(File::SaveFile());
    }
    // Matches the text of column 1 and gives the first row with that name, or -1 if there is none.
    // Moves, dividers and deletions shift the rows, so the index is looked up again for each step
    // and not kept.
    static int rowOf(ManagerBox* list, const QString& name) {
        for (int i = 0; i < list->RowCount(); ++i)
            if (list->Row(i)->text(1) == name)
                return i;
        return -1;
    }
    // Leaves the given row as the only selected one and makes it current. The row must exist:
    // topLevelItem(-1) is null and would be dereferenced, so a name that rowOf may not find cannot
    // be passed on unchecked.
    static void select(ManagerBox* list, int row) {
        list->clearSelection();
        list->setCurrentItem(list->topLevelItem(row));
        list->topLevelItem(row)->setSelected(true);
    }
};

TEST_F(ProjectWindowsEndToEnd, NewProjectManagerAndNotesSurviveASecondRun) {
    // Taken now because the project can no longer be found by name once it is deleted, and the
    // check of the deleted items at the end needs its UID.
    const QString buildUID = app->ProjectKeeper->FindProject("Build")->UID();

    // 1. File > New Project.
    ASSERT_TRUE(MenuBar1::Route(QStringLiteral("FileNewProject"), -1, nullptr, nullptr));
    NewProjectDialog* d = openWindow<NewProjectDialog>();
    ASSERT_NE(d, nullptr);
    // With everything selected, the typed name replaces whatever the field holds instead of being
    // added to it.
    d->Name_f->selectAll();
    QTest::keyClicks(d->Name_f, "Website");
    // Ticked before the job number is typed, so that the name field takes it up: "Website" with
    // "J-17" becomes "[J-17] Website", the name the project is looked up by from here on.
    d->JobAddToName->setChecked(true);
    QTest::keyClicks(d->JobNumberField, "J-17");
    EXPECT_EQ(d->Name_f->text(), "[J-17] Website");
    QTest::keyClicks(d->tfBudget, "10");
    d->pmKind->setCurrentIndex(0);
    d->OK->click();
    EXPECT_TRUE(waitUntil([] { return openWindow<NewProjectDialog>() == nullptr; }));
    EXPECT_TRUE(app->ProjectKeeper->GetNameList(ProjectKeeper_o::MenuKind::Regular).contains("[J-17] Website"));

    // 2. Edit > Edit Projects.
    ASSERT_TRUE(MenuBar1::Route(QStringLiteral("EditEditProjects"), -1, nullptr, nullptr));
    ProjectManager_w* m = openWindow<ProjectManager_w>();
    ASSERT_NE(m, nullptr);
    // The flag tells the window which list the move button works on. False with "Old" selected
    // brings it out of the archive; true with "Support" selected sends that one the other way.
    m->ActiveBoxFocus = false;
    select(m->ArchiveBox, rowOf(m->ArchiveBox, "Old"));
    m->MoveBut->click();
    m->ActiveBoxFocus = true;
    select(m->ActiveBox, rowOf(m->ActiveBox, "Support"));
    m->MoveBut->click();
    select(m->ActiveBox, rowOf(m->ActiveBox, "Design"));
    m->DividerBut->click();
    m->ActiveBox->Row(rowOf(m->ActiveBox, "[J-17] Website"))->setCheckState(0, Qt::Checked);
    select(m->ActiveBox, rowOf(m->ActiveBox, "Build"));
    // The answer has to be waiting before the click, since the question is asked while the click
    // is still being handled.
    dialogs.answers = {UserDialogs::Answer::Yes};
    m->DeleteButton->click();
    EXPECT_EQ(rowOf(m->ActiveBox, "Build"), -1);
    m->OKBut->click();
    EXPECT_TRUE(waitUntil([] { return openWindow<ProjectManager_w>() == nullptr; }));

    // 3. The main window's Edit Project Notes.
    auto design = app->ProjectKeeper->FindProject("Design");
    auto* main = new MainWindow(design);
    main->show();
    EXPECT_TRUE(main->EditEditProjectNotes_Action());
    ProjectNotes* notes = openWindow<ProjectNotes>();
    ASSERT_NE(notes, nullptr);
    QTest::keyClicks(notes->taNotes, "Call client");
    notes->pbOK->click();

    // 4. File > Save, then a second run.
    ASSERT_TRUE(File::SaveFile());
    // Drops what is in memory, so the checks below can only pass on what the file holds. Projects
    // fetched earlier belong to the closed data, hence the new lookups by name.
    File::CloseWithoutSaving(false);
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    auto website = app->ProjectKeeper->FindProject("[J-17] Website");
    ASSERT_NE(website, nullptr);
    EXPECT_EQ(website->JobNumber(), "J-17");
    EXPECT_DOUBLE_EQ(website->BudgetedHours(), 10);
    auto design2 = app->ProjectKeeper->FindProject("Design");
    auto old = app->ProjectKeeper->FindProject("Old");
    auto support = app->ProjectKeeper->FindProject("Support");
    ASSERT_TRUE(design2 && old && support);
    EXPECT_TRUE(design2->dividerFollows());
    EXPECT_FALSE(old->Archived());
    EXPECT_TRUE(support->Archived());
    EXPECT_TRUE(website->MenuFavorite());
    EXPECT_TRUE(old->MenuFavorite()) << "ticked by the move";
    EXPECT_EQ(design2->Notes(), "Call client");
    EXPECT_EQ(app->ProjectKeeper->FindProject("Build"), nullptr);
    EXPECT_TRUE(app->DeletedItems->HaveUID(buildUID));
    // Menu orders: the rows of the active list, dividers counted.
    EXPECT_EQ(design2->MenuOrder(), 0);
    // The divider after "Design" takes a row of its own, so "Design" is at 0 and "[J-17] Website"
    // cannot come before 2.
    EXPECT_LT(design2->MenuOrder(), website->MenuOrder());
    EXPECT_EQ(app->ProjectKeeper->GetNameList(ProjectKeeper_o::MenuKind::Archive).mid(1), QStringList{"Support"});
    // The first entry is cut off before comparing. QStringList::value gives an empty string past
    // the end, so a list that is too short fails the checks below rather than crashing.
    const QStringList regular = app->ProjectKeeper->GetNameList(ProjectKeeper_o::MenuKind::Regular).mid(1);
    EXPECT_EQ(regular.value(0), "Design");
    EXPECT_EQ(regular.value(1), "---");
    EXPECT_TRUE(regular.contains("[J-17] Website") && regular.contains("Old"));
    delete main;
}

// A notes window still open when the program quits: what was typed in it is
// in the saved file at the next start, and an untouched window keeps the
// notes as they were changed elsewhere meanwhile.
TEST_F(ProjectWindowsEndToEnd, NotesOpenAtTheQuitReachTheNextRun) {
    struct Case {
        const char* project;
        const char* typed;      // into the window; empty: nothing
        const char* elsewhere;  // notes set elsewhere while it is open; empty: none
        const char* expected;   // the notes at the next start
    };
    // In the first case the typed text goes after "Old notes", giving "Old notes and call Ann". In
    // the second, the untouched window still opened with "Old notes" and must not write that over
    // "Set by a sync".
    const std::vector<Case> cases = {
        {"Design", " and call Ann", "", "Old notes and call Ann"},
        {"Build", "", "Set by a sync", "Set by a sync"},
        {"Support", "", "", "Old notes"},
    };
    auto* main = new MainWindow(app->ProjectKeeper->FindProject("Design"));
    // The notes are set before the window opens, so each window starts from "Old notes". One main
    // window serves all three cases by changing its current project.
    for (const Case& c : cases) {
        auto p = app->ProjectKeeper->FindProject(QString::fromLatin1(c.project));
        p->SetNotes("Old notes");
        main->SetCurrentProject(p);
        ASSERT_TRUE(main->EditEditProjectNotes_Action());
    }
    // Guarded pointers, because the quit may destroy the windows itself; the later delete then
    // gets null, which does nothing.
    QList<QPointer<ProjectNotes>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* notes = qobject_cast<ProjectNotes*>(w))
            windows << notes;
    ASSERT_EQ(windows.size(), 3);
    for (const Case& c : cases) {
        auto p = app->ProjectKeeper->FindProject(QString::fromLatin1(c.project));
        // The order of the top-level widgets need not be that of the cases, so each window is
        // matched by its project.
        for (const auto& w : windows) {
            if (w->TheProject != p)
                continue;
            if (*c.typed) {
                // Typing goes in at the cursor, so it is moved to the end for the text to follow
                // the old notes.
                w->taNotes->moveCursor(QTextCursor::End);
                QTest::keyClicks(w->taNotes, QString::fromLatin1(c.typed));
            }
        }
        if (*c.elsewhere)
            p->SetNotes(QString::fromLatin1(c.elsewhere));
    }
    flush();

    // The program's own quit, then the next start on the saved file.
    app->Event_CancelClose();
    for (const auto& w : windows)
        delete w.data();
    delete main;
    startNewShell();
    // Cleared by hand so that the assertion after the open shows that this open loaded the file,
    // not that an earlier one did.
    File::FileLoaded = false;
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        auto p = app->ProjectKeeper->FindProject(QString::fromLatin1(c.project));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Notes(), QString::fromLatin1(c.expected));
    }
}

}  // namespace
