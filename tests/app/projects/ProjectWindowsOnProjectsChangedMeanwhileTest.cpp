// The project dialog and the notes window while their project changes under
// them: merged twice, deleted before the sharing button is pressed, renamed,
// or left behind when another data file is opened; and a project the
// sharing button made that has work recorded in it before Cancel.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/stores/LiveRecord.h"
#include "tests/support/QtPrinters.h"
#include "ui/controls/ColorPicker.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/main/MainWindow.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class ProjectWindowsOnProjectsChangedMeanwhile : public ProjectWindowsFixture {};

// D4: the notes window's project is merged, and the project it went into is
// merged again; what is typed afterwards reaches the end of the chain.
TEST_F(ProjectWindowsOnProjectsChangedMeanwhile, NotesTypedAfterTwoMergesReachTheLastProject) {
    auto a = add("A");
    auto b = add("B");
    b->SetNotes("b's");
    auto c = add("C");
    c->SetNotes("c's");
    const QString aUID = a->UID(), bUID = b->UID(), cUID = c->UID();
    QPointer<ProjectNotes> w = notesOn(a);
    app->ProjectKeeper->MergeProjects(b, a);
    app->ProjectKeeper->MergeProjects(c, b);
    flush();
    w->taNotes->setPlainText("typed");
    w->pbOK->click();
    flush();
    EXPECT_TRUE(c->Notes().contains("c's")) << c->Notes().toStdString();
    EXPECT_TRUE(c->Notes().contains("typed")) << c->Notes().toStdString();
    saveAndReopen();
    EXPECT_EQ(byUID(aUID), nullptr);
    EXPECT_EQ(byUID(bUID), nullptr);
    auto back = byUID(cUID);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Notes().contains("c's"));
    EXPECT_TRUE(back->Notes().contains("typed"));
}

// D5: the sharing button pressed in the dialog of a project deleted
// meanwhile brings nothing back.
TEST_F(ProjectWindowsOnProjectsChangedMeanwhile, TheSharingButtonOnADeletedProjectBringsNothingBack) {
    auto gone = add("Gone");
    const QString uid = gone->UID();
    NewProjectDialog* d = dialogOn(gone);
    ASSERT_TRUE(app->ProjectKeeper->Delete(gone));
    flush();
    const auto count = app->ProjectKeeper->GetAllProjects().size();
    d->tfBudget->setText("3");
    d->btnAddEditTeam->click();
    flush();
    EXPECT_EQ(byUID(uid), nullptr);
    EXPECT_EQ(app->ProjectKeeper->FindProject("Gone", true), nullptr);
    EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), count);
    saveAndReopen();
    EXPECT_EQ(byUID(uid), nullptr);
    EXPECT_EQ(app->ProjectKeeper->FindProject("Gone", true), nullptr);
}

// D6: a dialog left open on a project of the file the user then leaves for
// another, which holds a project of the same name (a copy of the file, and
// a file with its own "Web"): confirming it renames nothing of the other.
TEST_F(ProjectWindowsOnProjectsChangedMeanwhile, ADialogOfAClosedFileChangesNothingOfTheNextFile) {
    for (const bool sameUID : {true, false}) {
        SCOPED_TRACE(sameUID ? "a copy of the file" : "another file's Web");
        app->ProjectKeeper->EraseAll();
        auto web = add("Web");
        const QString other = dir->path() + (sameUID ? QStringLiteral("/Copy.bwd") : QStringLiteral("/Other.bwd"));
        app->Prefs->FilePath = FolderItem(other);
        ASSERT_TRUE(File::SaveFile());
        QString otherUID = web->UID();
        if (!sameUID) {
            // The first file's Web is another project than the second's.
            web->SetName("Web Old");
            web = add("Web");
        }
        app->Prefs->FilePath = FolderItem(dataPath());
        ASSERT_TRUE(File::SaveFile());
        QPointer<NewProjectDialog> d = dialogOn(web);
        d->show();

        app->Event_OpenDocument(FolderItem(other));
        ASSERT_TRUE(File::FileLoaded);
        ASSERT_EQ(loadedPath(), FolderItem(other).nativePath());
        if (d) {
            d->Name_f->setText("Web 2");
            d->OK->click();
        }
        flush();
        auto theirs = byUID(otherUID);
        ASSERT_TRUE(theirs);
        EXPECT_EQ(theirs->Name(), "Web");
        EXPECT_EQ(app->ProjectKeeper->FindProject("Web 2", true), nullptr);
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(other)));
        theirs = byUID(otherUID);
        ASSERT_TRUE(theirs);
        EXPECT_EQ(theirs->Name(), "Web");
        EXPECT_EQ(app->ProjectKeeper->FindProject("Web 2", true), nullptr);
        File::CloseWithoutSaving(false);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    }
}

// E3: the titles name the project as it is called now.
TEST_F(ProjectWindowsOnProjectsChangedMeanwhile, TitlesFollowARenameMadeElsewhere) {
    auto acme = add("Acme");
    ProjectNotes* w = notesOn(acme);
    NewProjectDialog* d = dialogOn(acme);
    d->show();
    ASSERT_EQ(w->windowTitle(), QStringLiteral("Acme Notes"));
    ASSERT_EQ(d->windowTitle(), QStringLiteral("Edit Project Acme"));
    ASSERT_TRUE(app->ProjectKeeper->RenameProject(acme, "Acme Corp"));
    flush();
    // The untouched name field follows the project (bounded wait).
    EXPECT_TRUE(waitUntil([&] { return d->Name_f->text() == QStringLiteral("Acme Corp"); }));
    EXPECT_TRUE(waitUntil([&] { return w->windowTitle() == QStringLiteral("Acme Corp Notes"); }))
        << w->windowTitle().toStdString();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Edit Project Acme Corp"));
}

// G3: the sharing button made "Alpha" and the main window took it as its
// project. Cancel takes back a project that holds nothing, but not an hour
// recorded in it meanwhile; and one merged away meanwhile takes nothing of
// the project it went into.
TEST_F(ProjectWindowsOnProjectsChangedMeanwhile, CancelTakesBackOnlyAnEmptyProjectTheSharingButtonMade) {
    const struct {
        const char* id;
        bool hour, merged, kept;
    } rows[] = {
        {"an hour recorded in it", true, false, true},
        {"nothing recorded", false, false, false},
        {"merged into Beta", false, true, false},
    };
    auto design = add("Design");
    auto beta = add("Beta");
    const QString betaUID = beta->UID();
    const QString betaHour = addSession(beta, 1800, "Beta's half hour")->UID;
    auto* main = new MainWindow(design);
    main->show();
    QStringList uids, hours;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        main->SetCurrentProject(design);
        NewProjectDialog* d = dialogOn(nullptr, main);
        d->Name_f->setText(QStringLiteral("Alpha %1").arg(uids.size() + 1));
        d->btnAddEditTeam->click();
        ASSERT_TRUE(d->theProject);
        auto alpha = d->theProject;
        uids << alpha->UID();
        ASSERT_TRUE(d->CancelShouldDeleteProject);
        ASSERT_EQ(main->CurrentProject, alpha) << "the new project was handed to the window that asked";
        hours << (row.hour ? addSession(alpha, 3600, "the hour")->UID : QString());
        if (row.merged)
            app->ProjectKeeper->MergeProjects(beta, alpha);
        flush();
        dialogs.asked.clear();
        d->Cancel->click();
        flush();
        EXPECT_EQ(dialogs.asked, row.kept ? QStringList{"The project " + alpha->GetName() +
                                                        " was kept because time has been recorded in it."}
                                          : QStringList{});
        QCoreApplication::processEvents();
        EXPECT_EQ(LiveRecord::IsLive(alpha), row.kept);
        // The window's project stands for a live one (its merge successor).
        ASSERT_TRUE(main->CurrentProject);
        EXPECT_TRUE(LiveRecord::Of(main->CurrentProject)) << main->CurrentProject->Name().toStdString();
    }
    delete main;
    saveAndReopen();
    const auto liveSession = [](const std::shared_ptr<Project>& p, const QString& uid) {
        for (const auto& s : p->GetAllSessions())
            if (s->UID == uid && !s->Deleted())
                return true;
        return false;
    };
    for (qsizetype i = 0; i < uids.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        auto back = byUID(uids[i]);
        EXPECT_EQ(back != nullptr, rows[i].kept);
        if (rows[i].hour) {
            ASSERT_TRUE(back);
            EXPECT_TRUE(liveSession(back, hours[i])) << "the hour recorded in it";
        }
    }
    auto betaBack = byUID(betaUID);
    ASSERT_TRUE(betaBack);
    EXPECT_TRUE(liveSession(betaBack, betaHour));
}

}  // namespace
